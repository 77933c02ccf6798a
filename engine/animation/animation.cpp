#include "engine/animation/animation.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/animation/affine.h"
#include "engine/animation/bone.h"
#include "engine/math/quaternion.h"
#include "engine/mesh/mesh.h"

namespace voxtrel {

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

// The arrays a pose reads (scale keys are never read), as plain pointers,
// with the frames that all of them hold: frames past those have no key.
struct KeyView {
    const int* flags = nullptr;
    const float* p[3] = {nullptr, nullptr, nullptr};
    const float* q[4] = {nullptr, nullptr, nullptr, nullptr};
    int held = 0;

    explicit KeyView(const TAnimationKeys& k) {
        const std::vector<int>& f = k.flags.Values();
        flags = f.data();
        size_t n = f.size();
        const std::vector<float>* position[3] = {&k.px.Values(), &k.py.Values(), &k.pz.Values()};
        const std::vector<float>* rotation[4] = {&k.qw.Values(), &k.qx.Values(), &k.qy.Values(), &k.qz.Values()};
        for (int i = 0; i < 3; ++i) p[i] = position[i]->data(), n = std::min(n, position[i]->size());
        for (int i = 0; i < 4; ++i) q[i] = rotation[i]->data(), n = std::min(n, rotation[i]->size());
        held = static_cast<int>(std::min<size_t>(n, INT_MAX));
    }
    bool Has(int frame, int bit) const { return (flags[frame] & bit) != 0; }
    TQuaternion Rotation(int f) const { return {q[0][f], q[1][f], q[2][f], q[3][f]}; }
};

// Frames first..last that the key arrays hold: frames outside them have no
// key, so searching only these finds what a search of the whole range would.
struct SearchRange {
    int lo = 0;
    int hi = -1;  // empty when hi < lo
};

SearchRange HeldRange(const KeyView& keys, int first, int last) {
    return {std::max(first, 0), std::min(last, keys.held - 1)};
}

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
bool FindKeys(const KeyView& keys, const SearchRange& r, float t, int ti, int bit, KeyPair& out) {
    int previous = KeyAtOrBefore(keys, r, ti, bit);
    if (previous < 0) previous = KeyAtOrBefore(keys, r, r.hi, bit);
    if (previous < 0) return false;
    int next = ti < r.hi ? KeyAtOrAfter(keys, r, ti + 1, bit) : -1;
    if (next < 0) next = KeyAtOrAfter(keys, r, r.lo, bit);
    out = {previous, next, t - static_cast<float>(previous), static_cast<float>(next) - t};
    return true;
}

struct Pose {
    float p[3] = {0.0f, 0.0f, 0.0f};
    TQuaternion q;
};

// Steps 3 to 7 of a pose, once `mat` holds the bone's local matrix.
void FinishPose(TBone& bone) {
    bone.mat2 = bone.mat;
    if (bone.parent) {
        TMatrix global = bone.parent->mat;
        global.Multiply(bone.mat);
        bone.mat = global;
    }
    if (const auto* parent_bone = dynamic_cast<const TBone*>(bone.parent)) {
        TMatrix in_mesh = parent_bone->mat2;
        in_mesh.Multiply(bone.mat2);
        bone.mat2 = in_mesh;
    }
    bone.tform_mat = bone.mat2;
    bone.tform_mat.Multiply(bone.inv_mat);
    if (!bone.child_list.IsEmpty()) TEntity::UpdateChildren(bone);
}

void SetTranslation(TMatrix& m, float x, float y, float z) {
    m.grid[3][0] = x;
    m.grid[3][1] = y;
    m.grid[3][2] = z;
}

void ApplyPose(TBone& bone, const Pose& pose) {
    const TQuaternion& q = pose.q;
    TQuaternion::QuatToMat(q.w, q.x, q.y, q.z, bone.mat);
    SetTranslation(bone.mat, pose.p[0], pose.p[1], pose.p[2]);
    float pitch = 0.0f, yaw = 0.0f, roll = 0.0f;
    TQuaternion::QuatToEuler(q.w, q.x, q.y, q.z, pitch, yaw, roll);
    bone.rx = -pitch, bone.ry = yaw, bone.rz = roll;
    bone.px = pose.p[0], bone.py = pose.p[1], bone.pz = pose.p[2];
    FinishPose(bone);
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
        // A parent that is neither the mesh nor a listed bone, watched so
        // that another entity made at its address is not taken for it.
        std::weak_ptr<TEntity> other_parent;
    };
    std::vector<Entry> entries;
    bool flat = false;
};

namespace {

bool IsPlannedChild(const BonePlan& plan, int parent, const TEntity* child) {
    for (const auto& e : plan.entries)
        if (e.bone == child && e.parent_index == parent) return true;
    return false;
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
            for (size_t j = 0; j < i && e.parent_index < 0; ++j)
                if (plan.entries[j].bone == bone->parent) e.parent_index = static_cast<int>(j);
            // A bone below a bone listed later, or not at all.
            if (e.parent_index < 0) plan.flat = false;
            else ++plan.entries[static_cast<size_t>(e.parent_index)].planned_children;
        } else if (bone->parent && bone->parent != &mesh) {
            e.other_parent = bone->parent->weak_from_this();
        }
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
        if (e.parent_index < 0 && e.parent && e.parent != &mesh && e.other_parent.expired()) return false;
    }
    return true;
}

// The mesh's plan when the flat pass can pose it, else null.
const BonePlan* FlatPlan(TMesh& mesh) {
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

// The bone's angles (rx = -pitch, ry yaw, roll) of the rotation QuatToMat
// wrote into m: TQuaternion::MatToEuler's reading in single precision, as
// the angles are stored (the pose itself is in the matrices), at a third of
// the cost of the double-precision arc tangents.
void SetAngles(TBone& bone, const TMatrix& m) {
    constexpr float kDegrees = 57.29577951308232f;
    const float m00 = m.grid[0][0], m01 = m.grid[0][1], m02 = m.grid[0][2], m11 = m.grid[1][1];
    const float m20 = m.grid[2][0], m21 = m.grid[2][1], m22 = m.grid[2][2];
    bone.rx = -std::atan2(m21, std::sqrt(m20 * m20 + m22 * m22)) * kDegrees;
    if (m20 == 0.0f && m22 == 0.0f) {
        // Straight up or down: the whole turn goes into the roll.
        bone.ry = 0.0f;
        bone.rz = std::atan2(-m21 * m02, m00) * kDegrees;
        return;
    }
    bone.ry = std::atan2(m20, m22) * kDegrees;
    bone.rz = std::atan2(m01, m11) * kDegrees;
}

// Applies a pose to entry `index` of the flat pass: the same matrices as
// ApplyPose, from the parent's that this pass has already set.
void ApplyPlannedPose(const BonePlan& plan, int index, const Pose& pose) {
    const BonePlan::Entry& e = plan.entries[static_cast<size_t>(index)];
    TBone& bone = *e.bone;
    const TQuaternion& q = pose.q;
    TQuaternion::QuatToMat(q.w, q.x, q.y, q.z, bone.mat);
    SetTranslation(bone.mat, pose.p[0], pose.p[1], pose.p[2]);
    SetAngles(bone, bone.mat);
    bone.px = pose.p[0], bone.py = pose.p[1], bone.pz = pose.p[2];

    const anim::Affine local = anim::Load(bone.mat);
    anim::Affine in_mesh = local;
    if (e.parent_index >= 0) in_mesh = anim::Product(anim::Load(plan.entries[static_cast<size_t>(e.parent_index)].bone->mat2), local);
    if (bone.parent) anim::Store(anim::Product(anim::Load(bone.parent->mat), local), bone.mat);
    anim::Store(in_mesh, bone.mat2);
    anim::Store(anim::Product(in_mesh, anim::Load(bone.inv_mat)), bone.tform_mat);
    if (bone.child_list.Count() != e.planned_children) RefreshUnplannedChildren(plan, index, bone);
}

// The pose of a bone with no key of a kind in the range. n_qw..n_qz are the
// file's quaternion as read; the bind matrix (and so inv_mat) was built from
// its internal form (-w, x, y, -z), the form the rotation keys hold too, so
// that is the form that keeps a keyless bone in its bind pose.
Pose BindPose(const TBone& bone) {
    Pose pose;
    pose.p[0] = bone.n_px, pose.p[1] = bone.n_py, pose.p[2] = bone.n_pz;
    pose.q = {-bone.n_qw, bone.n_qx, bone.n_qy, -bone.n_qz};
    return pose;
}

// TQuaternion::Slerp, its arc in single precision: the same decisions (the
// nearly-equal test and the choice of the shorter arc in double, as there)
// with the sines and the arc tangent in float.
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
    if (c < 0.9999) {
        const float cf = static_cast<float>(c);
        const float omega = std::atan2(std::sqrt(1.0f - cf * cf), cf);
        const float sin_omega = std::sin(omega);
        s0 = std::sin((1.0f - t) * omega) / sin_omega;
        s1 = std::sin(t * omega) / sin_omega;
    }
    return {s0 * a.w + s1 * to.w, s0 * a.x + s1 * to.x, s0 * a.y + s1 * to.y, s0 * a.z + s1 * to.z};
}

// The pose of one bone at time t from its key tracks.
Pose KeyedPose(const TBone& bone, float t, int ti, int first, int last) {
    Pose pose = BindPose(bone);
    if (!bone.keys) return pose;
    const KeyView k(*bone.keys);
    const SearchRange r = HeldRange(k, first, last);
    KeyPair kp;
    if (FindKeys(k, r, t, ti, TAnimationKeys::KEY_POSITION, kp)) {
        const float span = kp.d1 + kp.d2;
        for (int i = 0; i < 3; ++i) {
            const float p1 = k.p[i][kp.previous], p2 = k.p[i][kp.next];
            pose.p[i] = span == 0.0f ? p1 : p1 + (p2 - p1) * kp.d1 / span;
        }
    }
    if (FindKeys(k, r, t, ti, TAnimationKeys::KEY_ROTATION, kp)) {
        const TQuaternion q1 = k.Rotation(kp.previous);
        const float span = kp.d1 + kp.d2;
        pose.q = span == 0.0f ? q1 : Slerp(q1, k.Rotation(kp.next), kp.d1 / span);
    }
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
Pose BlendedPose(const TBone& bone, float blend, int first, int last) {
    Pose pose = BindPose(bone);
    if (!bone.keys) return pose;
    const KeyView k(*bone.keys);
    const SearchRange r = HeldRange(k, first, last);
    const int fp = KeyAtOrAfter(k, r, r.lo, TAnimationKeys::KEY_POSITION);
    if (fp >= 0) {
        const float from[3] = {bone.kx, bone.ky, bone.kz};
        for (int c = 0; c < 3; ++c) pose.p[c] = from[c] + (k.p[c][fp] - from[c]) * blend;
    }
    const int fr = KeyAtOrAfter(k, r, r.lo, TAnimationKeys::KEY_ROTATION);
    if (fr >= 0) pose.q = Slerp({bone.kqw, bone.kqx, bone.kqy, bone.kqz}, k.Rotation(fr), blend);
    return pose;
}

}  // namespace

int TAnimation::AnimateMesh(TEntity& entity, float time, int first, int last) {
    TMesh* mesh = AnimatedMesh(entity);
    if (!mesh) return 0;
    mesh->anim_render = 1;
    const float t = ClampTime(time, first, last);
    const int ti = WholeFrame(t);
    const BonePlan* plan = FlatPlan(*mesh);
    for (size_t i = 0; i < mesh->bones.size(); ++i) {
        TBone* bone = mesh->bones[i].get();
        if (!Live(bone)) continue;
        const Pose pose = KeyedPose(*bone, t, ti, first, last);
        bone->kx = pose.p[0], bone->ky = pose.p[1], bone->kz = pose.p[2];
        bone->kqw = pose.q.w, bone->kqx = pose.q.x, bone->kqy = pose.q.y, bone->kqz = pose.q.z;
        if (plan) ApplyPlannedPose(*plan, static_cast<int>(i), pose);
        else ApplyPose(*bone, pose);
    }
    return VertexDeform(*mesh);
}

int TAnimation::AnimateMesh2(TEntity& entity, float blend, int first, int last) {
    TMesh* mesh = AnimatedMesh(entity);
    if (!mesh) return 0;
    mesh->anim_render = 1;
    const BonePlan* plan = FlatPlan(*mesh);
    for (size_t i = 0; i < mesh->bones.size(); ++i) {
        TBone* bone = mesh->bones[i].get();
        if (!Live(bone)) continue;
        const Pose pose = BlendedPose(*bone, blend, first, last);
        if (plan) ApplyPlannedPose(*plan, static_cast<int>(i), pose);
        else ApplyPose(*bone, pose);
    }
    return VertexDeform(*mesh);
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
        FinishPose(*bone);
    }
    return VertexDeform(*mesh);
}

}  // namespace voxtrel
