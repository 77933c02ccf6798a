// Skinning: the deformed surfaces of an animated mesh. Kept apart from the
// posing because it is the per-frame loop over every vertex.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/animation/affine.h"
#include "engine/animation/animation.h"
#include "engine/animation/bone.h"
#include "engine/animation/skin_layout.h"
#include "engine/mesh/mesh.h"

namespace voxtrel {

namespace {

using anim::Float4;

// A bone's skinning matrix as the vertex loop reads it: rows 0..3 of
// columns 0..2, each row padded to four floats (the fourth lane 0), on a
// cache line of its own so that each pair of rows is one aligned load.
struct alignas(64) Skin {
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
    void Merge(const Box& b) {
        lo = b.lo < lo ? b.lo : lo;
        hi = b.hi > hi ? b.hi : hi;
    }
    bool Empty() const { return lo[0] > hi[0]; }
};

struct SkinTable {
    std::vector<Skin> skins;  // index n - 1 for bone number n
    std::vector<unsigned char> live;
    bool all_live = true;
};

void FillSkinTable(const TMesh& mesh, SkinTable& table) {
    const size_t n = mesh.bones.size();
    table.skins.resize(n);
    table.live.assign(n, 0);
    table.all_live = true;
    for (size_t i = 0; i < n; ++i) {
        const TBone* bone = mesh.bones[i].get();
        if (!bone || bone->IsFreed()) {
            table.all_live = false;
            continue;
        }
        table.live[i] = 1;
        const anim::Int4 columns012 = {-1, -1, -1, 0};
        for (int r = 0; r < 4; ++r) {
            anim::Int4 row;
            std::memcpy(&row, bone->tform_mat.grid[r], sizeof row);
            table.skins[i].row[r] = (Float4)(row & columns012);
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

// Row-vector times matrix, translation in row 3.
inline Float4 Moved(const Skin& m, const Float4& x, const Float4& y, const Float4& z) {
    return x * m.row[0] + y * m.row[1] + z * m.row[2] + m.row[3];
}

// ---- The layout of the weights (skin_layout.h) ----------------------------------

uint64_t g_update = 0;  // the current world update's number while SteadyWeights lasts, else 0
uint64_t g_updates = 0;

template <class T>
bool SameStart(const std::vector<T>& kept, const T* values, int count) {
    // An empty surface's arrays may be null, which memcmp must never see.
    if (count <= 0) return true;
    return std::memcmp(kept.data(), values, static_cast<size_t>(count) * sizeof(T)) == 0;
}

bool MadeFrom(const SkinLayout& l, const void* const arrays[8], const Weights& w, size_t bones) {
    if (l.count != w.count || l.bones != bones || !std::equal(arrays, arrays + 8, l.arrays)) return false;
    if (g_update != 0 && l.checked_in == g_update) return true;
    for (int k = 0; k < 4; ++k)
        if (!SameStart(l.numbers[k], w.bone[k], w.count) || !SameStart(l.weights[k], w.weight[k], w.count)) return false;
    return true;
}

template <int N>
void AddEntry(std::vector<SkinLayout::Entry<N>>& group, int v, const Weights& w) {
    SkinLayout::Entry<N> e;
    e.at = static_cast<uint32_t>(v) * 3 * sizeof(float);
    for (int k = 0; k < N; ++k) {
        e.offset[k] = static_cast<uint32_t>((static_cast<unsigned>(w.bone[k][v]) - 1u) * sizeof(Skin));
        e.weight[k] = w.weight[k][v];
    }
    group.push_back(e);
}

void Make(SkinLayout& l, const void* const arrays[8], const Weights& w, size_t bones) {
    std::copy(arrays, arrays + 8, l.arrays);
    l.count = w.count;
    l.bones = bones;
    for (int k = 0; k < 4; ++k) {
        l.numbers[k].assign(w.bone[k], w.bone[k] + w.count);
        l.weights[k].assign(w.weight[k], w.weight[k] + w.count);
    }
    l.whole.clear(), l.one.clear(), l.two.clear(), l.three.clear(), l.four.clear();
    l.unweighted.clear(), l.irregular.clear();
    for (int v = 0; v < w.count; ++v) {
        int used = 0;
        bool regular = true;
        for (; used < 4 && w.bone[used][v] != 0; ++used)
            regular = regular && static_cast<unsigned>(w.bone[used][v]) - 1u < bones;
        if (used == 0) l.unweighted.push_back(v);
        else if (!regular) l.irregular.push_back(v);
        else if (used == 1) AddEntry(w.weight[0][v] == 1.0f ? l.whole : l.one, v, w);
        else if (used == 2) AddEntry(l.two, v, w);
        else if (used == 3) AddEntry(l.three, v, w);
        else AddEntry(l.four, v, w);
    }
}

// The layout of the deformed surface's weights, made again when they changed.
const SkinLayout& LayoutOf(TSurface& d, const Weights& w, size_t bones) {
    const void* const arrays[8] = {d.vert_bone1_no.get(), d.vert_bone2_no.get(), d.vert_bone3_no.get(),
                                   d.vert_bone4_no.get(), d.vert_weight1.get(), d.vert_weight2.get(),
                                   d.vert_weight3.get(), d.vert_weight4.get()};
    if (!d.skin_layout) d.skin_layout = std::make_shared<SkinLayout>();
    if (!MadeFrom(*d.skin_layout, arrays, w, bones)) {
        // A layout made for other arrays, or for a mesh with another number
        // of bones, stays with the surfaces it serves; this surface takes one
        // of its own. Arrays whose contents changed are read again in place,
        // for every surface that shares them.
        const SkinLayout& l = *d.skin_layout;
        if (l.count >= 0 && (l.bones != bones || !std::equal(arrays, arrays + 8, l.arrays)))
            d.skin_layout = std::make_shared<SkinLayout>();
        Make(*d.skin_layout, arrays, w, bones);
    }
    d.skin_layout->checked_in = g_update;
    return *d.skin_layout;
}

// ---- The group loop with fused multiply-adds ------------------------------------
//
// On a processor with AVX2 and FMA the groups run through a loop built for
// those instructions (these functions alone: the engine is built for the
// baseline everywhere else), chosen once at run time. It reads each matrix
// in two loads of two rows, where the baseline loop takes four, and sums the
// same products in another order, each multiply-add rounded once, so its
// positions differ from the baseline loop's by rounding only.

#if defined(__x86_64__)
#define VOXTREL_SKIN_FMA 1

#define VOXTREL_FMA_TARGET __attribute__((target("avx2,fma")))

// A vertex's position spread for two rows at once: {x x x x y y y y} to
// meet rows 0 and 1 of a matrix, {z z z z 1 1 1 1} to meet rows 2 and 3.
// Read as two floats and one, so that nothing past the last vertex is read.
struct Spread {
    __m256 xy, z1;
};

VOXTREL_FMA_TARGET inline Spread SpreadOf(const float* p) {
    const __m128 xy = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i_u*>(p)));
    const __m256 lanes = _mm256_castps128_ps256(xy);  // the upper half is never selected
    return {_mm256_permutevar8x32_ps(lanes, _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1)),
            _mm256_blend_ps(_mm256_broadcast_ss(p + 2), _mm256_set1_ps(1.0f), 0xF0)};
}

// The moved position before its halves are added: x row 0 + z row 2 in the
// low half, y row 1 + row 3 in the high one. Two loads a matrix, where a
// sum row by row takes four.
VOXTREL_FMA_TARGET inline __m256 HalvesFma(const char* skins, uint32_t offset, const Spread& v) {
    const float* m = reinterpret_cast<const float*>(skins + offset);
    return _mm256_fmadd_ps(_mm256_load_ps(m + 8), v.z1, _mm256_mul_ps(_mm256_load_ps(m), v.xy));
}

template <int N, bool unit>
VOXTREL_FMA_TARGET inline __m128 SumFma(const SkinLayout::Entry<N>& e, const char* bind, char* out, const char* skins) {
    const Spread v = SpreadOf(reinterpret_cast<const float*>(bind + e.at));
    __m256 sum = HalvesFma(skins, e.offset[0], v);
    if (!unit) sum = _mm256_mul_ps(_mm256_set1_ps(e.weight[0]), sum);
    for (int k = 1; k < N; ++k) sum = _mm256_fmadd_ps(_mm256_set1_ps(e.weight[k]), HalvesFma(skins, e.offset[k], v), sum);
    const __m128 moved = _mm_add_ps(_mm256_castps256_ps128(sum), _mm256_extractf128_ps(sum, 1));
    float* o = reinterpret_cast<float*>(out + e.at);
    _mm_storel_pi(reinterpret_cast<__m64*>(o), moved);
    _mm_store_ss(o + 2, _mm_movehl_ps(moved, moved));
    return moved;
}

template <int N, bool unit>
VOXTREL_FMA_TARGET void GroupFma(const SkinLayout::Entry<N>* entry, const SkinLayout::Entry<N>* end, const char* bind,
                                 char* out, const char* skins, Box& into) {
    // Two boxes, for the even and the odd entries, so that each vertex waits
    // on the one before the last and not on the last. As Box::Add, a lane
    // compared false (NaN) keeps the box's value.
    __m128 lo0 = into.lo, hi0 = into.hi, lo1 = lo0, hi1 = hi0;
    for (; end - entry >= 2; entry += 2) {
        const __m128 a = SumFma<N, unit>(entry[0], bind, out, skins), b = SumFma<N, unit>(entry[1], bind, out, skins);
        lo0 = _mm_min_ps(a, lo0), hi0 = _mm_max_ps(a, hi0);
        lo1 = _mm_min_ps(b, lo1), hi1 = _mm_max_ps(b, hi1);
    }
    if (entry != end) {
        const __m128 a = SumFma<N, unit>(*entry, bind, out, skins);
        lo0 = _mm_min_ps(a, lo0), hi0 = _mm_max_ps(a, hi0);
    }
    into.lo = _mm_min_ps(lo1, lo0), into.hi = _mm_max_ps(hi1, hi0);
}

bool ProcessorFuses() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}
#endif

anim::SkinLoop g_loop = anim::SkinLoop::kBest;

bool UseFma() {
#if defined(VOXTREL_SKIN_FMA)
    static const bool fuses = ProcessorFuses();
    return fuses && g_loop == anim::SkinLoop::kBest;
#else
    return false;
#endif
}

// ---- The pass -----------------------------------------------------------------

// One surface's deformation: its arrays as plain pointers and the table.
// The weights of a vertex are summed in slot order, ((w1 + w2) + w3) + w4.
class SkinPass {
public:
    SkinPass(const TSurface& s, TSurface& d, const SkinTable& table, const Weights& w)
        : bind_(s.vert_coords.data()),
          out_(d.vert_coords.data()),
          skins_(table.skins.data()),
          live_(table.live.data()),
          bones_(static_cast<unsigned>(table.skins.size())),
          w_(w) {}

    // Every vertex through the general sum: for a mesh with freed bones.
    void RunChecked(Box& box) const {
        for (int v = 0; v < w_.count; ++v) Checked(v, box);
    }

    // The vertices by the layout's groups, when every bone is live.
    void Run(const SkinLayout& l, Box& box) const {
        for (int32_t v : l.unweighted) box.Add(out_ + v * 3);
#if defined(VOXTREL_SKIN_FMA)
        if (UseFma()) {
            RunFma(l, box);
        } else
#endif
        {
            Group<1, true>(l.whole, box);
            Group(l.one, box);
            Group(l.two, box);
            Group(l.three, box);
            Group(l.four, box);
        }
        for (int32_t v : l.irregular) Checked(v, box);
    }

private:
#if defined(VOXTREL_SKIN_FMA)
    void RunFma(const SkinLayout& l, Box& box) const {
        const char* bind = reinterpret_cast<const char*>(bind_);
        char* out = reinterpret_cast<char*>(out_);
        const char* skins = reinterpret_cast<const char*>(skins_);
        const auto group = [&](const auto& entries, auto unit) {
            constexpr int n = sizeof(entries[0].offset) / sizeof(uint32_t);
            GroupFma<n, decltype(unit)::value>(entries.data(), entries.data() + entries.size(), bind, out, skins, box);
        };
        group(l.whole, std::true_type{});
        group(l.one, std::false_type{});
        group(l.two, std::false_type{});
        group(l.three, std::false_type{});
        group(l.four, std::false_type{});
    }
#endif

    // `unit`: every weight is 1, and the product by it (which changes no bit) is left out.
    template <int N, bool unit = false>
    void Group(const std::vector<SkinLayout::Entry<N>>& group, Box& into) const {
        // Local boxes, so that they stay in registers (the stores of positions
        // could otherwise reach them), two of them, for the even and the odd
        // entries, so that each vertex waits on the one before the last.
        Box even = into, odd = into;
        const SkinLayout::Entry<N>* e = group.data();
        const SkinLayout::Entry<N>* end = e + group.size();
        for (; end - e >= 2; e += 2) {
            Deform<N, unit>(e[0], even);
            Deform<N, unit>(e[1], odd);
        }
        if (e != end) Deform<N, unit>(*e, even);
        even.Merge(odd);
        into = even;
    }

    template <int N, bool unit>
    void Deform(const SkinLayout::Entry<N>& e, Box& box) const {
        const char* skins = reinterpret_cast<const char*>(skins_);
        const float* p = reinterpret_cast<const float*>(reinterpret_cast<const char*>(bind_) + e.at);
        const Float4 x = {p[0], p[0], p[0], p[0]}, y = {p[1], p[1], p[1], p[1]}, z = {p[2], p[2], p[2], p[2]};
        Float4 sum = Moved(*reinterpret_cast<const Skin*>(skins + e.offset[0]), x, y, z);
        if (!unit) sum *= e.weight[0];
        for (int k = 1; k < N; ++k) sum += e.weight[k] * Moved(*reinterpret_cast<const Skin*>(skins + e.offset[k]), x, y, z);
        Store(reinterpret_cast<float*>(reinterpret_cast<char*>(out_) + e.at), sum, box);
    }

    static void Store(float* o, const Float4& sum, Box& box) {
        std::memcpy(o, &sum, 2 * sizeof(float));
        o[2] = sum[2];
        box.Add(sum);
    }

    // The sum over the weights before the first zero bone number whose bone
    // is live (a number outside the table, negative ones too, is skipped);
    // a vertex without one keeps its place.
    void Checked(int v, Box& box) const {
        const float* p = bind_ + v * 3;
        const Float4 x = {p[0], p[0], p[0], p[0]}, y = {p[1], p[1], p[1], p[1]}, z = {p[2], p[2], p[2], p[2]};
        bool used = false;
        Float4 sum = {0.0f, 0.0f, 0.0f, 0.0f};
        for (int k = 0; k < 4 && w_.bone[k][v] != 0; ++k) {
            const unsigned i = static_cast<unsigned>(w_.bone[k][v]) - 1u;
            if (i >= bones_ || !live_[i]) continue;
            const Float4 share = w_.weight[k][v] * Moved(skins_[i], x, y, z);
            sum = used ? sum + share : share;
            used = true;
        }
        if (used) Store(out_ + v * 3, sum, box);
        else box.Add(out_ + v * 3);
    }

    const float* bind_;
    float* out_;
    const Skin* skins_;
    const unsigned char* live_;
    unsigned bones_;
    Weights w_;
};

// Deforms the vertices both surfaces cover and adds every one of them,
// moved or not, to the box.
void DeformSurface(const TSurface& s, TSurface& d, const SkinTable& table, const Weights& w, Box& box) {
    const SkinPass pass(s, d, table, w);
    if (table.all_live && w.count <= SkinLayout::kMaxVertices && table.skins.size() <= SkinLayout::kMaxBones)
        pass.Run(LayoutOf(d, w, table.skins.size()), box);
    else
        pass.RunChecked(box);
}

}  // namespace

namespace anim {

void SetSkinLoop(SkinLoop loop) { g_loop = loop; }

SteadyWeights::SteadyWeights() : outer_(g_update) { g_update = ++g_updates; }
SteadyWeights::~SteadyWeights() { g_update = outer_; }

}  // namespace anim

namespace {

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

namespace {

// Rescales the four weights of every deformed vertex whose sum is not 0 and
// lies outside low..high so that they sum to 1. Each is divided by the sum,
// which a sum too small to have a reciprocal survives. Finite weights whose
// float sum overflows are summed and divided in double; weights that are
// not finite are left alone (nothing would make them sum to 1).
void RescaleWeights(TMesh& mesh, float low, float high) {
    for (const auto& d : mesh.anim_surf_list) {
        if (!d) continue;
        SharedFloats* arrays[4] = {&d->vert_weight1, &d->vert_weight2, &d->vert_weight3, &d->vert_weight4};
        size_t n = static_cast<size_t>(std::max(d->no_verts, 0));
        for (auto* a : arrays) n = std::min(n, *a ? (*a)->size() : 0);
        for (size_t v = 0; v < n; ++v) {
            float* w[4];
            for (int k = 0; k < 4; ++k) w[k] = &(**arrays[k])[v];
            const float sum = *w[0] + *w[1] + *w[2] + *w[3];
            if ((sum >= low && sum <= high) || sum == 0.0f) continue;
            if (std::isfinite(sum)) {
                for (float* wk : w) *wk /= sum;
                continue;
            }
            const double wide = double(*w[0]) + *w[1] + *w[2] + *w[3];
            if (!std::isfinite(wide)) continue;
            for (float* wk : w) *wk = static_cast<float>(*wk / wide);
        }
    }
}

}  // namespace

int TAnimation::NormaliseWeights(TMesh& mesh) {
    RescaleWeights(mesh, 0.99f, 1.01f);
    return 0;
}

void TAnimation::WeightsToOne(TMesh& mesh) { RescaleWeights(mesh, 1.0f - kWeightSumTolerance, 1.0f + kWeightSumTolerance); }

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
