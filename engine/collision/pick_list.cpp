/*
 * Defines the one static list of pickable entities that PickList declares.
 */
#include "engine/collision/pick_list.h"

namespace voxtrel {

IndexedEntityList PickList::ent_list;

}  // namespace voxtrel
