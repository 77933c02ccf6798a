#include "engine/animation/mesh_space.h"

#include <cmath>

#include "engine/animation/bone.h"
#include "engine/scene/entity.h"

namespace voxtrel::anim {

namespace {

bool IsBone(const TEntity* e) { return dynamic_cast<const TBone*>(e) != nullptr; }

// a x b in the scene's order (b acts first, as a parent's matrix times its
// child's local one).
TMatrix Times(const TMatrix& a, const TMatrix& b) {
    TMatrix product = a;
    product.Multiply(b);
    return product;
}

bool UnitScale(const TEntity& e) { return e.sx == 1.0f && e.sy == 1.0f && e.sz == 1.0f; }

bool UnitBindTurn(const TBone& b) {
    const double length = std::sqrt(double(b.n_qw) * b.n_qw + double(b.n_qx) * b.n_qx + double(b.n_qy) * b.n_qy +
                                    double(b.n_qz) * b.n_qz);
    return std::fabs(length - 1.0) <= kUnitQuaternionTolerance;
}

}  // namespace

Lead LeadOf(const TBone& bone, const TEntity* mesh) {
    Lead lead;
    const TEntity* above = bone.parent;
    if (!above || above == mesh || IsBone(above)) {
        lead.base = dynamic_cast<const TBone*>(above);
        return lead;
    }
    // Nodes that are not bones, from the parent up.
    lead.m = above->LocalMatrix();
    for (above = above->parent; above && above != mesh && !IsBone(above); above = above->parent)
        lead.m = Times(above->LocalMatrix(), lead.m);
    if (above || !mesh) {
        lead.kind = Above::kChain;
        lead.base = dynamic_cast<const TBone*>(above);
        return lead;
    }
    // Not below its mesh (an armature beside the mesh node): the bone's
    // global matrix taken into the mesh's space.
    lead.kind = Above::kOutside;
    TMatrix to_mesh;
    if (!AffineInverse(mesh->mat, to_mesh)) to_mesh = mesh->mat.Inverse();
    lead.m = Times(to_mesh, bone.parent->mat);
    return lead;
}

TMatrix InMesh(const Lead& lead, const TMatrix& local) {
    const TMatrix below = lead.kind == Above::kDirect ? local : Times(lead.m, local);
    return lead.base ? Times(lead.base->mat2, below) : below;
}

bool AffineInverse(const TMatrix& m, TMatrix& out) {
    const auto& g = m.grid;
    double a[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) a[i][j] = g[i][j];
    // Cofactors of a, transposed: the adjugate.
    double inv[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
            inv[i][j] = a[r0][c0] * a[r1][c1] - a[r0][c1] * a[r1][c0];
        }
    }
    const double det = a[0][0] * inv[0][0] + a[0][1] * inv[1][0] + a[0][2] * inv[2][0];
    if (det == 0.0 || !std::isfinite(det)) return false;
    TMatrix r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.grid[i][j] = static_cast<float>(inv[i][j] / det);
    // A point p maps to p a + t, so the inverse's translation is -t a^-1.
    for (int j = 0; j < 3; ++j) {
        double sum = 0.0;
        for (int k = 0; k < 3; ++k) sum += double(g[3][k]) * inv[k][j];
        r.grid[3][j] = static_cast<float>(-sum / det);
    }
    r.grid[3][3] = 1.0f;
    out = r;
    return true;
}

bool RigidChain(const TBone& bone, const TEntity* mesh) {
    const TEntity* e = &bone;
    for (; e && e != mesh; e = e->parent) {
        if (!UnitScale(*e)) return false;
        // Nodes between bones are built from their angles; a bone's bind
        // matrix from its file quaternion, which may not be of length 1.
        if (const auto* b = dynamic_cast<const TBone*>(e); b && !UnitBindTurn(*b)) return false;
    }
    if (e) return true;
    for (const TEntity* m = mesh; m; m = m->parent)
        if (!UnitScale(*m)) return false;
    return true;
}

}  // namespace voxtrel::anim
