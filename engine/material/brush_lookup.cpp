// The brush copies of entities and surfaces; kept apart from brush.cpp so
// the brush itself needs nothing of the scene or the meshes.
#include "engine/material/brush.h"

#include "engine/mesh/surface.h"
#include "engine/scene/entity.h"

namespace voxtrel {

namespace {
std::shared_ptr<TBrush> CopyOf(const std::shared_ptr<TBrush>& brush) { return brush ? brush->Copy() : nullptr; }
}  // namespace

std::shared_ptr<TBrush> TBrush::GetEntityBrush(const std::shared_ptr<TEntity>& entity) {
    return entity ? CopyOf(entity->brush) : nullptr;
}

std::shared_ptr<TBrush> TBrush::GetSurfaceBrush(const std::shared_ptr<TSurface>& surface) {
    return surface ? CopyOf(surface->brush) : nullptr;
}

}  // namespace voxtrel
