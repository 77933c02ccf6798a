#include "engine/animation/animation.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/animation/bone.h"
#include "engine/math/quaternion.h"
#include "engine/mesh/mesh.h"

namespace voxtrel {

namespace {

// The mesh an operation may pose, or null.
TMesh* AnimatedMesh(TEntity& entity) {
    auto* mesh = dynamic_cast<TMesh*>(&entity);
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

SearchRange HeldRange(const TAnimationKeys& keys, int first, int last) {
    return {std::max(first, 0), std::min(last, keys.HeldFrames() - 1)};
}

bool HasKey(const TAnimationKeys& keys, int frame, int bit) {
    return (keys.flags[static_cast<size_t>(frame)] & bit) != 0;
}

// Highest frame from `from` down to r.lo with the key, or -1.
int KeyAtOrBefore(const TAnimationKeys& keys, const SearchRange& r, int from, int bit) {
    for (int f = std::min(from, r.hi); f >= r.lo; --f)
        if (HasKey(keys, f, bit)) return f;
    return -1;
}

// Lowest frame from `from` up to r.hi with the key, or -1.
int KeyAtOrAfter(const TAnimationKeys& keys, const SearchRange& r, int from, int bit) {
    for (int f = std::max(from, r.lo); f <= r.hi; ++f)
        if (HasKey(keys, f, bit)) return f;
    return -1;
}

// The key search around time t (already clamped, ti its whole part); false
// when the range holds no key of this kind.
bool FindKeys(const TAnimationKeys& keys, const SearchRange& r, float t, int ti, int bit, KeyPair& out) {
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

TQuaternion RotationKey(const TAnimationKeys& k, int f) {
    const auto i = static_cast<size_t>(f);
    return {k.qw[i], k.qx[i], k.qy[i], k.qz[i]};
}

TQuaternion Slerp(const TQuaternion& a, const TQuaternion& b, float t) {
    TQuaternion r;
    TQuaternion::Slerp(a.w, a.x, a.y, a.z, b.w, b.x, b.y, b.z, r.w, r.x, r.y, r.z, t);
    return r;
}

// The pose of one bone at time t from its key tracks.
Pose KeyedPose(const TBone& bone, float t, int ti, int first, int last) {
    Pose pose = BindPose(bone);
    if (!bone.keys) return pose;
    const TAnimationKeys& k = *bone.keys;
    const SearchRange r = HeldRange(k, first, last);
    KeyPair kp;
    if (FindKeys(k, r, t, ti, TAnimationKeys::KEY_POSITION, kp)) {
        const auto a = static_cast<size_t>(kp.previous), b = static_cast<size_t>(kp.next);
        const float p1[3] = {k.px[a], k.py[a], k.pz[a]};
        const float p2[3] = {k.px[b], k.py[b], k.pz[b]};
        const float span = kp.d1 + kp.d2;
        for (int i = 0; i < 3; ++i) pose.p[i] = span == 0.0f ? p1[i] : p1[i] + (p2[i] - p1[i]) * kp.d1 / span;
    }
    if (FindKeys(k, r, t, ti, TAnimationKeys::KEY_ROTATION, kp)) {
        const TQuaternion q1 = RotationKey(k, kp.previous);
        const float span = kp.d1 + kp.d2;
        pose.q = span == 0.0f ? q1 : Slerp(q1, RotationKey(k, kp.next), kp.d1 / span);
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
    const TAnimationKeys& k = *bone.keys;
    const SearchRange r = HeldRange(k, first, last);
    const int fp = KeyAtOrAfter(k, r, r.lo, TAnimationKeys::KEY_POSITION);
    if (fp >= 0) {
        const auto i = static_cast<size_t>(fp);
        const float from[3] = {bone.kx, bone.ky, bone.kz};
        const float to[3] = {k.px[i], k.py[i], k.pz[i]};
        for (int c = 0; c < 3; ++c) pose.p[c] = from[c] + (to[c] - from[c]) * blend;
    }
    const int fr = KeyAtOrAfter(k, r, r.lo, TAnimationKeys::KEY_ROTATION);
    if (fr >= 0) pose.q = Slerp({bone.kqw, bone.kqx, bone.kqy, bone.kqz}, RotationKey(k, fr), blend);
    return pose;
}

}  // namespace

int TAnimation::AnimateMesh(TEntity& entity, float time, int first, int last) {
    TMesh* mesh = AnimatedMesh(entity);
    if (!mesh) return 0;
    mesh->anim_render = 1;
    const float t = ClampTime(time, first, last);
    const int ti = WholeFrame(t);
    for (const auto& bone : mesh->bones) {
        if (!Live(bone.get())) continue;
        const Pose pose = KeyedPose(*bone, t, ti, first, last);
        bone->kx = pose.p[0], bone->ky = pose.p[1], bone->kz = pose.p[2];
        bone->kqw = pose.q.w, bone->kqx = pose.q.x, bone->kqy = pose.q.y, bone->kqz = pose.q.z;
        ApplyPose(*bone, pose);
    }
    return VertexDeform(*mesh);
}

int TAnimation::AnimateMesh2(TEntity& entity, float blend, int first, int last) {
    TMesh* mesh = AnimatedMesh(entity);
    if (!mesh) return 0;
    mesh->anim_render = 1;
    for (const auto& bone : mesh->bones) {
        if (Live(bone.get())) ApplyPose(*bone, BlendedPose(*bone, blend, first, last));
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
