// The umbrella header serves a program on its own: every object it hands out
// converts where the functions take it, and it brings no GL or window headers
// (this file includes it first, before anything else could).
#include "engine/api/voxtrel.h"

#if defined(__gl_h_) || defined(__glew_h__) || defined(_glfw3_h_) || defined(X_H)
#error "engine/api/voxtrel.h must not include GL, GLEW, GLFW or X11 headers"
#endif

#include <gtest/gtest.h>

#include <type_traits>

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

TEST(UmbrellaHeader, NamedConstantsAreTheNumbers) {
    static_assert(BLEND_DEFAULT == 0 && BLEND_ALPHA == 1 && BLEND_MULTIPLY == 2 && BLEND_ADD == 3);
    static_assert(FX_FULLBRIGHT == 1 && FX_VERTEX_COLORS == 2 && FX_FLAT_SHADED == 4 && FX_NO_FOG == 8 &&
                  FX_NO_CULLING == 16 && FX_FORCE_ALPHA == 32);
    static_assert(PICK_NONE == 0 && PICK_SPHERE == 1 && PICK_POLYGON == 2 && PICK_BOX == 3);
    static_assert(COLLIDE_SPHERE == 1 && COLLIDE_POLYGON == 2 && COLLIDE_BOX == 3);
    static_assert(RESPONSE_STOP == 1 && RESPONSE_SLIDE == 2 && RESPONSE_SLIDE_CAPPED == 3);
    static_assert(KEY_NUM0 == 96 && KEY_NUMMULTIPLY == 106 && KEY_NUMADD == 107 && KEY_NUMSUBTRACT == 109 &&
                  KEY_NUMDIVIDE == 111 && KEY_ESCAPE == 27 && KEY_LEFT == 37 && KEY_DOWN == 40);
}

}  // namespace
}  // namespace voxtrel
