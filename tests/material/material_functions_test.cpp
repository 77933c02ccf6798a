// The plain functions of textures, filters and brushes.
#include "engine/api/voxtrel.h"
#include "engine/material/brush.h"
#include "engine/material/texture.h"
#include "tests/material/material_fixture.h"

namespace voxtrel::test {
namespace {

using MaterialFunctionsTest = MaterialTest;

// Each free function checks for a null receiver and returns 0, null or an empty string instead of
// forwarding the call.
TEST_F(MaterialFunctionsTest, NullReceiversGiveZeroOrNull) {
    const std::shared_ptr<TTexture> no_texture;
    const std::shared_ptr<TBrush> no_brush;
    EXPECT_EQ(FreeTexture(no_texture), nullptr);
    EXPECT_EQ(TextureBlend(no_texture, 1), 0);
    EXPECT_EQ(TextureCoords(no_texture, 1), 0);
    EXPECT_EQ(ScaleTexture(no_texture, 2, 2), 0);
    EXPECT_EQ(PositionTexture(no_texture, 1, 1), 0);
    EXPECT_EQ(RotateTexture(no_texture, 1), 0);
    EXPECT_EQ(TextureWidth(no_texture), 0);
    EXPECT_EQ(TextureHeight(no_texture), 0);
    EXPECT_EQ(TextureName(no_texture), "");
    EXPECT_EQ(SetCubeFace(no_texture, 1), 0);
    EXPECT_EQ(SetCubeMode(no_texture, 1), 0);
    EXPECT_EQ(BackBufferToTex(no_texture, 0, 0), 0);
    EXPECT_EQ(GetBrushTexture(no_brush, 0), nullptr);
    EXPECT_EQ(FreeBrush(no_brush), 0);
    EXPECT_EQ(BrushColor(no_brush, 1, 2, 3), 0);
    EXPECT_EQ(BrushAlpha(no_brush, 1), 0);
    EXPECT_EQ(BrushShininess(no_brush, 1), 0);
    EXPECT_EQ(BrushTexture(no_brush, no_texture, 0, 0), 0);
    EXPECT_EQ(BrushBlend(no_brush, 1), 0);
    EXPECT_EQ(BrushFX(no_brush, 1), 0);
    EXPECT_EQ(GetEntityBrush(nullptr), nullptr);
    EXPECT_EQ(GetSurfaceBrush(nullptr), nullptr);
}

// Covers one call of each kind and checks that the wrapper's result matches the underlying
// operation.
TEST_F(MaterialFunctionsTest, FunctionsForwardToTheirOperations) {
    WriteSolid(Path("a.png"), 6, 3, 3, {1, 2, 3, 255});
    EXPECT_EQ(LoadTexture("nope.png", 1), nullptr);
    // TextureFilter returns 0 and records the filter. Any later load whose name contains "a." gets
    // flag 8 added, so flags 1 become 9.
    EXPECT_EQ(TextureFilter("a.", 8), 0);
    auto t = LoadTexture("a.png", 1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->flags, 9);
    // The 6 by 3 image is reported as 8 by 4, so both sides are rounded up to powers of two.
    EXPECT_EQ(TextureWidth(t), 8);
    EXPECT_EQ(TextureHeight(t), 4);
    EXPECT_EQ(TextureName(t), dir().string() + "/a.png");
    EXPECT_EQ(ScaleTexture(t, 4, 2), 0);
    EXPECT_FLOAT_EQ(t->u_scale, 0.25f);
    // After the filters are cleared, a load of the same file keeps its flags of 1. The 9 passed to
    // LoadBrush at 813 therefore comes only from its own argument.
    EXPECT_EQ(ClearTextureFilters(), 0);
    EXPECT_EQ(LoadAnimTexture("a.png", 1, 3, 3, 1, 1)->flags, 1);
    EXPECT_EQ(CreateTexture(4, 4, 1, 2)->no_frames, 2);

    auto b = CreateBrush(255, 0, 0);
    EXPECT_EQ(BrushTexture(b, t, 0, 3), 0);
    EXPECT_EQ(GetBrushTexture(b, 3), t);
    auto loaded = LoadBrush("a.png", 9);
    ASSERT_NE(loaded->tex[0], nullptr);
    EXPECT_NE(loaded->tex[0], t) << "t was scaled, so it no longer matches a plain load";
    EXPECT_EQ(loaded->tex[0]->flags, 9);
}

}  // namespace
}  // namespace voxtrel::test
