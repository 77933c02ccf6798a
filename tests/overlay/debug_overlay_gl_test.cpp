// The debug overlay on a real context: its text over a rendered frame, and
// its sphere and surface copy in the renders that follow.

#include "engine/render/debug_overlay.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/api/voxtrel.h"
#include "engine/render/global.h"
#include "platform/draw2d.h"
#include "tests/overlay/debug_text_print.h"
#include "tests/support/fake_key_source.h"
#include "tests/support/gl_fixture.h"

namespace voxtrel {

namespace {

using test::Rgba;

// The engine on the test window with the 2D layer's state saved, a camera
// at the origin looking along +z (90 degrees across) and no light.
class DebugOverlayGLTest : public test::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        Draw2D::Init(kWidth, kHeight);
        InitEngineGraphics();
        camera = CreateCamera();
        CameraClsColor(camera, 240, 230, 180);
    }

    static MeshPtr Cube(float z, float r, float g, float b) {
        MeshPtr cube = CreateCube();
        PositionEntity(cube, 0, 0, z);
        EntityColor(cube, r, g, b);
        EntityFX(cube, FX_FULLBRIGHT);
        return cube;
    }

    // Every pixel, top row first, as the 2D layer counts rows.
    std::vector<Rgba> Render() {
        RenderWorld();
        return Pixels();
    }
    std::vector<Rgba> Pixels() const {
        std::vector<Rgba> pixels(kWidth * kHeight);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) pixels[y * kWidth + x] = ReadPixel(x, kHeight - 1 - y);
        }
        return pixels;
    }
    static Rgba At(const std::vector<Rgba>& pixels, int x, int y) { return pixels[y * kWidth + x]; }

    // DebugEntity on the frame just rendered, between the 2D bridge's calls.
    void Overlay(const MeshPtr& entity) {
        BeginQuarn2D();
        EXPECT_EQ(DebugEntity(entity, camera), entity);
        EXPECT_EQ(DebugWorld(), 0);
        EndQuarn2D();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    test::FakeKeySource keys;
    CameraPtr camera;
};

bool InsideText(const DebugTexts& texts, int x, int y) {
    for (const DebugText& t : texts) {
        const int width = Draw2D::kGlyphWidth * static_cast<int>(t.text.size());
        if (x >= t.x && x < t.x + width && y >= t.y && y < t.y + Draw2D::kGlyphHeight) return true;
    }
    return false;
}

TEST_F(DebugOverlayGLTest, TextChangesTheFrameOnlyWhereItGoesAndTheOverlayEntitiesShowFromTheNextRender) {
    const MeshPtr cube = Cube(6, 0, 0, 255);
    const std::vector<Rgba> scene = Render();
    Overlay(cube);
    const std::vector<Rgba> with_text = Pixels();

    // What the overlay wrote, gathered again from the same state.
    DebugTexts texts = TDebug::WorldTexts();
    TDebug::InspectEntity(cube, camera, texts);
    int changed = 0, strays = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (At(with_text, x, y) == At(scene, x, y)) continue;
            ++changed;
            if (!InsideText(texts, x, y)) ++strays;
        }
    }
    EXPECT_GT(changed, 100);
    EXPECT_EQ(strays, 0) << "pixels changed away from every text";
    const auto changed_in = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (At(with_text, x, y) != At(scene, x, y)) return true;
        return false;
    };
    EXPECT_TRUE(changed_in(0, 0, kWidth, 16)) << "the header";
    EXPECT_TRUE(changed_in(0, 40, kWidth, 56)) << "the page's title";
    EXPECT_TRUE(changed_in(32, 32, 40, 48)) << "the labels on the cube's centre";

    // The cube's front face spans 6.4 pixels either side of the centre, its
    // culling sphere about 9.
    const std::vector<Rgba> next = Render();
    EXPECT_NE(At(next, 32, 32), At(scene, 32, 32)) << "sphere and surface copy over the cube";
    EXPECT_NE(At(next, 40, 32), At(scene, 40, 32)) << "the sphere beyond the cube";
    EXPECT_EQ(At(next, 2, 60), At(scene, 2, 60)) << "outside both";

    keys.Hit(KEY_NUM0);
    Overlay(cube);
    EXPECT_EQ(Render(), scene) << "with the overlay entities hidden the scene is as before";
}

TEST_F(DebugOverlayGLTest, TheSurfaceCopyDrawsOverWhatHidesTheMeshTheSphereDoesNot) {
    const MeshPtr wall = Cube(3, 0, 255, 0);
    ScaleEntity(wall, 10, 10, 0.1f);
    const MeshPtr cube = Cube(8, 0, 0, 255);
    const std::vector<Rgba> scene = Render();
    const Rgba green = At(scene, 32, 32);
    ASSERT_TRUE(green.g > 200 && green.r < 20 && green.b < 20) << green;

    Overlay(cube);
    const std::vector<Rgba> next = Render();
    // The cube's front face spans 4.6 pixels either side of the centre, its
    // culling sphere about 7.
    const Rgba copy = At(next, 32, 34);
    EXPECT_GT(int(copy.r), 60) << copy;
    EXPECT_LT(int(copy.g), 200) << "the red copy blends over the wall: " << copy;
    EXPECT_EQ(At(next, 38, 32), green) << "the sphere lies behind the wall";
}

TEST_F(DebugOverlayGLTest, DebugWorldCountsTheEntitiesOfEachKind) {
    CreateLight();
    CreatePivot();
    const MeshPtr cube = Cube(6, 255, 255, 255);
    CreateSprite(cube);
    const DebugTexts want = {
        {0, 120, "Entities: 5"}, {0, 140, "Cameras: 1"}, {0, 160, "Lights: 1"}, {0, 180, "Pivots: 1"},
        {0, 200, "Meshes: 2"},   {0, 220, "Sprites: 1"}, {0, 240, "Bones: 0"},
    };
    EXPECT_EQ(TDebug::WorldTexts(), want);
    RenderWorld();
    Overlay(cube);
    const DebugTexts after = TDebug::WorldTexts();
    EXPECT_EQ(after[0].text, "Entities: 7") << "the sphere and the surface copy are entities too";
    EXPECT_EQ(after[4].text, "Meshes: 4");
}

}  // namespace
}  // namespace voxtrel
