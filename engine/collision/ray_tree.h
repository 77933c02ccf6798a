#pragma once
// RayTree: the triangles of a TriangleTree laid out for rays (radius 0).
//
// The binary tree's leaves are cut further into packets of up to four
// triangles, each packet's corners stored axis by axis so that one pass of
// the watertight test (ray_triangle.h) takes all four at once. The binary
// levels above are folded into nodes of up to four children, whose boxes
// are stored axis by axis as well and tested together; nodes are laid out
// depth first, a node before its children. A walk visits a node's children
// nearest first and keeps the others on a small fixed stack, passing over
// every one the ray reaches only after the best time so far.
//
// The tree decides nothing about which hit wins: it offers every triangle
// whose front the ray passes through, not later than the best time, to a
// RayVisitor, naming it by its walk rank (its position in the binary tree's
// walk, TriangleTree::WalkTriangles()). Triangles are decided exactly as
// RayHitsTriangle decides them, with the same times.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/collision/triangle_tree.h"

namespace voxtrel {

class RayVisitor {
public:
    virtual ~RayVisitor() = default;
    // The ray passes through the front of the triangle of walk rank `rank`
    // (corners p0, p1, p2 in tree space) at time t, not later than the best
    // time so far. Returns the best time after it (t when it was taken).
    virtual float Offer(int rank, float t, Vector3 p0, Vector3 p1, Vector3 p2) = 0;
    // The ray meets `box` only before the walk's `behind` time: whether a
    // contact in it may still count.
    virtual bool MayHoldBehind(const TreeBox& box) = 0;
};

class RayTree {
public:
    // `nodes` and `triangles` as a TriangleTree holds them: node 0 the root,
    // a leaf's triangles at first .. first + count in walk order.
    RayTree(std::span<const TreeNode> nodes, std::span<const LeafTriangle> triangles);

    // Walks the ray origin + t * dir (tree space). `mirrored`: the tree's
    // triangles are placed by a mirroring transform, so their front is the
    // side the other way round. Boxes met only before `behind` are offered
    // to visitor.MayHoldBehind first; `best` is the best time so far.
    void Trace(Vector3 origin, Vector3 dir, bool mirrored, float behind, float best,
               RayVisitor& visitor) const;

    int CountNodes() const { return static_cast<int>(nodes_.size()); }
    int CountPackets() const { return static_cast<int>(packets_.size()); }

private:
    // Up to four children: boxes axis by axis (min x, max x, min y, max y,
    // min z, max z; an unused lane holds an empty box) and what they are:
    // a node number (>= 0) or a packet (~packet number).
    struct alignas(64) Node {
        float bounds[6][4];
        int32_t child[4];
        // The lanes that hold a child. An empty lane's box can read as hit
        // when the walk's margins overflow, and its child 0 is the root.
        int32_t lanes;
    };
    // Up to four triangles: corner k's coordinate on axis a of lane i at
    // corner[k][a][i]; an unused lane holds NaN, which no test hits.
    struct alignas(16) Packet {
        float corner[3][3][4];
        int32_t rank[4];
    };
    struct Build;

    // Asks for the child's memory ahead of its visit.
    void Prefetch(int32_t child) const;

    std::vector<Node> nodes_;
    std::vector<Packet> packets_;
    int32_t root_ = 0;     // as a child: a node or a packet
    bool empty_ = true;    // no triangles at all
    float reach_ = 0.0f;   // largest coordinate magnitude of any corner
};

}  // namespace voxtrel
