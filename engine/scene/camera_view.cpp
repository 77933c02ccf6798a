// EntityInView is the camera's one dependency on meshes; it sits apart so
// the camera itself links without them.

#include "engine/scene/camera.h"

#include "engine/mesh/mesh.h"

namespace voxtrel {

float TCamera::EntityInView(const Ptr& entity) const {
    if (!entity) return 0.0f;
    if (const auto mesh = std::dynamic_pointer_cast<TMesh>(entity)) mesh->GetBounds();
    return EntityInFrustum(*entity);
}

}  // namespace voxtrel
