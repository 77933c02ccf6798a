/*
 * Tests brush creation, texture slots and frames, copying, painting and comparison through
 * TBrush's static constructors and setters. Each test builds its brushes and textures inside
 * MaterialTest's scratch directory and reads the fields back. CompareBrushes counts colour, alpha,
 * shine, blend, fx, slot count and texture identity, but not name or frame.
 */
#include "engine/material/brush.h"

#include "engine/material/texture.h"
#include "engine/mesh/surface.h"
#include "engine/scene/pivot.h"
#include "tests/material/material_fixture.h"

namespace voxtrel::test {
namespace {

using BrushTest = MaterialTest;

// Channels are scaled by 1/255, so 128 gives about 0.502. Values above 255 pass through unclamped:
// 510 gives 2.0.
TEST_F(BrushTest, CreateBrushScalesColourAndKeepsDefaults) {
    auto b = TBrush::CreateBrush(255, 128, 0);
    EXPECT_FLOAT_EQ(b->red, 1.0f);
    EXPECT_FLOAT_EQ(b->green, 128 * 0.003921569f);
    EXPECT_FLOAT_EQ(b->blue, 0.0f);
    EXPECT_EQ(b->alpha, 1.0f);
    EXPECT_EQ(b->shine, 0.0f);
    EXPECT_EQ(b->blend, 0);
    EXPECT_EQ(b->fx, 0);
    EXPECT_EQ(b->no_texs, 0);
    b->BrushColor(510, 0, 0);
    EXPECT_FLOAT_EQ(b->red, 2.0f) << "no clamp";
}

// The slot count becomes the highest index set plus one, so slot 2 gives 3. Setting a lower slot
// afterwards never reduces it.
TEST_F(BrushTest, BrushTextureCountsSlotsUpToTheHighestSet) {
    auto t = TTexture::CreateTexture(4, 4);
    auto b = TBrush::CreateBrush();
    b->BrushTexture(t, 0, 2);
    EXPECT_EQ(b->no_texs, 3);
    EXPECT_EQ(b->tex[0], nullptr);
    EXPECT_EQ(b->tex[1], nullptr);
    EXPECT_EQ(b->tex[2], t);
    b->BrushTexture(t, 0, 0);
    EXPECT_EQ(b->no_texs, 3);
}

// The frame is clamped to the texture's frames, 0 to 3 for a four-frame texture. For example, 9
// becomes 3 and -2 becomes 0.
TEST_F(BrushTest, BrushTextureHoldsTheFrameWithinTheTexture) {
    auto four = TTexture::CreateTexture(4, 4, 1, 4);
    auto b = TBrush::CreateBrush();
    const std::pair<int, int> frames[] = {{9, 3}, {-2, 0}, {2, 2}};
    for (auto [given, stored] : frames) {
        b->BrushTexture(four, given, 0);
        EXPECT_EQ(b->tex_frame, stored) << given;
    }
}

// Indices outside 0 to 7 change nothing, not even the frame. A null texture still empties its slot
// and stores the frame: 7 stays 7 with no frames to clamp against, and negatives still become 0.
TEST_F(BrushTest, SlotOutsideTheEightIsIgnoredAndNullEmptiesTheSlot) {
    auto t = TTexture::CreateTexture(4, 4);
    auto b = TBrush::CreateBrush();
    b->BrushTexture(t, 0, 1);
    b->BrushTexture(t, 5, 8);
    b->BrushTexture(t, 5, -1);
    EXPECT_EQ(b->no_texs, 2);
    EXPECT_EQ(b->tex_frame, 0);

    b->BrushTexture(nullptr, 7, 1);
    EXPECT_EQ(b->tex[1], nullptr);
    EXPECT_EQ(b->tex_frame, 7);
    b->BrushTexture(nullptr, -3, 0);
    EXPECT_EQ(b->tex_frame, 0);

    EXPECT_EQ(TTexture::GetBrushTexture(b, 8), nullptr);
    EXPECT_EQ(TTexture::GetBrushTexture(b, -1), nullptr);
    EXPECT_EQ(TTexture::GetBrushTexture(nullptr, 0), nullptr);
}

// The copy is a separate brush whose slots point at the same textures. Scaling through the copy
// shows on the original: ScaleTexture(2, 2) stores 0.5. Plain fields such as alpha stay
// independent.
TEST_F(BrushTest, CopySharesTexturesAndCopiesEveryField) {
    auto t = TTexture::CreateTexture(4, 4, 1, 3);
    auto b = TBrush::CreateBrush(10, 20, 30);
    b->name = "stone";
    b->BrushAlpha(0.5f);
    b->BrushShininess(0.25f);
    b->BrushBlend(3);
    b->BrushFX(32);
    b->BrushTexture(t, 2, 1);
    auto c = b->Copy();
    ASSERT_NE(c, b);
    EXPECT_EQ(c->name, "stone");
    EXPECT_EQ(c->tex_frame, 2);
    EXPECT_EQ(c->no_texs, 2);
    EXPECT_EQ(TBrush::CompareBrushes(b, c), 1);
    c->tex[1]->ScaleTexture(2, 2);
    EXPECT_FLOAT_EQ(b->tex[1]->u_scale, 0.5f) << "the texture is shared";
    c->BrushAlpha(1);
    EXPECT_EQ(b->alpha, 0.5f);
}

// PaintFrom takes the source's colour but leaves the painted brush's own frame, 2 here, rather
// than the source's 0.
TEST_F(BrushTest, PaintFromKeepsTheOwnFrame) {
    auto t = TTexture::CreateTexture(4, 4, 1, 4);
    auto painted = TBrush::CreateBrush();
    painted->BrushTexture(t, 2, 0);
    auto source = TBrush::CreateBrush(0, 0, 255);
    source->BrushTexture(t, 0, 0);
    painted->PaintFrom(*source);
    EXPECT_EQ(painted->tex_frame, 2);
    EXPECT_FLOAT_EQ(painted->blue, 1.0f);
    EXPECT_FLOAT_EQ(painted->red, 0.0f);
}

// Two null brushes compare equal, and one null compares unequal. Each case changes one field of a
// copy of base, and the expected value says whether that field counts.
TEST_F(BrushTest, CompareBrushesLooksAtWhatIsDrawn) {
    WriteSolid(Path("a.png"), 2, 2, 3, {1, 2, 3, 255});
    auto plain = TTexture::LoadTexture("a.png", 1);
    auto masked = TTexture::LoadTexture("a.png", 1 | 4);
    auto with = [](const std::shared_ptr<TTexture>& t) {
        auto b = TBrush::CreateBrush();
        b->BrushTexture(t, 0, 0);
        return b;
    };
    const auto base = with(plain);

    EXPECT_EQ(TBrush::CompareBrushes(nullptr, nullptr), 1);
    EXPECT_EQ(TBrush::CompareBrushes(base, nullptr), 0);
    EXPECT_EQ(TBrush::CompareBrushes(nullptr, base), 0);

    struct Case {
        const char* what;
        void (*change)(TBrush&);
        int expected;
    };
    const Case cases[] = {
        {"name", [](TBrush& b) { b.name = "other"; }, 1},
        {"frame", [](TBrush& b) { b.tex_frame = 5; }, 1},
        {"colour", [](TBrush& b) { b.BrushColor(255, 0, 255); }, 0},
        {"alpha", [](TBrush& b) { b.BrushAlpha(0.5f); }, 0},
        {"shine", [](TBrush& b) { b.BrushShininess(1); }, 0},
        {"blend", [](TBrush& b) { b.BrushBlend(2); }, 0},
        {"fx", [](TBrush& b) { b.BrushFX(1); }, 0},
        {"no_texs", [](TBrush& b) { b.no_texs = 4; }, 0},
        {"empty slot", [](TBrush& b) { b.tex[0] = nullptr; }, 0},
    };
    for (const auto& c : cases) {
        auto other = base->Copy();
        c.change(*other);
        EXPECT_EQ(TBrush::CompareBrushes(base, other), c.expected) << c.what;
    }
    // Textures are compared by pointer. A repeat load with the same file and flags returns the
    // cached texture, while flags 1|4 give a different texture.
    EXPECT_EQ(TBrush::CompareBrushes(base, with(plain)), 1) << "the same cached texture";
    EXPECT_EQ(TBrush::CompareBrushes(base, with(masked)), 0) << "another load of the file";
    plain->TextureCoords(1);
    EXPECT_EQ(TBrush::CompareBrushes(base, with(plain)), 1) << "both see the shared change";
}

// Slot 0 is counted even when the file is missing, so no_texs is 1 and the slot holds null.
TEST_F(BrushTest, LoadBrushHoldsTheLoadedTextureInSlotZero) {
    WriteSolid(Path("a.png"), 2, 2, 3, {1, 2, 3, 255});
    auto b = TBrush::LoadBrush("a.png", 1, 1, 1);
    EXPECT_EQ(b->no_texs, 1);
    EXPECT_EQ(b->tex[0], TTexture::LoadTexture("a.png", 1));

    auto missing = TBrush::LoadBrush("nope.png", 1, 1, 1);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->no_texs, 1);
    EXPECT_EQ(missing->tex[0], nullptr);
}

// Both getters return a new brush equal to the held one, frame included, so changes to the result
// leave the entity or surface untouched. A null entity or surface gives null.
TEST_F(BrushTest, EntityAndSurfaceBrushesComeBackAsCopies) {
    auto texture = TTexture::CreateTexture(4, 4, 1, 3);
    auto pivot = TPivot::CreatePivot();
    pivot->brush->BrushColor(0, 255, 0);
    pivot->brush->BrushTexture(texture, 2, 1);
    auto copy = TBrush::GetEntityBrush(pivot);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, pivot->brush);
    EXPECT_EQ(TBrush::CompareBrushes(copy, pivot->brush), 1);
    EXPECT_EQ(copy->tex_frame, 2);
    copy->BrushAlpha(0.25f);
    EXPECT_EQ(pivot->brush->alpha, 1.0f) << "the copy is the caller's own";

    auto surface = std::make_shared<TSurface>();
    surface->PaintSurface(TBrush::CreateBrush(10, 20, 30));
    auto surface_copy = TBrush::GetSurfaceBrush(surface);
    ASSERT_NE(surface_copy, nullptr);
    EXPECT_NE(surface_copy, surface->brush);
    EXPECT_FLOAT_EQ(surface_copy->blue, 30 * TBrush::kColorScale);

    EXPECT_EQ(TBrush::GetEntityBrush(nullptr), nullptr);
    EXPECT_EQ(TBrush::GetSurfaceBrush(nullptr), nullptr);
}

}  // namespace
}  // namespace voxtrel::test
