#pragma once
// The weld map of the smooth-normal pass: from a vertex position to the
// running sum of the unit face normals at that position.
//
// A position joins an entry when it agrees with the entry's key within
// kWeldEpsilon on every axis (Compare == 0); the key of an entry is the
// position that created it. Closeness is not transitive, so a position near
// two keys joins the one created first. Identical positions always share one
// entry.
//
// Not a search tree ordered by Compare: axis-by-axis comparison within an
// epsilon is no consistent order, and a tree built on it can lose an entry
// as later insertions rebalance it (a second lookup of the same position
// then misses). Instead a hashed grid of cells wider than the epsilon
// holds the keys; a lookup visits the cells that the position's epsilon
// box touches, nearly always one. O(1) per lookup on average.
// Since an entry is only ever created far from every older key, "the
// earliest key within the epsilon" never changes for a given position.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace voxtrel {

class WeldMap {
public:
    // Coordinates differing by more than this (in double) are different.
    static constexpr float kWeldEpsilon = 1e-6f;

    explicit WeldMap(std::size_t expected_entries = 0);

    // The entry whose key equals pos, created with a zero sum when none does.
    int FindOrAdd(const float* pos);
    float* Sum(int entry) { return entries_[entry].sum; }
    int Count() const { return static_cast<int>(entries_.size()); }

    // -1, 0 or 1: a sorts before, with or after b, axis by axis x, y, z,
    // coordinates within kWeldEpsilon counting as equal.
    static int Compare(const float* a, const float* b);

private:
    struct Entry {
        float key[3];
        float sum[3];
        int next_in_cell;  // -1 ends the cell's chain
    };
    struct Cell {
        int64_t a, b, c;
        bool operator==(const Cell&) const = default;
    };

    // A cell's slot: its newest entry (the cell is recognised by that
    // entry's key) and a tag from the cell's hash that rejects most other
    // cells met while probing without reading their entries.
    struct Head {
        int entry = -1;  // -1: the slot is free
        uint32_t tag = 0;
    };

    static Cell CellOf(const float* pos);
    static uint64_t Hash(const Cell& cell);
    // Open addressing, linear probing: the slot of the cell, taken or the
    // free one where it would go.
    std::size_t Slot(const Cell& cell) const;
    void GrowCells();
    int FindNear(const float* pos) const;
    int Add(const float* pos);

    std::vector<Entry> entries_;
    std::vector<Head> heads_;  // power-of-two size, at most three quarters used
    std::size_t used_cells_ = 0;
};

}  // namespace voxtrel
