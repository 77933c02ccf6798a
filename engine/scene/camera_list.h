#pragma once
// The camera list: every camera, in render order (the entity list's
// insertion rule). The camera kind keeps it in step on create, copy and
// free; EntityOrder moves a listed entity to its new place in it, and
// FreeEntity takes any entity out of it.

#include "engine/scene/entity_list.h"

namespace voxtrel {

extern EntityOrderList cam_list;

// Back to start-up: empty.
void ResetCameraList();

}  // namespace voxtrel
