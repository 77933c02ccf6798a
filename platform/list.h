#pragma once
// The engine's ordered object list. Lists own what they hold (shared_ptr);
// a Link stays valid until its element is removed, so an object can keep the
// link of its own entry and leave the list in O(1).

#include <algorithm>
#include <cstddef>
#include <list>
#include <memory>
#include <vector>

namespace voxtrel {

template <class T>
class List {
public:
    using Ptr = std::shared_ptr<T>;
    using Store = std::list<Ptr>;
    using Link = typename Store::iterator;

    Link AddLast(Ptr p) { return items_.insert(items_.end(), std::move(p)); }
    Link AddFirst(Ptr p) { return items_.insert(items_.begin(), std::move(p)); }
    Link InsertBefore(Link pos, Ptr p) { return items_.insert(pos, std::move(p)); }
    Link InsertAfter(Link pos, Ptr p) { return items_.insert(std::next(pos), std::move(p)); }

    // Removes every entry of p; returns whether there was one.
    bool Remove(const T* p) {
        const auto before = items_.size();
        items_.remove_if([p](const Ptr& q) { return q.get() == p; });
        return items_.size() != before;
    }
    void RemoveLink(Link link) { items_.erase(link); }
    bool Contains(const T* p) const {
        return std::any_of(items_.begin(), items_.end(), [p](const Ptr& q) { return q.get() == p; });
    }

    void Clear() { items_.clear(); }
    bool IsEmpty() const { return items_.empty(); }
    int Count() const { return static_cast<int>(items_.size()); }

    Ptr First() const { return items_.empty() ? nullptr : items_.front(); }
    Ptr Last() const { return items_.empty() ? nullptr : items_.back(); }
    // 0-based; null when out of range.
    Ptr ValueAt(int index) const {
        if (index < 0 || index >= Count()) return nullptr;
        return *std::next(items_.begin(), index);
    }

    // A copy of the entries: iterate over it when the loop body may remove
    // entries from this list (freeing a parent walks its child list so).
    std::vector<Ptr> Snapshot() const { return {items_.begin(), items_.end()}; }

    Link begin() { return items_.begin(); }
    Link end() { return items_.end(); }
    typename Store::const_iterator begin() const { return items_.begin(); }
    typename Store::const_iterator end() const { return items_.end(); }

private:
    Store items_;
};

}  // namespace voxtrel
