#pragma once
// The plainest posing and skinning, step by step as the algorithm reads: a
// reference the engine's animation must agree with, and the baseline of the
// skinning benchmark. It reads a mesh's bones, key tracks, weights and bind
// positions and keeps every result to itself (its own bone matrices, angles
// and deformed positions), so it can run beside the engine on the same mesh.
//
// A bone's parent is looked up once, when the reference is made: bones must
// be listed after their parent bones (as the loader and copies list them).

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
        float p[3] = {0, 0, 0};
        TQuaternion q;
        float k[3] = {0, 0, 0};  // the pose of the last Animate
        TQuaternion kq;
        float pitch = 0, yaw = 0, roll = 0;
        TMatrix mat, mat2, tform;
    };

    explicit PoseReference(const TMesh& mesh) : mesh_(mesh) {
        for (const auto& b : mesh.bones) {
            Bone r;
            if (b && !b->IsFreed()) r.entity = b.get();
            for (size_t j = 0; r.entity && j < bones.size(); ++j)
                if (bones[j].entity && bones[j].entity == b->parent) r.parent = static_cast<int>(j);
            if (r.entity) {
                r.k[0] = b->kx, r.k[1] = b->ky, r.k[2] = b->kz;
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
            }
            for (int i = 0; i < 3; ++i) b.k[i] = b.p[i];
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
        b.q = {-e.n_qw, e.n_qx, e.n_qy, -e.n_qz};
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

    // The bone's local matrix from (p, q), its global and mesh-space
    // matrices through its parent, and its skinning matrix.
    void Pose(Bone& b) const {
        TMatrix local;
        TQuaternion::QuatToMat(b.q.w, b.q.x, b.q.y, b.q.z, local);
        local.grid[3][0] = b.p[0], local.grid[3][1] = b.p[1], local.grid[3][2] = b.p[2];
        TQuaternion::QuatToEuler(b.q.w, b.q.x, b.q.y, b.q.z, b.pitch, b.yaw, b.roll);
        const TEntity* parent = b.entity->parent;
        b.mat = local;
        b.mat2 = local;
        if (b.parent >= 0) {
            const Bone& up = bones[static_cast<size_t>(b.parent)];
            b.mat = up.mat;
            b.mat.Multiply(local);
            b.mat2 = up.mat2;
            b.mat2.Multiply(local);
        } else if (parent) {
            b.mat = parent->mat;
            b.mat.Multiply(local);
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
