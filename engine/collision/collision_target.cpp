/*
 * Carries an entity's stored matrix into the interface frame and hands out a mesh's polygon
 * collider, so picking and the collision pass see entities through one place.
 */
#include "engine/collision/collision_target.h"

#include "engine/collision/col_tree.h"
#include "engine/collision/sweep_collider.h"
#include "engine/math/matrix.h"
#include "engine/mesh/mesh.h"

namespace voxtrel {

Transform3 InterfaceTransform(const TMatrix& matrix) {
    const auto& g = matrix.grid;
    Transform3 t;
    t.mat.rows[0] = {g[0][0], g[0][1], -g[0][2]};
    t.mat.rows[1] = {g[1][0], g[1][1], -g[1][2]};
    // The (2,2) entry keeps its sign because it is negated twice; for example a stored translation
    // z of 5 becomes pos.z -5.
    t.mat.rows[2] = {-g[2][0], -g[2][1], g[2][2]};
    t.pos = {g[3][0], g[3][1], -g[3][2]};
    return t;
}

TMesh* AsMesh(TEntity& entity) { return entity.AsMesh(); }

const SweepCollider* MeshCollider(TMesh& mesh) {
    return mesh.col_tree ? mesh.col_tree->Collider(mesh) : nullptr;
}

}  // namespace voxtrel
