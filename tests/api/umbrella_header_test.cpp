// The umbrella header serves a program on its own: every object it hands out
// converts where the functions take it, and it brings no GL or window headers
// (this file includes it first, before anything else could).
#include "engine/api/voxtrel.h"

#if defined(__gl_h_) || defined(__glew_h__) || defined(_glfw3_h_) || defined(X_H)
#error "engine/api/voxtrel.h must not include GL, GLEW, GLFW or X11 headers"
#endif

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "tests/support/engine_fixture.h"

namespace voxtrel {
namespace {

TEST(UmbrellaHeader, EveryKindOfEntityConvertsToTheEntityPointer) {
    static_assert(std::is_convertible_v<std::shared_ptr<TPivot>, EntityPtr>);
    static_assert(std::is_convertible_v<CameraPtr, EntityPtr>);
    static_assert(std::is_convertible_v<LightPtr, EntityPtr>);
    static_assert(std::is_convertible_v<MeshPtr, EntityPtr>);
    static_assert(std::is_convertible_v<SpritePtr, EntityPtr>);
    static_assert(std::is_convertible_v<SpritePtr, MeshPtr>);
    static_assert(!std::is_convertible_v<EntityPtr, MeshPtr>, "a downcast stays explicit");
}

// A copy keeps its static kind, so it goes straight to that kind's
// functions; an entity pointer and a null copy as before.
static_assert(std::is_same_v<decltype(CopyEntity(std::declval<MeshPtr>())), MeshPtr>);
static_assert(std::is_same_v<decltype(CopyEntity(std::declval<SpritePtr>(), std::declval<MeshPtr>())), SpritePtr>);
static_assert(std::is_same_v<decltype(CopyEntity(std::declval<CameraPtr>())), CameraPtr>);
static_assert(std::is_same_v<decltype(CopyEntity(std::declval<LightPtr>())), LightPtr>);
static_assert(std::is_same_v<decltype(CopyEntity(std::declval<std::shared_ptr<TPivot>>())), std::shared_ptr<TPivot>>);
static_assert(std::is_same_v<decltype(CopyEntity(std::declval<EntityPtr>())), EntityPtr>);
static_assert(std::is_same_v<decltype(CopyEntity(nullptr)), EntityPtr>);
static_assert(std::is_same_v<decltype(AsMesh(std::declval<EntityPtr>())), MeshPtr>);

class UmbrellaHeaderTest : public test::EngineTest {};

// What a program writes with copies and with found entities, and what it gets.
TEST_F(UmbrellaHeaderTest, CopiesAndFoundEntitiesReachTheirKindsFunctions) {
    auto model = CreatePivot();
    auto body = CreateCube(model);
    NameEntity(body, "body");
    CreateSurface(body);
    auto sprite = CreateSprite(model);
    auto camera = CreateCamera();
    auto light = CreateLight();

    auto copy = CopyEntity(body);
    EXPECT_EQ(CountSurfaces(copy), 2);
    EXPECT_EQ(GetSurface(copy, 1), GetSurface(body, 1)) << "a mesh's copy shares its surfaces";
    EXPECT_EQ(ScaleSprite(CopyEntity(sprite, model), 2, 1), 0);
    EXPECT_EQ(EntityClass(GetChild(model, 3)), "Sprite");
    EXPECT_EQ(CameraZoom(CopyEntity(camera), 2), 0);
    EXPECT_EQ(LightColor(CopyEntity(light), 255, 0, 0), 0);
    EXPECT_EQ(CopyEntity(MeshPtr()), nullptr);

    EXPECT_EQ(AsMesh(FindChild(model, "body")), body);
    EXPECT_EQ(CountSurfaces(AsMesh(GetChild(model, 2))), 1) << "a sprite is a mesh";
    EXPECT_EQ(AsMesh(model), nullptr);
    EXPECT_EQ(AsMesh(camera), nullptr);
    EXPECT_EQ(AsMesh(nullptr), nullptr);
    EntityPickMode(body, PICK_POLYGON);
    ASSERT_NE(LinePick(0, 10, 0, 0, -20, 0), nullptr);
    EXPECT_EQ(AsMesh(PickedEntity()), body);
}

TEST(UmbrellaHeader, NamedConstantsAreTheNumbers) {
    static_assert(BLEND_DEFAULT == 0 && BLEND_ALPHA == 1 && BLEND_MULTIPLY == 2 && BLEND_ADD == 3);
    static_assert(FX_FULLBRIGHT == 1 && FX_VERTEX_COLORS == 2 && FX_FLAT_SHADED == 4 && FX_NO_FOG == 8 &&
                  FX_NO_CULLING == 16 && FX_FORCE_ALPHA == 32);
    static_assert(PICK_NONE == 0 && PICK_SPHERE == 1 && PICK_POLYGON == 2 && PICK_BOX == 3);
    static_assert(COLLIDE_SPHERE == 1 && COLLIDE_POLYGON == 2 && COLLIDE_BOX == 3);
    static_assert(RESPONSE_STOP == 1 && RESPONSE_SLIDE == 2 && RESPONSE_SLIDE_CAPPED == 3);
    static_assert(KEY_NUM0 == 96 && KEY_NUMMULTIPLY == 106 && KEY_NUMADD == 107 && KEY_NUMSUBTRACT == 109 &&
                  KEY_NUMDIVIDE == 111 && KEY_ESCAPE == 27 && KEY_LEFT == 37 && KEY_DOWN == 40);
    static_assert(KEY_A == 65 && KEY_C == 'C' && KEY_Z == 90 && KEY_0 == 48 && KEY_9 == 57);
    static_assert(KEY_Z - KEY_A == 25 && KEY_9 - KEY_0 == 9);
}

}  // namespace
}  // namespace voxtrel
