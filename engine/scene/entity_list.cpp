#include "engine/scene/entity_list.h"

#include "engine/scene/entity.h"

namespace voxtrel {

// ---- IndexedEntityList ----------------------------------------------------

void IndexedEntityList::AddLast(const Ptr& entity) {
    if (!entity || Contains(entity.get())) return;
    index_.emplace(entity.get(), items_.AddLast(entity));
}

bool IndexedEntityList::Remove(const TEntity* entity) {
    const auto found = index_.find(entity);
    if (found == index_.end()) return false;
    const Link link = found->second;
    index_.erase(found);
    items_.RemoveLink(link);  // may release the entity: nothing of it is read after this
    return true;
}

void IndexedEntityList::Clear() {
    index_.clear();
    items_.Clear();
}

// ---- EntityOrderList --------------------------------------------------------

std::optional<EntityOrderList::Link> EntityOrderList::Find(const TEntity* entity) const {
    if (slot_) return entity->*slot_;
    const auto found = index_.find(entity);
    if (found == index_.end()) return std::nullopt;
    return found->second;
}

void EntityOrderList::Index(const TEntity* entity, Link link) {
    if (slot_)
        const_cast<TEntity*>(entity)->*slot_ = link;  // the slot belongs to this list
    else
        index_.emplace(entity, link);
}

void EntityOrderList::Unindex(const TEntity* entity) {
    if (slot_)
        (const_cast<TEntity*>(entity)->*slot_).reset();
    else
        index_.erase(entity);
}

EntityOrderList::Link EntityOrderList::Insert(const Ptr& entity) {
    if (Contains(entity.get())) Remove(entity.get());
    Link link;
    if (entity->order > 0) {
        link = InsertPositive(entity);
    } else if (entity->order == 0) {
        // The walk from the back stops at the first entry of order 0 or more,
        // which is the one just in front of the negative run.
        link = items_.InsertBefore(negative_run_, entity);
    } else {
        link = InsertNegative(entity);
    }
    if (entity->order < 0 && NegativeRunFollows(link)) negative_run_ = link;
    Index(entity.get(), link);
    Changed();
    return link;
}

// From the front: in front of the first entry whose order is not higher.
EntityOrderList::Link EntityOrderList::InsertPositive(const Ptr& entity) {
    Link pos = items_.begin();
    while (pos != items_.end() && (*pos)->order > entity->order) ++pos;
    return items_.InsertBefore(pos, entity);
}

// From the back: behind the first entry whose order is not lower. It never
// passes the entry in front of the negative run (its order is 0 or more).
EntityOrderList::Link EntityOrderList::InsertNegative(const Ptr& entity) {
    Link pos = items_.end();
    while (pos != items_.begin() && (*std::prev(pos))->order < entity->order) --pos;
    return items_.InsertBefore(pos, entity);
}

bool EntityOrderList::Remove(const TEntity* entity) {
    const auto found = Find(entity);
    if (!found) return false;
    const Link link = *found;
    Unindex(entity);
    const bool joins_runs = NegativeRunFollows(link) && entity->order >= 0;
    if (link == negative_run_) ++negative_run_;
    items_.RemoveLink(link);  // may release the entity: nothing of it is read after this
    if (joins_runs) ExtendNegativeRun();
    Changed();
    return true;
}

void EntityOrderList::OrderChanged(const TEntity* entity, int old_order) {
    const bool was_negative = old_order < 0;
    const bool is_negative = entity->order < 0;
    if (was_negative == is_negative) return;
    const auto found = Find(entity);
    if (!found) return;
    const Link link = *found;
    if (is_negative) {
        if (NegativeRunFollows(link)) {
            negative_run_ = link;
            ExtendNegativeRun();
        }
        return;
    }
    // It leaves the run if it was in it: that is, if only negative entries follow.
    Link after = std::next(link);
    while (after != items_.end() && (*after)->order < 0) ++after;
    if (after == items_.end()) negative_run_ = std::next(link);
}

void EntityOrderList::ExtendNegativeRun() {
    while (negative_run_ != items_.begin() && (*std::prev(negative_run_))->order < 0) --negative_run_;
}

void EntityOrderList::Clear() {
    if (slot_)
        for (const auto& entity : items_) (entity.get()->*slot_).reset();
    index_.clear();
    items_.Clear();
    negative_run_ = items_.end();
    Changed();
}

// ---- The camera list --------------------------------------------------------

EntityOrderList cam_list;

void ResetCameraList() {
    cam_list.Clear();
}

}  // namespace voxtrel
