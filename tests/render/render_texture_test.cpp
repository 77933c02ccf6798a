// Texture units: environments, two units, masks, cube maps and frames.
#include <GL/glew.h>

#include <filesystem>

#include "engine/api/voxtrel.h"
#include "engine/material/brush.h"
#include "engine/material/texture.h"
#include "engine/render/mesh_draw.h"
#include "tests/render/render_fixture.h"

namespace voxtrel::test {
namespace {

using RenderTextureTest = RenderTest;

std::function<Rgba(int, int)> Solid(Rgba c) {
    return [c](int, int) { return c; };
}

// Each case sets only the blend mode, re-renders and reads the quad's centre. The expected values
// follow from texel (64, 128, 96) and material (128, 64, 0). Modulate gives 64·128/255 ≈ 32,
// 128·64/255 ≈ 32 and 96·0 = 0. Add gives 64+128 = 192, 128+64 = 192 and 96+0 = 96. Doubled
// modulate is twice modulate, so (64, 64, 0).
TEST_F(RenderTextureTest, TextureEnvironmentsOnAKnownTexel) {
    struct Case {
        int blend;
        Rgba expected;
    };
    // Texel (64, 128, 96) over a material of (128, 64, 0).
    const Case cases[] = {
        {1, {64, 128, 96, 255}},    // replace
        {0, {64, 128, 96, 255}},
        {2, {32, 32, 0, 255}},      // modulate
        {3, {192, 192, 96, 255}},   // add
        {5, {64, 64, 0, 255}},      // modulate, doubled
        {4, {63, 63, 63, 255}},     // dot-3: 4 x ((0.25-.5)(.5-.5) + (.5-.5)(.25-.5) + (.376-.5)(0-.5))
        {7, {32, 32, 0, 255}},      // anything else modulates
    };
    // A 4x4 texture is enough because every texel has the same colour, so filtering cannot shift
    // the centre's value.
    auto texture = Texture(4, 4, TEX_COLOR, Solid({64, 128, 96, 255}));
    auto quad = Quad(0, 0, 5, 3, 128, 64, 0);
    quad->EntityTexture(texture);
    for (const Case& c : cases) {
        texture->TextureBlend(c.blend);
        Render();
        // The tolerance of 3 absorbs rounding in the fixed-function combiner, such as 32.1 against
        // 32.
        EXPECT_TRUE(NearRgb(Centre(), c.expected, 3)) << "blend " << c.blend << ": " << Centre();
    }
}

// Slot 0 of the surface replaces the material, and slot 1 (detail, blend left at its default) then
// combines with that result.
TEST_F(RenderTextureTest, TwoUnitsCombineAndTheEntitySlotWinsOverTheSurfaceSlot) {
    auto base = Texture(4, 4, TEX_COLOR, Solid({200, 100, 50, 255}));
    base->TextureBlend(1);
    auto detail = Texture(4, 4, TEX_COLOR, Solid({128, 255, 128, 255}));
    auto other = Texture(4, 4, TEX_COLOR, Solid({0, 0, 255, 255}));
    other->TextureBlend(1);
    auto quad = Quad(0, 0, 5, 3, 255, 255, 255);
    auto surface = quad->GetSurface(1);
    // The brush setter here takes (texture, frame, slot), the same order the entity setter uses
    // below.
    surface->brush->BrushTexture(other, 0, 0);
    surface->brush->BrushTexture(detail, 0, 1);
    Render();
    // Unit 0 replaces with (0, 0, 255), and unit 1 multiplies by detail (128, 255, 128)/255. That
    // gives (0, 0, 128).
    EXPECT_TRUE(NearRgb(Centre(), {0, 0, 128, 255})) << Centre();

    quad->EntityTexture(base, 0, 0);  // replaces the surface's slot 0; slot 1 stays
    Render();
    // With base in slot 0 the product is (200·128/255, 100·255/255, 50·128/255) ≈ (100, 100, 25).
    // This shows slot 1 still comes from the surface brush.
    EXPECT_TRUE(NearRgb(Centre(), {100, 100, 25, 255})) << Centre();
}

TEST_F(RenderTextureTest, MaskedTexelsAreNotDrawn) {
    // Loaded from a file, so the loader's mask and the engine's filters apply.
    const auto file = (std::filesystem::temp_directory_path() / "voxtrel_render_mask.bmp").string();
    // The left four columns are black and the right four are white, so only the black half is
    // masked out.
    WriteBmp(file, 8, 8, [](int x, int) { return x < 4 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255}; });
    auto texture = LoadTexture(file, TEX_COLOR | TEX_MASKED);
    // The file is deleted before rendering, so the draw below must not need the file after
    // LoadTexture has returned.
    std::filesystem::remove(file);
    ASSERT_NE(texture, nullptr);
    texture->TextureBlend(1);
    // A blue clear colour separates discarded texels from black texels that were drawn.
    camera->CameraClsColor(0, 0, 255);
    auto quad = Quad(0, 0, 5, 5, 255, 255, 255);
    quad->EntityTexture(texture);
    Render();
    // Pixel (4, 32) lies over the masked black half and must show the clear colour. Pixel (48, 32)
    // lies over the white half.
    EXPECT_TRUE(NearRgb(ReadPixel(4, 32), {0, 0, 255, 255})) << ReadPixel(4, 32);
    EXPECT_TRUE(NearRgb(ReadPixel(48, 32), {255, 255, 255, 255})) << ReadPixel(48, 32);
}

TEST_F(RenderTextureTest, ACubeMapDrawsFromItsOwnTargetWithoutGLErrors) {
    auto cube = CreateTexture(8, 8, TEX_COLOR | TEX_CUBE_MAP);
    ASSERT_NE(cube, nullptr);
    auto quad = Quad(0, 0, 5, 3, 255, 255, 255);
    quad->EntityTexture(cube);
    Render();  // expects no GL error
    // The start value of -1 can never equal a texture name, so a query that writes nothing cannot
    // pass by chance.
    GLint bound_2d = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound_2d);
    // The cube texture's name must not be left bound to the 2D target, because it belongs to the
    // cube-map target.
    EXPECT_NE(bound_2d, static_cast<GLint>(cube->gltex[0]));
    // After the mesh the units are neutral again.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_R));
}

// The brush has one frame index shared by all slots. Each slot resolves that index against its own
// texture's frame count.
TEST_F(RenderTextureTest, OneBrushFrameIsHeldWithinEachTexturesFrames) {
    auto animated = CreateTexture(4, 4, TEX_COLOR, 4);
    auto still = Texture(4, 4, TEX_COLOR, Solid({0, 255, 0, 255}));
    still->TextureBlend(1);
    auto quad = Quad(0, 0, 5, 3, 255, 255, 255);
    quad->EntityTexture(still, 0, 1);
    // Setting slot 0 after slot 1 makes the brush-wide frame 3, the value the later
    // PickUnitTexture calls see.
    quad->EntityTexture(animated, 3, 0);  // the brush frame is now 3
    animated->TextureBlend(1);
    ASSERT_EQ(quad->brush->tex_frame, 3);
    // The still texture has a single frame, so frame 3 resolves to its first name for unit 1.
    EXPECT_EQ(PickUnitTexture(*quad->brush, TBrush(), 1).name, still->gltex[0]);
    EXPECT_EQ(PickUnitTexture(*quad->brush, TBrush(), 0).name, animated->gltex[3]);
    Render();
    // Unit 1 replaces whatever unit 0 produced, so the centre shows the still texture's green.
    EXPECT_TRUE(NearRgb(Centre(), {0, 255, 0, 255})) << Centre();
}

TEST_F(RenderTextureTest, PlacementMovesTheTexture) {
    // Left half red, right half green; moved by half a width they swap.
    auto texture = Texture(2, 1, TEX_COLOR | TEX_NEAREST, [](int x, int) {
        return x == 0 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255};
    });
    texture->TextureBlend(1);
    auto quad = Quad(0, 0, 5, 5, 255, 255, 255);
    quad->EntityTexture(texture);
    Render();
    EXPECT_TRUE(NearRgb(ReadPixel(16, 32), {255, 0, 0, 255})) << ReadPixel(16, 32);
    // An offset of 0.5 in u equals one texel of this 2-wide texture, so the halves swap places.
    texture->PositionTexture(0.5f, 0);
    Render();
    EXPECT_TRUE(NearRgb(ReadPixel(16, 32), {0, 255, 0, 255})) << ReadPixel(16, 32);
    EXPECT_TRUE(NearRgb(ReadPixel(48, 32), {255, 0, 0, 255})) << ReadPixel(48, 32);
    // The next untextured mesh gets an identity texture matrix back.
    GLfloat matrix[16];
    glMatrixMode(GL_TEXTURE);
    glGetFloatv(GL_TEXTURE_MATRIX, matrix);
    // In OpenGL's column-major layout, element 12 is the x translation, where a leftover 0.5
    // offset would show.
    EXPECT_EQ(matrix[12], 0.0f);
}

}  // namespace
}  // namespace voxtrel::test
