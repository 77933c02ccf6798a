#pragma once
// The plainest posing and skinning, step by step as the algorithm reads: a
// reference the engine's animation must agree with, and the baseline of the
// skinning benchmark. It reads a mesh's bones, key tracks, weights and bind
// positions and keeps every result to itself (its own bone matrices, angles
// and deformed positions), so it can run beside the engine on the same mesh.
//
// A bone's local matrix is translation x rotation x scale. Its mesh-space
// matrix runs through every entity between the mesh and the bone: bone
// ancestors by their reference matrices, other nodes by their own position,
// angles and scale. A bone's parent and the nodes above it are looked up
// once, when the reference is made: bones must be listed after the bones
// above them (as the loader and copies list them), and lie below the mesh.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/animation/bone.h"
#include "engine/math/matrix.h"
#include "engine/math/quaternion.h"
#include "engine/mesh/mesh.h"

namespace voxtrel::test {

class PoseReference {
public:
    struct Bone {
        const TBone* entity = nullptr;  // null for an entry the animation skips
        int parent = -1;                // index of the parent bone, -1 when the parent is no listed bone
        int base = -1;                  // index of the nearest bone above the bone, -1 for none
        std::vector<const TEntity*> nodes;  // the other entities between it and the base or mesh, parent first
        float p[3] = {0, 0, 0};
        float s[3] = {1, 1, 1};
        TQuaternion q;
        float k[3] = {0, 0, 0};  // the pose of the last Animate
        float ks[3] = {1, 1, 1};
        TQuaternion kq;
        float pitch = 0, yaw = 0, roll = 0;
        TMatrix mat, mat2, tform;
    };

    explicit PoseReference(const TMesh& mesh) : mesh_(mesh) {
        for (const auto& b : mesh.bones) {
            Bone r;
            if (b && !b->IsFreed()) r.entity = b.get();
            if (r.entity) {
                r.parent = Index(b->parent);
                const TEntity* above = b->parent;
                for (; above && above != &mesh && !dynamic_cast<const TBone*>(above); above = above->parent)
                    r.nodes.push_back(above);
                r.base = Index(above);
                r.k[0] = b->kx, r.k[1] = b->ky, r.k[2] = b->kz;
                r.ks[0] = b->ksx, r.ks[1] = b->ksy, r.ks[2] = b->ksz;
                r.kq = {b->kqw, b->kqx, b->kqy, b->kqz};
            }
            bones.push_back(r);
        }
    }

    // AnimateMesh: every bone from its keys at `time`, then the vertices.
    void Animate(float time, int first, int last) {
        float t = std::isnan(time) ? static_cast<float>(first) : time;
        if (t > static_cast<float>(last)) t = static_cast<float>(last);
        if (t < static_cast<float>(first)) t = static_cast<float>(first);
        const int ti = static_cast<int>(std::trunc(t));
        for (Bone& b : bones) {
            if (!b.entity) continue;
            Bind(b);
            if (const TAnimationKeys* keys = b.entity->keys.get()) {
                const int lo = std::max(first, 0), hi = std::min(last, keys->HeldFrames() - 1);
                int prev = 0, next = 0;
                if (Search(*keys, lo, hi, ti, TAnimationKeys::KEY_POSITION, prev, next)) {
                    const float d1 = t - static_cast<float>(prev), d2 = static_cast<float>(next) - t;
                    const float a[3] = {keys->px[prev], keys->py[prev], keys->pz[prev]};
                    const float c[3] = {keys->px[next], keys->py[next], keys->pz[next]};
                    for (int i = 0; i < 3; ++i) b.p[i] = d1 + d2 == 0 ? a[i] : a[i] + (c[i] - a[i]) * d1 / (d1 + d2);
                }
                if (Search(*keys, lo, hi, ti, TAnimationKeys::KEY_ROTATION, prev, next)) {
                    const float d1 = t - static_cast<float>(prev), d2 = static_cast<float>(next) - t;
                    b.q = d1 + d2 == 0 ? Rotation(*keys, prev) : Slerp(Rotation(*keys, prev), Rotation(*keys, next), d1 / (d1 + d2));
                }
                if (Search(*keys, lo, hi, ti, TAnimationKeys::KEY_SCALE, prev, next)) {
                    const float d1 = t - static_cast<float>(prev), d2 = static_cast<float>(next) - t;
                    const float a[3] = {keys->sx[prev], keys->sy[prev], keys->sz[prev]};
                    const float c[3] = {keys->sx[next], keys->sy[next], keys->sz[next]};
                    for (int i = 0; i < 3; ++i) b.s[i] = d1 + d2 == 0 ? a[i] : a[i] + (c[i] - a[i]) * d1 / (d1 + d2);
                }
            }
            for (int i = 0; i < 3; ++i) b.k[i] = b.p[i], b.ks[i] = b.s[i];
            b.kq = b.q;
            Pose(b);
        }
        Deform();
    }

    // AnimateMesh2: every bone from the last Animate's pose towards the
    // first keys of the range.
    void Blend(float blend, int first, int last) {
        for (Bone& b : bones) {
            if (!b.entity) continue;
            Bind(b);
            if (const TAnimationKeys* keys = b.entity->keys.get()) {
                const int lo = std::max(first, 0), hi = std::min(last, keys->HeldFrames() - 1);
                for (int f = lo; f <= hi; ++f) {
                    if (!(keys->flags[f] & TAnimationKeys::KEY_POSITION)) continue;
                    const float to[3] = {keys->px[f], keys->py[f], keys->pz[f]};
                    for (int i = 0; i < 3; ++i) b.p[i] = b.k[i] + (to[i] - b.k[i]) * blend;
                    break;
                }
                for (int f = lo; f <= hi; ++f) {
                    if (!(keys->flags[f] & TAnimationKeys::KEY_ROTATION)) continue;
                    b.q = Slerp(b.kq, Rotation(*keys, f), blend);
                    break;
                }
                for (int f = lo; f <= hi; ++f) {
                    if (!(keys->flags[f] & TAnimationKeys::KEY_SCALE)) continue;
                    const float to[3] = {keys->sx[f], keys->sy[f], keys->sz[f]};
                    for (int i = 0; i < 3; ++i) b.s[i] = b.ks[i] + (to[i] - b.ks[i]) * blend;
                    break;
                }
            }
            Pose(b);
        }
        Deform();
    }

    // Deformed positions, one array per deformed surface (internal frame).
    std::vector<std::vector<float>> positions;
    std::vector<Bone> bones;

private:
    void Bind(Bone& b) const {
        const TBone& e = *b.entity;
        b.p[0] = e.n_px, b.p[1] = e.n_py, b.p[2] = e.n_pz;
        b.s[0] = e.n_sx, b.s[1] = e.n_sy, b.s[2] = e.n_sz;
        b.q = {-e.n_qw, e.n_qx, e.n_qy, -e.n_qz};
    }

    // The entry of a listed bone, or -1.
    int Index(const TEntity* e) const {
        for (size_t j = 0; e && j < bones.size(); ++j)
            if (bones[j].entity == e) return static_cast<int>(j);
        return -1;
    }

    static bool Search(const TAnimationKeys& keys, int lo, int hi, int ti, int bit, int& prev, int& next) {
        prev = -1;
        for (int f = std::min(ti, hi); f >= lo && prev < 0; --f)
            if (keys.flags[f] & bit) prev = f;
        for (int f = hi; f >= lo && prev < 0; --f)
            if (keys.flags[f] & bit) prev = f;
        if (prev < 0) return false;
        next = -1;
        for (int f = std::max(ti + 1, lo); f <= hi && next < 0; ++f)
            if (keys.flags[f] & bit) next = f;
        for (int f = lo; f <= hi && next < 0; ++f)
            if (keys.flags[f] & bit) next = f;
        return true;
    }

    static TQuaternion Rotation(const TAnimationKeys& keys, int f) { return {keys.qw[f], keys.qx[f], keys.qy[f], keys.qz[f]}; }

    static TQuaternion Slerp(const TQuaternion& a, const TQuaternion& b, float t) {
        TQuaternion r;
        TQuaternion::Slerp(a.w, a.x, a.y, a.z, b.w, b.x, b.y, b.z, r.w, r.x, r.y, r.z, t);
        return r;
    }

    // The bone's local matrix from (p, q, s), its global and mesh-space
    // matrices through its parent, and its skinning matrix.
    void Pose(Bone& b) const {
        TMatrix local;
        TQuaternion::QuatToMat(b.q.w, b.q.x, b.q.y, b.q.z, local);
        local.grid[3][0] = b.p[0], local.grid[3][1] = b.p[1], local.grid[3][2] = b.p[2];
        local.Scale(b.s[0], b.s[1], b.s[2]);
        TQuaternion::QuatToEuler(b.q.w, b.q.x, b.q.y, b.q.z, b.pitch, b.yaw, b.roll);
        const TEntity* parent = b.entity->parent;
        b.mat = local;
        if (b.parent >= 0) {
            b.mat = bones[static_cast<size_t>(b.parent)].mat;
            b.mat.Multiply(local);
        } else if (parent) {
            b.mat = parent->mat;
            b.mat.Multiply(local);
        }
        // Mesh space: the base bone's, then each node's own local matrix
        // (translation, rotation, scale from its fields), then the bone's.
        TMatrix below = local;
        for (const TEntity* node : b.nodes) {
            TMatrix own;
            own.LoadIdentity();
            own.Translate(node->px, node->py, node->pz);
            own.Rotate(node->rx, node->ry, node->rz);
            own.Scale(node->sx, node->sy, node->sz);
            own.Multiply(below);
            below = own;
        }
        b.mat2 = below;
        if (b.base >= 0) {
            b.mat2 = bones[static_cast<size_t>(b.base)].mat2;
            b.mat2.Multiply(below);
        }
        b.tform = b.mat2;
        b.tform.Multiply(b.entity->inv_mat);
    }

    void Deform() {
        positions.resize(static_cast<size_t>(mesh_.anim_surf_list.Count()));
        auto s = mesh_.surf_list->begin();
        auto out_surface = positions.begin();
        for (auto d = mesh_.anim_surf_list.begin(); d != mesh_.anim_surf_list.end() && s != mesh_.surf_list->end(); ++d, ++s) {
            const TSurface& bind = **s;
            const TSurface& deformed = **d;
            // Vertices without a usable bone keep the place they had.
            std::vector<float>& out = *out_surface++;
            out.assign(deformed.vert_coords.begin(), deformed.vert_coords.end());
            const int n = std::min(deformed.no_verts, bind.no_verts);
            const std::vector<int>* number[4] = {deformed.vert_bone1_no.get(), deformed.vert_bone2_no.get(),
                                                 deformed.vert_bone3_no.get(), deformed.vert_bone4_no.get()};
            const std::vector<float>* weight[4] = {deformed.vert_weight1.get(), deformed.vert_weight2.get(),
                                                   deformed.vert_weight3.get(), deformed.vert_weight4.get()};
            for (int v = 0; v < n; ++v) {
                if ((*number[0])[v] == 0) continue;
                const float x = bind.vert_coords[v * 3], y = bind.vert_coords[v * 3 + 1], z = bind.vert_coords[v * 3 + 2];
                float sum[3] = {0, 0, 0};
                bool used = false;
                for (int k = 0; k < 4 && (*number[k])[v] != 0; ++k) {
                    const int bone = (*number[k])[v] - 1;
                    if (bone < 0 || bone >= static_cast<int>(bones.size()) || !bones[bone].entity) continue;
                    const auto& m = bones[bone].tform.grid;
                    const float w = (*weight[k])[v];
                    for (int a = 0; a < 3; ++a) sum[a] += w * (x * m[0][a] + y * m[1][a] + z * m[2][a] + m[3][a]);
                    used = true;
                }
                if (used) out[v * 3] = sum[0], out[v * 3 + 1] = sum[1], out[v * 3 + 2] = sum[2];
            }
        }
    }

    const TMesh& mesh_;
};

}  // namespace voxtrel::test
