#include "engine/collision/triangle_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace voxtrel {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

float Component(Vector3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The axis of the box's largest extent; of equal extents y is preferred,
// then z, so a cube-shaped box splits on y.
int SplitAxis(const TreeBox& box) {
    const Vector3 extent = box.max - box.min;
    const float largest = std::max({extent.x, extent.y, extent.z});
    if (extent.y == largest) return 1;
    if (extent.z == largest) return 2;
    return 0;
}

// A sort key with a total order: a NaN centroid (a corner at NaN) sorts last.
float SortKey(Vector3 centroid, int axis) {
    const float key = Component(centroid, axis);
    return std::isnan(key) ? kInf : key;
}

bool NamesVertices(const TreeTriangle& t, int no_verts) {
    return t.i0 >= 0 && t.i0 < no_verts && t.i1 >= 0 && t.i1 < no_verts && t.i2 >= 0 &&
           t.i2 < no_verts;
}

}  // namespace

MeshGeometry NewMeshGeometry() { return {}; }

void AddGeometrySurface(MeshGeometry& geometry, int no_tris, int no_verts,
                        std::span<const uint16_t> indices, std::span<const float> coords,
                        int surface) {
    no_tris = std::clamp(no_tris, 0, static_cast<int>(indices.size() / 3));
    no_verts = std::clamp(no_verts, 0, static_cast<int>(coords.size() / 3));
    const int base = static_cast<int>(geometry.vertices.size());
    for (int j = 0; j < no_tris; ++j) {
        const int a = indices[j * 3], b = indices[j * 3 + 1], c = indices[j * 3 + 2];
        if (a >= no_verts || b >= no_verts || c >= no_verts) continue;
        geometry.triangles.push_back({surface, base + a, base + b, base + c, j});
    }
    for (int k = 0; k < no_verts; ++k) {
        geometry.vertices.push_back({coords[k * 3], coords[k * 3 + 1], coords[k * 3 + 2]});
    }
}

TreeBox::TreeBox() : min{kInf, kInf, kInf}, max{-kInf, -kInf, -kInf} {}

void TreeBox::Enclose(Vector3 p) {
    // Comparisons with NaN are false, so a NaN component leaves the box alone.
    if (p.x < min.x) min.x = p.x;
    if (p.y < min.y) min.y = p.y;
    if (p.z < min.z) min.z = p.z;
    if (p.x > max.x) max.x = p.x;
    if (p.y > max.y) max.y = p.y;
    if (p.z > max.z) max.z = p.z;
}

TriangleTree::TriangleTree(const MeshGeometry& geometry)
    : vertices_(geometry.vertices), triangles_(geometry.triangles) {
    const int no_verts = static_cast<int>(vertices_.size());
    std::vector<Vector3> centroids(triangles_.size());
    std::vector<int> list;
    list.reserve(triangles_.size());
    for (int i = 0; i < static_cast<int>(triangles_.size()); ++i) {
        const TreeTriangle& t = triangles_[i];
        // A hand-made geometry may name vertices it lacks; such a triangle
        // stays listed but is never offered to a test.
        if (!NamesVertices(t, no_verts)) continue;
        const Vector3 p0 = vertices_[t.i0], p1 = vertices_[t.i1], p2 = vertices_[t.i2];
        centroids[i] = {(p0.x + p1.x + p2.x) * 0.33333334f, (p0.y + p1.y + p2.y) * 0.33333334f,
                        (p0.z + p1.z + p2.z) * 0.33333334f};
        list.push_back(i);
    }
    tri_list_.reserve(list.size());
    leaf_tris_.reserve(list.size());
    nodes_.reserve(list.size() / 4 + 1);
    if (list.size() <= kMaxLeafTriangles) {
        MakeLeaf(list);
    } else {
        SplitNode(list, centroids);
    }
}

std::span<const int> TriangleTree::TriList(const TreeNode& node) const {
    return std::span<const int>(tri_list_).subspan(static_cast<size_t>(node.first),
                                                   static_cast<size_t>(node.count));
}

TreeBox TriangleTree::Enclose(std::span<const int> list) const {
    TreeBox box;
    for (const int i : list) {
        const TreeTriangle& t = triangles_[i];
        box.Enclose(vertices_[t.i0]);
        box.Enclose(vertices_[t.i1]);
        box.Enclose(vertices_[t.i2]);
    }
    return box;
}

int TriangleTree::MakeLeaf(std::span<const int> list) {
    TreeNode node;
    node.box = Enclose(list);
    node.first = static_cast<int>(tri_list_.size());
    node.count = static_cast<int>(list.size());
    for (const int i : list) {
        const TreeTriangle& t = triangles_[i];
        tri_list_.push_back(i);
        leaf_tris_.push_back({vertices_[t.i0], vertices_[t.i1], vertices_[t.i2], i});
    }
    const int n = static_cast<int>(nodes_.size());
    nodes_.push_back(node);
    leaves_.push_back(n);
    return n;
}

// Orders `list` in place; each half then goes on as its own list, so the
// order within a leaf is the order of the last sort that reached it.
int TriangleTree::SplitNode(std::span<int> list, const std::vector<Vector3>& centroids) {
    const int n = static_cast<int>(nodes_.size());
    nodes_.push_back({});
    nodes_[n].box = Enclose(list);
    const int axis = SplitAxis(nodes_[n].box);

    std::vector<std::pair<float, int>> keyed;
    keyed.reserve(list.size());
    for (const int i : list) keyed.emplace_back(SortKey(centroids[i], axis), i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t k = 0; k < list.size(); ++k) list[k] = keyed[k].second;

    const size_t half = list.size() / 2;
    const std::span<int> halves[2] = {list.first(half), list.subspan(half)};
    int children[2];
    for (int side = 0; side < 2; ++side) {
        children[side] = halves[side].size() <= kMaxLeafTriangles
                             ? MakeLeaf(halves[side])
                             : SplitNode(halves[side], centroids);
    }
    nodes_[n].left = children[0];
    nodes_[n].right = children[1];
    return n;
}

std::unique_ptr<TriangleTree> NewTriangleTree(const MeshGeometry& geometry) {
    return std::make_unique<TriangleTree>(geometry);
}

}  // namespace voxtrel
