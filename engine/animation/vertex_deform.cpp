// Skinning: the deformed surfaces of an animated mesh. Kept apart from the
// posing because it is the per-frame loop over every vertex.
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "engine/animation/animation.h"
#include "engine/animation/bone.h"
#include "engine/mesh/mesh.h"

namespace voxtrel {

namespace {

// Four floats that the compiler keeps in one SIMD register where the target
// has them (plain scalar code where it has not): a skinning matrix row.
typedef float Float4 __attribute__((vector_size(16)));

// A bone's skinning matrix as the vertex loop reads it: rows 0..3 of
// columns 0..2, each row padded to four floats (the fourth lane unused).
struct alignas(16) Skin {
    Float4 row[4];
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

void DeformSurface(const TSurface& s, TSurface& d, const SkinTable& table) {
    const Weights w = WeightsOf(d, CoveredVertices(d, s));
    const float* bind = s.vert_coords.data();
    float* out = d.vert_coords.data();
    const Skin* skins = table.skins.data();
    const unsigned char* live = table.live.data();
    const auto bones = static_cast<unsigned>(table.skins.size());
    for (int v = 0; v < w.count; ++v) {
        if (w.bone[0][v] == 0) continue;
        const float x = bind[v * 3], y = bind[v * 3 + 1], z = bind[v * 3 + 2];
        Float4 sum = {0.0f, 0.0f, 0.0f, 0.0f};
        bool used = false;
        for (int k = 0; k < 4; ++k) {
            const int b = w.bone[k][v];
            if (b == 0) break;
            // Unsigned, so a negative number is out of range too.
            const unsigned i = static_cast<unsigned>(b) - 1u;
            if (i >= bones || !live[i]) continue;
            const Float4* m = skins[i].row;
            // Row-vector times matrix, translation in row 3.
            sum += w.weight[k][v] * (x * m[0] + y * m[1] + z * m[2] + m[3]);
            used = true;
        }
        if (!used) continue;
        out[v * 3] = sum[0];
        out[v * 3 + 1] = sum[1];
        out[v * 3 + 2] = sum[2];
    }
}

}  // namespace

int TAnimation::VertexDeform(TMesh& mesh) {
    // The engine runs on one thread: one table serves every call, so a frame
    // allocates nothing once the table has grown to the bone count.
    static SkinTable table;
    FillSkinTable(mesh, table);
    auto s = mesh.surf_list->begin();
    for (auto d = mesh.anim_surf_list.begin(); d != mesh.anim_surf_list.end() && s != mesh.surf_list->end(); ++d, ++s) {
        if (!*d || !*s) continue;
        (*d)->reset_vbo |= TSurface::VBO_COORDS;
        DeformSurface(**s, **d, table);
    }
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
