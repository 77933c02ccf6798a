#pragma once
// The two shapes of engine-wide entity list.
//
// EntityOrderList keeps entities in render-order blocks: positive orders
// first (highest first, a newcomer before its equals), then order 0 in
// insertion order, then negative orders (highest first, a newcomer after its
// equals). Entities keep their place when their order changes later (only a
// camera is re-inserted), so the list is ordered by the orders entities had
// when they were inserted. The entity list and the camera list are of this
// shape.
//
// IndexedEntityList is a plain append-order list (the pick list, the
// per-collision-type lists).
//
// Both own what they hold, hold an entity at most once and remove a given
// entity in O(1). Iterate over Snapshot() when the loop body may free
// entities.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/list.h"

namespace voxtrel {

class TEntity;

class IndexedEntityList {
public:
    using Ptr = std::shared_ptr<TEntity>;
    using Link = List<TEntity>::Link;

    // Appends unless the entity is already listed.
    void AddLast(const Ptr& entity);
    // Returns whether the entity was listed.
    bool Remove(const TEntity* entity);
    bool Contains(const TEntity* entity) const { return index_.count(entity) != 0; }

    void Clear();
    bool IsEmpty() const { return items_.IsEmpty(); }
    int Count() const { return items_.Count(); }
    Ptr First() const { return items_.First(); }
    std::vector<Ptr> Snapshot() const { return items_.Snapshot(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    List<TEntity> items_;
    std::unordered_map<const TEntity*, Link> index_;
};

class EntityOrderList {
public:
    using Ptr = std::shared_ptr<TEntity>;
    using Link = List<TEntity>::Link;

    // Where an entity keeps its own position in a list: the entity list uses
    // one (no index lookups on the hot path); other lists index by entity.
    using Slot = std::optional<Link> TEntity::*;

    explicit EntityOrderList(Slot slot = nullptr) : slot_(slot) {}
    // It keeps a position into its own storage.
    EntityOrderList(const EntityOrderList&) = delete;
    EntityOrderList& operator=(const EntityOrderList&) = delete;

    // Inserts by the entity's current `order` (see the top of this file) and
    // returns the new position. An entity already listed is moved.
    Link Insert(const Ptr& entity);
    // Returns whether the entity was listed.
    bool Remove(const TEntity* entity);
    bool Contains(const TEntity* entity) const { return Find(entity).has_value(); }
    // Must follow every change of a listed entity's `order` (EntityOrder
    // does it): the list tracks the run of negative orders at its back, in
    // front of which order-0 newcomers go.
    void OrderChanged(const TEntity* entity, int old_order);

    void Clear();
    bool IsEmpty() const { return items_.IsEmpty(); }
    int Count() const { return items_.Count(); }
    Ptr First() const { return items_.First(); }
    Ptr Last() const { return items_.Last(); }
    // 0-based; null when out of range.
    Ptr ValueAt(int index) const { return items_.ValueAt(index); }
    std::vector<Ptr> Snapshot() const { return items_.Snapshot(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    // Changes whenever an entry is added or removed, and is never the same
    // for two lists: an array made of the entries is current while this
    // still reads as when it was made.
    uint64_t Stamp() const { return stamp_; }

private:
    void Changed() { stamp_ = ++stamps_; }

    std::optional<Link> Find(const TEntity* entity) const;
    void Index(const TEntity* entity, Link link);
    void Unindex(const TEntity* entity);

    Link InsertPositive(const Ptr& entity);
    Link InsertNegative(const Ptr& entity);
    // Moves the start of the negative run back over negative entries.
    void ExtendNegativeRun();
    bool NegativeRunFollows(Link link) { return std::next(link) == negative_run_; }

    Slot slot_ = nullptr;
    List<TEntity> items_;
    std::unordered_map<const TEntity*, Link> index_;  // without a slot
    // First entry of the longest run of negative-order entries that ends the
    // list (end() when the last entry's order is 0 or more). Every order-0
    // insertion goes right in front of it, so creating entities stays O(1)
    // however many negative-order entities wait at the back. Other orders
    // walk from one end (only cameras are inserted so, and they are few).
    Link negative_run_ = items_.end();
    static inline uint64_t stamps_ = 0;
    uint64_t stamp_ = ++stamps_;
};

}  // namespace voxtrel
