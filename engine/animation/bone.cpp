#include "engine/animation/bone.h"

#include "engine/mesh/mesh.h"

namespace voxtrel {

TEntity::Ptr TBone::CopyEntity(const Ptr& parent) {
    auto copy = std::make_shared<TBone>();
    bones_copied_.push_back(copy.get());  // before the bones below it
    CopyEntityBase(copy, parent, false);
    // A bone's copy takes no collision shape from its source either. One
    // bare bone, made once, holds the defaults (a bone per copy would cost
    // a brush per copied bone).
    static const TBone defaults;
    copy->radius_x = defaults.radius_x, copy->radius_y = defaults.radius_y;
    copy->box_x = defaults.box_x, copy->box_y = defaults.box_y, copy->box_z = defaults.box_z;
    copy->box_w = defaults.box_w, copy->box_h = defaults.box_h, copy->box_d = defaults.box_d;
    copy->obscurer = defaults.obscurer;
    copy->cull_radius = defaults.cull_radius;

    copy->n_px = n_px, copy->n_py = n_py, copy->n_pz = n_pz;
    copy->n_sx = n_sx, copy->n_sy = n_sy, copy->n_sz = n_sz;
    copy->n_rx = n_rx, copy->n_ry = n_ry, copy->n_rz = n_rz;
    copy->n_qw = n_qw, copy->n_qx = n_qx, copy->n_qy = n_qy, copy->n_qz = n_qz;
    copy->kx = kx, copy->ky = ky, copy->kz = kz;
    copy->kqw = kqw, copy->kqx = kqx, copy->kqy = kqy, copy->kqz = kqz;
    copy->ksx = ksx, copy->ksy = ksy, copy->ksz = ksz;
    // The copy's own record of the tracks, sharing their arrays (KeyTrack).
    if (keys) copy->keys = std::make_shared<TAnimationKeys>(keys->Copy());
    copy->mat2 = mat2;
    copy->inv_mat = inv_mat;
    copy->tform_mat = tform_mat;
    return copy;
}

void TBone::FreeEntity() {
    if (IsFreed()) return;
    TEntity::FreeEntity();
    keys = nullptr;
}

int TMesh::CopyBonesList(const TEntity& ent, std::vector<std::shared_ptr<TBone>>& bone_list, int& count) {
    for (const auto& child : ent.child_list) {
        if (auto bone = std::dynamic_pointer_cast<TBone>(child)) {
            ++count;
            bone_list.push_back(std::move(bone));
        }
        CopyBonesList(*child, bone_list, count);
    }
    return 0;
}

}  // namespace voxtrel
