#pragma once
// Skinned meshes built in code, the way the model loader builds them: an
// animated mesh with deformed surfaces, and bones below it (or below each
// other) with their bind pose, inverse bind matrix and empty key tracks.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/animation/animation.h"
#include "engine/animation/bone.h"
#include "engine/math/quaternion.h"
#include "engine/mesh/mesh.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel::test {

// The internal-form quaternion whose QuatToMat is Rotate(rx, ry, rz) (rx the
// held pitch): what a rotation key holds for that turn.
inline TQuaternion InternalRotation(float rx, float ry, float rz) {
    const TQuaternion q = TQuaternion::EulerToQuat(rx, ry, -rz);
    return {-q.w, q.x, q.y, q.z};
}

// The file form of an internal quaternion (the loader negates w and z).
inline TQuaternion FileForm(const TQuaternion& q) { return {-q.w, q.x, q.y, -q.z}; }

inline float Translation(const TMatrix& m, int axis) { return m.grid[3][axis]; }

class SkinTest : public EngineTest {
protected:
    // An animated mesh (anim 1, sequence 0 = frames 0..frames), no surfaces yet.
    std::shared_ptr<TMesh> AnimatedMesh(int frames = 20) {
        auto mesh = TMesh::CreateMesh();
        mesh->anim = 1;
        mesh->anim_seqs_last[0] = frames;
        return mesh;
    }

    // Adds a surface with n vertices at (i, 0, 0); TAnimation::AddDeformedSurfaces
    // after the last surface gives them their deformed copies.
    static std::shared_ptr<TSurface> AddRow(TMesh& mesh, int n) {
        auto s = mesh.CreateSurface();
        for (int i = 0; i < n; ++i) s->AddVertex(static_cast<float>(i), 0.0f, 0.0f);
        return s;
    }

    // A bone under parent (the mesh, a bone or another node) as the loader
    // makes it: bind position p (internal frame) and bind rotation `turn`
    // (internal form; n_q holds its file form), keys for frames 0..frames,
    // standing in its bind pose (TAnimation::SetBindPose). Appended to
    // mesh.bones.
    static std::shared_ptr<TBone> Bone(TMesh& mesh, const TEntity::Ptr& parent, const std::string& name, float px,
                                       float py, float pz, TQuaternion turn = {1, 0, 0, 0}, int frames = 20) {
        auto bone = std::make_shared<TBone>();
        bone->class_name = "Bone";
        bone->name = name;
        bone->px = bone->n_px = px;
        bone->py = bone->n_py = py;
        bone->pz = bone->n_pz = pz;
        const TQuaternion file = FileForm(turn);
        bone->n_qw = file.w, bone->n_qx = file.x, bone->n_qy = file.y, bone->n_qz = file.z;
        bone->keys = std::make_shared<TAnimationKeys>(frames);
        bone->AddParent(parent);
        TAnimation::SetBindPose(*bone, &mesh);
        bone->EntityListAdd(TEntity::entity_list);
        mesh.bones.push_back(bone);
        return bone;
    }

    // Gives a bone the bind scale (x, y, z) and stands it in its bind pose again.
    static void BindScale(TMesh& mesh, TBone& bone, float x, float y, float z) {
        bone.sx = bone.n_sx = x, bone.sy = bone.n_sy = y, bone.sz = bone.n_sz = z;
        TAnimation::SetBindPose(bone, &mesh);
    }

    static void ScaleKey(TBone& bone, int frame, float x, float y, float z) {
        auto& k = *bone.keys;
        const auto f = static_cast<size_t>(frame);
        k.flags[f] |= TAnimationKeys::KEY_SCALE;
        k.sx[f] = x, k.sy[f] = y, k.sz[f] = z;
    }

    static void PositionKey(TBone& bone, int frame, float x, float y, float z) {
        auto& k = *bone.keys;
        const auto f = static_cast<size_t>(frame);
        k.flags[f] |= TAnimationKeys::KEY_POSITION;
        k.px[f] = x, k.py[f] = y, k.pz[f] = z;
    }

    static void RotationKey(TBone& bone, int frame, const TQuaternion& q) {
        auto& k = *bone.keys;
        const auto f = static_cast<size_t>(frame);
        k.flags[f] |= TAnimationKeys::KEY_ROTATION;
        k.qw[f] = q.w, k.qx[f] = q.x, k.qy[f] = q.y, k.qz[f] = q.z;
    }

    // Bone slot k (0..3) of deformed vertex v of the first deformed surface.
    static void Weight(TMesh& mesh, int v, int slot, int bone, float weight) {
        auto d = mesh.anim_surf_list.First();
        SharedInts* b[4] = {&d->vert_bone1_no, &d->vert_bone2_no, &d->vert_bone3_no, &d->vert_bone4_no};
        SharedFloats* w[4] = {&d->vert_weight1, &d->vert_weight2, &d->vert_weight3, &d->vert_weight4};
        (**b[slot])[static_cast<size_t>(v)] = bone;
        (**w[slot])[static_cast<size_t>(v)] = weight;
    }

    // Deformed position of vertex v of the first deformed surface (internal frame).
    static float Deformed(const TMesh& mesh, int v, int axis) {
        return mesh.anim_surf_list.First()->vert_coords[static_cast<size_t>(v * 3 + axis)];
    }
};

}  // namespace voxtrel::test
