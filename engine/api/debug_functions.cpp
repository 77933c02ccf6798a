/*
 * Forwards the world and per-entity debug calls to TDebug and returns its results unchanged.
 */
#include "engine/api/voxtrel.h"

#include "engine/render/debug_overlay.h"

namespace voxtrel {

int DebugWorld() { return TDebug::DebugWorld(); }

EntityPtr DebugEntity(const EntityPtr& entity, const CameraPtr& camera) { return TDebug::DebugEntity(entity, camera); }

}  // namespace voxtrel
