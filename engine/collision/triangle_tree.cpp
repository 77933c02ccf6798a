#include "engine/collision/triangle_tree.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "engine/collision/ray_tree.h"
#include "engine/math/utility.h"

namespace voxtrel {
namespace {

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
    return std::isnan(key) ? kInfinity : key;
}

// The float's bits as an unsigned number that orders as the float does;
// -0 is taken as +0, so that the two tie as they compare.
uint32_t OrderedBits(float key) {
    if (key == 0.0f) key = 0.0f;
    const uint32_t bits = std::bit_cast<uint32_t>(key);
    return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
}

// Grows `box` to hold `other`, a box whose sides are numbers or infinities.
void Grow(TreeBox& box, const TreeBox& other) {
    box.min.x = std::min(box.min.x, other.min.x);
    box.min.y = std::min(box.min.y, other.min.y);
    box.min.z = std::min(box.min.z, other.min.z);
    box.max.x = std::max(box.max.x, other.max.x);
    box.max.y = std::max(box.max.y, other.max.y);
    box.max.z = std::max(box.max.z, other.max.z);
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

TreeBox::TreeBox() : min{kInfinity, kInfinity, kInfinity}, max{-kInfinity, -kInfinity, -kInfinity} {}

void TreeBox::Enclose(Vector3 p) {
    // Comparisons with NaN are false, so a NaN component leaves the box alone.
    if (p.x < min.x) min.x = p.x;
    if (p.y < min.y) min.y = p.y;
    if (p.z < min.z) min.z = p.z;
    if (p.x > max.x) max.x = p.x;
    if (p.y > max.y) max.y = p.y;
    if (p.z > max.z) max.z = p.z;
}

// The build's working data: each triangle's centroid and bounds, found
// once, and the buffers of the sort.
struct TriangleTree::Builder {
    TriangleTree& tree;
    std::vector<Vector3> centroids;  // by triangle
    std::vector<TreeBox> bounds;     // by triangle: around its corners
    std::vector<uint32_t> keys, spare_keys;
    std::vector<uint64_t> composite;
    std::vector<int> spare_list;

    TreeBox Enclose(std::span<const int> list) const {
        TreeBox box;
        for (const int i : list) Grow(box, bounds[static_cast<size_t>(i)]);
        return box;
    }

    int MakeLeaf(std::span<const int> list) {
        TreeNode node;
        node.box = Enclose(list);
        node.first = static_cast<int>(tree.tri_list_.size());
        node.count = static_cast<int>(list.size());
        for (const int i : list) {
            const TreeTriangle& t = tree.triangles_[static_cast<size_t>(i)];
            tree.tri_list_.push_back(i);
            tree.leaf_tris_.push_back({tree.vertices_[t.i0], tree.vertices_[t.i1], tree.vertices_[t.i2], i});
        }
        const int n = static_cast<int>(tree.nodes_.size());
        tree.nodes_.push_back(node);
        tree.leaves_.push_back(n);
        return n;
    }

    // Orders `list` in place; each half then goes on as its own list, so the
    // order within a leaf is the order of the last sort that reached it.
    int SplitNode(std::span<int> list) {
        const int n = static_cast<int>(tree.nodes_.size());
        tree.nodes_.push_back({});
        tree.nodes_[static_cast<size_t>(n)].box = Enclose(list);
        SortOnAxis(list, SplitAxis(tree.nodes_[static_cast<size_t>(n)].box));
        const size_t half = list.size() / 2;
        const std::span<int> halves[2] = {list.first(half), list.subspan(half)};
        int children[2];
        for (int side = 0; side < 2; ++side) {
            children[side] = halves[side].size() <= kMaxLeafTriangles ? MakeLeaf(halves[side])
                                                                      : SplitNode(halves[side]);
        }
        tree.nodes_[static_cast<size_t>(n)].left = children[0];
        tree.nodes_[static_cast<size_t>(n)].right = children[1];
        return n;
    }

    // A stable sort by centroid coordinate: short lists by insertion,
    // middling ones by comparison of key and list position together, long
    // ones by radix on the key's ordered bits, eleven at a time.
    void SortOnAxis(std::span<int> list, int axis) {
        const size_t n = list.size();
        keys.resize(n);
        for (size_t k = 0; k < n; ++k) {
            keys[k] = OrderedBits(SortKey(centroids[static_cast<size_t>(list[k])], axis));
        }
        if (n <= 64) {
            InsertionSort(list);
        } else if (n < 4096) {
            CompositeSort(list);
        } else {
            RadixSort(list);
        }
    }

    void InsertionSort(std::span<int> list) {
        for (size_t k = 1; k < list.size(); ++k) {
            const uint32_t key = keys[k];
            const int item = list[k];
            size_t at = k;
            for (; at > 0 && keys[at - 1] > key; --at) {
                keys[at] = keys[at - 1];
                list[at] = list[at - 1];
            }
            keys[at] = key;
            list[at] = item;
        }
    }

    // Key and position in one number: equal keys keep their order.
    void CompositeSort(std::span<int> list) {
        const size_t n = list.size();
        composite.resize(n);
        for (size_t k = 0; k < n; ++k) composite[k] = uint64_t(keys[k]) << 32 | k;
        std::sort(composite.begin(), composite.end());
        spare_list.assign(list.begin(), list.end());
        for (size_t k = 0; k < n; ++k) list[k] = spare_list[composite[k] & 0xffffffffu];
    }

    void RadixSort(std::span<int> list) {
        const size_t n = list.size();
        spare_keys.resize(n);
        spare_list.resize(n);
        constexpr int kShift[3] = {0, 11, 22};
        constexpr uint32_t kMask = 2047;
        std::vector<std::array<uint32_t, 2048>> count(3);
        for (size_t k = 0; k < n; ++k) {
            for (int pass = 0; pass < 3; ++pass) ++count[pass][(keys[k] >> kShift[pass]) & kMask];
        }
        uint32_t* from_keys = keys.data();
        uint32_t* to_keys = spare_keys.data();
        int* from = list.data();
        int* to = spare_list.data();
        for (int pass = 0; pass < 3; ++pass) {
            std::array<uint32_t, 2048>& at = count[pass];
            if (at[(from_keys[0] >> kShift[pass]) & kMask] == n) continue;  // one digit: in order
            uint32_t sum = 0;
            for (uint32_t& c : at) sum += std::exchange(c, sum);
            for (size_t k = 0; k < n; ++k) {
                const uint32_t slot = at[(from_keys[k] >> kShift[pass]) & kMask]++;
                to_keys[slot] = from_keys[k];
                to[slot] = from[k];
            }
            std::swap(from_keys, to_keys);
            std::swap(from, to);
        }
        if (from != list.data()) std::copy(from, from + n, list.data());
    }
};

TriangleTree::TriangleTree(const MeshGeometry& geometry)
    : vertices_(geometry.vertices), triangles_(geometry.triangles) {
    const int no_verts = static_cast<int>(vertices_.size());
    Builder build{*this, std::vector<Vector3>(triangles_.size()), std::vector<TreeBox>(triangles_.size()),
                  {}, {}, {}, {}};
    std::vector<int> list;
    list.reserve(triangles_.size());
    for (int i = 0; i < static_cast<int>(triangles_.size()); ++i) {
        const TreeTriangle& t = triangles_[i];
        // A hand-made geometry may name vertices it lacks; such a triangle
        // stays listed but is never offered to a test.
        if (!NamesVertices(t, no_verts)) continue;
        const Vector3 p0 = vertices_[t.i0], p1 = vertices_[t.i1], p2 = vertices_[t.i2];
        build.centroids[i] = {(p0.x + p1.x + p2.x) * 0.33333334f, (p0.y + p1.y + p2.y) * 0.33333334f,
                              (p0.z + p1.z + p2.z) * 0.33333334f};
        TreeBox& box = build.bounds[i];
        box.Enclose(p0);
        box.Enclose(p1);
        box.Enclose(p2);
        list.push_back(i);
    }
    tri_list_.reserve(list.size());
    leaf_tris_.reserve(list.size());
    nodes_.reserve(list.size() / 4 + 1);
    if (list.size() <= kMaxLeafTriangles) {
        build.MakeLeaf(list);
    } else {
        build.SplitNode(list);
    }
    ray_tree_ = std::make_unique<const RayTree>(nodes_, leaf_tris_);
}

TriangleTree::~TriangleTree() = default;

std::span<const int> TriangleTree::TriList(const TreeNode& node) const {
    return std::span<const int>(tri_list_).subspan(static_cast<size_t>(node.first),
                                                   static_cast<size_t>(node.count));
}

std::unique_ptr<TriangleTree> NewTriangleTree(const MeshGeometry& geometry) {
    return std::make_unique<TriangleTree>(geometry);
}

}  // namespace voxtrel
