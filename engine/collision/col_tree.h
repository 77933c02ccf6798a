#pragma once
// TColTree: a mesh's holder of its polygon collider and of the flag that
// says the mesh changed since the collider was built. Mesh-level geometry
// edits raise reset_col_tree; the next TreeCheck rebuilds. Direct surface
// edits raise nothing, so the collider keeps the geometry of the last
// mesh-level change. Copies made by CopyEntity share one holder with their
// source, and the collider dies with the holder.
//
// Use from picking (mode 2) and the collision pass (method 2):
//     const SweepCollider* collider = mesh.col_tree->Collider(mesh);
// and hand it to SweepPickTarget / SweepTestTarget.

#include <memory>

namespace voxtrel {

class SweepCollider;
class TMesh;
class TriangleTree;

class TColTree {
public:
    TColTree();
    ~TColTree();
    TColTree(const TColTree&) = delete;
    TColTree& operator=(const TColTree&) = delete;

    std::unique_ptr<TriangleTree> c_col_tree;  // none until the first TreeCheck
    int reset_col_tree = 0;                     // 1: rebuild at the next TreeCheck

    // Makes c_col_tree a collider of the mesh's current surfaces 1 ..
    // CountSurfaces(): builds it when there is none or reset_col_tree is 1,
    // otherwise leaves it. Returns 0.
    int TreeCheck(const TMesh& mesh);

    // TreeCheck, then the collider (never null afterwards).
    const SweepCollider* Collider(const TMesh& mesh);
};

}  // namespace voxtrel
