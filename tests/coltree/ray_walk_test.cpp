// The walk of a ray (radius 0) through the collider: nearest first through
// its own tree in mesh space, yet reporting what a plain walk over every
// triangle reports, ties and the margin behind the start included.

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tests/collision/sweep_test_util.h"
#include "tests/coltree/coltree_test_util.h"
#include "tests/support/edge_grid.h"

namespace voxtrel::test {
namespace {

MeshGeometry GridGeometry(const EdgeGrid& grid, int surface = 1) {
    MeshGeometry g = NewMeshGeometry();
    std::vector<float> coords;
    for (const Vector3& v : grid.Vertices()) coords.insert(coords.end(), {v.x, v.y, v.z});
    std::vector<uint16_t> indices;
    for (const auto& t : grid.Triangles()) {
        for (const int i : t) indices.push_back(uint16_t(i));
    }
    AddGeometrySurface(g, int(indices.size() / 3), int(coords.size() / 3), indices, coords, surface);
    return g;
}

// Triangles of many sizes turned every way, crossing one another, in two
// surfaces.
MeshGeometry Soup(int count) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<Vector3> first, second;
    for (int i = 0; i < count; ++i) {
        const Vector3 c{10 * unit(rng), 10 * unit(rng), 10 * unit(rng)};
        const float size = 0.2f + 2.0f * std::fabs(unit(rng));
        auto& out = i % 3 ? first : second;
        for (int k = 0; k < 3; ++k) {
            out.push_back(c + Vector3{unit(rng), unit(rng), unit(rng)} * size);
        }
    }
    MeshGeometry g = LooseTriangles(first, 1);
    const MeshGeometry more = LooseTriangles(second, 2);
    const int base = int(g.vertices.size());
    g.vertices.insert(g.vertices.end(), more.vertices.begin(), more.vertices.end());
    for (TreeTriangle t : more.triangles) {
        t.i0 += base, t.i1 += base, t.i2 += base;
        g.triangles.push_back(t);
    }
    return g;
}

// The same field twice, in two surfaces: every contact is a tie between a
// triangle and its copy, and the walk order alone decides.
MeshGeometry DoubledField() {
    MeshGeometry g = HeightField(12, 1);
    const MeshGeometry copy = HeightField(12, 2);
    const int base = int(g.vertices.size());
    g.vertices.insert(g.vertices.end(), copy.vertices.begin(), copy.vertices.end());
    for (TreeTriangle t : copy.triangles) {
        t.i0 += base, t.i1 += base, t.i2 += base;
        g.triangles.push_back(t);
    }
    return g;
}

struct Shape {
    const char* name;
    MeshGeometry geometry;
    bool field;  // a height field facing up: grid-point targets and grazing starts
};

std::vector<Shape> Shapes() {
    EdgeGrid hills;
    hills.cells = 48;
    hills.hilly = true;
    return {{"height field", HeightField(40), true},
            {"hilly grid", GridGeometry(hills), true},
            {"triangle soup", Soup(1500), false},
            {"doubled field", DoubledField(), true}};
}

std::vector<Transform3> Places() {
    return {
        Transform3{},
        NewTransform3(Mat3{}, {-20.3f, 0.7f, -20.1f}),
        NewTransform3(NewMat3({0.5f, 0, 0}, {0, 3, 0}, {0, 0, 2}) * Yaw(30) * Pitch(10), {5, -2, 7}),
        NewTransform3(NewMat3({-1, 0, 0}, {0, 1, 0}, {0, 0, 1.5f}) * Yaw(-70), {3, 1, -4}),
        NewTransform3(NewMat3({0.01f, 0, 0}, {0, 1, 0}, {0, 0, 50}), {}),
    };
}

// Segments in mesh space, then placed: from above or beside the shape
// through a point of it (a grid point every other time), some stopping
// short; from inside it; and, on fields, starting just under the surface
// and running nearly along it, into it, so that the crossing lies behind the
// start, within the margin or beyond it.
std::vector<Line3> Segments(const Shape& shape, const Transform3& place, std::mt19937& rng) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    TreeBox bounds;
    for (const Vector3& v : shape.geometry.vertices) bounds.Enclose(v);
    const Vector3 size = bounds.max - bounds.min;
    const auto inside = [&] {
        return bounds.min + Vector3{size.x * unit(rng), size.y * unit(rng), size.z * unit(rng)};
    };
    std::vector<Line3> out;
    for (int i = 0; i < 400; ++i) {
        Vector3 start, target = inside();
        if (shape.field && i % 2) {
            // A grid point of the field, away from its outer edge.
            const auto round_in = [](float x, float lo, float hi) {
                return std::clamp(std::round(x), std::ceil(lo) + 1, std::floor(hi) - 1);
            };
            target = {round_in(target.x, bounds.min.x, bounds.max.x), target.y,
                      round_in(target.z, bounds.min.z, bounds.max.z)};
        }
        if (i % 5 == 0) {
            start = inside();
        } else if (i % 5 == 1) {
            start = {bounds.min.x - 30, bounds.min.y + size.y * unit(rng), target.z};
        } else {
            start = target + Vector3{40 * unit(rng) - 20, 5 + 40 * unit(rng), 40 * unit(rng) - 20};
        }
        const float reach = i % 4 == 3 ? 1.0f : 1.6f;
        const Vector3 from = place.Apply(start), to = place.Apply(target);
        out.push_back({from, (to - from) * reach});
    }
    if (!shape.field) return out;
    // Grazing starts: a point of a triangle, pushed under it by up to
    // 0.002, moving along the surface and a little further under.
    const auto& v = shape.geometry.vertices;
    for (int i = 0; i < 200; ++i) {
        const TreeTriangle& t = shape.geometry.triangles[size_t(unit(rng) * 0.999f * float(shape.geometry.triangles.size()))];
        const Vector3 p0 = v[t.i0], p1 = v[t.i1], p2 = v[t.i2];
        const Vector3 n = Unit(Cross(p1 - p0, p2 - p0));
        const Vector3 along = Unit(Cross(n, {unit(rng) - 0.5f, 0, unit(rng) - 0.5f}));
        const Vector3 on = p0 + (p1 - p0) * 0.3f + (p2 - p0) * 0.3f;
        const Vector3 start = on - n * (0.002f * unit(rng));
        const Vector3 dir = along * 3.0f - n * (0.02f * unit(rng));
        const Vector3 from = place.Apply(start), to = place.Apply(start + dir);
        out.push_back({from, to - from});
    }
    return out;
}

// Many rays against fields with ties, crossing triangles and doubled
// triangles, under moved, turned, scaled and mirroring placements, some
// after an earlier target set a best time: the walk reports exactly what
// the brute-force walk reports (hit, time, normal, surface, triangle).
TEST(RayWalkTest, ReportsExactlyWhatABruteForceWalkReports) {
    std::mt19937 rng(3);
    for (const Shape& shape : Shapes()) {
        const auto tree = NewTriangleTree(shape.geometry);
        int hits = 0, behind = 0, rays = 0;
        for (const Transform3& place : Places()) {
            for (const Line3& segment : Segments(shape, place, rng)) {
                const float best = rays % 7 == 0 ? 0.6f : 1.0f;
                WalkResult mine;
                mine.hit.time = best;
                mine.accepted = tree->Sweep(segment, 0.0f, place, mine.hit);
                const WalkResult brute = RayBruteForce(*tree, segment, place, best);
                ASSERT_EQ(mine, brute) << shape.name << ": segment " << segment.origin << " + "
                                       << segment.dir << ", best " << best;
                hits += mine.accepted;
                behind += mine.accepted && mine.hit.time < 0.0f;
                ++rays;
            }
        }
        SCOPED_TRACE(shape.name);
        EXPECT_GT(hits, rays / 3);
        if (shape.field) {
            EXPECT_GT(behind, 20);
        }
    }
}

// What the world-space test of each placed triangle reports, up to the
// rounding of carrying the ray into mesh space: the same hit, at the same
// time, on the same triangle or on one hit at practically the same time.
TEST(RayWalkTest, AgreesWithTestingThePlacedTrianglesUpToRounding) {
    std::mt19937 rng(4);
    for (const Shape& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        const auto tree = NewTriangleTree(shape.geometry);
        for (const Transform3& place : Places()) {
            for (const Line3& segment : Segments(shape, place, rng)) {
                const WalkResult mine = TreeSweep(*tree, segment, 0.0f, place);
                const WalkResult placed = BoxOnlySweep(*tree, segment, 0.0f, place);
                if (mine.accepted != placed.accepted) {
                    // Only a contact on the margin's very edge may go either way.
                    const WalkResult hit = mine.accepted ? mine : placed;
                    const float margin = -hit.hit.time * Dot(hit.hit.Normal(), segment.dir);
                    EXPECT_NEAR(margin, -kBehindMargin, 1e-6f) << segment.origin << " + " << segment.dir;
                    continue;
                }
                if (!mine.accepted) continue;
                // A time is as exact as the crossing is square: a ray
                // nearly along the surface crosses it anywhere within a
                // long stretch.
                const float square = std::fabs(Dot(mine.hit.Normal(), segment.dir)) / Length(segment.dir);
                const float scale = 1e-5f * (1.0f + std::fabs(mine.hit.time)) / std::max(square, 1e-3f);
                EXPECT_NEAR(mine.hit.time, placed.hit.time, scale) << segment.origin << " + " << segment.dir;
                if (mine.hit.triangle == placed.hit.triangle && mine.hit.surface == placed.hit.surface) {
                    EXPECT_TRUE(Near(mine.hit.Normal(), placed.hit.Normal(), 1e-6f));
                }
            }
        }
    }
}

}  // namespace
}  // namespace voxtrel::test
