#include "engine/mesh/weld_map.h"

#include <cmath>

namespace voxtrel {

namespace {

// Cells are much wider than the epsilon and centred on multiples of their
// size, so a position on a regular grid (multiples of a power of two, as
// the editor's handles are) touches one cell, and any other position
// rarely more than one.
constexpr double kCellSize = 1.0 / (1 << 16);  // about 1.5e-5
// Coordinates beyond this (and NaN) share clamped cells: still correct,
// only slower, and such meshes do not occur.
constexpr double kCellLimit = 1e15;

int64_t CellIndex(double v) {
    const double c = std::floor(v / kCellSize + 0.5);
    if (std::isnan(c)) return 0;
    if (c > kCellLimit) return static_cast<int64_t>(kCellLimit);
    if (c < -kCellLimit) return static_cast<int64_t>(-kCellLimit);
    return static_cast<int64_t>(c);
}

// The cells holding the keys within the epsilon of v on one axis.
struct CellRange {
    int64_t lo, hi;
};

CellRange NearCells(float v) {
    const double eps = static_cast<double>(WeldMap::kWeldEpsilon);
    return {CellIndex(static_cast<double>(v) - eps), CellIndex(static_cast<double>(v) + eps)};
}



// Cell indices of regular meshes share many low bits: mix them fully.
uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Slots for this many cells at most three quarters full: small enough to
// stay in cache longer, and probing stays short.
std::size_t TableSize(std::size_t cells) {
    std::size_t n = 16;
    while (n * 3 < cells * 4) n *= 2;
    return n;
}

}  // namespace

WeldMap::WeldMap(std::size_t expected_entries) : heads_(TableSize(expected_entries)) {
    entries_.reserve(expected_entries);
}

uint64_t WeldMap::Hash(const Cell& cell) {
    return Mix(Mix(Mix(static_cast<uint64_t>(cell.a)) ^ static_cast<uint64_t>(cell.b)) ^
               static_cast<uint64_t>(cell.c));
}

std::size_t WeldMap::Slot(const Cell& cell) const {
    const std::size_t mask = heads_.size() - 1;
    const uint64_t h = Hash(cell);
    const auto tag = static_cast<uint32_t>(h >> 32);
    std::size_t i = static_cast<std::size_t>(h) & mask;
    while (heads_[i].entry >= 0 && !(heads_[i].tag == tag && CellOf(entries_[heads_[i].entry].key) == cell)) {
        i = (i + 1) & mask;
    }
    return i;
}

void WeldMap::GrowCells() {
    std::vector<Head> old(heads_.size() * 2);
    old.swap(heads_);
    for (const Head& head : old) {
        if (head.entry >= 0) heads_[Slot(CellOf(entries_[head.entry].key))] = head;
    }
}

int WeldMap::Compare(const float* a, const float* b) {
    for (int axis = 0; axis < 3; ++axis) {
        const double d = static_cast<double>(a[axis]) - static_cast<double>(b[axis]);
        if (std::fabs(d) > static_cast<double>(kWeldEpsilon)) return d < 0.0 ? -1 : 1;
    }
    return 0;
}

WeldMap::Cell WeldMap::CellOf(const float* pos) {
    return {CellIndex(pos[0]), CellIndex(pos[1]), CellIndex(pos[2])};
}

// The earliest-created entry whose key is within the epsilon, or -1.
int WeldMap::FindNear(const float* pos) const {
    const CellRange x = NearCells(pos[0]), y = NearCells(pos[1]), z = NearCells(pos[2]);
    int best = -1;
    for (int64_t a = x.lo; a <= x.hi; ++a) {
        for (int64_t b = y.lo; b <= y.hi; ++b) {
            for (int64_t c = z.lo; c <= z.hi; ++c) {
                for (int e = heads_[Slot({a, b, c})].entry; e >= 0; e = entries_[e].next_in_cell) {
                    if ((best < 0 || e < best) && Compare(pos, entries_[e].key) == 0) best = e;
                }
            }
        }
    }
    return best;
}

int WeldMap::Add(const float* pos) {
    if ((used_cells_ + 1) * 4 > heads_.size() * 3) GrowCells();
    const int entry = static_cast<int>(entries_.size());
    const Cell cell = CellOf(pos);
    Head& head = heads_[Slot(cell)];
    if (head.entry < 0) {
        head.tag = static_cast<uint32_t>(Hash(cell) >> 32);
        ++used_cells_;
    }
    entries_.push_back({{pos[0], pos[1], pos[2]}, {0.0f, 0.0f, 0.0f}, head.entry});
    head.entry = entry;
    return entry;
}

int WeldMap::FindOrAdd(const float* pos) {
    const int entry = FindNear(pos);
    return entry >= 0 ? entry : Add(pos);
}

}  // namespace voxtrel
