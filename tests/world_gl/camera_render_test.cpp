/*
 * Renders with TCamera on a 64 x 64 GL window and checks what Update leaves behind. That covers
 * the projection matrix for each mode and zoom, the view matrix and GL-style viewport, clears
 * limited to the viewport, fog state, and the frustum planes that EntityInFrustum and EntityInView
 * test against. CameraProject is checked for where a point lands, jitter for its sub-pixel shift,
 * and a viewport without area for being skipped. Each test applies its settings and then calls
 * Update, which is where they reach GL and the stored matrices.
 */
#include "engine/scene/camera.h"

#include <GL/glew.h>

#include <cmath>

#include "engine/api/voxtrel.h"
#include "engine/mesh/mesh.h"
#include "engine/render/global.h"
#include "engine/scene/pivot.h"
#include "tests/support/gl_fixture.h"

namespace voxtrel::test {
namespace {

// The engine set up on the fixture's 64 x 64 window.
class CameraRenderTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // Brings up the engine's own state on the fixture's context so that cameras can be created
        // and updated.
        InitEngineGraphics();
    }

    // Fills the whole window with one colour and one depth, past any viewport.
    void Fill(float r, float g, float b, double depth) {
        // Scissor and viewport are widened first because the clear honours the scissor box, which
        // a camera may have left smaller.
        glScissor(0, 0, kWidth, kHeight);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(r, g, b, 1);
        glClearDepth(depth);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Restores the usual clear depth so that later clears are not left at the filler value.
        glClearDepth(1.0);
    }

    float Depth(int x, int y) const {
        // The -1 stays only if nothing is read, and no depth in [0, 1] can match it.
        float depth = -1;
        glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        return depth;
    }
};

// A perspective matrix holds cot(fov / 2) on its diagonal, so fov = 2 atan(1 / entry), with entry
// 0 giving the horizontal angle and entry 5 the vertical one.
double FieldOfViewX(const TCamera& camera) { return 2 * std::atan(1 / camera.proj_mat[0]) * 180 / M_PI; }
double FieldOfViewY(const TCamera& camera) { return 2 * std::atan(1 / camera.proj_mat[5]) * 180 / M_PI; }

TEST_F(CameraRenderTest, PerspectiveForZoomOneAndTwo) {
    const auto camera = TCamera::CreateCamera();
    camera->Update();
    // Zoom 1 puts 1 on the diagonal, so each angle is 2 atan 1 = 90 degrees, and an entry 11 of -1
    // marks a perspective matrix.
    EXPECT_NEAR(FieldOfViewX(*camera), 90.0, 1e-4);
    EXPECT_NEAR(FieldOfViewY(*camera), 90.0, 1e-4);
    EXPECT_EQ(camera->proj_mat[11], -1.0);

    camera->CameraZoom(2);
    camera->Update();
    // Zoom 2 gives 2 atan(1 / 2) = 53.13 degrees.
    EXPECT_NEAR(FieldOfViewX(*camera), 53.130102, 1e-4);
    EXPECT_NEAR(FieldOfViewY(*camera), 53.130102, 1e-4);

    // A wide viewport keeps the horizontal angle.
    camera->CameraViewport(0, 0, 64, 32);
    camera->Update();
    // With a 64 x 32 viewport, the x entry stays at the zoom of 2 and the y entry is multiplied by
    // the aspect 64 / 32, giving 4.
    EXPECT_NEAR(camera->proj_mat[0], 2.0, 1e-6);
    EXPECT_NEAR(camera->proj_mat[5], 4.0, 1e-6);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(CameraRenderTest, OrthographicAndNoProjection) {
    const auto camera = TCamera::CreateCamera();
    camera->CameraRange(0.5f, 10);
    camera->CameraZoom(2);
    camera->CameraProjMode(2);
    camera->Update();
    // Extents of the perspective frustum at the near plane: +-near/zoom.
    EXPECT_NEAR(camera->proj_mat[0], 2 / 0.5, 1e-5);
    EXPECT_NEAR(camera->proj_mat[5], 2 / 0.5, 1e-5);
    // Entry 10 is -2 / (far - near) for the range 0.5 to 10, and entries 11 and 15 of 0 and 1 mark
    // an affine matrix.
    EXPECT_NEAR(camera->proj_mat[10], -2 / 9.5, 1e-6);
    EXPECT_EQ(camera->proj_mat[11], 0.0);
    EXPECT_EQ(camera->proj_mat[15], 1.0);

    // Mode 0 leaves the identity, which has 1 at indices 0, 5, 10 and 15, exactly where i % 5 ==
    // 0.
    camera->CameraProjMode(0);
    camera->Update();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(camera->proj_mat[i], i % 5 == 0 ? 1.0 : 0.0) << i;
}

TEST_F(CameraRenderTest, ReadsBackTheViewOfItsGlobalMatrix) {
    const auto camera = TCamera::CreateCamera();
    camera->PositionEntity(1, 2, -3);
    camera->CameraViewport(8, 4, 32, 16);
    camera->Update();
    // The view matrix's translation column is the camera's position negated, taken in the internal
    // frame where z is flipped.
    EXPECT_NEAR(camera->mod_mat[12], -1.0, 1e-6);
    EXPECT_NEAR(camera->mod_mat[13], -2.0, 1e-6);
    EXPECT_NEAR(camera->mod_mat[14], -3.0, 1e-6);  // z held negated inside
    EXPECT_EQ(camera->viewport[0], 8);
    // The viewport is turned from a top-left origin to GL's bottom-left one, so y = 64 - 16 - 4 =
    // 44 for a 16-high viewport starting 4 from the top.
    EXPECT_EQ(camera->viewport[1], 64 - 16 - 4);
    EXPECT_EQ(camera->viewport[2], 32);
    EXPECT_EQ(camera->viewport[3], 16);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    // Update ends in model-view mode, so transforms issued next go to that stack.
    EXPECT_EQ(mode, GL_MODELVIEW);
}

TEST_F(CameraRenderTest, ClearsOnlyInsideItsViewport) {
    const auto camera = TCamera::CreateCamera();
    camera->CameraViewport(0, 0, 32, 32);  // top-left quarter
    camera->CameraClsColor(255, 0, 0);

    struct Case {
        int color, zbuffer;
        bool colour_cleared, depth_cleared;
    };
    // Only the value 1 turns a clear on, and 0 and 2 both leave the buffer as it was, for colour
    // and depth alike.
    const Case cases[] = {{1, 1, true, true}, {1, 0, true, false}, {0, 1, false, true},
                          {2, 1, false, true}, {0, 0, false, false}, {1, 2, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.color << ", " << c.zbuffer);
        // Each case starts from a blue window at depth 0.5, so any clear shows as red or as depth
        // 1.
        Fill(0, 0, 1, 0.5);
        glDepthMask(GL_FALSE);  // a clear of depth must turn the mask back on
        camera->CameraClsMode(c.color, c.zbuffer);
        camera->Update();
        // The point (10, 50) lies inside the viewport's GL rectangle, x 0-31 and y 32-63, and (50,
        // 10) lies outside it.
        const Rgba inside = ReadPixel(10, 50);
        EXPECT_EQ(inside, c.colour_cleared ? (Rgba{255, 0, 0, 255}) : (Rgba{0, 0, 255, 255}));
        EXPECT_FLOAT_EQ(Depth(10, 50), c.depth_cleared ? 1.0f : 0.5f);
        EXPECT_EQ(ReadPixel(50, 10), (Rgba{0, 0, 255, 255}));  // outside
        EXPECT_FLOAT_EQ(Depth(50, 10), 0.5f);
    }
}

TEST_F(CameraRenderTest, FogOnAndOff) {
    const auto camera = TCamera::CreateCamera();
    // Fog mode 1 is linear fog over the range's start and end. Colour channels are divided by 255,
    // so 51 gives 0.2, and alpha is 1.
    camera->CameraFogMode(1);
    camera->CameraFogRange(5, 25);
    camera->CameraFogColor(255, 0, 51);
    camera->Update();
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    GLint mode = 0;
    glGetIntegerv(GL_FOG_MODE, &mode);
    EXPECT_EQ(mode, GL_LINEAR);
    GLfloat start = 0, end = 0, colour[4] = {};
    glGetFloatv(GL_FOG_START, &start);
    glGetFloatv(GL_FOG_END, &end);
    glGetFloatv(GL_FOG_COLOR, colour);
    EXPECT_EQ(start, 5.0f);
    EXPECT_EQ(end, 25.0f);
    EXPECT_FLOAT_EQ(colour[0], 1.0f);
    EXPECT_FLOAT_EQ(colour[2], 0.2f);
    EXPECT_FLOAT_EQ(colour[3], 1.0f);

    // GL fog is switched on by hand before each Update, so the check shows that modes 0 and -1
    // turn it off rather than finding it already off.
    for (int off : {0, -1}) {
        glEnable(GL_FOG);
        camera->CameraFogMode(off);
        camera->Update();
        EXPECT_FALSE(glIsEnabled(GL_FOG)) << off;
    }
}

TEST_F(CameraRenderTest, FrustumOfTheLastRender) {
    const auto camera = TCamera::CreateCamera();
    camera->CameraRange(1, 100);
    // The frustum planes come from Update, so EntityInFrustum answers for the camera as last
    // updated.
    camera->Update();
    const auto pivot = TPivot::CreatePivot();

    pivot->PositionEntity(0, 0, 5);  // ahead: 4 units past the near plane
    // The result is the distance past the near plane: 5 - 1 = 4.
    EXPECT_NEAR(camera->EntityInFrustum(*pivot), 4.0f, 1e-4);
    pivot->PositionEntity(0, 0, -5);  // behind the camera
    EXPECT_EQ(camera->EntityInFrustum(*pivot), 0.0f);
    pivot->PositionEntity(0, 0, 150);  // past the far plane
    EXPECT_EQ(camera->EntityInFrustum(*pivot), 0.0f);
    pivot->PositionEntity(6, 0, 5);  // outside the 90-degree cone
    // At (6, 0, 5) the point is (6 - 5) / sqrt 2 = 0.71 outside the right plane x = z, so a radius
    // of 1.5 reaches in where a bare point does not.
    EXPECT_EQ(camera->EntityInFrustum(*pivot), 0.0f);
    pivot->MeshCullRadius(1.5f);  // ... until its sphere reaches in
    EXPECT_GT(camera->EntityInFrustum(*pivot), 0.0f);

    // Turned around, the camera sees what was behind it.
    camera->RotateEntity(0, 180, 0);
    // The rotation reaches the frustum only through this Update.
    camera->Update();
    pivot->PositionEntity(0, 0, -5);
    // The radius goes back to 0, so the 4.0 result is the point's own distance past the near
    // plane.
    pivot->MeshCullRadius(0);
    EXPECT_NEAR(camera->EntityInFrustum(*pivot), 4.0f, 1e-4);
}

TEST_F(CameraRenderTest, AMirroredMeshIsCulledByItsLargestScale) {
    const auto camera = TCamera::CreateCamera();
    camera->Update();
    // A cube (bounding radius sqrt 3) whose centre lies 5 / sqrt 2 = 3.54
    // outside the right plane of the 90-degree view.
    const auto cube = TMesh::CreateCube();
    cube->PositionEntity(10, 0, 5);
    // The radius sqrt 3 = 1.73 is less than 3.54, so the free EntityInView gives 0.
    EXPECT_EQ(EntityInView(cube, camera), 0);
    // Mirrored and stretched threefold along x, its sphere reaches in.
    cube->ScaleEntity(-3, 1, 1);
    // The sphere is scaled by the largest absolute scale, 3, giving 5.2 > 3.54, and the member and
    // free forms of EntityInView agree.
    EXPECT_GT(camera->EntityInView(cube), 0.0f);
    EXPECT_GT(EntityInView(cube, camera), 0);
}

TEST_F(CameraRenderTest, ProjectsTheCentreOfTheViewToTheViewportCentre) {
    const auto camera = TCamera::CreateCamera();
    camera->PositionEntity(3, 1, -2);
    camera->CameraViewport(16, 8, 40, 20);
    camera->Update();
    // The camera looks along +z from (3, 1, -2), so (3, 1, 10) lies on its axis. It projects to
    // half the viewport's size, 40 / 2 and 20 / 2, counted from the viewport's own corner.
    camera->CameraProject(3, 1, 10);
    EXPECT_NEAR(TCamera::ProjectedX(), 20.0f, 1e-3);
    EXPECT_NEAR(TCamera::ProjectedY(), 10.0f, 1e-3);
    camera->CameraProject(3, 2, 10);
    EXPECT_LT(TCamera::ProjectedY(), 10.0f);  // above the centre
}

TEST_F(CameraRenderTest, JitteredProjectionShiftsBySubPixels) {
    const auto camera = TCamera::CreateCamera();
    TvoxtrelGlobal::AntiAlias(2);  // (0.25, 0.75) then (0.75, 0.25)
    // Setting jitter to 1 makes Update shift the frustum by a table row, and the expected values
    // use the row (0.75, 0.25).
    TvoxtrelGlobal::jitter = 1;
    camera->Update();
    // Shifting the frustum by dx gives -2 dx / (right - left) in column 2,
    // that is -2 * pixdx / width.
    EXPECT_NEAR(camera->proj_mat[8], -2 * 0.75 / 64, 1e-6);
    EXPECT_NEAR(camera->proj_mat[9], -2 * 0.25 / 64, 1e-6);

    // AntiAlias(0) turns the shift off even though the table remains.
    TvoxtrelGlobal::AntiAlias(0);
    camera->Update();
    EXPECT_EQ(camera->proj_mat[8], 0.0);
    EXPECT_EQ(camera->proj_mat[9], 0.0);
}

TEST_F(CameraRenderTest, AViewportWithoutAreaIsSkipped) {
    const auto camera = TCamera::CreateCamera();
    Fill(0, 0, 1, 0.5);
    camera->CameraClsColor(255, 0, 0);
    // A zero width or a zero height each stop the camera from rendering.
    for (auto [w, h] : {std::pair{0, 64}, std::pair{64, 0}}) {
        camera->CameraViewport(0, 0, w, h);
        EXPECT_FALSE(camera->CanRender());
        camera->Update();
        // Neither a projection nor frustum planes are written, so both stay all zero.
        for (double v : camera->proj_mat) EXPECT_EQ(v, 0.0);
        for (auto& plane : camera->frustum) {
            for (float v : plane) EXPECT_EQ(v, 0.0f);
        }
    }
    // The blue fill is untouched, so no clear ran in either case.
    EXPECT_EQ(ReadPixel(32, 32), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
}  // namespace voxtrel::test
