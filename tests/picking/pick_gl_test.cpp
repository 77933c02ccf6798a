// Picking through a camera's real last render: the entity drawn at a pixel
// is the entity picked there.
#include <gtest/gtest.h>

#include "engine/api/voxtrel.h"
#include "engine/material/brush.h"
#include "engine/mesh/mesh.h"
#include "engine/render/global.h"
#include "engine/scene/camera.h"
#include "tests/support/gl_fixture.h"

namespace voxtrel::test {
namespace {

class PickGLTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        InitEngineGraphics();
        camera = CreateCamera();
        CameraClsColor(camera, 0, 0, 0);
        CameraRange(camera, 1, 20);
    }

    static MeshPtr Block(float x, float y, float z, float red, float green, float blue, int pick_mode) {
        MeshPtr cube = CreateCube();
        PositionEntity(cube, x, y, z);
        EntityColor(cube, red, green, blue);
        EntityFX(cube, FX_FULLBRIGHT);
        EntityPickMode(cube, pick_mode);
        return cube;
    }

    CameraPtr camera;
};

TEST_F(PickGLTest, TheCentrePixelPicksTheBlockDrawnThere) {
    // A red block in front of a larger green one, which shows around it;
    // both picked by their triangles, as the editor picks.
    const MeshPtr front = Block(0, 0, 5, 255, 0, 0, 2);
    const MeshPtr back = Block(0, 0, 10, 0, 255, 0, 2);
    ScaleEntity(back, 4, 4, 1);
    RenderWorld();
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    const Rgba red{255, 0, 0, 255};
    const Rgba green{0, 255, 0, 255};
    ASSERT_TRUE(Near(ReadPixel(kWidth / 2, kHeight / 2), red)) << ReadPixel(kWidth / 2, kHeight / 2);
    EXPECT_EQ(CameraPick(camera, kWidth / 2, kHeight / 2), front);
    EXPECT_NEAR(PickedZ(), 4, 1e-3f);
    EXPECT_NEAR(PickedNZ(), -1, 1e-5f);

    // Twenty pixels from the top (GL row 43) shows the back block.
    ASSERT_TRUE(Near(ReadPixel(kWidth / 2, kHeight - 1 - 20), green));
    EXPECT_EQ(CameraPick(camera, kWidth / 2, 20), back);
    EXPECT_NEAR(PickedZ(), 9, 1e-3f);

    // A hidden entity is neither drawn nor picked.
    HideEntity(front);
    EXPECT_EQ(CameraPick(camera, kWidth / 2, kHeight / 2), back);
}

}  // namespace
}  // namespace voxtrel::test
