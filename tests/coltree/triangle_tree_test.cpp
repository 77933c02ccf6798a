// The collider on its own: how geometry is gathered, the shape of the box
// tree, and what its walk reports.

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "tests/collision/sweep_test_util.h"
#include "tests/coltree/coltree_test_util.h"

namespace voxtrel::test {
namespace {

// n small triangles in a row along x, triangle i at x = i.
std::vector<Vector3> Row(int n) {
    std::vector<Vector3> corners;
    for (int i = 0; i < n; ++i) {
        const float x = float(i);
        corners.insert(corners.end(), {{x, 0, 0}, {x, 0, 0.5f}, {x + 0.5f, 0, 0}});
    }
    return corners;
}

std::vector<int> Leaf(const TriangleTree& tree, int node) {
    const auto list = tree.TriList(tree.node(node));
    return {list.begin(), list.end()};
}

std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i < to; ++i) out.push_back(i);
    return out;
}

TEST(TriangleTreeShape, SixteenTrianglesMakeOneLeafSeventeenSplitEightAndNine) {
    const auto sixteen = NewTriangleTree(LooseTriangles(Row(16)));
    ASSERT_EQ(sixteen->CountNodes(), 1);
    EXPECT_TRUE(sixteen->root().IsLeaf());
    EXPECT_EQ(Leaf(*sixteen, 0), Range(0, 16));

    const auto seventeen = NewTriangleTree(LooseTriangles(Row(17)));
    ASSERT_EQ(seventeen->CountNodes(), 3);
    const TreeNode& root = seventeen->root();
    ASSERT_FALSE(root.IsLeaf());
    EXPECT_EQ(seventeen->TriList(root).size(), 0u);
    EXPECT_EQ(Leaf(*seventeen, root.left), Range(0, 8));
    EXPECT_EQ(Leaf(*seventeen, root.right), Range(8, 17));
    EXPECT_EQ(seventeen->leaves(), (std::vector<int>{root.left, root.right}));
    // Boxes bound every corner of their triangles.
    EXPECT_EQ(root.box.min.x, 0.0f);
    EXPECT_EQ(root.box.max.x, 16.5f);
    EXPECT_EQ(seventeen->node(root.left).box.max.x, 7.5f);
    EXPECT_EQ(seventeen->node(root.right).box.min.x, 8.0f);
}

TEST(TriangleTreeShape, LargeListsSplitUntilNoLeafHoldsMoreThanSixteen) {
    const auto tree = NewTriangleTree(LooseTriangles(Row(100)));
    std::vector<int> all;
    for (const int leaf : tree->leaves()) {
        const auto list = Leaf(*tree, leaf);
        EXPECT_LE(list.size(), 16u);
        EXPECT_GE(list.size(), 8u);
        all.insert(all.end(), list.begin(), list.end());
    }
    EXPECT_EQ(all, Range(0, 100));  // leaves left to right follow x
}

TEST(TriangleTreeShape, EqualCentroidsSplitByCountInListOrder) {
    std::vector<Vector3> corners;
    for (int i = 0; i < 20; ++i) corners.insert(corners.end(), {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    const auto tree = NewTriangleTree(LooseTriangles(corners));
    const TreeNode& root = tree->root();
    EXPECT_EQ(Leaf(*tree, root.left), Range(0, 10));
    EXPECT_EQ(Leaf(*tree, root.right), Range(10, 20));
}

TEST(TriangleTreeShape, EqualLargestExtentsPreferYThenZ) {
    // Triangle i sits at (i, 19 - i) on the two axes of equal extent; the
    // split axis shows in which end goes left.
    struct Case {
        const char* name;
        int second_axis;  // 1: y, 2: z (paired with x)
        std::vector<int> left;
    };
    const Case cases[] = {{"x and y: y", 1, Range(10, 20)}, {"x and z: z", 2, Range(10, 20)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vector3> corners;
        for (int i = 0; i < 20; ++i) {
            Vector3 p{float(i), 0, 0};
            (c.second_axis == 1 ? p.y : p.z) = float(19 - i);
            Vector3 e1{0.1f, 0, 0}, e2{};
            (c.second_axis == 1 ? e2.y : e2.z) = 0.1f;
            corners.insert(corners.end(), {p, p + e1, p + e2});
        }
        const auto tree = NewTriangleTree(LooseTriangles(corners));
        auto left = Leaf(*tree, tree->root().left);
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, c.left);
    }
    // y and z equal and largest: y.
    std::vector<Vector3> corners;
    for (int i = 0; i < 20; ++i) {
        const Vector3 p{0, float(19 - i), float(i)};
        corners.insert(corners.end(), {p, p + Vector3{0, 0.1f, 0}, p + Vector3{0, 0, 0.1f}});
    }
    const auto tree = NewTriangleTree(LooseTriangles(corners));
    auto left = Leaf(*tree, tree->root().left);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, Range(10, 20));
}

TEST(TriangleTreeShape, EmptyGeometryIsOneEmptyLeafThatNothingHits) {
    const auto tree = NewTriangleTree(NewMeshGeometry());
    ASSERT_EQ(tree->CountNodes(), 1);
    EXPECT_TRUE(tree->root().IsLeaf());
    EXPECT_EQ(tree->root().box.min.x, std::numeric_limits<float>::infinity());
    EXPECT_EQ(tree->root().box.max.y, -std::numeric_limits<float>::infinity());
    SweepHit hit = NewSweepHit();
    EXPECT_FALSE(tree->Sweep(NewLine3(0, 10, 0, 0, -20, 0), 1, Transform3{}, hit));
    EXPECT_EQ(hit.time, 1.0f);
}

TEST(MeshGeometryTest, IndicesAreUnsignedAndOffsetPastEarlierSurfaces) {
    MeshGeometry g = NewMeshGeometry();
    // A first surface of 40,000 vertices and none referenced.
    std::vector<float> many(40000 * 3, 0.0f);
    const std::vector<uint16_t> none;
    AddGeometrySurface(g, 0, 40000, none, many, 1);
    // A second surface whose corners use the top of the 16-bit range.
    std::vector<float> coords(65536 * 3, 0.0f);
    const std::vector<uint16_t> indices = {65535, 40000, 0, 65535, 70, 1};
    AddGeometrySurface(g, 2, 65536, indices, coords, 3);
    ASSERT_EQ(g.vertices.size(), 105536u);
    ASSERT_EQ(g.triangles.size(), 2u);
    const TreeTriangle& t = g.triangles[0];
    EXPECT_EQ(t.i0, 40000 + 65535);
    EXPECT_EQ(t.i1, 80000);
    EXPECT_EQ(t.i2, 40000);
    EXPECT_EQ(t.surface, 3);
    EXPECT_EQ(g.triangles[1].index, 1);
}

TEST(MeshGeometryTest, TrianglesNamingMissingVerticesAreLeftOutOthersKeepTheirNumbers) {
    MeshGeometry g = NewMeshGeometry();
    const std::vector<float> coords = {0, 0, 0, 0, 1, 0, 1, 0, 0};
    const std::vector<uint16_t> indices = {0, 1, 3, 0, 1, 2, 65535, 0, 1, 2, 1, 0};
    // Four triangles claimed, and more than the arrays hold is cut.
    AddGeometrySurface(g, 9, 7, indices, coords, 2);
    ASSERT_EQ(g.vertices.size(), 3u);
    ASSERT_EQ(g.triangles.size(), 2u);
    EXPECT_EQ(g.triangles[0].index, 1);
    EXPECT_EQ(g.triangles[1].index, 3);
}

// ---- The walk ----------------------------------------------------------------

TEST(TriangleTreeSweep, ReportsSurfaceAndTriangleOfTheNearestContact) {
    // Two surfaces: a floor of heights 0 to 3 (2nd surface) and, at y = 6, a
    // small roof facing up as well (3rd surface).
    MeshGeometry g = HeightField(4, 2);
    const std::vector<float> roof = {1, 6, 1, 1, 6, 2, 2, 6, 1, 2, 6, 2};
    const std::vector<uint16_t> roof_tris = {0, 1, 2, 2, 1, 3};
    AddGeometrySurface(g, 2, 4, roof_tris, roof, 3);
    const auto tree = NewTriangleTree(g);

    struct Case {
        const char* name;
        Line3 segment;
        float r;
        bool hit;
        float time;
        int surface, triangle;
    };
    // The floor cell (3, 3) has heights 2 at (3, 3), 1 at (4, 3) and (3, 4);
    // its first triangle (the 31st of the floor) covers the corner (3, 3).
    const Case cases[] = {
        {"roof, first triangle", NewLine3(1.25f, 10, 1.25f, 0, -10, 0), 0, true, 0.4f, 3, 0},
        {"roof, second triangle", NewLine3(1.75f, 10, 1.75f, 0, -10, 0), 0, true, 0.4f, 3, 1},
        {"roof, sphere", NewLine3(1.4f, 10, 1.4f, 0, -10, 0), 0.5f, true, 0.35f, 3, 0},
        {"floor", NewLine3(3.1f, 10, 3.1f, 0, -10, 0), 0, true, 0.82f, 2, 30},
        {"from below: back faces", NewLine3(3.1f, -5, 3.1f, 0, 10, 0), 0, false, 1, 0, 0},
        {"beside the mesh", NewLine3(6, 10, 6, 0, -10, 0), 0, false, 1, 0, 0},
        {"stops short", NewLine3(1.5f, 10, 1.5f, 0, -3, 0), 0, false, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WalkResult r = TreeSweep(*tree, c.segment, c.r, Transform3{});
        EXPECT_EQ(r.accepted, c.hit);
        EXPECT_NEAR(r.hit.time, c.time, 1e-5f);
        EXPECT_EQ(r.hit.surface, c.surface);
        EXPECT_EQ(r.hit.triangle, c.triangle);
    }
}

// A flat grid of 10 x 10 cells in the mesh's x-y plane (z = 0), x and y in
// [-1, 1], its front facing -z.
MeshGeometry Panel() {
    MeshGeometry g = NewMeshGeometry();
    std::vector<float> coords;
    for (int j = 0; j <= 10; ++j) {
        for (int i = 0; i <= 10; ++i) {
            coords.insert(coords.end(), {-1 + i * 0.2f, -1 + j * 0.2f, 0});
        }
    }
    std::vector<uint16_t> indices;
    for (int j = 0; j < 10; ++j) {
        for (int i = 0; i < 10; ++i) {
            const int a = j * 11 + i, b = a + 11;
            indices.insert(indices.end(), {uint16_t(a), uint16_t(b), uint16_t(a + 1)});
            indices.insert(indices.end(), {uint16_t(a + 1), uint16_t(b), uint16_t(b + 1)});
        }
    }
    AddGeometrySurface(g, 200, 121, indices, coords, 1);
    return g;
}

TEST(TriangleTreeSweep, FollowsAScaledTurnedMovedMesh) {
    // Scale (3, 2, 1), yaw 90, move to (10, 0, 5): mesh (x, y, 0) lands on
    // (10, 2y, 3x + 5), so the panel covers x = 10, y in [-2, 2], z in [2, 8]
    // and faces +x.
    const auto tree = NewTriangleTree(Panel());
    const Transform3 place =
        NewTransform3(NewMat3({3, 0, 0}, {0, 2, 0}, {0, 0, 1}) * Yaw(90), {10, 0, 5});
    const float sqrt075 = std::sqrt(0.75f);
    struct Case {
        const char* name;
        Line3 segment;
        float r;
        bool hit;
        float time;
        Vector3 normal;
    };
    const Case cases[] = {
        {"ray, face", NewLine3(20, 1.5f, 7.5f, -20, 0, 0), 0, true, 0.5f, {1, 0, 0}},
        {"sphere, face", NewLine3(20, -1.9f, 2.1f, -20, 0, 0), 1, true, 0.45f, {1, 0, 0}},
        {"ray, beyond z", NewLine3(20, 0, 1.5f, -20, 0, 0), 0, false, 1, {}},
        {"ray, beyond y", NewLine3(20, 2.5f, 5, -20, 0, 0), 0, false, 1, {}},
        {"sphere grazing the top edge", NewLine3(20, 2.5f, 5, -20, 0, 0), 1, true,
         (10 - sqrt075) / 20, {sqrt075, 0.5f, 0}},
        {"sphere grazing the far end", NewLine3(20, 0, 8.5f, -20, 0, 0), 1, true,
         (10 - sqrt075) / 20, {sqrt075, 0, 0.5f}},
        {"from behind", NewLine3(0, 0, 5, 20, 0, 0), 1, false, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WalkResult r = TreeSweep(*tree, c.segment, c.r, place);
        EXPECT_EQ(r.accepted, c.hit);
        EXPECT_NEAR(r.hit.time, c.time, 1e-5f);
        if (c.hit) {
            EXPECT_TRUE(Near(r.hit.Normal(), c.normal, 1e-4f));
        }
        EXPECT_EQ(r, ReferenceSweep(*tree, c.segment, c.r, place));
    }
}

TEST(TriangleTreeSweep, SingularTransformStillTestsEveryTriangle) {
    // A zero scale on z leaves the flat panel whole but gives no inverse.
    const auto tree = NewTriangleTree(Panel());
    const Transform3 flat = NewTransform3(NewMat3({1, 0, 0}, {0, 1, 0}, {0, 0, 0}), {0, 0, 1});
    const WalkResult r = TreeSweep(*tree, NewLine3(0.33f, 0.5f, -9, 0, 0, 20), 0, flat);
    EXPECT_TRUE(r.accepted);
    EXPECT_NEAR(r.hit.time, 0.5f, 1e-6f);
    EXPECT_TRUE(Near(r.hit.Normal(), {0, 0, -1}));
    // Cell (6, 7): 2 * (7 * 10 + 6) + 1 (the upper-right half).
    EXPECT_EQ(r.hit.triangle, 153);

    // A zero scale across the panel leaves no area: nothing to hit, nothing NaN.
    const Transform3 edge_on = NewTransform3(NewMat3({0, 0, 0}, {0, 1, 0}, {0, 0, 1}), {});
    const WalkResult none = TreeSweep(*tree, NewLine3(0, 0.5f, -9, 0, 0, 20), 1, edge_on);
    EXPECT_FALSE(none.accepted);
    EXPECT_EQ(none.hit.time, 1.0f);
}

TEST(TriangleTreeSweep, NonFiniteInputHitsNothing) {
    const auto tree = NewTriangleTree(Panel());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Line3 ray = NewLine3(0, 0, -9, 0, 0, 20);
    const Transform3 nan_pos = NewTransform3(Mat3{}, {nan, 0, 0});
    const Transform3 huge = NewTransform3(NewMat3({inf, 0, 0}, {0, 1, 0}, {0, 0, 1}), {});
    EXPECT_FALSE(TreeSweep(*tree, ray, 1, nan_pos).accepted);
    EXPECT_FALSE(TreeSweep(*tree, ray, 1, huge).accepted);
    EXPECT_FALSE(TreeSweep(*tree, NewLine3(0, 0, -9, nan, 0, 20), 1, Transform3{}).accepted);
}

// The tree's walk passes over far more than the query box does; what it
// reports must not change, ties included (rays through grid points touch
// two to six triangles at once, and the later one in walk order wins).
// Rays are tested in mesh space, and so is their reference.
TEST(TriangleTreeSweep, ReportsExactlyWhatTheQueryBoxWalkReports) {
    const auto tree = NewTriangleTree(HeightField(40));
    const Transform3 places[] = {
        Transform3{},
        NewTransform3(Mat3{}, {-20, 0, -20}),
        NewTransform3(NewMat3({0.5f, 0, 0}, {0, 3, 0}, {0, 0, 2}) * Yaw(30) * Pitch(10),
                      {5, -2, 7}),
        NewTransform3(NewMat3({0.01f, 0, 0}, {0, 1, 0}, {0, 0, 50}), {}),
    };
    const float radii[] = {0.0f, 0.5f, 2.0f};
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> cell(0, 40);
    int hits = 0, runs = 0;
    for (const Transform3& place : places) {
        for (const float r : radii) {
            for (int i = 0; i < 300; ++i) {
                // Mesh-space target on the field (every other one a grid
                // point), from a start above or beside it.
                const Vector3 target =
                    i % 2 ? Vector3{float(cell(rng)), 1.0f, float(cell(rng))}
                          : Vector3{40 * unit(rng), 4 * unit(rng), 40 * unit(rng)};
                Vector3 start = target + Vector3{0, 5 + 60 * unit(rng), 0};
                if (i % 3 == 1) {
                    start = start + Vector3{80 * unit(rng) - 40, 0, 80 * unit(rng) - 40};
                }
                if (i % 5 == 2) start = {-30, 4 * unit(rng), 40 * unit(rng)};
                const Vector3 from = place.Apply(start), to = place.Apply(target);
                const float reach = i % 4 == 3 ? 1.0f : 1.5f;  // some stop short of it
                const Line3 segment{from, (to - from) * reach};
                const WalkResult mine = TreeSweep(*tree, segment, r, place);
                const WalkResult boxed = ReferenceSweep(*tree, segment, r, place);
                ASSERT_EQ(mine, boxed) << "segment " << segment.origin << " + " << segment.dir
                                       << ", r " << r;
                hits += mine.accepted;
                ++runs;
            }
        }
    }
    EXPECT_GT(hits, runs / 2);
}

}  // namespace
}  // namespace voxtrel::test
