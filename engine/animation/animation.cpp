#include "engine/animation/animation.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/animation/affine.h"
#include "engine/animation/bone.h"
#include "engine/animation/mesh_space.h"
#include "engine/animation/pose_math.h"
#include "engine/math/quaternion.h"
#include "engine/math/utility.h"
#include "engine/mesh/mesh.h"

namespace voxtrel {

// The arrays a pose reads, as plain pointers, with the frames that all of
// them hold: frames past those have no key. The scale arrays bound only the
// scale keys (`held_scale`), and `scaled` tells whether any frame holds one,
// so that a bone without scale keys never searches for them. A view of no
// tracks holds no frame: every search in it finds no key.
struct KeyView {
    const int* flags = nullptr;
    const float* p[3] = {nullptr, nullptr, nullptr};
    const float* q[4] = {nullptr, nullptr, nullptr, nullptr};
    const float* s[3] = {nullptr, nullptr, nullptr};
    int held = 0;
    int held_scale = 0;
    bool scaled = false;

    KeyView() = default;
    explicit KeyView(const TAnimationKeys* keys) {
        if (keys) *this = KeyView(*keys);
    }
    explicit KeyView(const TAnimationKeys& k) {
        const std::vector<int>& f = k.flags.Values();
        flags = f.data();
        size_t n = f.size(), ns = f.size();
        const std::vector<float>* position[3] = {&k.px.Values(), &k.py.Values(), &k.pz.Values()};
        const std::vector<float>* rotation[4] = {&k.qw.Values(), &k.qx.Values(), &k.qy.Values(), &k.qz.Values()};
        const std::vector<float>* scale[3] = {&k.sx.Values(), &k.sy.Values(), &k.sz.Values()};
        for (int i = 0; i < 3; ++i) p[i] = position[i]->data(), n = std::min(n, position[i]->size());
        for (int i = 0; i < 4; ++i) q[i] = rotation[i]->data(), n = std::min(n, rotation[i]->size());
        for (int i = 0; i < 3; ++i) s[i] = scale[i]->data(), ns = std::min(ns, scale[i]->size());
        held = static_cast<int>(std::min<size_t>(n, INT_MAX));
        held_scale = static_cast<int>(std::min<size_t>(ns, INT_MAX));
        for (int frame = 0; frame < held_scale && !scaled; ++frame) scaled = Has(frame, TAnimationKeys::KEY_SCALE);
    }
    bool Has(int frame, int bit) const { return (flags[frame] & bit) != 0; }
    TQuaternion Rotation(int f) const { return {q[0][f], q[1][f], q[2][f], q[3][f]}; }
};

namespace {

// The mesh an operation may pose, or null.
TMesh* AnimatedMesh(TEntity& entity) {
    TMesh* mesh = entity.AsMesh();
    return (mesh && mesh->anim != 0) ? mesh : nullptr;
}

bool Live(const TBone* bone) { return bone && !bone->IsFreed(); }

// The two keys of one kind around a time, as frame numbers, with the
// distances from them to the time. A distance is negative when the search
// had to go round the range to find that key.
struct KeyPair {
    int previous = 0;
    int next = 0;
    float d1 = 0.0f;
    float d2 = 0.0f;
};

// Frames first..last that the key arrays hold: frames outside them have no
// key, so searching only these finds what a search of the whole range would.
struct SearchRange {
    int lo = 0;
    int hi = -1;  // empty when hi < lo
};

SearchRange HeldRange(int held, int first, int last) { return {std::max(first, 0), std::min(last, held - 1)}; }

// Highest frame from `from` down to r.lo with the key, or -1.
int KeyAtOrBefore(const KeyView& keys, const SearchRange& r, int from, int bit) {
    for (int f = std::min(from, r.hi); f >= r.lo; --f)
        if (keys.Has(f, bit)) return f;
    return -1;
}

// Lowest frame from `from` up to r.hi with the key, or -1.
int KeyAtOrAfter(const KeyView& keys, const SearchRange& r, int from, int bit) {
    for (int f = std::max(from, r.lo); f <= r.hi; ++f)
        if (keys.Has(f, bit)) return f;
    return -1;
}

// The key search around time t (already clamped, ti its whole part); false
// when the range holds no key of this kind.
bool SearchKeys(const KeyView& keys, const SearchRange& r, float t, int ti, int bit, KeyPair& out) {
    int previous = KeyAtOrBefore(keys, r, ti, bit);
    if (previous < 0) previous = KeyAtOrBefore(keys, r, r.hi, bit);
    if (previous < 0) return false;
    int next = ti < r.hi ? KeyAtOrAfter(keys, r, ti + 1, bit) : -1;
    if (next < 0) next = KeyAtOrAfter(keys, r, r.lo, bit);
    out = {previous, next, t - static_cast<float>(previous), static_cast<float>(next) - t};
    return true;
}

// SearchKeys, with keys at ti and ti + 1 (tracks with a key every frame)
// found without a search.
inline bool FindKeys(const KeyView& keys, const SearchRange& r, float t, int ti, int bit, KeyPair& out) {
    if (ti >= r.lo && ti < r.hi && keys.Has(ti, bit) && keys.Has(ti + 1, bit)) {
        out = {ti, ti + 1, t - static_cast<float>(ti), static_cast<float>(ti + 1) - t};
        return true;
    }
    return SearchKeys(keys, r, t, ti, bit, out);
}

// TQuaternion::Slerp with its arc in single precision: the same decisions
// (the nearly-equal test and the choice of the shorter arc, in double) and
// the weights from the inline arc tangent and sines (pose_math.h).
// FlatPass::Slerps gives the same floats for four blends at once.
TQuaternion Slerp(const TQuaternion& a, const TQuaternion& b, float t) {
    constexpr double kSame = 0.001;
    if (std::fabs(double(a.w) - b.w) < kSame && std::fabs(double(a.x) - b.x) < kSame &&
        std::fabs(double(a.y) - b.y) < kSame && std::fabs(double(a.z) - b.z) < kSame)
        return a;
    TQuaternion to = b;
    double c = double(a.w) * b.w + double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
    if (c <= 0.0) {
        c = -c;
        to = {-b.w, -b.x, -b.y, -b.z};
    }
    float s0 = 1.0f - t, s1 = t;
    if (c < 0.9999) anim::SlerpWeights(static_cast<float>(c), static_cast<float>(std::sqrt(1.0 - c * c)), t, s0, s1);
    return {s0 * a.w + s1 * to.w, s0 * a.x + s1 * to.x, s0 * a.y + s1 * to.y, s0 * a.z + s1 * to.z};
}

// A bone's rotation: `a`, or the slerp from a to b at t when `blend` is set.
struct Turn {
    TQuaternion a, b;
    float t = 0.0f;
    bool blend = false;

    static Turn Fixed(const TQuaternion& q) { return {q, {}, 0.0f, false}; }
    static Turn Blend(const TQuaternion& from, const TQuaternion& to, float t) { return {from, to, t, true}; }
    TQuaternion Result() const { return blend ? Slerp(a, b, t) : a; }
};

struct Pose {
    float p[3] = {0.0f, 0.0f, 0.0f};
    float s[3] = {1.0f, 1.0f, 1.0f};
    Turn q;
};

// Steps 3 to 7 of a pose, once `mat` holds the bone's local matrix: its
// global matrix through its parent, its mesh-space one through everything
// between it and the mesh, its skinning matrix, and what hangs below it.
void FinishPose(TBone& bone, const TMesh& mesh) {
    const TMatrix local = bone.mat;
    if (bone.parent) {
        TMatrix global = bone.parent->mat;
        global.Multiply(local);
        bone.mat = global;
    }
    bone.mat2 = anim::InMesh(anim::LeadOf(bone, &mesh), local);
    bone.tform_mat = bone.mat2;
    bone.tform_mat.Multiply(bone.inv_mat);
    if (!bone.child_list.IsEmpty()) TEntity::UpdateChildren(bone);
}

void SetTranslation(TMatrix& m, float x, float y, float z) {
    m.grid[3][0] = x;
    m.grid[3][1] = y;
    m.grid[3][2] = z;
}

// A bone's local matrix: rotation q, translation p, scale s.
void PoseMatrix(const TQuaternion& q, const float p[3], const float s[3], TMatrix& m) {
    TQuaternion::QuatToMat(q.w, q.x, q.y, q.z, m);
    SetTranslation(m, p[0], p[1], p[2]);
    m.Scale(s[0], s[1], s[2]);
}

// Applies a pose as the algorithm reads, on a bone whose rotation is known.
void ApplyPose(TBone& bone, const TMesh& mesh, const Pose& pose, const TQuaternion& q) {
    const float* p = pose.p;
    PoseMatrix(q, p, pose.s, bone.mat);
    float pitch = 0.0f, yaw = 0.0f, roll = 0.0f;
    TQuaternion::QuatToEuler(q.w, q.x, q.y, q.z, pitch, yaw, roll);
    bone.rx = -pitch, bone.ry = yaw, bone.rz = roll;
    bone.px = p[0], bone.py = p[1], bone.pz = p[2];
    bone.sx = pose.s[0], bone.sy = pose.s[1], bone.sz = pose.s[2];
    FinishPose(bone, mesh);
}

}  // namespace

// The bones of a mesh as one flat pass poses them: each live entry of
// `bones` with its parent, found once. The pass needs every bone whose
// parent is a bone to come after that parent in the array, as the loader
// and copies list them; a mesh whose bones do not is posed bone by bone
// with the whole subtree refreshed after each (the general path below).
struct BonePlan {
    struct Entry {
        TBone* bone = nullptr;            // null: an entry the animation skips
        const TEntity* parent = nullptr;  // the parent when the plan was made
        int parent_index = -1;            // the parent's entry, -1 when it is no listed bone
        int planned_children = 0;         // children that are listed bones
        // Nodes that are neither bones nor the mesh between the bone and its
        // nearest bone ancestor (or the mesh), from the parent up, each with
        // the parent it had: watched so that another entity made at the
        // address of one is not taken for it. Their local matrices enter the
        // bone's mesh-space one (mesh_space.h) as `lead`, which is made again
        // only when a node's own position, angles or scale have changed.
        struct Link {
            std::weak_ptr<const TEntity> node;
            const TEntity* at = nullptr;  // the node, while `node` lives
            const TEntity* parent = nullptr;
            float fields[9] = {};  // px..pz, rx..rz, sx..sz when `lead` was made
        };
        std::vector<Link> chain;
        anim::Lead lead;
        bool lead_made = false;
        // The view of the bone's key record, read again when the bone holds
        // another record or any track anywhere was written since.
        const TAnimationKeys* keys = nullptr;
        KeyView view;
    };
    std::vector<Entry> entries;
    bool flat = false;
    uint64_t key_edits = 0;  // KeyTrackEdits::count when the views were last found current
};

namespace {

bool IsPlannedChild(const BonePlan& plan, int parent, const TEntity* child) {
    for (const auto& e : plan.entries)
        if (e.bone == child && e.parent_index == parent) return true;
    return false;
}

// The entry of a bone listed before entry i, or -1.
int EarlierEntry(const BonePlan& plan, size_t i, const TEntity* bone) {
    for (size_t j = 0; j < i; ++j)
        if (plan.entries[j].bone == bone) return static_cast<int>(j);
    return -1;
}

void MakePlan(const TMesh& mesh, BonePlan& plan) {
    plan.entries.assign(mesh.bones.size(), {});
    plan.flat = true;
    for (size_t i = 0; i < mesh.bones.size(); ++i) {
        TBone* bone = mesh.bones[i].get();
        if (!Live(bone)) continue;
        BonePlan::Entry& e = plan.entries[i];
        e.bone = bone;
        e.parent = bone->parent;
        if (dynamic_cast<const TBone*>(bone->parent)) {
            e.parent_index = EarlierEntry(plan, i, bone->parent);
            // A bone below a bone listed later, or not at all.
            if (e.parent_index < 0) plan.flat = false;
            else ++plan.entries[static_cast<size_t>(e.parent_index)].planned_children;
            continue;
        }
        const TEntity* above = bone->parent;
        for (; above && above != &mesh && !dynamic_cast<const TBone*>(above); above = above->parent)
            e.chain.push_back({above->weak_from_this(), above, above->parent});
        // The bone's mesh-space matrix starts from that of the bone above
        // the chain, which must be posed first.
        if (above && above != &mesh && EarlierEntry(plan, i, above) < 0) plan.flat = false;
    }
}

bool PlanHolds(const TMesh& mesh, const BonePlan& plan) {
    if (plan.entries.size() != mesh.bones.size()) return false;
    for (size_t i = 0; i < plan.entries.size(); ++i) {
        const TBone* bone = mesh.bones[i].get();
        const BonePlan::Entry& e = plan.entries[i];
        if (!Live(bone)) {
            if (e.bone) return false;
            continue;
        }
        if (bone != e.bone || bone->parent != e.parent) return false;
        for (const BonePlan::Entry::Link& link : e.chain) {
            const std::shared_ptr<const TEntity> node = link.node.lock();
            if (!node || node->parent != link.parent) return false;
        }
    }
    return true;
}

// The lead of a bone below nodes that are not bones, as LeadOf gives it:
// kept while those nodes keep their own fields (their matrices are built
// from them). A bone outside its mesh depends on the mesh's and its parent's
// matrices as well: its lead is made every time.
const anim::Lead& CurrentLead(const TMesh& mesh, const TBone& bone, BonePlan::Entry& e) {
    bool same = e.lead_made && e.lead.kind == anim::Above::kChain;
    for (BonePlan::Entry::Link& link : e.chain) {
        const TEntity& n = *link.at;
        const float now[9] = {n.px, n.py, n.pz, n.rx, n.ry, n.rz, n.sx, n.sy, n.sz};
        if (std::memcmp(now, link.fields, sizeof now) == 0) continue;
        std::memcpy(link.fields, now, sizeof now);
        same = false;
    }
    if (!same) e.lead = anim::LeadOf(bone, &mesh), e.lead_made = true;
    return e.lead;
}

// The mesh's plan when the flat pass can pose it, else null.
BonePlan* FlatPlan(TMesh& mesh) {
    if (!mesh.bone_plan) mesh.bone_plan = std::make_shared<BonePlan>();
    BonePlan& plan = *mesh.bone_plan;
    if (!PlanHolds(mesh, plan)) MakePlan(mesh, plan);
    return plan.flat ? &plan : nullptr;
}

// Entities hung below a bone that are not listed bones (an attachment, or
// an empty node above further bones) follow the bone's new matrix at once,
// as the general path's subtree refresh leaves them.
void RefreshUnplannedChildren(const BonePlan& plan, int index, TBone& bone) {
    for (const auto& child : bone.child_list) {
        if (IsPlannedChild(plan, index, child.get())) continue;
        child->mat.Overwrite(bone.mat);
        child->UpdateMat(false);
        if (!child->child_list.IsEmpty()) TEntity::UpdateChildren(*child);
    }
}

// ---- The flat pass --------------------------------------------------------------
//
// The pass gathers every bone's pose first, then finishes them in steps over
// all of them: the slerp weights, the rotation matrices and the angles four
// bones at a time, then the matrices bone by bone in array order, each from
// its parent's. The bones of a step do not wait on each other, so their
// arithmetic overlaps; per-bone values are kept one array per value, so a
// step loads four bones' values at once.

// The steps of the pass are built twice, for the baseline and for
// processors with AVX2 and fused multiply-adds, and the loader picks one at
// start-up. The second fuses products into sums (this file alone allows
// it), so its poses differ from the baseline's by rounding only.
#if defined(__x86_64__) && defined(__GNUC__)
#define VOXTREL_POSE_CLONES __attribute__((target_clones("default", "arch=x86-64-v3")))
#else
#define VOXTREL_POSE_CLONES
#endif

using anim::Float4;
using anim::Int4;

constexpr float kDegrees = 57.29577951308232f;

// The bone's angles (rx = -pitch, ry yaw, roll) of the rotation whose rows
// QuatToMat wrote: TQuaternion::MatToEuler's reading in single precision,
// as the angles are stored (the pose itself is in the matrices), with the
// inline arc tangent. r holds the rows' first three columns, r[3 i + j].
void Angles(const float r[9], float& rx, float& ry, float& rz) {
    const float m00 = r[0], m01 = r[1], m02 = r[2], m11 = r[4];
    const float m20 = r[6], m21 = r[7], m22 = r[8];
    rx = -anim::Atan2(m21, std::sqrt(m20 * m20 + m22 * m22)) * kDegrees;
    if (m20 == 0.0f && m22 == 0.0f) {
        // Straight up or down: the whole turn goes into the roll.
        ry = 0.0f;
        rz = anim::Atan2(-m21 * m02, m00) * kDegrees;
        return;
    }
    ry = anim::Atan2(m20, m22) * kDegrees;
    rz = anim::Atan2(m01, m11) * kDegrees;
}

// Every lane within (-kSnapEpsilon, kSnapEpsilon) set to 0, as QuatToMat
// snaps its matrix.
Float4 Snap(Float4 v) { return anim::Select((v > -kSnapEpsilon) & (v < kSnapEpsilon), anim::Splat(0.0f), v); }

float Snap(float v) { return (v > -kSnapEpsilon && v < kSnapEpsilon) ? 0.0f : v; }

using anim::Float2;
using anim::Int2;
typedef double Double2 __attribute__((vector_size(16)));

// The rotation QuatToMat writes for four quaternions (rows 0..2, columns
// 0..2, r[3 i + j]): the same double arithmetic, two bones at a time, so
// the same floats, and the same snap.
[[gnu::always_inline]] inline void RotationRows(const Float4& qw, const Float4& qx, const Float4& qy, const Float4& qz, Float4 r[9]) {
    Float2 half[2][9];
    const auto rows = [](const Float2& qw2, const Float2& qx2, const Float2& qy2, const Float2& qz2, Float2 out[9]) {
        const Double2 w = __builtin_convertvector(qw2, Double2), x = __builtin_convertvector(qx2, Double2);
        const Double2 y = __builtin_convertvector(qy2, Double2), z = __builtin_convertvector(qz2, Double2);
        const Double2 e[9] = {1.0 - 2.0 * (y * y + z * z), 2.0 * (x * y - w * z), 2.0 * (x * z + w * y),
                              2.0 * (x * y + w * z), 1.0 - 2.0 * (x * x + z * z), 2.0 * (y * z - w * x),
                              2.0 * (x * z - w * y), 2.0 * (y * z + w * x), 1.0 - 2.0 * (x * x + y * y)};
        for (int k = 0; k < 9; ++k) out[k] = __builtin_convertvector(e[k], Float2);
    };
    rows(anim::Low(qw), anim::Low(qx), anim::Low(qy), anim::Low(qz), half[0]);
    rows(anim::High(qw), anim::High(qx), anim::High(qy), anim::High(qz), half[1]);
    for (int k = 0; k < 9; ++k) r[k] = Snap(anim::Join(half[0][k], half[1][k]));
}

// What the pass keeps of each posed bone between its steps, one array per
// value, padded to a whole number of fours. One engine thread: the arrays
// serve every call and stop allocating once grown.
struct FlatPass {
    size_t n = 0;
    std::vector<int> index;  // the bone's entry in the plan
    std::vector<const KeyView*> view;  // its key view, kept in the plan
    std::vector<float> p[3];
    std::vector<float> scale[3];
    // The rotation: a alone, or the slerp from a to b at t where `blend` is
    // set (-1; four-lane masks take it so).
    std::vector<float> a[4], b[4], t;
    std::vector<int> blend;
    std::vector<float> q[4];
    std::vector<float> r[9];  // the rotation's rows, r[3 i + j]
    std::vector<float> angle[3];  // rx, ry, rz
    std::vector<anim::Affine> local;  // the local matrices, column 3 aside

    // The bones the plan poses and their key views. A view is a chain of
    // loads (bone, key record, track, array) per track, so the plan keeps
    // the views it read until the bone's record or some track changes.
    void Look(BonePlan& plan) {
        Reserve(plan.entries.size());
        const bool current = plan.key_edits == KeyTrackEdits::count;
        plan.key_edits = KeyTrackEdits::count;
        n = 0;
        for (size_t i = 0; i < plan.entries.size(); ++i) {
            BonePlan::Entry& entry = plan.entries[i];
            if (!entry.bone) continue;
            const TAnimationKeys* keys = entry.bone->keys.get();
            if (!current || keys != entry.keys) entry.keys = keys, entry.view = KeyView(keys);
            index[n] = static_cast<int>(i);
            view[n++] = &entry.view;
        }
    }

    void Reserve(size_t bones) {
        const size_t room = (bones + 3) / 4 * 4;
        if (index.size() >= room) return;
        index.resize(room);
        view.resize(room);
        for (auto* v : {&p[0], &p[1], &p[2], &scale[0], &scale[1], &scale[2], &a[0], &a[1], &a[2], &a[3], &b[0], &b[1],
                        &b[2], &b[3], &t, &q[0], &q[1], &q[2], &q[3]})
            v->resize(room);
        for (auto& v : r) v.resize(room);
        for (auto& v : angle) v.resize(room);
        blend.resize(room);
        local.resize(room);
    }

    void Set(size_t e, const Pose& pose) {
        for (int k = 0; k < 3; ++k) p[k][e] = pose.p[k], scale[k][e] = pose.s[k];
        const Turn& turn = pose.q;
        a[0][e] = turn.a.w, a[1][e] = turn.a.x, a[2][e] = turn.a.y, a[3][e] = turn.a.z;
        b[0][e] = turn.b.w, b[1][e] = turn.b.x, b[2][e] = turn.b.y, b[3][e] = turn.b.z;
        t[e] = turn.t;
        blend[e] = turn.blend ? -1 : 0;
    }

    // Lanes e..e + 3 of an array (past n: what a longer pass left there).
    template <class T>
    static auto Four(const std::vector<T>& v, size_t e) {
        typedef T Lanes __attribute__((vector_size(16)));
        Lanes x;
        std::memcpy(&x, v.data() + e, sizeof x);
        return x;
    }
    static void Put(std::vector<float>& v, size_t e, const Float4& x) { std::memcpy(v.data() + e, &x, sizeof x); }

    // The rotations, four bones at a time: Slerp lane by lane where a bone
    // blends, its double-precision steps two lanes at a time.
    VOXTREL_POSE_CLONES void Slerps() {
        for (size_t e = 0; e < n; e += 4) {
            Float4 from[4], towards[4];
            for (int k = 0; k < 4; ++k) from[k] = Four(a[k], e), towards[k] = Four(b[k], e);
            const Float4 f = Four(t, e);
            Int4 keep = ~Four(blend, e), flip, arc;
            Float4 c, s;
            SlerpArcs(from, towards, keep, flip, arc, c, s);
            Float4 s0 = 1.0f - f, s1 = f;
            // The arcs whose blend factor lies in 0..1 four at a time; one
            // that extrapolates (keys found round the range) by itself.
            const Int4 inside = arc & (f >= 0.0f) & (f <= 1.0f);
            Float4 w0, w1;
            anim::SlerpWeights4(c, s, f, w0, w1);
            s0 = anim::Select(inside, w0, s0), s1 = anim::Select(inside, w1, s1);
            for (int k = 0; k < 4; ++k) {
                if (!arc[k] || inside[k] || keep[k]) continue;
                float x0 = s0[k], x1 = s1[k];
                anim::SlerpWeights(c[k], s[k], f[k], x0, x1);
                s0[k] = x0, s1[k] = x1;
            }
            for (int k = 0; k < 4; ++k) {
                const Float4 to = anim::Select(flip, -towards[k], towards[k]);
                Put(q[k], e, anim::Select(keep, from[k], s0 * from[k] + s1 * to));
            }
        }
    }

    // Slerp's decisions for four blends: `keep` gains the lanes whose
    // quaternions are nearly equal (the result is a), `flip` the lanes whose
    // b is turned to the shorter arc, `arc` those whose weights come from the
    // arc, of cosine c and sine s, and not from the straight line.
    static void SlerpArcs(const Float4 a[4], const Float4 b[4], Int4& keep, Int4& flip, Int4& arc, Float4& c, Float4& s) {
        typedef long long Long2 __attribute__((vector_size(16)));
        const Long2 magnitude = {LLONG_MAX, LLONG_MAX}, sign = {LLONG_MIN, LLONG_MIN};
        Int2 same[2], turned[2], on_arc[2];
        Float2 cosines[2], sines[2];
        for (int h = 0; h < 2; ++h) {
            const auto wide = [h](const Float4& v) { return __builtin_convertvector(h == 0 ? anim::Low(v) : anim::High(v), Double2); };
            Long2 equal = {-1, -1};
            Double2 cosine = {0.0, 0.0};
            for (int k = 0; k < 4; ++k) {
                const Double2 x = wide(a[k]), y = wide(b[k]);
                equal &= (Double2)((Long2)(x - y) & magnitude) < 0.001;
                cosine = k == 0 ? x * y : cosine + x * y;
            }
            const Long2 flipped = cosine <= 0.0;
            cosine = (Double2)((Long2)cosine ^ (flipped & sign));
            const Long2 curved = cosine < 0.9999;
            // The sine where the arc is used: elsewhere 1 - c^2 may be below 0.
            const Double2 sine2 = (Double2)((Long2)(1.0 - cosine * cosine) & curved);
            same[h] = __builtin_convertvector(equal, Int2);
            turned[h] = __builtin_convertvector(flipped, Int2);
            on_arc[h] = __builtin_convertvector(curved, Int2);
            cosines[h] = __builtin_convertvector(cosine, Float2);
            sines[h] = Float2{static_cast<float>(std::sqrt(sine2[0])), static_cast<float>(std::sqrt(sine2[1]))};
        }
        keep |= anim::Join(same[0], same[1]);
        flip = anim::Join(turned[0], turned[1]);
        arc = anim::Join(on_arc[0], on_arc[1]);
        c = anim::Join(cosines[0], cosines[1]);
        s = anim::Join(sines[0], sines[1]);
    }

    // The rotation rows and the local matrices (the rotation's rows scaled,
    // as TMatrix::Scale does), four bones at a time.
    VOXTREL_POSE_CLONES void Rows() {
        for (size_t e = 0; e < n; e += 4) {
            Float4 rows[9];
            RotationRows(Four(q[0], e), Four(q[1], e), Four(q[2], e), Four(q[3], e), rows);
            for (int k = 0; k < 9; ++k) Put(r[k], e, rows[k]);
            // Most bones have no scale: four of them are passed over with one test.
            const Float4 s[3] = {Four(scale[0], e), Four(scale[1], e), Four(scale[2], e)};
            const Int4 unit = (s[0] == 1.0f) & (s[1] == 1.0f) & (s[2] == 1.0f);
            if (!(unit[0] & unit[1] & unit[2] & unit[3]))
                for (int k = 0; k < 9; ++k) rows[k] *= s[k / 3];
            const Float4 zero = anim::Splat(0.0f), one = anim::Splat(1.0f);
            Float4 bones[4][4];  // [row][bone]
            for (int i = 0; i < 3; ++i) anim::Transpose(rows[3 * i], rows[3 * i + 1], rows[3 * i + 2], zero, bones[i]);
            anim::Transpose(Four(p[0], e), Four(p[1], e), Four(p[2], e), one, bones[3]);
            for (int k = 0; k < 4; ++k)
                for (int i = 0; i < 4; ++i) local[e + k].row[i] = bones[i][k];
        }
    }

    TBone& Bone(const BonePlan& plan, size_t e) const { return *plan.entries[static_cast<size_t>(index[e])].bone; }

    // The angles, four bones at a time; a bone with an argument the arc
    // tangent hands to the library, or turned straight up or down, takes
    // the one-bone reading.
    VOXTREL_POSE_CLONES void AllAngles() {
        for (size_t e = 0; e < n; e += 4) {
            const Float4 m20 = Four(r[6], e), m21 = Four(r[7], e), m22 = Four(r[8], e);
            const Float4 h2 = m20 * m20 + m22 * m22;
            const Float4 h = {std::sqrt(h2[0]), std::sqrt(h2[1]), std::sqrt(h2[2]), std::sqrt(h2[3])};
            Int4 odd0, odd1, odd2;
            Put(angle[0], e, -anim::Atan2x4(m21, h, odd0) * kDegrees);
            Put(angle[1], e, anim::Atan2x4(m20, m22, odd1) * kDegrees);
            Put(angle[2], e, anim::Atan2x4(Four(r[1], e), Four(r[4], e), odd2) * kDegrees);
            const Int4 odd = odd0 | odd1 | odd2 | ((m20 == 0.0f) & (m22 == 0.0f));
            for (size_t k = 0; k < 4 && e + k < n; ++k) {
                if (!odd[k]) continue;
                float rows[9];
                for (int j = 0; j < 9; ++j) rows[j] = r[j][e + k];
                Angles(rows, angle[0][e + k], angle[1][e + k], angle[2][e + k]);
            }
        }
    }

    // The matrices, bone by bone in array order: mat from the parent's
    // (already set), mat2 from the parent bone's (and the nodes between, for
    // a bone below nodes that are not bones), tform_mat from mat2. In
    // column 3 of the local matrix is what QuatToMat leaves there: the
    // column that `mat` holds, snapped.
    VOXTREL_POSE_CLONES void Place(const TMesh& mesh, BonePlan& plan, bool remember) {
        for (size_t e = 0; e < n; ++e) {
            const int i = index[e];
            BonePlan::Entry& entry = plan.entries[static_cast<size_t>(i)];
            TBone& bone = *entry.bone;
            anim::Affine m = local[e];
            const float c0 = Snap(bone.mat.grid[0][3]), c1 = Snap(bone.mat.grid[1][3]), c2 = Snap(bone.mat.grid[2][3]);
            if (c0 != 0.0f || c1 != 0.0f || c2 != 0.0f) {
                m.row[0] = anim::KeepColumn3(m.row[0], anim::Splat(c0));
                m.row[1] = anim::KeepColumn3(m.row[1], anim::Splat(c1));
                m.row[2] = anim::KeepColumn3(m.row[2], anim::Splat(c2));
            }
            bone.px = p[0][e], bone.py = p[1][e], bone.pz = p[2][e];
            bone.rx = angle[0][e], bone.ry = angle[1][e], bone.rz = angle[2][e];
            bone.sx = scale[0][e], bone.sy = scale[1][e], bone.sz = scale[2][e];
            if (remember) {
                bone.kx = p[0][e], bone.ky = p[1][e], bone.kz = p[2][e];
                bone.kqw = q[0][e], bone.kqx = q[1][e], bone.kqy = q[2][e], bone.kqz = q[3][e];
                bone.ksx = scale[0][e], bone.ksy = scale[1][e], bone.ksz = scale[2][e];
            }
            anim::Affine global = m, in_mesh = m;
            if (entry.parent_index >= 0) {
                // The parent is the bone posed at that entry.
                const TBone& up = *plan.entries[static_cast<size_t>(entry.parent_index)].bone;
                anim::Products(anim::Load(up.mat), anim::Load(up.mat2), m, global, in_mesh);
            } else if (bone.parent) {
                global = anim::Product(anim::Load(bone.parent->mat), m);
                // The nodes between come from their own fields; a bone above
                // them was posed at an earlier entry.
                if (!entry.chain.empty()) {
                    const anim::Lead& lead = CurrentLead(mesh, bone, entry);
                    in_mesh = anim::Product(anim::Load(lead.m), m);
                    if (lead.base) in_mesh = anim::Product(anim::Load(lead.base->mat2), in_mesh);
                }
            }
            anim::Store(global, bone.mat);
            anim::Store(in_mesh, bone.mat2);
            anim::Store(anim::Product(in_mesh, anim::Load(bone.inv_mat)), bone.tform_mat);
            if (bone.child_list.Count() != entry.planned_children) RefreshUnplannedChildren(plan, i, bone);
        }
    }

    void KeyedPoses(const BonePlan& plan, float time, int ti, int first, int last);

    void Finish(const TMesh& mesh, BonePlan& plan, bool remember) {
        // Lanes past the last bone: the identity, unblended, unscaled; their
        // results are not read.
        for (size_t e = n; e % 4 != 0; ++e) {
            for (int k = 0; k < 4; ++k) a[k][e] = k == 0 ? 1.0f : 0.0f, b[k][e] = a[k][e];
            for (auto& v : scale) v[e] = 1.0f;
            t[e] = 0.0f, blend[e] = 0;
        }
        Slerps();
        Rows();
        AllAngles();
        Place(mesh, plan, remember);
    }
};

FlatPass& Pass() {
    static FlatPass pass;
    return pass;
}

// The pose of a bone with no key of a kind in the range. n_qw..n_qz are the
// file's quaternion as read; the bind matrix (and so inv_mat) was built from
// its internal form (-w, x, y, -z), the form the rotation keys hold too, so
// that is the form that keeps a keyless bone in its bind pose.
Pose BindPose(const TBone& bone) {
    Pose pose;
    pose.p[0] = bone.n_px, pose.p[1] = bone.n_py, pose.p[2] = bone.n_pz;
    pose.s[0] = bone.n_sx, pose.s[1] = bone.n_sy, pose.s[2] = bone.n_sz;
    pose.q = Turn::Fixed({-bone.n_qw, bone.n_qx, bone.n_qy, -bone.n_qz});
    return pose;
}

// The position (or scale) between the pair's keys of three tracks, at its
// distances from them.
inline void Between(const float* const track[3], const KeyPair& kp, float out[3]) {
    const float span = kp.d1 + kp.d2;
    for (int i = 0; i < 3; ++i) {
        const float v1 = track[i][kp.previous], v2 = track[i][kp.next];
        out[i] = span == 0.0f ? v1 : v1 + (v2 - v1) * kp.d1 / span;
    }
}

// The bone's scale at time t: between its scale keys around t as positions
// go, or its bind scale where the range holds none.
inline void KeyedScale(const TBone& bone, const KeyView& k, float t, int ti, int first, int last, float out[3]) {
    out[0] = bone.n_sx, out[1] = bone.n_sy, out[2] = bone.n_sz;
    if (!k.scaled) return;
    KeyPair kp;
    if (FindKeys(k, HeldRange(k.held_scale, first, last), t, ti, TAnimationKeys::KEY_SCALE, kp)) Between(k.s, kp, out);
}

// The rotation between the pair's keys, at its distances from them.
inline Turn TurnBetween(const KeyView& k, const KeyPair& kp) {
    const TQuaternion q1 = k.Rotation(kp.previous);
    const float span = kp.d1 + kp.d2;
    return span == 0.0f ? Turn::Fixed(q1) : Turn::Blend(q1, k.Rotation(kp.next), kp.d1 / span);
}

// The pose of one bone at time t from its key tracks.
Pose KeyedPose(const TBone& bone, const KeyView& k, float t, int ti, int first, int last) {
    Pose pose = BindPose(bone);
    const SearchRange r = HeldRange(k.held, first, last);
    KeyPair kp;
    if (FindKeys(k, r, t, ti, TAnimationKeys::KEY_POSITION, kp)) Between(k.p, kp, pose.p);
    if (FindKeys(k, r, t, ti, TAnimationKeys::KEY_ROTATION, kp)) pose.q = TurnBetween(k, kp);
    KeyedScale(bone, k, t, ti, first, last, pose.s);
    return pose;
}

// The time clamped to the range, the upper bound first.
float ClampTime(float time, int first, int last) {
    if (std::isnan(time)) return static_cast<float>(first);
    float t = time;
    if (t > static_cast<float>(last)) t = static_cast<float>(last);
    if (t < static_cast<float>(first)) t = static_cast<float>(first);
    return t;
}

// t truncated toward zero. The clamp keeps it near first..last, but the
// float of a frame near the int limits may lie just outside them.
int WholeFrame(float t) {
    const double whole = std::trunc(static_cast<double>(t));
    return static_cast<int>(std::clamp(whole, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// One step of a transition for one bone.
Pose BlendedPose(const TBone& bone, const KeyView& k, float blend, int first, int last) {
    Pose pose = BindPose(bone);
    const SearchRange r = HeldRange(k.held, first, last);
    const int fp = KeyAtOrAfter(k, r, r.lo, TAnimationKeys::KEY_POSITION);
    if (fp >= 0) {
        const float from[3] = {bone.kx, bone.ky, bone.kz};
        for (int c = 0; c < 3; ++c) pose.p[c] = from[c] + (k.p[c][fp] - from[c]) * blend;
    }
    const int fr = KeyAtOrAfter(k, r, r.lo, TAnimationKeys::KEY_ROTATION);
    if (fr >= 0) pose.q = Turn::Blend({bone.kqw, bone.kqx, bone.kqy, bone.kqz}, k.Rotation(fr), blend);
    const SearchRange rs = HeldRange(k.held_scale, first, last);
    const int fs = k.scaled ? KeyAtOrAfter(k, rs, rs.lo, TAnimationKeys::KEY_SCALE) : -1;
    if (fs >= 0) {
        const float from[3] = {bone.ksx, bone.ksy, bone.ksz};
        for (int c = 0; c < 3; ++c) pose.s[c] = from[c] + (k.s[c][fs] - from[c]) * blend;
    }
    return pose;
}

// The bones' poses at time t (clamped to first..last, ti its whole part),
// as KeyedPose gives them. A bone with both kinds of key at ti and ti + 1
// (tracks with a key every frame) reads them straight, with the distances
// every such bone shares; the others search.
void FlatPass::KeyedPoses(const BonePlan& plan, float time, int ti, int first, int last) {
    // ti < last, so ti + 1 cannot overflow where it is used.
    const bool inside = ti >= std::max(first, 0) && ti < last;
    const KeyPair straight = inside ? KeyPair{ti, ti + 1, time - static_cast<float>(ti), static_cast<float>(ti + 1) - time}
                                    : KeyPair{};
    const float span = straight.d1 + straight.d2, share = span == 0.0f ? 0.0f : straight.d1 / span;
    const int both = TAnimationKeys::KEY_POSITION | TAnimationKeys::KEY_ROTATION;
    float* const sx = scale[0].data();
    float* const sy = scale[1].data();
    float* const sz = scale[2].data();
    for (size_t e = 0; e < n; ++e) {
        const KeyView& k = *view[e];
        if (!inside || ti + 1 >= k.held || (k.flags[ti] & both) != both || (k.flags[ti + 1] & both) != both) {
            Set(e, KeyedPose(Bone(plan, e), k, time, ti, first, last));
            continue;
        }
        // PositionBetween and TurnBetween on `straight`, written out: the
        // quotient and the test of the span are the same for every bone, and
        // taken once they save a few per cent of a crowd's step.
        for (int c = 0; c < 3; ++c) {
            const float p1 = k.p[c][ti], p2 = k.p[c][ti + 1];
            p[c][e] = span == 0.0f ? p1 : p1 + (p2 - p1) * straight.d1 / span;
        }
        for (int c = 0; c < 4; ++c) a[c][e] = k.q[c][ti], b[c][e] = k.q[c][ti + 1];
        t[e] = share;
        blend[e] = span == 0.0f ? 0 : -1;
        float s[3];
        KeyedScale(Bone(plan, e), k, time, ti, first, last, s);
        sx[e] = s[0], sy[e] = s[1], sz[e] = s[2];
    }
}

}  // namespace

int TAnimation::AnimateMesh(TEntity& entity, float time, int first, int last) {
    TMesh* mesh = AnimatedMesh(entity);
    if (!mesh) return 0;
    mesh->anim_render = 1;
    const float t = ClampTime(time, first, last);
    const int ti = WholeFrame(t);
    if (BonePlan* plan = FlatPlan(*mesh)) {
        FlatPass& pass = Pass();
        pass.Look(*plan);
        pass.KeyedPoses(*plan, t, ti, first, last);
        pass.Finish(*mesh, *plan, true);
        return VertexDeform(*mesh);
    }
    for (const auto& bone : mesh->bones) {
        if (!Live(bone.get())) continue;
        const Pose pose = KeyedPose(*bone, KeyView(bone->keys.get()), t, ti, first, last);
        bone->kx = pose.p[0], bone->ky = pose.p[1], bone->kz = pose.p[2];
        const TQuaternion q = pose.q.Result();
        bone->kqw = q.w, bone->kqx = q.x, bone->kqy = q.y, bone->kqz = q.z;
        bone->ksx = pose.s[0], bone->ksy = pose.s[1], bone->ksz = pose.s[2];
        ApplyPose(*bone, *mesh, pose, q);
    }
    return VertexDeform(*mesh);
}

int TAnimation::AnimateMesh2(TEntity& entity, float blend, int first, int last) {
    TMesh* mesh = AnimatedMesh(entity);
    if (!mesh) return 0;
    mesh->anim_render = 1;
    if (BonePlan* plan = FlatPlan(*mesh)) {
        FlatPass& pass = Pass();
        pass.Look(*plan);
        for (size_t e = 0; e < pass.n; ++e) pass.Set(e, BlendedPose(pass.Bone(*plan, e), *pass.view[e], blend, first, last));
        pass.Finish(*mesh, *plan, false);
        return VertexDeform(*mesh);
    }
    for (const auto& bone : mesh->bones) {
        if (!Live(bone.get())) continue;
        const Pose pose = BlendedPose(*bone, KeyView(bone->keys.get()), blend, first, last);
        ApplyPose(*bone, *mesh, pose, pose.q.Result());
    }
    return VertexDeform(*mesh);
}

void TAnimation::Prefetch(TEntity& entity) {
    TMesh* mesh = AnimatedMesh(entity);
    if (!mesh) return;
    // Every 64-byte line of from..to.
    const auto lines = [](const void* from, const void* to) {
        const auto first = reinterpret_cast<uintptr_t>(from) & ~uintptr_t{63}, end = reinterpret_cast<uintptr_t>(to);
        for (uintptr_t at = first; at < end; at += 64) __builtin_prefetch(reinterpret_cast<const void*>(at), 1, 3);
    };
    for (const auto& bone : mesh->bones) {
        if (!bone) continue;
        // What a pose reads and writes: the links, mat and the local fields
        // at the front; the bind pose, the bone's own matrices and remembered
        // pose at the end.
        lines(bone.get(), &bone->qz + 1);
        lines(&bone->n_px, &bone->ksz + 1);
    }
}

int TAnimation::UpdateBones(TEntity& entity) {
    TMesh* mesh = AnimatedMesh(entity);
    if (!mesh) return 0;
    mesh->anim_render = 1;
    for (const auto& bone : mesh->bones) {
        if (!Live(bone.get())) continue;
        // The same rotation UpdateMat and a key pose build from these angles,
        // so reading a pose back and rebuilding it leaves the bone in place.
        bone->mat.LoadIdentity();
        bone->mat.Rotate(bone->rx, bone->ry, bone->rz);
        SetTranslation(bone->mat, bone->px, bone->py, bone->pz);
        bone->mat.Scale(bone->sx, bone->sy, bone->sz);
        FinishPose(*bone, *mesh);
    }
    return VertexDeform(*mesh);
}

void TAnimation::SetBindPose(TBone& bone, const TMesh* mesh) {
    // The bind pose in the form the keys take (see BindPose).
    const float p[3] = {bone.n_px, bone.n_py, bone.n_pz}, s[3] = {bone.n_sx, bone.n_sy, bone.n_sz};
    TMatrix local;
    PoseMatrix({-bone.n_qw, bone.n_qx, bone.n_qy, -bone.n_qz}, p, s, local);
    bone.mat = local;
    if (bone.parent) {
        bone.mat = bone.parent->mat;
        bone.mat.Multiply(local);
    }
    const anim::Lead lead = anim::LeadOf(bone, mesh);
    bone.mat2 = anim::InMesh(lead, local);
    // A rigid chain's inverse is the exact transpose; a scale, or a bind
    // quaternion not of length 1, needs the general one. A bind pose that
    // cannot be inverted (a scale of 0) keeps what the rigid inverse gives.
    if (anim::RigidChain(bone, mesh) || !anim::AffineInverse(bone.mat2, bone.inv_mat))
        bone.inv_mat = bone.mat2.Inverse();
    bone.tform_mat.LoadIdentity();
}

}  // namespace voxtrel
