#include "engine/mesh/surface_merge.h"

#include "engine/material/brush.h"
#include "engine/mesh/mesh.h"
#include "engine/mesh/surface.h"

namespace voxtrel {

namespace {

// Appends p's vertices and triangles to q, corners offset by q's old count.
void AppendSurface(const TSurface& p, TSurface& q) {
    const int offset = q.no_verts;
    const int verts = p.no_verts;
    const int tris = p.no_tris;
    int valid = 0;
    for (int t = 0; t < tris; ++t) valid += p.ValidTriangle(t) ? 1 : 0;
    q.MakeRoom(verts, valid);
    for (int i = 0; i < verts; ++i) q.AddVertexFrom(p, i);
    for (int t = 0; t < tris; ++t) {
        if (!p.ValidTriangle(t)) continue;
        q.AddTriangle(p.TriangleVertex(t, 0) + offset, p.TriangleVertex(t, 1) + offset,
                      p.TriangleVertex(t, 2) + offset);
    }
    q.reset_vbo = TSurface::VBO_ALL;
}

}  // namespace

void SurfaceMerge::Add(const TMesh& source) {
    for (const auto& p : source.OwnSurfaces()) {
        if (p->no_verts == 0 && p->no_tris == 0) continue;
        AppendSurface(*p, SurfaceFor(*p));
    }
    target_.MarkGeometryChanged();
}

TSurface& SurfaceMerge::SurfaceFor(const TSurface& p) {
    KeyNewSurfaces();
    uint64_t key = 0;
    if (TBrush::CompareKey(p.brush.get(), key)) {
        for (int i = ChainOf(key).first; i != -1; i = next_[static_cast<size_t>(i)]) {
            TSurface& q = *keyed_[static_cast<size_t>(i)];
            // A surface that would pass what 16-bit indices address is full.
            const bool room = q.no_verts + p.no_verts <= TSurface::kMaxIndexedVerts;
            if (room && TBrush::CompareBrushes(q.brush, p.brush)) return q;
        }
    }
    auto q = target_.CreateSurface(nullptr);
    if (p.brush) q->brush = p.brush->Copy();
    return *q;
}

// The target's surface count grows with each surface a merge makes; the
// surface it counts last is keyed before the next lookup. (A list shared with
// a copy that made surfaces of its own may hold others before it: the count,
// not the surface made, says which surfaces take part.)
void SurfaceMerge::KeyNewSurfaces() {
    while (static_cast<int>(keyed_.size()) < target_.CountSurfaces()) {
        const auto q = target_.GetSurface(static_cast<int>(keyed_.size()) + 1);
        const int i = static_cast<int>(keyed_.size());
        keyed_.push_back(q.get());
        next_.push_back(-1);
        uint64_t key = 0;
        if (!q || !TBrush::CompareKey(q->brush.get(), key)) continue;
        Chain& chain = ChainOf(key);
        if (chain.first == -1) {
            chain = {key, i, i};
            if (++chains_in_use_ * 2 > chains_.size()) Grow();
        } else {
            next_[static_cast<size_t>(chain.last)] = i;
            chain.last = i;
        }
    }
}

// The key's entry: its chain, or the empty entry where it would go.
SurfaceMerge::Chain& SurfaceMerge::ChainOf(uint64_t key) {
    if (chains_.empty()) chains_.resize(16);
    const size_t mask = chains_.size() - 1;
    size_t at = static_cast<size_t>(key) & mask;  // the key is a mixed hash already
    while (chains_[at].first != -1 && chains_[at].key != key) at = (at + 1) & mask;
    return chains_[at];
}

void SurfaceMerge::Grow() {
    std::vector<Chain> old(chains_.size() * 2);
    old.swap(chains_);
    for (const Chain& chain : old)
        if (chain.first != -1) ChainOf(chain.key) = chain;
}

}  // namespace voxtrel
