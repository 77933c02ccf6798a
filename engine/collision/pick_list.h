#pragma once
// The pickable entities: every entity whose pick mode is not 0, in the order
// in which they became pickable. Setting a pick mode, copying and freeing an
// entity keep it in step; picking (TPick, pick.h) walks it. It lives apart
// from TPick so that the entity code can keep it in step without picking.

#include "engine/scene/entity_list.h"

namespace voxtrel {

struct PickList {
    static IndexedEntityList ent_list;

    // Back to start-up: empty.
    static void ResetState() { ent_list.Clear(); }
};

}  // namespace voxtrel
