#pragma once
// The engine's ordered object list. Lists own what they hold (shared_ptr);
// a Link stays valid until its element is removed, so an object can keep the
// link of its own entry and leave the list in O(1).
//
// Lookups by number (ValueAt) are O(1) once the list knows the position, and
// O(1) amortised for walks in either direction: see ListNumbering below.

#include <algorithm>
#include <cstddef>
#include <list>
#include <memory>
#include <vector>

namespace voxtrel {

// The links of a list's first positions, in order, and the position last
// looked up, kept in step with the edits whose place the list can tell:
//   - appending leaves every position as it was;
//   - removing or inserting at the front shifts them all by one;
//   - removing the last entry, or the entry last looked up, forgets only the
//     positions from there on.
// Any other edit (an insertion or removal somewhere in the middle) forgets
// everything, and the next lookups learn the positions again. So a loop by
// number costs O(1) a step, also while it appends, or removes the entries it
// looks up, and lookups at random cost O(1) after one walk.
//
// It is a cache behind a const lookup: like the rest of the engine, a list is
// used from one thread at a time.
template <class Link>
class ListNumbering {
public:
    // The link at `index` (0 <= index < size) of the list begin..end.
    Link At(size_t index, size_t size, Link begin, Link end) {
        const size_t known = Known();
        if (index < known) return Look(index, links_[skip_ + index]);
        // A few steps past the known positions are learnt, so that a walk
        // forwards learns them all; a few steps from the last lookup or from
        // the back need no record.
        if (index - known > kShortWalk) {
            if (has_cursor_ && Distance(index, cursor_index_) <= kShortWalk)
                return Look(index, std::next(cursor_, Offset(index, cursor_index_)));
            if (size - 1 - index <= kShortWalk) return Look(index, std::prev(end, Offset(size, index)));
        }
        return Look(index, Learn(index, begin));
    }

    void InsertedFirst(Link link) {
        if (has_cursor_) ++cursor_index_;
        if (skip_ > 0) {
            links_[--skip_] = link;
        } else if (Known() > 0) {
            links_.clear();
        }
    }
    // Insertion anywhere but the ends.
    void InsertedInside() { Forget(); }

    // Before `link` leaves the list; `is_first` and `is_last` tell where it is.
    void Removing(Link link, bool is_first, bool is_last, size_t size) {
        if (is_first) {
            if (Known() > 0) ++skip_;
            if (has_cursor_) {
                if (cursor_index_ == 0) has_cursor_ = false;
                else --cursor_index_;
            }
            Compact();
        } else if (is_last) {
            if (Known() == size) links_.pop_back();
            if (has_cursor_ && cursor_ == link) has_cursor_ = false;
        } else if (has_cursor_ && cursor_ == link) {
            // The place is known: the positions before it stay, and the
            // lookup moves to the entry before it, for loops that remove as
            // they walk.
            links_.resize(skip_ + std::min(Known(), cursor_index_));
            --cursor_index_;
            cursor_ = std::prev(link);
        } else {
            Forget();
        }
    }

    void Forget() {
        links_.clear();
        skip_ = 0;
        has_cursor_ = false;
    }

private:
    static constexpr size_t kShortWalk = 16;

    size_t Known() const { return links_.size() - skip_; }
    static size_t Distance(size_t a, size_t b) { return a > b ? a - b : b - a; }
    static std::ptrdiff_t Offset(size_t to, size_t from) {
        return static_cast<std::ptrdiff_t>(to) - static_cast<std::ptrdiff_t>(from);
    }

    // Records every position up to `index` and returns its link.
    Link Learn(size_t index, Link begin) {
        if (Known() == 0) {
            links_.clear();
            skip_ = 0;
        }
        Link link = links_.empty() ? begin : std::next(links_.back());
        for (size_t i = Known(); i < index; ++i, ++link) links_.push_back(link);
        links_.push_back(link);
        return link;
    }

    Link Look(size_t index, Link link) {
        has_cursor_ = true;
        cursor_index_ = index;
        cursor_ = link;
        return link;
    }

    // Positions removed at the front leave room in links_: give it back once
    // it is half of them, so that the work stays in step with the removals.
    void Compact() {
        if (skip_ == links_.size()) {
            links_.clear();
            skip_ = 0;
        } else if (skip_ > 32 && skip_ * 2 > links_.size()) {
            links_.erase(links_.begin(), links_.begin() + static_cast<std::ptrdiff_t>(skip_));
            skip_ = 0;
        }
    }

    std::vector<Link> links_;  // links_[skip_ + i] is position i
    size_t skip_ = 0;
    bool has_cursor_ = false;
    size_t cursor_index_ = 0;
    Link cursor_{};
};

template <class T>
class List {
public:
    using Ptr = std::shared_ptr<T>;
    using Store = std::list<Ptr>;
    using Link = typename Store::iterator;

    List() = default;
    // A copy holds the same objects and learns its own positions.
    List(const List& other) : items_(other.items_) {}
    List& operator=(const List& other) {
        if (this != &other) {
            items_ = other.items_;
            numbering_.reset();
        }
        return *this;
    }

    Link AddLast(Ptr p) { return items_.insert(items_.end(), std::move(p)); }
    Link AddFirst(Ptr p) { return InsertBefore(items_.begin(), std::move(p)); }
    Link InsertBefore(Link pos, Ptr p) {
        const bool first = pos == items_.begin(), last = pos == items_.end();
        const Link link = items_.insert(pos, std::move(p));
        if (numbering_ && !last) {
            if (first) numbering_->InsertedFirst(link);
            else numbering_->InsertedInside();
        }
        return link;
    }
    Link InsertAfter(Link pos, Ptr p) { return InsertBefore(std::next(pos), std::move(p)); }

    // Removes every entry of p; returns whether there was one.
    bool Remove(const T* p) {
        const auto before = items_.size();
        items_.remove_if([p](const Ptr& q) { return q.get() == p; });
        if (items_.size() == before) return false;
        if (numbering_) numbering_->Forget();
        return true;
    }
    void RemoveLink(Link link) {
        if (numbering_)
            numbering_->Removing(link, link == items_.begin(), std::next(link) == items_.end(), items_.size());
        items_.erase(link);
    }
    bool Contains(const T* p) const {
        return std::any_of(items_.begin(), items_.end(), [p](const Ptr& q) { return q.get() == p; });
    }

    void Clear() {
        items_.clear();
        numbering_.reset();
    }
    bool IsEmpty() const { return items_.empty(); }
    int Count() const { return static_cast<int>(items_.size()); }

    Ptr First() const { return items_.empty() ? nullptr : items_.front(); }
    Ptr Last() const { return items_.empty() ? nullptr : items_.back(); }
    // 0-based; null when out of range.
    Ptr ValueAt(int index) const {
        if (index < 0 || index >= Count()) return nullptr;
        // The numbering is made on the first lookup: most lists never get one.
        if (!numbering_) numbering_ = std::make_unique<ListNumbering<Link>>();
        auto& items = const_cast<Store&>(items_);
        return *numbering_->At(static_cast<size_t>(index), items.size(), items.begin(), items.end());
    }

    // A copy of the entries: iterate over it when the loop body may remove
    // entries from this list.
    std::vector<Ptr> Snapshot() const { return {items_.begin(), items_.end()}; }

    Link begin() { return items_.begin(); }
    Link end() { return items_.end(); }
    typename Store::const_iterator begin() const { return items_.begin(); }
    typename Store::const_iterator end() const { return items_.end(); }

private:
    Store items_;
    mutable std::unique_ptr<ListNumbering<Link>> numbering_;
};

}  // namespace voxtrel
