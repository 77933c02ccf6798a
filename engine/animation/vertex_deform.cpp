// Skinning: the deformed surfaces of an animated mesh. Kept apart from the
// posing because it is the per-frame loop over every vertex.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "engine/animation/affine.h"
#include "engine/animation/animation.h"
#include "engine/animation/bone.h"
#include "engine/mesh/mesh.h"

namespace voxtrel {

namespace {

using anim::Float4;

// A bone's skinning matrix as the vertex loop reads it: rows 0..3 of
// columns 0..2, each row padded to four floats (the fourth lane unused).
struct alignas(16) Skin {
    Float4 row[4];
};

// The smallest and largest position on each axis (lanes 0..2, internal frame).
struct Box {
    Float4 lo = {1e30f, 1e30f, 1e30f, 0.0f};
    Float4 hi = {-1e30f, -1e30f, -1e30f, 0.0f};
    void Add(const Float4& p) {
        lo = p < lo ? p : lo;
        hi = p > hi ? p : hi;
    }
    void Add(const float* p) { Add(Float4{p[0], p[1], p[2], 0.0f}); }
    bool Empty() const { return lo[0] > hi[0]; }
};

struct SkinTable {
    std::vector<Skin> skins;  // index n - 1 for bone number n
    std::vector<unsigned char> live;
};

void FillSkinTable(const TMesh& mesh, SkinTable& table) {
    const size_t n = mesh.bones.size();
    table.skins.resize(n);
    table.live.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const TBone* bone = mesh.bones[i].get();
        if (!bone || bone->IsFreed()) continue;
        table.live[i] = 1;
        for (int r = 0; r < 4; ++r) {
            const float* g = bone->tform_mat.grid[r];
            table.skins[i].row[r] = Float4{g[0], g[1], g[2], 0.0f};
        }
    }
}

// The bone and weight arrays of a deformed surface, read-only, with the
// number of vertices that every array involved covers.
struct Weights {
    const int* bone[4];
    const float* weight[4];
    int count;
};

int CoveredVertices(const TSurface& d, const TSurface& s) {
    size_t n = static_cast<size_t>(std::max(std::min(d.no_verts, s.no_verts), 0));
    n = std::min({n, d.vert_coords.size() / 3, s.vert_coords.size() / 3});
    for (const auto* a : {&d.vert_bone1_no, &d.vert_bone2_no, &d.vert_bone3_no, &d.vert_bone4_no})
        n = std::min(n, *a ? (*a)->size() : 0);
    for (const auto* a : {&d.vert_weight1, &d.vert_weight2, &d.vert_weight3, &d.vert_weight4})
        n = std::min(n, *a ? (*a)->size() : 0);
    return static_cast<int>(n);
}

Weights WeightsOf(const TSurface& d, int count) {
    Weights w{};
    w.count = count;
    if (count == 0) return w;
    w.bone[0] = d.vert_bone1_no->data(), w.bone[1] = d.vert_bone2_no->data();
    w.bone[2] = d.vert_bone3_no->data(), w.bone[3] = d.vert_bone4_no->data();
    w.weight[0] = d.vert_weight1->data(), w.weight[1] = d.vert_weight2->data();
    w.weight[2] = d.vert_weight3->data(), w.weight[3] = d.vert_weight4->data();
    return w;
}

// Deforms the vertices both surfaces cover and adds every one of them, moved
// or not, to the box. The weights of a vertex are summed in slot order; the
// loop takes the slots before the first zero bone number at once, so that
// the products of one vertex do not wait on each other.
void DeformSurface(const TSurface& s, TSurface& d, const SkinTable& table, const Weights& w, Box& into) {
    // A local box, so that it stays in registers: the stores of positions
    // could otherwise reach it, and each vertex would wait on the last.
    Box box = into;
    const float* bind = s.vert_coords.data();
    float* out = d.vert_coords.data();
    const Skin* skins = table.skins.data();
    const unsigned char* live = table.live.data();
    const auto bones = static_cast<unsigned>(table.skins.size());
    const int *n0 = w.bone[0], *n1 = w.bone[1], *n2 = w.bone[2], *n3 = w.bone[3];
    const float *w0 = w.weight[0], *w1 = w.weight[1], *w2 = w.weight[2], *w3 = w.weight[3];
    for (int v = 0; v < w.count; ++v) {
        float* o = out + v * 3;
        const int b0 = n0[v];
        if (b0 == 0) {
            box.Add(o);
            continue;
        }
        const float* p = bind + v * 3;
        const Float4 x = {p[0], p[0], p[0], p[0]}, y = {p[1], p[1], p[1], p[1]}, z = {p[2], p[2], p[2], p[2]};
        bool used = false;
        // One weight's share of the sum; nothing for a bone number that names
        // no live bone (unsigned, so a negative number is out of range too).
        const auto share = [&](int b, float weight) {
            const unsigned i = static_cast<unsigned>(b) - 1u;
            if (i >= bones || !live[i]) return Float4{0.0f, 0.0f, 0.0f, 0.0f};
            used = true;
            const Float4* m = skins[i].row;
            // Row-vector times matrix, translation in row 3.
            return weight * (x * m[0] + y * m[1] + z * m[2] + m[3]);
        };
        const int b1 = n1[v], b2 = n2[v], b3 = n3[v];
        Float4 sum = share(b0, w0[v]);
        if (b1 != 0) {
            const Float4 s1 = share(b1, w1[v]);
            if (b2 == 0) {
                sum += s1;
            } else {
                const Float4 s2 = share(b2, w2[v]);
                sum = b3 == 0 ? (sum + s1) + s2 : ((sum + s1) + s2) + share(b3, w3[v]);
            }
        }
        if (!used) {
            box.Add(o);
            continue;
        }
        o[0] = sum[0], o[1] = sum[1], o[2] = sum[2];
        box.Add(sum);
    }
    into = box;
}

// Whether the drawing takes a surface's positions from its deformed copy
// (the copy holds all of them) or from the surface itself.
bool CopyCovers(const TSurface& s, const TSurface* d) {
    return d && d->no_verts >= s.no_verts && d->vert_coords.size() >= static_cast<size_t>(std::max(s.no_verts, 0)) * 3;
}

// The positions drawn for vertices from..no_verts of a surface.
void AddDrawn(const TSurface& s, const TSurface* d, int from, Box& box) {
    const std::vector<float>& coords = CopyCovers(s, d) ? d->vert_coords : s.vert_coords;
    const int n = std::min(s.no_verts, static_cast<int>(coords.size() / 3));
    for (int v = std::max(from, 0); v < n; ++v) box.Add(&coords[static_cast<size_t>(v) * 3]);
}

// Stores the box as the mesh's pose bounds (interface frame: z turned) and
// the cull radius GetBounds would give them.
void SetPoseBounds(TMesh& mesh, const Box& box) {
    mesh.has_pose_bounds = true;
    if (box.Empty()) {
        // No vertex: what GetBounds leaves for an empty mesh.
        std::fill(mesh.pose_min, mesh.pose_min + 3, 1e9f);
        std::fill(mesh.pose_max, mesh.pose_max + 3, -1e9f);
    } else {
        mesh.pose_min[0] = box.lo[0], mesh.pose_min[1] = box.lo[1], mesh.pose_min[2] = -box.hi[2];
        mesh.pose_max[0] = box.hi[0], mesh.pose_max[1] = box.hi[1], mesh.pose_max[2] = -box.lo[2];
    }
    const double m = std::max({mesh.pose_max[0] - mesh.pose_min[0], mesh.pose_max[1] - mesh.pose_min[1],
                               mesh.pose_max[2] - mesh.pose_min[2]});
    mesh.pose_radius = static_cast<float>(std::sqrt(3.0 * (m * 0.5) * (m * 0.5)));
}

}  // namespace

int TAnimation::VertexDeform(TMesh& mesh) {
    // The engine runs on one thread: one table serves every call, so a frame
    // allocates nothing once the table has grown to the bone count.
    static SkinTable table;
    FillSkinTable(mesh, table);
    Box box;
    auto d = mesh.anim_surf_list.begin();
    for (const auto& s : *mesh.surf_list) {
        TSurface* copy = nullptr;
        if (d != mesh.anim_surf_list.end()) copy = (d++)->get();
        if (!s) continue;
        // Vertices the loop passes go into the box only when they are drawn.
        const bool drawn = CopyCovers(*s, copy);
        int gathered = 0;
        if (copy) {
            copy->reset_vbo |= TSurface::VBO_COORDS;
            const Weights w = WeightsOf(*copy, CoveredVertices(*copy, *s));
            Box unused;
            DeformSurface(*s, *copy, table, w, drawn ? box : unused);
            if (drawn) gathered = w.count;
        }
        AddDrawn(*s, copy, gathered, box);
    }
    SetPoseBounds(mesh, box);
    return 0;
}

int TAnimation::NormaliseWeights(TMesh& mesh) {
    for (const auto& d : mesh.anim_surf_list) {
        if (!d) continue;
        SharedFloats* arrays[4] = {&d->vert_weight1, &d->vert_weight2, &d->vert_weight3, &d->vert_weight4};
        size_t n = static_cast<size_t>(std::max(d->no_verts, 0));
        for (auto* a : arrays) n = std::min(n, *a ? (*a)->size() : 0);
        for (size_t v = 0; v < n; ++v) {
            float* w[4];
            for (int k = 0; k < 4; ++k) w[k] = &(**arrays[k])[v];
            const float sum = *w[0] + *w[1] + *w[2] + *w[3];
            if ((sum >= 0.99f && sum <= 1.01f) || sum == 0.0f) continue;
            const float scale = 1.0f / sum;
            for (float* wk : w) *wk *= scale;
        }
    }
    return 0;
}

void TAnimation::AddDeformedSurfaces(TMesh& mesh) {
    for (const auto& s : *mesh.surf_list) {
        if (!s) continue;
        auto d = std::make_shared<TSurface>();
        d->no_verts = s->no_verts;
        d->vert_coords = s->vert_coords;
        const auto n = static_cast<size_t>(std::max(s->no_verts, 0)) + 1;
        for (auto* a : {&d->vert_bone1_no, &d->vert_bone2_no, &d->vert_bone3_no, &d->vert_bone4_no})
            (*a)->assign(n, 0);
        for (auto* a : {&d->vert_weight1, &d->vert_weight2, &d->vert_weight3, &d->vert_weight4})
            (*a)->assign(n, 0.0f);
        d->vmin = s->vmin;
        d->vmax = s->vmax;
        mesh.anim_surf_list.AddLast(d);
    }
}

}  // namespace voxtrel
