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
        AppendSurface(*p, *SurfaceFor(*p));
    }
    target_.MarkGeometryChanged();
}

std::shared_ptr<TSurface> SurfaceMerge::SurfaceFor(const TSurface& p) {
    KeyNewSurfaces();
    uint64_t key = 0;
    if (TBrush::CompareKey(p.brush.get(), key)) {
        if (const auto found = by_key_.find(key); found != by_key_.end()) {
            for (const auto& q : found->second) {
                // A surface that would pass what 16-bit indices address is full.
                const bool room = q->no_verts + p.no_verts <= TSurface::kMaxIndexedVerts;
                if (room && TBrush::CompareBrushes(q->brush, p.brush)) return q;
            }
        }
    }
    auto q = target_.CreateSurface(nullptr);
    if (p.brush) q->brush = p.brush->Copy();
    return q;
}

// The target's surface count grows with each surface a merge makes; the
// surface it counts last is keyed before the next lookup. (A list shared with
// a copy that made surfaces of its own may hold others before it: the count,
// not the surface made, says which surfaces take part.)
void SurfaceMerge::KeyNewSurfaces() {
    for (; keyed_ < target_.CountSurfaces(); ++keyed_) {
        const auto q = target_.GetSurface(keyed_ + 1);
        uint64_t key = 0;
        if (q && TBrush::CompareKey(q->brush.get(), key)) by_key_[key].push_back(q);
    }
}

}  // namespace voxtrel
