#pragma once
// TriangleTree: a mesh's polygon collider. All triangles of all its surfaces
// in one geometry (interface frame, mesh space), under an axis-aligned box
// tree whose leaves hold at most 16 triangles. The swept-sphere geometry
// reaches it as the collider of method 2 (SweepCollider::Sweep).
//
// Hits carry the surface as its 1-based position in the mesh's surface list
// and the triangle as its 0-based position within that surface.
//
// Walk order decides ties: of two triangles touched at exactly the same time
// the one reached later wins, and the walk always takes a node's left child
// before its right one and a leaf's triangles in order. The walk passes over
// a node only when it cannot hold an accepted contact: the swept sphere never
// comes near its box, or reaches it only after the best time found so far.
//
// A ray (radius 0) walks a second layout of the same leaves instead
// (ray_tree.h): in mesh space, nearest first, with the watertight triangle
// test; it reports what the walk above would, ties included, up to the
// rounding of carrying the ray into mesh space.
//
// Build once (NewTriangleTree), sweep many times; a tree is immutable.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/collision/sweep_collider.h"
#include "engine/collision/sweep_records.h"

namespace voxtrel {

struct TreeTriangle {
    int surface = 0;               // 1-based surface number
    int i0 = 0, i1 = 0, i2 = 0;    // into the geometry's vertices, in AddTriangle's order
    int index = 0;                 // 0-based triangle number within the surface
};

// What a collider is built from: every triangle of every surface, surface by
// surface, over one shared vertex array.
struct MeshGeometry {
    std::vector<TreeTriangle> triangles;
    std::vector<Vector3> vertices;  // interface frame
};

MeshGeometry NewMeshGeometry();

// Appends one surface. `indices` holds three corners per triangle in the
// order AddTriangle received them, numbered within this surface (read as
// unsigned 16-bit); `coords` three floats per vertex in the interface frame.
// A triangle with a corner that names no vertex of the surface is left out;
// the others keep their numbers. Counts beyond what the arrays hold are cut.
void AddGeometrySurface(MeshGeometry& geometry, int no_tris, int no_verts,
                        std::span<const uint16_t> indices, std::span<const float> coords,
                        int surface);

// Bounds; a new box is empty: min +inf, max -inf on every axis.
struct TreeBox {
    Vector3 min;
    Vector3 max;

    TreeBox();
    // Grows the box to hold p; NaN components are ignored.
    void Enclose(Vector3 p);
};

// A node of the box tree. An inner node has both children and no
// triangles; a leaf has no children and `count` triangles starting at
// `first` in the tree's leaf-triangle list (TriList).
struct TreeNode {
    TreeBox box;
    int left = -1;   // node numbers, -1 for none
    int right = -1;
    int first = 0;
    int count = 0;

    bool IsLeaf() const { return left < 0 && right < 0; }
};

// A leaf's triangle with its corners at hand (mesh space), so that a walk
// reads one array; `tri` indexes the tree's triangles().
struct LeafTriangle {
    Vector3 p0, p1, p2;
    int tri = 0;
};

class RayTree;

class TriangleTree : public SweepCollider {
public:
    static constexpr int kMaxLeafTriangles = 16;

    // Builds the tree: nodes split at the median centroid on their box's
    // longest axis (ties y, then z, then x), triangles of equal centroid
    // keeping their order; a list of at most 16 becomes a leaf.
    explicit TriangleTree(const MeshGeometry& geometry);
    ~TriangleTree() override;

    // Swept-sphere test of every triangle under `transform` (see the file
    // comment for what is passed over). Sets hit.surface and hit.triangle on
    // each accepted triangle. A transform with no inverse (a scale of 0) gives
    // no way to cull in mesh space: every triangle is then tested, in walk order.
    bool Sweep(const Line3& segment, float radius, const Transform3& transform,
               SweepHit& hit) const override;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<TreeTriangle>& triangles() const { return triangles_; }
    // Node 0 is the root; a tree without triangles is a single empty leaf.
    const TreeNode& root() const { return nodes_.front(); }
    const TreeNode& node(int n) const { return nodes_[static_cast<size_t>(n)]; }
    int CountNodes() const { return static_cast<int>(nodes_.size()); }
    // Leaf node numbers in the order the leaves were made (left to right).
    const std::vector<int>& leaves() const { return leaves_; }
    // A leaf's triangles, as indices into triangles(), in walk order.
    std::span<const int> TriList(const TreeNode& node) const;
    // Every leaf's triangles, leaf after leaf: position k is the k-th
    // triangle of the walk (its walk rank).
    std::span<const LeafTriangle> WalkTriangles() const { return leaf_tris_; }

private:
    class Query;
    class RayHits;

    struct Builder;
    bool SweepNode(int n, const Query& query) const;
    bool SweepLeaf(const TreeNode& node, const Query& query) const;
    // The walk of a ray (radius 0) through ray_tree_, in mesh space; false
    // when the segment or the transform gives no mesh-space ray, which
    // leaves the hit untouched.
    bool SweepRay(const Line3& segment, const Transform3& transform, SweepHit& hit,
                  bool& accepted) const;

    std::vector<Vector3> vertices_;
    std::vector<TreeTriangle> triangles_;
    std::vector<TreeNode> nodes_;
    std::vector<int> leaves_;
    std::vector<int> tri_list_;              // every leaf's triangles, leaf after leaf
    std::vector<LeafTriangle> leaf_tris_;    // index-matched with tri_list_
    std::unique_ptr<const RayTree> ray_tree_;  // the same leaves, laid out for rays
};

// Builds a collider of the geometry; the geometry may be dropped afterwards.
std::unique_ptr<TriangleTree> NewTriangleTree(const MeshGeometry& geometry);

}  // namespace voxtrel
