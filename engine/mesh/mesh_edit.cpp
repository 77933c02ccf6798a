// Mesh-level geometry edits: copying and merging, flipping, painting,
// fitting and transforming.

#include <cmath>
#include <utility>

#include "engine/material/brush.h"
#include "engine/mesh/mesh.h"
#include "engine/mesh/surface_merge.h"

namespace voxtrel {

// ---- Copying and merging --------------------------------------------------------

TMesh::MeshPtr TMesh::CopyMesh(const Ptr& parent) {
    auto m = CreateMesh(parent);
    AddMesh(m);
    return m;
}

int TMesh::AddMesh(const MeshPtr& target) {
    if (!target) return 0;
    SurfaceMerge(*target).Add(*this);
    return 0;
}

// ---- Flipping and painting --------------------------------------------------------

int TMesh::FlipMesh() {
    for (const auto& s : *surf_list) {
        for (int t = 0; t < s->no_tris; ++t) std::swap(s->tris[t * 3], s->tris[t * 3 + 2]);
        for (int i = 0; i < s->no_verts * 3; ++i) s->vert_norm[i] = -s->vert_norm[i];
        s->reset_vbo |= TSurface::VBO_NORMALS | TSurface::VBO_TRIS;
    }
    col_tree->reset_col_tree = 1;
    return 0;
}

int TMesh::PaintMesh(const std::shared_ptr<TBrush>& paint) {
    if (!paint) return 0;
    for (const auto& s : *surf_list) {
        if (!s->brush) s->brush = std::make_shared<TBrush>();
        s->brush->PaintFrom(*paint);
    }
    return 0;
}

// ---- Transforming -----------------------------------------------------------------

namespace {

// Row vector (x, y, z, w) times the affine part of m, written back in place.
void TransformPoint(float* p, const TMatrix& m, float w) {
    const float x = p[0], y = p[1], z = p[2];
    for (int j = 0; j < 3; ++j) p[j] = x * m.grid[0][j] + y * m.grid[1][j] + z * m.grid[2][j] + w * m.grid[3][j];
}

}  // namespace

int TMesh::ScaleMesh(float sx, float sy, float sz) {
    for (const auto& s : OwnSurfaces()) {
        for (int v = 0; v < s->no_verts; ++v) {
            float* p = &s->vert_coords[v * 3];
            p[0] *= sx;
            p[1] *= sy;
            p[2] *= sz;
        }
        s->reset_vbo |= TSurface::VBO_COORDS;
    }
    MarkGeometryChanged();
    return 0;
}

int TMesh::PositionMesh(float px, float py, float pz) {
    for (const auto& s : OwnSurfaces()) {
        for (int v = 0; v < s->no_verts; ++v) {
            float* p = &s->vert_coords[v * 3];
            p[0] += px;
            p[1] += py;
            p[2] -= pz;
        }
        s->reset_vbo |= TSurface::VBO_COORDS;
    }
    MarkGeometryChanged();
    return 0;
}

int TMesh::RotateMesh(float pitch, float yaw, float roll) {
    TMatrix m;
    m.LoadIdentity();
    m.Rotate(-pitch, yaw, roll);
    for (const auto& s : OwnSurfaces()) {
        for (int v = 0; v < s->no_verts; ++v) {
            TransformPoint(&s->vert_coords[v * 3], m, 1.0f);
            TransformPoint(&s->vert_norm[v * 3], m, 1.0f);
        }
        s->reset_vbo |= TSurface::VBO_COORDS | TSurface::VBO_NORMALS;
    }
    MarkGeometryChanged();
    return 0;
}

int TMesh::TransformMesh(const TMatrix& m) {
    for (const auto& s : OwnSurfaces()) {
        for (int v = 0; v < s->no_verts; ++v) {
            TransformPoint(&s->vert_coords[v * 3], m, 1.0f);
            TransformPoint(&s->vert_norm[v * 3], m, 0.0f);
        }
    }
    return 0;
}

// ---- Fitting ------------------------------------------------------------------------

namespace {

struct Box {
    float corner[3];
    float size[3];
};

// The smallest and largest interface coordinate per axis over the surfaces.
void ScanExtent(const std::vector<std::shared_ptr<TSurface>>& surfs, float lo[3], float hi[3]) {
    for (int a = 0; a < 3; ++a) {
        lo[a] = 1e10f;
        hi[a] = -1e10f;
    }
    for (const auto& s : surfs) {
        for (int v = 0; v < s->no_verts; ++v) {
            const float c[3] = {s->VertexX(v), s->VertexY(v), s->VertexZ(v)};
            for (int a = 0; a < 3; ++a) {
                if (c[a] < lo[a]) lo[a] = c[a];
                if (c[a] > hi[a]) hi[a] = c[a];
            }
        }
    }
}

bool Flat(float extent) { return -0.0001f < extent && extent < 0.0001f; }

// The normal of a fitted vertex: each component times the axis's factor
// (current extent over wanted extent, the inverse of the position scale).
// A flat axis was not scaled, so its factor is 1. An infinite factor (a
// wanted size of 0: the mesh becomes flat there) lets that component win
// outright. A result that would be zero or not finite keeps the old normal.
void FitNormal(const float n[3], const float factor[3], float out[3]) {
    bool dominant = false;
    for (int a = 0; a < 3; ++a) dominant |= !std::isfinite(factor[a]) && n[a] != 0.0f;
    for (int a = 0; a < 3; ++a) {
        const bool infinite = !std::isfinite(factor[a]);
        if (dominant) out[a] = infinite ? n[a] : 0.0f;
        else out[a] = infinite ? 0.0f : n[a] * factor[a];
    }
    const float len2 = out[0] * out[0] + out[1] * out[1] + out[2] * out[2];
    if (!(len2 > 0.0f) || !std::isfinite(len2)) {
        for (int a = 0; a < 3; ++a) out[a] = n[a];
    }
}

}  // namespace

int TMesh::FitMesh(float x, float y, float z, float width, float height, float depth, int uniform) {
    Box box{{x, y, z}, {width, height, depth}};
    if (uniform == 1) {
        const float extent[3] = {MeshWidth(), MeshHeight(), MeshDepth()};
        const float r[3] = {extent[0] / width, extent[1] / height, extent[2] / depth};
        const int limit = (r[0] >= r[1] && r[0] >= r[2]) ? 0 : (r[1] > r[2] ? 1 : 2);
        // A mesh without extent on its limiting axis has no scale to keep.
        float k = 1.0f / r[limit];
        if (!std::isfinite(k)) k = 0.0f;
        for (int a = 0; a < 3; ++a) {
            if (a == limit) continue;
            box.corner[a] += (box.size[a] - extent[a] * k) / 2.0f;
            box.size[a] = extent[a] * k;
        }
    }
    const float bounds[3] = {MeshWidth(), MeshHeight(), MeshDepth()};
    const auto surfs = OwnSurfaces();
    float lo[3], hi[3];
    ScanExtent(surfs, lo, hi);
    float scale[3], factor[3];
    bool flat[3];
    for (int a = 0; a < 3; ++a) {
        const float e = hi[a] - lo[a];
        flat[a] = Flat(e);
        scale[a] = box.size[a] / e;
        factor[a] = flat[a] ? 1.0f : bounds[a] / box.size[a];
    }
    for (const auto& s : surfs) {
        for (int v = 0; v < s->no_verts; ++v) {
            const float c[3] = {s->VertexX(v), s->VertexY(v), s->VertexZ(v)};
            float out[3];
            for (int a = 0; a < 3; ++a) out[a] = flat[a] ? box.corner[a] : (c[a] - lo[a]) * scale[a] + box.corner[a];
            s->VertexCoords(v, out[0], out[1], out[2]);
            const float n[3] = {s->VertexNX(v), s->VertexNY(v), s->VertexNZ(v)};
            FitNormal(n, factor, out);
            s->VertexNormal(v, out[0], out[1], out[2]);
        }
        s->reset_vbo |= TSurface::VBO_COORDS | TSurface::VBO_NORMALS;
    }
    MarkGeometryChanged();
    return 0;
}

}  // namespace voxtrel
