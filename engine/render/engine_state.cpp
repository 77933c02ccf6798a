/*
 * Brings every engine-wide list and global back to its start-up value, one ResetEngineState pass
 * with one ResetState-style call per subsystem, and InitEngineModule runs that pass once at
 * start-up.
 */
#include "engine/render/engine_state.h"

#include "engine/collision/collision_lists.h"
#include "engine/collision/collision_pair.h"
#include "engine/collision/pick.h"
#include "engine/collision/pick_list.h"
#include "engine/collision/sweep_result.h"
#include "engine/material/debug_log.h"
#include "engine/material/texture.h"
#include "engine/material/texture_filter.h"
#include "engine/render/debug_overlay.h"
#include "engine/render/draw_state.h"
#include "engine/render/global.h"
#include "engine/render/hardware_info.h"
#include "engine/scene/camera.h"
#include "engine/scene/camera_list.h"
#include "engine/scene/entity.h"
#include "engine/scene/light.h"
#include "platform/draw2d.h"

namespace voxtrel {

// Each subsystem resets its own type-level globals; keep this list in step
// with every class that has engine-wide state (one call per class).
void ResetEngineState() {
    PickList::ResetState();
    CollisionLists::ResetState();
    TCollisionPair::ResetState();
    TPick::ResetState();
    SweepResult::ResetState();
    ResetCameraList();
    TCamera::ResetState();
    TLight::ResetState();
    TEntity::ResetState();
    TvoxtrelGlobal::ResetState();
    THardwareInfo::ResetState();
    TTexture::ResetState();
    TTextureFilter::ResetState();
    ResetDebugLog();
    Draw2D::ResetState();
    DrawState::ResetState();
    TDebug::ResetState();
}

int InitEngineModule() {
    // The flag is set before the reset runs, so a call made during the reset returns at once
    // instead of recursing; every call returns 0 whether or not it reset anything.
    static bool started = false;
    if (started) return 0;
    started = true;
    ResetEngineState();
    return 0;
}

}  // namespace voxtrel
