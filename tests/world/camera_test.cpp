#include "engine/scene/camera.h"

#include <gtest/gtest.h>

#include "engine/api/voxtrel.h"
#include "engine/render/global.h"
#include "engine/scene/camera_list.h"
#include "engine/scene/pivot.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel::test {
namespace {

class CameraTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TvoxtrelGlobal::width = 640;
        TvoxtrelGlobal::height = 480;
    }
};

TEST_F(CameraTest, CreatedWithTheWholeScreenAndListed) {
    const auto camera = TCamera::CreateCamera();
    EXPECT_EQ(camera->EntityClass(), "Camera");
    EXPECT_EQ(camera->vx, 0);
    EXPECT_EQ(camera->vy, 0);
    EXPECT_EQ(camera->vwidth, 640);
    EXPECT_EQ(camera->vheight, 480);
    EXPECT_EQ(camera->cls_color, 1);
    EXPECT_EQ(camera->cls_zbuffer, 1);
    EXPECT_EQ(camera->range_near, 1.0f);
    EXPECT_EQ(camera->range_far, 1000.0f);
    EXPECT_EQ(camera->zoom, 1.0f);
    EXPECT_EQ(camera->proj_mode, 1);
    EXPECT_EQ(camera->fog_mode, 0);
    EXPECT_EQ(camera->fog_range_far, 1000.0f);
    EXPECT_EQ(camera->mat.grid[0][0], 1.0f);  // built from the identity
    EXPECT_TRUE(cam_list.Contains(camera.get()));
    EXPECT_TRUE(TEntity::entity_list.Contains(camera.get()));
}

TEST_F(CameraTest, ViewportIsGivenFromTheTop) {
    const auto camera = TCamera::CreateCamera();
    camera->CameraViewport(10, 20, 100, 50);
    EXPECT_EQ(camera->vx, 10);
    EXPECT_EQ(camera->vy, 410);
    EXPECT_EQ(camera->vwidth, 100);
    EXPECT_EQ(camera->vheight, 50);
    EXPECT_TRUE(camera->CanRender());
    camera->CameraViewport(0, 0, 0, 480);
    EXPECT_FALSE(camera->CanRender());
}

TEST_F(CameraTest, ColoursAreScaledTo01) {
    const auto camera = TCamera::CreateCamera();
    camera->CameraClsColor(255, 51, 0);
    camera->CameraFogColor(0, 255, 102);
    EXPECT_FLOAT_EQ(camera->cls_r, 1.0f);
    EXPECT_FLOAT_EQ(camera->cls_g, 0.2f);
    EXPECT_EQ(camera->cls_b, 0.0f);
    EXPECT_EQ(camera->fog_r, 0.0f);
    EXPECT_FLOAT_EQ(camera->fog_g, 1.0f);
    EXPECT_FLOAT_EQ(camera->fog_b, 0.4f);
}

TEST_F(CameraTest, CopyTakesTheSettingsButNotTheLastRender) {
    const auto camera = TCamera::CreateCamera();
    camera->CameraViewport(10, 20, 100, 50);
    camera->CameraRange(0.5f, 50);
    camera->CameraZoom(2);
    camera->CameraProjMode(2);
    camera->CameraFogMode(1);
    camera->CameraFogRange(3, 9);
    camera->CameraClsMode(0, 1);
    camera->mod_mat[0] = 7;
    camera->frustum[5][3] = 7;
    camera->HideEntity();

    const auto copy = std::dynamic_pointer_cast<TCamera>(camera->CopyEntity(nullptr));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->vy, 410);
    EXPECT_EQ(copy->vwidth, 100);
    EXPECT_EQ(copy->range_near, 0.5f);
    EXPECT_EQ(copy->zoom, 2.0f);
    EXPECT_EQ(copy->proj_mode, 2);
    EXPECT_EQ(copy->fog_mode, 1);
    EXPECT_EQ(copy->fog_range_far, 9.0f);
    EXPECT_EQ(copy->cls_color, 0);
    EXPECT_EQ(copy->mod_mat[0], 0.0);
    EXPECT_EQ(copy->frustum[5][3], 0.0f);
    EXPECT_EQ(copy->hide, 0);
    EXPECT_EQ(cam_list.Count(), 2);
}

TEST_F(CameraTest, FreeLeavesTheCameraListAndIsSafeTwice) {
    const auto parent = TPivot::CreatePivot();
    const auto camera = TCamera::CreateCamera(parent);
    const auto other = TCamera::CreateCamera();
    parent->FreeEntity();  // takes the child camera along
    EXPECT_FALSE(cam_list.Contains(camera.get()));
    camera->FreeEntity();
    other->FreeEntity();
    EXPECT_TRUE(cam_list.IsEmpty());
    EXPECT_TRUE(TEntity::entity_list.IsEmpty());
}

// A hand-made view: camera at the origin looking along +z (GL's -z), a
// 90-degree frustum from 1 to 100 into a 100 x 100 viewport.
void SetHandMadeView(TCamera& camera) {
    camera.CameraViewport(0, 0, 100, 100);  // top-left of a 640 x 480 screen
    const double n = 1, f = 100;
    const double projection[16] = {n, 0, 0, 0, 0, n, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
    for (int i = 0; i < 16; ++i) {
        camera.proj_mat[i] = projection[i];
        camera.mod_mat[i] = (i % 5 == 0) ? 1.0 : 0.0;
    }
    const int viewport[4] = {camera.vx, camera.vy, camera.vwidth, camera.vheight};
    std::copy(viewport, viewport + 4, camera.viewport);
}

TEST_F(CameraTest, ProjectWithHandSetMatrices) {
    const auto camera = TCamera::CreateCamera();
    SetHandMadeView(*camera);

    camera->CameraProject(0, 0, 10);
    EXPECT_FLOAT_EQ(TCamera::ProjectedX(), 50.0f);
    EXPECT_FLOAT_EQ(TCamera::ProjectedY(), 50.0f);
    const float centre_depth = TCamera::ProjectedZ();
    EXPECT_GT(centre_depth, 0.0f);
    EXPECT_LT(centre_depth, 1.0f);

    camera->CameraProject(0, 1, 10);  // above the centre: nearer the top
    EXPECT_FLOAT_EQ(TCamera::ProjectedX(), 50.0f);
    EXPECT_FLOAT_EQ(TCamera::ProjectedY(), 45.0f);

    camera->CameraProject(2, 0, 10);  // to the right
    EXPECT_FLOAT_EQ(TCamera::ProjectedX(), 60.0f);

    camera->CameraProject(0, 0, 100);  // on the far plane
    EXPECT_NEAR(TCamera::ProjectedZ(), 1.0f, 1e-6);
    camera->CameraProject(0, 0, 1);  // on the near plane
    EXPECT_NEAR(TCamera::ProjectedZ(), 0.0f, 1e-6);

    // Through the plain function, from a viewport lower on the screen.
    camera->CameraViewport(0, 380, 100, 100);
    for (int i = 0; i < 4; ++i) camera->viewport[i] = i == 2 || i == 3 ? 100 : 0;
    CameraProject(camera, 0, 1, 10);
    EXPECT_FLOAT_EQ(ProjectedY(), 45.0f);
}

TEST_F(CameraTest, BeforeTheFirstRenderNothingProjects) {
    const auto camera = TCamera::CreateCamera();
    TCamera::projected_x = 3;
    camera->CameraProject(1, 2, 3);
    // All-zero matrices: the window point stays (0, 0, 0).
    EXPECT_EQ(TCamera::ProjectedX(), 0.0f);
    EXPECT_EQ(TCamera::ProjectedY(), float(camera->vy + camera->vheight));
    EXPECT_EQ(TCamera::ProjectedZ(), 0.0f);
}

// Planes of the box -10..10 on each axis, GL frame (z negated), each facing
// inwards, in the stored order right, left, bottom, top, far, near.
void SetBoxFrustum(TCamera& camera) {
    const float planes[6][4] = {{-1, 0, 0, 10}, {1, 0, 0, 10}, {0, 1, 0, 10},
                                {0, -1, 0, 10}, {0, 0, 1, 10}, {0, 0, -1, 10}};
    for (int p = 0; p < 6; ++p) std::copy(planes[p], planes[p] + 4, camera.frustum[p]);
}

TEST_F(CameraTest, FrustumTestOnPlanesByHand) {
    const auto camera = TCamera::CreateCamera();
    SetBoxFrustum(*camera);
    const auto pivot = TPivot::CreatePivot();
    pivot->MeshCullRadius(2);  // radius 2 for a pivot's sphere

    struct Case {
        float x, y, z;
        float expected;  // radius + distance to the last plane, 0 outside
    };
    // The last plane (0, 0, -1, 10) in GL reads as 10 + z in the interface frame.
    const Case cases[] = {
        {0, 0, 0, 12},       // inside: 2 + 10
        {0, 0, 5, 17},       //
        {-12, 0, 0, 0},      // touches the left plane from outside: 0
        {-11.9f, 0, 0, 12},  // reaches in
        {0, 30, 0, 0},       // above the top
        {0, 0, -12.5f, 0},   // behind the last plane
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.z);
        pivot->PositionEntity(c.x, c.y, c.z);
        EXPECT_NEAR(camera->EntityInFrustum(*pivot), c.expected, 1e-5);
    }
}

TEST_F(CameraTest, PlainFunctionsIgnoreANullCamera) {
    const CameraPtr none;
    EXPECT_EQ(CameraViewport(none, 0, 0, 1, 1), 0);
    EXPECT_EQ(CameraZoom(none, 2), 0);
    EXPECT_EQ(CameraProject(none, 0, 0, 1), 0);
    EXPECT_EQ(EntityInView(TPivot::CreatePivot(), none), 0);
    EXPECT_EQ(EntityInView(nullptr, CreateCamera()), 0);
    EXPECT_EQ(LightRange(nullptr, 1), 0);
    EXPECT_EQ(LightColor(nullptr, 1, 1, 1), 0);
}

}  // namespace
}  // namespace voxtrel::test
