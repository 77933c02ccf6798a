#pragma once
// TBone: the entity kind that poses a skinned mesh. Bones hang below the mesh
// they deform (or below other bones); the mesh lists them in TMesh::bones,
// where bone number n (as the deformed surfaces name it) is entry n - 1.
//
// Matrices, all in the internal frame:
// - mat (inherited): the bone's global matrix;
// - mat2: the bone in the space of its mesh: the product of the local
//   matrices of every entity between the mesh and the bone, bones and other
//   nodes alike, and of the bone's own; so the skin follows the bone as the
//   scene places it;
// - inv_mat: the inverse of the bind-pose mat2, set once by the loader;
// - tform_mat: mat2 after inv_mat, which carries a vertex from its bind
//   position to its posed position, both in mesh space.
// A bone's local matrix is translation x rotation x scale, the scale in the
// bone's own axes, so what hangs below the bone inherits it. The inherited
// px..pz, rx..rz and sx..sz hold the current local pose; qw..qz are what the
// model file gave and are never animated.

#include <memory>

#include "engine/animation/animation_keys.h"
#include "engine/math/matrix.h"
#include "engine/scene/entity.h"

namespace voxtrel {

class TBone : public TEntity {
public:
    using BonePtr = std::shared_ptr<TBone>;

    // Bind pose: position (internal frame), the file's scale, angles held
    // like rx..rz, and the file's quaternion as read. The scale is 1 until
    // set, so a bone built by hand keeps its size.
    float n_px = 0.0f, n_py = 0.0f, n_pz = 0.0f;
    float n_sx = 1.0f, n_sy = 1.0f, n_sz = 1.0f;
    float n_rx = 0.0f, n_ry = 0.0f, n_rz = 0.0f;
    float n_qw = 0.0f, n_qx = 0.0f, n_qy = 0.0f, n_qz = 0.0f;
    // Null for a bone that was never loaded or has been freed: it then has
    // no keys and holds its bind pose.
    std::shared_ptr<TAnimationKeys> keys;
    TMatrix mat2;
    // The identity until the loader sets it, so a bone built by hand skins
    // by mat2 alone.
    TMatrix inv_mat = Identity();
    TMatrix tform_mat;
    // Pose reached by the last key-frame evaluation (internal frame); a
    // transition blends from here.
    float kx = 0.0f, ky = 0.0f, kz = 0.0f;
    float kqw = 0.0f, kqx = 0.0f, kqy = 0.0f, kqz = 0.0f;
    float ksx = 1.0f, ksy = 1.0f, ksz = 1.0f;

    // A bare bone: neither attached nor listed, class text empty (the loader
    // names it "Bone").
    TBone() = default;

    // A copy under parent, its children copied below it; shown even when
    // the source is hidden. Its key tracks share the source's arrays until
    // either side appends to them; everything else is its own. Brush,
    // animation state and collision and pick settings keep their defaults.
    Ptr CopyEntity(const Ptr& parent) override;
    void Update() override {}
    // Unlinks like every entity and drops the key tracks. The bone stays in
    // its mesh's bones array; the animation skips freed bones.
    void FreeEntity() override;
    int UpdateBoneChildren(const Ptr&) { return 0; }

private:
    static TMatrix Identity() {
        TMatrix m;
        m.LoadIdentity();
        return m;
    }
};

}  // namespace voxtrel
