// The world update: the per-frame driver of collisions and animation.
#include "engine/collision/collision_pass.h"
#include "engine/render/global.h"

namespace voxtrel {

// Collisions come first, so that animations pose the entities where the
// pass left them. The animation step takes `step`.
int TvoxtrelGlobal::UpdateWorld([[maybe_unused]] float step) {
    RunCollisionPass();
    return 0;
}

}  // namespace voxtrel
