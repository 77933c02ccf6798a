// The entity brush setters and auto-fade.
#include <gtest/gtest.h>

#include "engine/material/brush.h"
#include "engine/material/texture.h"
#include "engine/scene/pivot.h"
#include "tests/scene/scene_test_kinds.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel::test {
namespace {

class AppearanceTest : public EngineTest {
protected:
    // A texture object with frames and no image: enough for the brush slots.
    static std::shared_ptr<TTexture> TextureWithFrames(int frames) {
        // Only no_frames is set, which is all the slot and frame logic reads in these tests.
        auto t = std::make_shared<TTexture>();
        t->no_frames = frames;
        return t;
    }
};

TEST_F(AppearanceTest, ColourAlphaAndShineAreStoredUnclamped) {
    auto e = TPivot::CreatePivot();
    // Colour components are divided by 255: 128/255 ≈ 0.50196, and 510 gives 2.0 because no
    // clamping is done.
    e->EntityColor(255, 128, 0);
    EXPECT_FLOAT_EQ(e->brush->red, 1.0f);
    EXPECT_NEAR(e->brush->green, 0.50196f, 1e-5);
    EXPECT_FLOAT_EQ(e->brush->blue, 0.0f);
    e->EntityColor(510, 0, 0);
    EXPECT_NEAR(e->brush->red, 2.0f, 1e-6);
    e->EntityAlpha(1.5f);
    EXPECT_FLOAT_EQ(e->brush->alpha, 1.5f);
    e->EntityShininess(0.25f);
    EXPECT_FLOAT_EQ(e->brush->shine, 0.25f);
    // FX flags are stored as the given bitmask, so 1|32 reads back as 33.
    e->EntityFX(1 | 32);
    EXPECT_EQ(e->brush->fx, 33);
    e->EntityAutoFade(10, 20);
    EXPECT_EQ(e->auto_fade, 1);
    EXPECT_FLOAT_EQ(e->fade_near, 10);
    EXPECT_FLOAT_EQ(e->fade_far, 20);
}

TEST_F(AppearanceTest, TextureSlotsCountAndFrames) {
    auto e = TPivot::CreatePivot();
    auto first = TextureWithFrames(1);
    auto four = TextureWithFrames(4);
    e->EntityTexture(first, 0, 0);
    // Frame 7 on a 4-frame texture becomes 3, the last frame. Slot 3 raises the texture count to
    // 4, one past the highest slot used.
    e->EntityTexture(four, 7, 3);
    EXPECT_EQ(e->brush->no_texs, 4);
    EXPECT_EQ(e->brush->tex[3], four);
    EXPECT_EQ(e->brush->tex[1], nullptr);
    EXPECT_EQ(e->brush->tex_frame, 3);
    // A negative frame becomes 0. Because the frame is brush-wide, this also changes the frame
    // seen through slot 3.
    e->EntityTexture(four, -2, 1);
    EXPECT_EQ(e->brush->tex_frame, 0);
    EXPECT_EQ(e->brush->no_texs, 4);  // a lower slot never lowers the count

    // Slots outside 0-7 change nothing; a null texture empties its slot.
    e->EntityTexture(four, 2, 8);
    e->EntityTexture(four, 2, -1);
    EXPECT_EQ(e->brush->no_texs, 4);
    // The frame stays 0 rather than taking the 2 passed in, so a rejected slot does not touch the
    // frame either.
    EXPECT_EQ(e->brush->tex_frame, 0);
    e->EntityTexture(nullptr, 0, 3);
    EXPECT_EQ(e->brush->tex[3], nullptr);
}

TEST_F(AppearanceTest, PaintEntityCopiesAllButTheFrame) {
    auto e = TPivot::CreatePivot();
    auto frames = TextureWithFrames(4);
    e->EntityTexture(frames, 2, 0);
    const auto brush_before = e->brush;

    TBrush source;
    source.BrushColor(0, 255, 0);
    source.alpha = 0.5f;
    source.blend = 3;
    source.fx = 8;
    source.shine = 0.75f;
    source.name = "painted";
    auto other = TextureWithFrames(1);
    source.tex[5] = other;
    source.no_texs = 6;
    source.tex_frame = 0;
    // Painting copies the source's values into the entity's brush. The source object itself is not
    // kept.
    e->PaintEntity(source);

    EXPECT_EQ(e->brush, brush_before);  // written in place
    // The frame stays at the entity's 2, not the source's 0.
    EXPECT_EQ(e->brush->tex_frame, 2);
    EXPECT_EQ(e->brush->no_texs, 6);
    // The texture slots are replaced as a whole, so the entity's old slot 0 texture is dropped.
    EXPECT_EQ(e->brush->tex[0], nullptr);
    EXPECT_EQ(e->brush->tex[5], other);
    EXPECT_EQ(e->brush->name, "painted");
    // BrushColor(0, 255, 0) gave a red of 0.
    EXPECT_FLOAT_EQ(e->brush->red, 0);
    EXPECT_FLOAT_EQ(e->brush->alpha, 0.5f);
    EXPECT_EQ(e->brush->blend, 3);
    EXPECT_EQ(e->brush->fx, 8);
    EXPECT_FLOAT_EQ(e->brush->shine, 0.75f);

    source.red = 0.1f;  // later changes of the source do not reach the entity
    EXPECT_FLOAT_EQ(e->brush->red, 0);
}

TEST_F(AppearanceTest, BlendReachesTheSurfacesOfKindsThatHaveThem) {
    auto pivot = TPivot::CreatePivot();
    pivot->EntityBlend(3);
    EXPECT_EQ(pivot->brush->blend, 3);
    // For this kind the blend goes both to its brush and to its own surface-level field.
    auto bounded = BoundedKind::Create();
    bounded->EntityBlend(2);
    EXPECT_EQ(bounded->brush->blend, 2);
    EXPECT_EQ(bounded->blended, 2);
}

}  // namespace
}  // namespace voxtrel::test
