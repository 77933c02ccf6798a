// Sprites: creation, copies and the drawing matrix the render pass builds.
#include "engine/scene/sprite.h"

#include <cmath>

#include "engine/api/voxtrel.h"
#include "engine/material/brush.h"
#include "engine/scene/camera.h"
#include "tests/render/render_fixture.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel::test {
namespace {

using SpriteTest = EngineTest;

// A quad corner (x, y, 0) through a matrix, in the interface frame.
std::array<float, 3> Corner(const TMatrix& m, float x, float y) {
    // The matrix is applied to row vectors: rows 0 and 1 carry the quad's x and y axes, and row 3
    // carries the translation.
    std::array<float, 3> p{};
    for (int j = 0; j < 3; ++j) p[j] = x * m.grid[0][j] + y * m.grid[1][j] + m.grid[3][j];
    // The stored z is the negative of the interface z. For example, position z 3 is stored as -3,
    // as the facing test below sets.
    p[2] = -p[2];
    return p;
}

// Each of the 16 elements is compared within 1e-5, and the failing row and column are printed.
void ExpectMatrixEq(const TMatrix& a, const TMatrix& b) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.grid[i][j], b.grid[i][j], 1e-5f) << i << "," << j;
}

TEST_F(SpriteTest, ANewSpriteIsAFullBrightQuad) {
    auto sprite = TSprite::CreateSprite();
    EXPECT_EQ(sprite->EntityClass(), "Sprite");
    ASSERT_EQ(sprite->CountSurfaces(), 1);
    auto surface = sprite->GetSurface(1);
    EXPECT_EQ(surface->CountVertices(), 4);
    EXPECT_EQ(surface->CountTriangles(), 2);
    // Vertex 2 is the quad's (1, 1) corner. Vertex 0 carries V = 1, so the checks pin both the
    // geometry and the texture orientation.
    EXPECT_EQ(surface->VertexX(2), 1.0f);
    EXPECT_EQ(surface->VertexY(2), 1.0f);
    EXPECT_EQ(surface->VertexV(0), 1.0f);
    EXPECT_EQ(sprite->brush->fx, FX_FULLBRIGHT);
    EXPECT_EQ(sprite->view_mode, 1);
    // Creating a sprite also registers it in the global entity list.
    EXPECT_TRUE(TEntity::entity_list.Contains(sprite.get()));
}

TEST_F(SpriteTest, LoadSpriteBlendsAdditivelyUnlessAlphaOrMasked) {
    struct Case {
        int flags, blend;
    };
    // Flag 1 alone gives blend 3. Flags 2, 4 and 6 each give blend 0.
    for (const Case& c : {Case{1, 3}, Case{2, 0}, Case{4, 0}, Case{6, 0}}) {
        // The image does not exist, yet a sprite is still returned, with slot 0 left empty.
        auto sprite = LoadSprite("no such sprite image.png", c.flags);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->brush->blend, c.blend) << c.flags;
        EXPECT_EQ(sprite->brush->tex[0], nullptr);
    }
}

// In view mode 2, UpdateSprites takes the sprite's own matrix, and the camera's rotation plays no
// part.
TEST_F(SpriteTest, AFreeSpriteDrawsWithItsOwnMatrix) {
    auto camera = TCamera::CreateCamera();
    camera->TurnEntity(10, 20, 0);
    auto sprite = TSprite::CreateSprite();
    sprite->PositionEntity(1, 2, 3);
    sprite->TurnEntity(0, 45, 0);
    sprite->SpriteViewMode(2);
    const TMatrix before = sprite->mat;
    TMesh* list[] = {sprite.get()};
    UpdateSprites(*camera, list);
    // With no scale, handle or angle set, mat_sp is a plain copy of mat, and mat itself is not
    // changed.
    ExpectMatrixEq(sprite->mat_sp, before);
    ExpectMatrixEq(sprite->mat, before);

    sprite->ScaleSprite(2, 3);
    UpdateSprites(*camera, list);
    TMatrix scaled = before;
    // The sprite scale is applied on top of the entity matrix, with z scale 1.
    scaled.Scale(2, 3, 1);
    ExpectMatrixEq(sprite->mat_sp, scaled);
}

// In the default view mode 1, mat takes the camera's rotation rows and keeps only the sprite's own
// position.
TEST_F(SpriteTest, AFacingSpriteTakesTheCameraRotationAtItsOwnPosition) {
    auto camera = TCamera::CreateCamera();
    camera->TurnEntity(30, -60, 10);
    camera->PositionEntity(5, 5, 5);
    auto sprite = TSprite::CreateSprite();
    sprite->PositionEntity(1, 2, 3);
    TMesh* list[] = {sprite.get()};
    UpdateSprites(*camera, list);
    TMatrix expected = camera->mat;
    // The translation is written as (1, 2, -3) because the stored z is negated, matching Corner.
    expected.grid[3][0] = 1, expected.grid[3][1] = 2, expected.grid[3][2] = -3;
    ExpectMatrixEq(sprite->mat, expected);
    ExpectMatrixEq(sprite->mat_sp, expected);

    // The handle (1, 1) puts the upper-right corner on the position.
    sprite->HandleSprite(1, 1);
    sprite->ScaleSprite(2, 2);
    sprite->RotateSprite(30);
    UpdateSprites(*camera, list);
    // The handle sets the anchor of the quad's (1, 1) corner. Under scale 2 and a 30-degree
    // rotation, that corner still lands exactly on the position (1, 2, 3).
    const auto corner = Corner(sprite->mat_sp, 1, 1);
    EXPECT_NEAR(corner[0], 1, 1e-5f);
    EXPECT_NEAR(corner[1], 2, 1e-5f);
    EXPECT_NEAR(corner[2], 3, 1e-5f);
}

TEST_F(SpriteTest, OtherMeshesInTheListAreLeftAlone) {
    auto camera = TCamera::CreateCamera();
    camera->TurnEntity(0, 90, 0);
    auto mesh = TMesh::CreateMesh();
    const TMatrix before = mesh->mat;
    TMesh* list[] = {mesh.get()};
    // A plain mesh in the list keeps its matrix even though the camera is turned.
    UpdateSprites(*camera, list);
    ExpectMatrixEq(mesh->mat, before);
}

TEST_F(SpriteTest, ACopySharesTheQuadAndKeepsTheSpriteFields) {
    auto sprite = TSprite::CreateSprite();
    sprite->RotateSprite(15);
    sprite->ScaleSprite(2, 4);
    sprite->HandleSprite(-1, 1);
    sprite->SpriteViewMode(2);
    // Writing mat_sp directly checks that the copy takes the stored matrix as it is, not a rebuilt
    // one.
    sprite->mat_sp.grid[3][0] = 7;
    sprite->HideEntity();
    auto copy = std::dynamic_pointer_cast<TSprite>(sprite->CopyEntity(nullptr));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->EntityClass(), "Sprite");
    EXPECT_EQ(copy->angle, 15);
    EXPECT_EQ(copy->scale_x, 2);
    EXPECT_EQ(copy->scale_y, 4);
    EXPECT_EQ(copy->handle_x, -1);
    EXPECT_EQ(copy->handle_y, 1);
    EXPECT_EQ(copy->view_mode, 2);
    EXPECT_EQ(copy->mat_sp.grid[3][0], 7);
    // The original is hidden, but the copy starts visible.
    EXPECT_EQ(copy->hide, 0);
    EXPECT_EQ(copy->brush->fx, FX_FULLBRIGHT);
    // The copy gets its own brush, so later appearance changes stay separate.
    EXPECT_NE(copy->brush, sprite->brush);
    copy->GetSurface(1)->VertexCoords(0, 9, 9, 9);
    // Moving a vertex of the copy moves the original's vertex too, so the quad's surface is
    // shared, not duplicated.
    EXPECT_EQ(sprite->GetSurface(1)->VertexX(0), 9);
}

TEST_F(SpriteTest, PlainFunctionsIgnoreANullSprite) {
    // Each free function returns 0 on a null sprite, without crashing.
    EXPECT_EQ(RotateSprite(nullptr, 1), 0);
    EXPECT_EQ(ScaleSprite(nullptr, 1, 1), 0);
    EXPECT_EQ(HandleSprite(nullptr, 1, 1), 0);
    EXPECT_EQ(SpriteViewMode(nullptr, 2), 0);
    auto sprite = CreateSprite();
    // ScaleSprite also returns 0 on success, so the return value does not signal whether it
    // worked.
    EXPECT_EQ(ScaleSprite(sprite, 3, 4), 0);
    EXPECT_EQ(sprite->scale_y, 4);
}

using SpriteRenderTest = RenderTest;

TEST_F(SpriteRenderTest, SpritesTurnToFaceTheCamera) {
    // Yaw 90 points the camera down -x, so a sprite at (-5, 0, 0) sits on the view axis.
    camera->TurnEntity(0, 90, 0);  // looking along -x
    auto facing = TSprite::CreateSprite();
    facing->PositionEntity(-5, 0, 0);
    facing->EntityColor(255, 0, 255);
    Render();
    // The sprite brush is full-bright, so the entity colour arrives without lighting, as exact
    // magenta.
    EXPECT_TRUE(NearRgb(Centre(), {255, 0, 255, 255})) << Centre();

    facing->SpriteViewMode(2);  // its own orientation: seen edge-on
    // With zero rotation the quad lies in its own x-y plane, which contains the view direction.
    // Nothing covers the centre, so it shows the black clear colour.
    facing->RotateEntity(0, 0, 0);
    Render();
    EXPECT_TRUE(NearRgb(Centre(), {0, 0, 0, 255})) << Centre();
}

}  // namespace
}  // namespace voxtrel::test
