/*
 * Keeps the per-type lists in one static array of owning pointers indexed directly by type number.
 * Lookups reject slot 0 and numbers past 99, and only FindOrCreate allocates.
 */
#include "engine/collision/collision_lists.h"

namespace voxtrel {

std::array<std::unique_ptr<IndexedEntityList>, CollisionLists::kTypeCount> CollisionLists::ent_lists;

namespace {

bool IsListedType(int type) {
    return type >= 1 && type < CollisionLists::kTypeCount;
}

}  // namespace

IndexedEntityList* CollisionLists::Find(int type) {
    return IsListedType(type) ? ent_lists[type].get() : nullptr;
}

IndexedEntityList* CollisionLists::FindOrCreate(int type) {
    if (!IsListedType(type)) return nullptr;
    if (!ent_lists[type]) ent_lists[type] = std::make_unique<IndexedEntityList>();
    return ent_lists[type].get();
}

void CollisionLists::Remove(int type, const TEntity* entity) {
    if (auto* list = Find(type)) list->Remove(entity);
}

void CollisionLists::ResetState() {
    // Frees every list, so any pointer that Find or FindOrCreate returned earlier is left
    // dangling.
    for (auto& list : ent_lists) list.reset();
}

}  // namespace voxtrel
