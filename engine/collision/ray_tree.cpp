#include "engine/collision/ray_tree.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <limits>
#include <numeric>

#include "engine/collision/ray_triangle.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace voxtrel {
namespace {

// The binary tree halves its lists and a leaf is cut twice more, so the tree
// is at most 34 levels deep; the walk's stack (ray_tree_trace.cpp) is sized
// for three siblings a level to this depth.
constexpr int kMaxDepth = 40;

float HalfArea(const TreeBox& b) {
    const Vector3 e = b.max - b.min;
    if (!(e.x >= 0.0f && e.y >= 0.0f && e.z >= 0.0f)) return 0.0f;
    return e.x * e.y + e.y * e.z + e.z * e.x;
}

int LongestAxis(const TreeBox& b) {
    const Vector3 e = b.max - b.min;
    if (e.x >= e.y && e.x >= e.z) return 0;
    return e.y >= e.z ? 1 : 2;
}

}  // namespace

// The binary hierarchy the nodes are folded from: the TriangleTree's own
// nodes, and below each of its leaves the cuts that end in packets.
struct RayTree::Build {
    struct Item {
        TreeBox box;
        int left = -1, right = -1;
        int packet = -1;  // >= 0: a packet, no children
    };

    std::span<const TreeNode> nodes;
    std::span<const LeafTriangle> tris;
    RayTree& tree;
    std::vector<Item> items;
    std::vector<int> ranks;

    int Add(const Item& item) {
        items.push_back(item);
        return static_cast<int>(items.size()) - 1;
    }

    int FromNode(int n) {
        const TreeNode& node = nodes[static_cast<size_t>(n)];
        if (node.IsLeaf()) {
            if (node.count == 0) return -1;
            return CutLeaf(std::span<int>(ranks).subspan(static_cast<size_t>(node.first),
                                                         static_cast<size_t>(node.count)));
        }
        const int left = node.left >= 0 ? FromNode(node.left) : -1;
        const int right = node.right >= 0 ? FromNode(node.right) : -1;
        if (left < 0 || right < 0) return left < 0 ? right : left;
        return Add({node.box, left, right, -1});
    }

    TreeBox Enclose(std::span<const int> list) const {
        TreeBox box;
        for (const int r : list) {
            const LeafTriangle& t = tris[static_cast<size_t>(r)];
            box.Enclose(t.p0);
            box.Enclose(t.p1);
            box.Enclose(t.p2);
        }
        return box;
    }

    // A leaf's triangles into packets of up to four: halves at the median
    // centroid along the longest axis, sized so that as few packets as
    // possible are made.
    int CutLeaf(std::span<int> list) {
        const TreeBox box = Enclose(list);
        if (list.size() <= 4) return MakePacket(list, box);
        const int axis = LongestAxis(box);
        const auto key = [&](int r) {
            const LeafTriangle& t = tris[static_cast<size_t>(r)];
            return Component(t.p0, axis) + Component(t.p1, axis) + Component(t.p2, axis);
        };
        std::stable_sort(list.begin(), list.end(), [&](int a, int b) { return key(a) < key(b); });
        const size_t n = list.size(), packets = (n + 3) / 4, left_packets = packets / 2;
        const size_t left = std::max(n - 4 * (packets - left_packets), n * left_packets / packets);
        const int l = CutLeaf(list.first(left));
        const int r = CutLeaf(list.subspan(left));
        return Add({box, l, r, -1});
    }

    int MakePacket(std::span<const int> list, const TreeBox& box) {
        Packet p;
        const float nan = std::numeric_limits<float>::quiet_NaN();
        for (int lane = 0; lane < 4; ++lane) {
            const bool used = lane < static_cast<int>(list.size());
            const LeafTriangle* t = used ? &tris[static_cast<size_t>(list[lane])] : nullptr;
            p.rank[lane] = used ? list[lane] : -1;
            const Vector3 corners[3] = {used ? t->p0 : Vector3{}, used ? t->p1 : Vector3{},
                                        used ? t->p2 : Vector3{}};
            for (int k = 0; k < 3; ++k) {
                p.corner[k][0][lane] = used ? corners[k].x : nan;
                p.corner[k][1][lane] = used ? corners[k].y : nan;
                p.corner[k][2][lane] = used ? corners[k].z : nan;
            }
        }
        tree.packets_.push_back(p);
        return Add({box, -1, -1, static_cast<int>(tree.packets_.size()) - 1});
    }

    // Folds the binary item into a node of up to four children: the child
    // with the largest surface gives way to its two children until there are
    // four. Depth first: a node is laid out before its children.
    int32_t Fold(int item, int depth) {
        assert(depth < kMaxDepth);
        if (items[static_cast<size_t>(item)].packet >= 0) return ~items[static_cast<size_t>(item)].packet;
        std::array<int, 4> kids{items[static_cast<size_t>(item)].left,
                                items[static_cast<size_t>(item)].right, -1, -1};
        int count = 2;
        while (count < 4) {
            int widest = -1;
            float widest_area = -1.0f;
            for (int i = 0; i < count; ++i) {
                const Item& k = items[static_cast<size_t>(kids[i])];
                if (k.packet < 0 && HalfArea(k.box) > widest_area) {
                    widest = i;
                    widest_area = HalfArea(k.box);
                }
            }
            if (widest < 0) break;
            const Item& k = items[static_cast<size_t>(kids[widest])];
            kids[count++] = k.right;
            kids[widest] = k.left;
        }
        const int n = static_cast<int>(tree.nodes_.size());
        tree.nodes_.emplace_back();
        for (int lane = 0; lane < 4; ++lane) {
            Node& node = tree.nodes_[static_cast<size_t>(n)];
            const TreeBox box = lane < count ? items[static_cast<size_t>(kids[lane])].box : TreeBox{};
            node.bounds[0][lane] = box.min.x;
            node.bounds[1][lane] = box.max.x;
            node.bounds[2][lane] = box.min.y;
            node.bounds[3][lane] = box.max.y;
            node.bounds[4][lane] = box.min.z;
            node.bounds[5][lane] = box.max.z;
            node.child[lane] = 0;
        }
        tree.nodes_[static_cast<size_t>(n)].lanes = (1 << count) - 1;
        for (int lane = 0; lane < count; ++lane) {
            const int32_t child = Fold(kids[lane], depth + 1);
            tree.nodes_[static_cast<size_t>(n)].child[lane] = child;
        }
        return n;
    }
};

RayTree::RayTree(std::span<const TreeNode> nodes, std::span<const LeafTriangle> triangles) {
    if (nodes.empty() || triangles.empty()) return;
    Build build{nodes, triangles, *this, {}, {}};
    build.ranks.resize(triangles.size());
    std::iota(build.ranks.begin(), build.ranks.end(), 0);
    build.items.reserve(triangles.size() / 2 + 4);
    packets_.reserve(triangles.size() / 3 + 4);
    const int top = build.FromNode(0);
    if (top < 0) return;
    nodes_.reserve(packets_.size() / 2 + 4);
    root_ = build.Fold(top, 0);
    const TreeBox& box = build.items[static_cast<size_t>(top)].box;
    reach_ = std::max(MaxAbs(box.min), MaxAbs(box.max));
    if (!std::isfinite(reach_)) reach_ = std::numeric_limits<float>::max();
    empty_ = false;
}

}  // namespace voxtrel
