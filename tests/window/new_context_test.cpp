// A second Graphics3D replaces the engine's window and its GL context. What
// the program made before (textures, the vertex buffers of large surfaces,
// lights, the 2D layer's font) must draw on the new one as it did on the old.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/api/voxtrel.h"
#include "engine/mesh/surface.h"
#include "engine/render/global.h"
#include "platform/draw2d.h"
#include "platform/gl_window.h"
#include "tests/support/bmp_file.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/gl_fixture.h"

namespace voxtrel::test {
namespace {

constexpr Rgba kTexel{200, 40, 160, 255};
constexpr Rgba kBufferedColour{30, 90, 220, 255};
constexpr Rgba kClear{0, 0, 0, 255};

bool NearRgb(const Rgba& a, const Rgba& b, int tol = 3) { return Near({a.r, a.g, a.b, 0}, {b.r, b.g, b.b, 0}, tol); }

// A flat grid of 16 x 8 quads (256 triangles: drawn from vertex buffers),
// facing the camera, spanning -1..1.
MeshPtr BufferedGrid() {
    auto mesh = CreateMesh();
    auto surface = CreateSurface(mesh);
    constexpr int kColumns = 16, kRows = 8;
    for (int row = 0; row <= kRows; ++row) {
        for (int column = 0; column <= kColumns; ++column) {
            AddVertex(surface, -1.0f + 2.0f * column / kColumns, 1.0f - 2.0f * row / kRows, 0.0f);
        }
    }
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const int a = row * (kColumns + 1) + column, b = a + 1, c = a + kColumns + 1, d = c + 1;
            AddTriangle(surface, a, b, d);
            AddTriangle(surface, a, d, c);
        }
    }
    return mesh;
}

class NewContextTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        texture_file_ = (std::filesystem::temp_directory_path() / "voxtrel_new_context.bmp").string();
        WriteBmp(texture_file_, 8, 8, [](int, int) { return kTexel; });
    }
    void TearDown() override {
        EngineTest::TearDown();
        std::filesystem::remove(texture_file_);
    }

    // Three things side by side before a camera at the origin: a textured
    // full-bright cube (left), a buffered grid in a flat colour (middle) and
    // a cube lit by a point light in the second GL light (right).
    void BuildScene() {
        camera_ = CreateCamera();
        CameraClsColor(camera_, kClear.r, kClear.g, kClear.b);
        texture_ = LoadTexture(texture_file_);
        ASSERT_NE(texture_, nullptr);
        textured_ = CreateCube();
        EntityTexture(textured_, texture_);
        EntityFX(textured_, FX_FULLBRIGHT);
        PositionEntity(textured_, -3.0f, 0.0f, 6.0f);
        grid_ = BufferedGrid();
        EntityColor(grid_, kBufferedColour.r, kBufferedColour.g, kBufferedColour.b);
        EntityFX(grid_, FX_FULLBRIGHT);
        PositionEntity(grid_, 0.0f, 0.0f, 6.0f);
        HideEntity(CreateLight(1));  // takes the first GL light and leaves it dark
        auto point = CreateLight(2);
        LightColor(point, 60, 60, 60);
        PositionEntity(point, 3.0f, 0.0f, 3.0f);
        lit_ = CreateCube();
        EntityShininess(lit_, 1.0f);
        PositionEntity(lit_, 3.0f, 0.0f, 6.0f);
    }

    // A buffered mesh drawn once, alone, and then hidden: its vertex
    // buffers are the first ones made on the context.
    MeshPtr DrawnThenHidden() {
        HideEntity(grid_);
        auto mesh = BufferedGrid();
        PositionEntity(mesh, 0.0f, 0.0f, 6.0f);
        RenderWorld();
        HideEntity(mesh);
        ShowEntity(grid_);
        return mesh;
    }

    // Whether white text written at the top-left shows in a frame of height h.
    static bool TextShows(int h) {
        BeginQuarn2D();
        Text(0, 0, "##");
        EndQuarn2D();
        Rgba cell[16][16];
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, h - 16, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, cell);
        for (const auto& row : cell) {
            for (const Rgba& c : row) {
                if (NearRgb(c, {255, 255, 255, 255})) return true;
            }
        }
        return false;
    }

    // Renders into a window of w x h and reads back the centres of the three
    // objects.
    struct Frame {
        Rgba textured, grid, lit;
    };
    Frame Draw(int w, int h) {
        CameraViewport(camera_, 0, 0, w, h);
        RenderWorld();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return {At(-3.0f, h), At(0.0f, h), At(3.0f, h)};
    }
    // The pixel where a point at (x, 0, 6) lands.
    Rgba At(float x, int h) {
        CameraProject(camera_, x, 0.0f, 6.0f);
        Rgba c;
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(static_cast<int>(ProjectedX()), h - 1 - static_cast<int>(ProjectedY()), 1, 1, GL_RGBA,
                     GL_UNSIGNED_BYTE, &c);
        return c;
    }

    std::string texture_file_;
    CameraPtr camera_;
    std::shared_ptr<TTexture> texture_;
    MeshPtr textured_, grid_, lit_;
};

TEST_F(NewContextTest, ASecondGraphics3DOfAnotherSizeDrawsTheSameScene) {
    ASSERT_EQ(Graphics3D(64, 64, 0, 2), 0);
    BuildScene();
    const Frame before = Draw(64, 64);
    EXPECT_TRUE(NearRgb(before.textured, kTexel)) << before.textured;
    EXPECT_TRUE(NearRgb(before.grid, kBufferedColour)) << before.grid;
    EXPECT_NE(GetSurface(grid_, 1)->vbo_id[0], 0u) << "the grid draws from vertex buffers";

    ASSERT_EQ(Graphics3D(96, 80, 0, 2), 0);
    const Frame after = Draw(96, 80);
    EXPECT_TRUE(NearRgb(after.textured, kTexel)) << after.textured;
    EXPECT_TRUE(NearRgb(after.grid, kBufferedColour)) << after.grid;
    EXPECT_TRUE(NearRgb(after.lit, before.lit)) << after.lit << " was " << before.lit;
    EXPECT_EQ(LoadTexture(texture_file_), texture_) << "the cache still holds the texture";
    EXPECT_TRUE(TextShows(80)) << "the 2D layer's font";
}

// Wireframe is the program's setting, not the old context's.
TEST_F(NewContextTest, WireframeHoldsOnTheNewWindow) {
    ASSERT_EQ(Graphics3D(64, 64, 0, 2), 0);
    Wireframe(1);
    ASSERT_EQ(Graphics3D(96, 80, 0, 2), 0);
    GLint modes[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_LINE);
    EXPECT_EQ(modes[1], GL_FILL);
    Wireframe(0);
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_FILL);
}

// A context that does not share the old one's objects (a driver may refuse
// to share): the engine makes its objects again from what it keeps.
TEST_F(NewContextTest, OnAContextWithoutTheOldObjectsTheSceneIsMadeAgain) {
    std::string why;
    auto first = GLWindow::Open({64, 64, 0, 0, GRAPHICS_BACKBUFFER | GRAPHICS_DEPTHBUFFER}, why);
    ASSERT_NE(first, nullptr) << why;
    TvoxtrelGlobal::width = TvoxtrelGlobal::height = 64;
    Draw2D::Init(64, 64);
    TvoxtrelGlobal::GraphicsInit();
    BuildScene();
    auto hidden = DrawnThenHidden();
    const Frame before = Draw(64, 64);
    ASSERT_TRUE(NearRgb(before.textured, kTexel)) << before.textured;

    auto second = GLWindow::Open({96, 80, 0, 0, GRAPHICS_BACKBUFFER | GRAPHICS_DEPTHBUFFER}, why);
    ASSERT_NE(second, nullptr) << why;
    ASSERT_FALSE(second->SharesObjects());
    first.reset();
    TvoxtrelGlobal::width = 96;
    TvoxtrelGlobal::height = 80;
    Draw2D::Init(96, 80);
    TvoxtrelGlobal::GraphicsInit();
    TvoxtrelGlobal::GLObjectsLost();
    const Frame after = Draw(96, 80);
    EXPECT_TRUE(NearRgb(after.textured, kTexel)) << after.textured;
    EXPECT_TRUE(NearRgb(after.grid, kBufferedColour)) << after.grid;
    EXPECT_TRUE(NearRgb(after.lit, before.lit)) << after.lit << " was " << before.lit;
    EXPECT_TRUE(TextShows(80)) << "the 2D layer's font";

    // The hidden mesh still holds the numbers of the first context's
    // buffers, which the grid's new buffers now have: letting it go must
    // delete nothing on this context.
    ASSERT_EQ(GetSurface(hidden, 1)->vbo_id[0], GetSurface(grid_, 1)->vbo_id[0]) << "the same numbers again";
    FreeEntity(hidden);
    hidden.reset();
    EXPECT_TRUE(NearRgb(Draw(96, 80).grid, kBufferedColour));
    ResetEngineState();  // before the context goes
}

}  // namespace
}  // namespace voxtrel::test
