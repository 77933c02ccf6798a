// Colours, blending, ordering, culling and fog, read back from the window.
#include <GL/glew.h>

#include "engine/api/voxtrel.h"
#include "engine/material/brush.h"
#include "engine/render/global.h"
#include "tests/render/render_fixture.h"

namespace voxtrel::test {
namespace {

using RenderColourTest = RenderTest;

TEST_F(RenderColourTest, AmbientLightsAnUnlitMeshAndFullBrightIgnoresIt) {
    auto quad = Quad(0, 0, 5, 3, 255, 255, 255);
    // EntityFX(0) takes full-bright off, so the white quad shows only the default ambient light,
    // which this test expects to read as 128 in each channel.
    quad->EntityFX(0);
    Render();
    EXPECT_TRUE(NearRgb(Centre(), {128, 128, 128, 255})) << Centre();

    AmbientLight(255, 64, 0);
    Render();
    EXPECT_TRUE(NearRgb(Centre(), {255, 64, 0, 255})) << Centre();

    // With full-bright on, the ambient colour no longer counts, and the entity colour is drawn as
    // it is.
    quad->EntityFX(FX_FULLBRIGHT);
    quad->EntityColor(255, 128, 0);
    Render();
    EXPECT_TRUE(NearRgb(Centre(), {255, 128, 0, 255})) << Centre();
}

TEST_F(RenderColourTest, BlendModesOverTheClearColour) {
    struct Case {
        int blend;
        float alpha;
        Rgba expected;
    };
    // Background (255, 128, 64); quad (128, 255, 0).
    const Case cases[] = {
        {1, 0.5f, {191, 191, 32, 255}},   // alpha: half of each
        {0, 0.5f, {191, 191, 32, 255}},   // not set: drawn as alpha
        {3, 0.5f, {255, 255, 64, 255}},   // add: half the quad on top
        {2, 1.0f, {128, 128, 0, 255}},    // multiply
    };
    camera->CameraClsColor(255, 128, 64);
    auto quad = Quad(0, 0, 5, 3, 128, 255, 0);
    for (const Case& c : cases) {
        quad->EntityBlend(c.blend);
        quad->EntityAlpha(c.alpha);
        Render();
        // Tolerance 3 absorbs rounding. Alpha gives (255 + 128) / 2 = 191.5 in red. Add gives 255
        // + 64 clamped to 255 in red, 128 + 127.5 clamped in green, and 64 in blue. Multiply gives
        // 255 * 128 / 255 = 128 in red and 64 * 0 = 0 in blue.
        EXPECT_TRUE(NearRgb(Centre(), c.expected, 3)) << "blend " << c.blend << ": " << Centre();
    }
}

TEST_F(RenderColourTest, AnUnknownBlendKeepsTheFunctionSetLast) {
    camera->CameraClsColor(255, 128, 64);
    auto added = Quad(-1.5f, 0, 5, 1, 128, 255, 0);
    added->EntityBlend(3);
    added->EntityAlpha(0.5f);
    auto other = Quad(1.5f, 0, 5, 1, 128, 255, 0);
    other->EntityBlend(4);
    other->EntityAlpha(0.5f);
    // Under the 90-degree view, x = 1.5 at z = 5 maps to 32 + 1.5 / 5 * 32 ≈ 41. That pixel lies
    // on the blend-4 quad, and it shows the additive result only because this quad is drawn after
    // the additive one.
    other->EntityOrder(-1);  // drawn after the additive one
    Render();
    EXPECT_TRUE(NearRgb(ReadPixel(41, 32), {255, 255, 64, 255}, 3)) << ReadPixel(41, 32);
}

TEST_F(RenderColourTest, HalfTransparentQuadsDrawFarToNearWhateverTheirOrderOfCreation) {
    for (bool near_first : {true, false}) {
        // A fresh world and camera each round keep the previous round's quads out of the picture.
        ClearWorld(1, 0, 0);
        camera = CreateCamera();
        std::shared_ptr<TMesh> near_quad, far_quad;
        if (near_first) near_quad = Quad(0, 0, 5, 3, 255, 0, 0);
        far_quad = Quad(0, 0, 10, 6, 0, 255, 0);
        if (!near_first) near_quad = Quad(0, 0, 5, 3, 255, 0, 0);
        near_quad->EntityAlpha(0.5f);
        far_quad->EntityAlpha(0.5f);
        // Green at half alpha over black gives (0, 128, 0), and red at half over that gives (128,
        // 64, 0). That colour comes out only if the far quad is drawn first, whichever quad was
        // created first.
        Render();
        // Far green over black, then near red over that.
        EXPECT_TRUE(NearRgb(Centre(), {128, 64, 0, 255}, 3)) << near_first << ": " << Centre();
    }
}

TEST_F(RenderColourTest, PositiveOrdersDrawFirstAndNegativeOrdersLastWithoutDepthTest) {
    auto first = Quad(0, 0, 5, 3, 0, 0, 255);    // nearest, but order 1
    first->EntityOrder(1);
    auto middle = Quad(0, 0, 10, 6, 255, 0, 0);  // order 0
    auto last = Quad(0, 0, 20, 12, 0, 255, 0);   // farthest, but order -1
    last->EntityOrder(-1);
    // Half sizes grow with distance (3 at 5, 6 at 10, 12 at 20), so all three quads cover the same
    // pixels. With no depth test, the quad drawn last owns the centre: first order -1, then order
    // 0 once it is hidden, then order 1.
    Render();
    EXPECT_TRUE(NearRgb(Centre(), {0, 255, 0, 255})) << Centre();
    last->HideEntity();
    Render();
    EXPECT_TRUE(NearRgb(Centre(), {255, 0, 0, 255})) << Centre();
    middle->HideEntity();
    Render();
    EXPECT_TRUE(NearRgb(Centre(), {0, 0, 255, 255})) << Centre();
}

TEST_F(RenderColourTest, BackFacesAreCulledUnlessTheEffectSaysBothFaces) {
    auto quad = Quad(0, 0, 5, 3, 255, 255, 0);
    // Turned 180 degrees about y, the quad faces away, so culling drops it and the centre keeps
    // the black clear colour.
    quad->TurnEntity(0, 180, 0);
    Render();
    EXPECT_TRUE(NearRgb(Centre(), {0, 0, 0, 255})) << Centre();
    quad->EntityFX(FX_FULLBRIGHT | FX_NO_CULLING);
    Render();
    EXPECT_TRUE(NearRgb(Centre(), {255, 255, 0, 255})) << Centre();
}

TEST_F(RenderColourTest, FogCoversFarMeshesAndTheNoFogEffectLeavesOneSurfaceClear) {
    camera->CameraFogMode(1);
    camera->CameraFogRange(1, 10);
    camera->CameraFogColor(0, 255, 0);
    auto mesh = TMesh::CreateMesh();
    auto clear = mesh->CreateSurface();
    AddQuad(*clear, -10, 0, 0, 9);
    clear->brush->BrushFX(FX_NO_FOG);
    AddQuad(*mesh->CreateSurface(), 10, 0, 0, 9);
    mesh->PositionEntity(0, 0, 20);
    mesh->EntityColor(255, 0, 0);
    mesh->EntityFX(FX_FULLBRIGHT);
    // The mesh is at z = 20, so x = -10 maps to pixel 32 - 10 / 20 * 32 = 16 and x = 10 to pixel
    // 48. Fog ends at 10, so the fogged surface is wholly fog green, while the FX_NO_FOG surface
    // stays red.
    Render();
    EXPECT_TRUE(NearRgb(ReadPixel(16, 32), {255, 0, 0, 255})) << ReadPixel(16, 32);
    EXPECT_TRUE(NearRgb(ReadPixel(48, 32), {0, 255, 0, 255})) << ReadPixel(48, 32);

    // With fog off, the second surface shows its entity colour again.
    camera->CameraFogMode(0);
    Render();
    EXPECT_TRUE(NearRgb(ReadPixel(48, 32), {255, 0, 0, 255})) << ReadPixel(48, 32);
}

}  // namespace
}  // namespace voxtrel::test
