#pragma once
// A bone in the space of its mesh: what the skinning matrices are built
// from. The skin must follow the bones as the scene places them, so a
// bone's mesh-space transform takes every entity between the mesh and the
// bone: bone ancestors (through their mat2) and other nodes alike (an
// exporter's armature node, an empty node between two bones), each with its
// own translation, rotation and scale. Internal to engine/animation.

#include "engine/math/matrix.h"

namespace voxtrel {

class TBone;
class TEntity;

namespace anim {

// What lies above a bone's local matrix in its mesh-space transform.
enum class Above {
    kDirect,   // the parent is a bone (its mat2 comes first), the mesh, or nothing
    kChain,    // nodes that are not bones lie between the bone and `base`, or the mesh
    kOutside,  // the bone is not below its mesh: the mesh's inverse and the parent's global matrix
};

struct Lead {
    Above kind = Above::kDirect;
    // The nearest bone ancestor, whose mat2 comes first; null when the chain
    // starts at the mesh (or the bone is not below it).
    const TBone* base = nullptr;
    // kChain: the product of the nodes' local matrices, from the one below
    // `base` (or the mesh) down to the parent. kOutside: mesh.mat's inverse
    // times the parent's mat. Unset for kDirect.
    TMatrix m;
};

// The bone's lead; `mesh` is the mesh whose bones array lists it (null
// when none does: the chain then runs to the top of the hierarchy).
Lead LeadOf(const TBone& bone, const TEntity* mesh);

// The bone's mat2 from its local matrix: base.mat2 x lead x local, each
// part only where the lead has it.
TMatrix InMesh(const Lead& lead, const TMatrix& local);

// The inverse of an affine matrix (column 3 taken as 0, 0, 0, 1), scale and
// shear included, in double. False, with `out` untouched, when the 3x3 part
// is singular or not finite.
bool AffineInverse(const TMatrix& m, TMatrix& out);

// Whether the bone's mesh-space bind matrix is a rigid motion, so that
// TMatrix::Inverse (the transpose) inverts it: every entity from the bone up
// to its mesh has a scale of 1, and every bone among them a bind quaternion
// of length 1 (within kUnitQuaternionTolerance). A bone that is not below
// its mesh reaches the mesh's space through the mesh's inverse: the mesh and
// its ancestors must then have a scale of 1 too.
bool RigidChain(const TBone& bone, const TEntity* mesh);
constexpr double kUnitQuaternionTolerance = 1e-5;

}  // namespace anim
}  // namespace voxtrel
