// The ray's triangle test (radius 0): watertight along shared edges and
// corners, and in agreement with exact arithmetic everywhere else.

#include "engine/collision/ray_triangle.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "tests/collision/sweep_test_util.h"
#include "tests/support/edge_grid.h"

namespace voxtrel::test {
namespace {

struct DVec {
    double x, y, z;
};
DVec D(Vector3 v) { return {v.x, v.y, v.z}; }
DVec operator-(DVec a, DVec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(DVec a, DVec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
DVec Cross(DVec a, DVec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// The segment's line against the triangle's plane in double precision:
// where it crosses, the barycentric coordinates of that point, and how
// squarely the line meets the plane.
struct Exact {
    bool front = false;
    double t = 0.0;
    double b[3] = {};
    double cosine = 0.0;
};

Exact ExactCrossing(const Line3& s, Vector3 p0, Vector3 p1, Vector3 p2) {
    const DVec o = D(s.origin), d = D(s.dir), a = D(p0), b = D(p1), c = D(p2);
    const DVec n = Cross(b - a, c - a);
    Exact e;
    const double nd = Dot(n, d);
    e.front = nd < 0.0;
    e.cosine = std::fabs(nd) / std::sqrt(Dot(n, n) * Dot(d, d));
    if (nd == 0.0) return e;
    e.t = Dot(n, a - o) / nd;
    const DVec p{o.x + e.t * d.x, o.y + e.t * d.y, o.z + e.t * d.z};
    const double nn = Dot(n, n);
    e.b[0] = Dot(n, Cross(b - p, c - p)) / nn;
    e.b[1] = Dot(n, Cross(c - p, a - p)) / nn;
    e.b[2] = Dot(n, Cross(a - p, b - p)) / nn;
    return e;
}

// Random triangles of many sizes and places, random rays aimed in and
// around them from both sides. Wherever the crossing lies clearly inside
// or outside (barycentric coordinates at least 1e-3 from 0) and the line
// is not nearly parallel to the plane, the test decides as exact arithmetic
// does and finds the crossing's time; the sweep reports it with the unit
// normal of the triangle.
TEST(RayTriangleTest, AgreesWithExactArithmeticAwayFromEdges) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const auto random_vector = [&](float scale) {
        return Vector3{unit(rng) * scale, unit(rng) * scale, unit(rng) * scale};
    };
    int compared = 0, hits = 0;
    for (int i = 0; i < 40000; ++i) {
        const Vector3 centre = random_vector(i % 3 == 0 ? 500.0f : 20.0f);
        const float size = std::exp2(unit(rng) * 6.0f);
        const Vector3 p0 = centre + random_vector(size), p1 = centre + random_vector(size),
                      p2 = centre + random_vector(size);
        const float u = 0.4f + 0.7f * unit(rng), v = 0.4f + 0.7f * unit(rng);
        const Vector3 aim = p0 + (p1 - p0) * u + (p2 - p0) * v;
        const Vector3 origin = aim + random_vector(size * 4.0f + 1.0f);
        const Line3 segment{origin, (aim - origin) * (1.0f + std::fabs(unit(rng)))};

        const Exact exact = ExactCrossing(segment, p0, p1, p2);
        const double margin = std::min({exact.b[0], exact.b[1], exact.b[2]});
        if (exact.cosine < 1e-2 || std::fabs(margin) < 1e-3) continue;
        ++compared;
        const bool expect_hit = exact.front && margin > 0.0;
        ShearedRay ray;
        ASSERT_TRUE(MakeShearedRay(segment.origin, segment.dir, false, ray));
        float t = -1.0f;
        const bool hit = RayHitsTriangle(ray, p0, p1, p2, t);
        ASSERT_EQ(hit, expect_hit) << "case " << i << ": " << p0 << p1 << p2 << " from " << origin
                                   << " along " << segment.dir;
        if (!hit) continue;
        ++hits;
        const float scale = std::max({MaxAbs(origin), MaxAbs(p0), MaxAbs(p1), MaxAbs(p2)});
        EXPECT_NEAR(t, exact.t, 2e-6 * scale / Length(segment.dir) + 1e-6) << "case " << i;

        // The sweep of radius 0 reports the same time, with the unit normal.
        SweepHit sweep = NewSweepHit();
        sweep.time = 10.0f;
        ASSERT_TRUE(sweep.SweepTriangle(segment, 0.0f, p0, p1, p2));
        EXPECT_EQ(sweep.time, t);
        EXPECT_TRUE(Near(sweep.Normal(), Unit(Cross(p1 - p0, p2 - p0)), 1e-6f));
    }
    // Enough of both kinds were compared.
    EXPECT_GT(compared, 30000);
    EXPECT_GT(hits, compared / 20);
    EXPECT_LT(hits, compared / 2);
}

TEST(RayTriangleTest, NoRayWithoutADirection) {
    ShearedRay ray;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(MakeShearedRay({0, 0, 0}, {0, 0, 0}, false, ray));
    EXPECT_FALSE(MakeShearedRay({0, 0, 0}, {nan, 0, 1}, false, ray));
    EXPECT_TRUE(MakeShearedRay({0, 0, 0}, {0, -0.0f, 1e-30f}, false, ray));
}

// A mirroring transform turns a triangle's front round once placed: seen in
// the triangle's own space, the ray then hits its back.
TEST(RayTriangleTest, AMirroredRayHitsTheOtherSide) {
    const Vector3 p0{-1, -1, 0}, p1{0, 1, 0}, p2{1, -1, 0};  // front faces -z
    for (const float dz : {20.0f, -20.0f}) {
        for (const bool mirrored : {false, true}) {
            SCOPED_TRACE(testing::Message() << "dz " << dz << ", mirrored " << mirrored);
            ShearedRay ray;
            ASSERT_TRUE(MakeShearedRay({0.1f, 0.2f, -dz / 2}, {0, 0, dz}, mirrored, ray));
            float t = 0.0f;
            EXPECT_EQ(RayHitsTriangle(ray, p0, p1, p2, t), (dz > 0) != mirrored);
        }
    }
}

// Every triangle of a grid tried in turn, as a collider without a tree.
TriangleSoup GridSoup(const EdgeGrid& grid) {
    const auto v = grid.Vertices();
    std::vector<Triangle> tris;
    for (const auto& t : grid.Triangles()) tris.push_back({v[t[0]], v[t[1]], v[t[2]]});
    return TriangleSoup(tris);
}

// Rays exactly along shared edges and through shared corners: in float the
// point lands on one side of the edge or the other, and either way one of
// the triangles that share it is hit. Swept tests of radius 0 take the same
// rule.
TEST(RayTriangleTest, RaysThroughSharedEdgesAndCornersAlwaysHit) {
    for (const EdgeGrid& grid : EdgeGrids(8)) {
        SCOPED_TRACE(grid.name);
        const TriangleSoup soup = GridSoup(grid);
        int misses = 0, rays = 0;
        for (const Line3& ray : grid.SharedEdgeRays()) {
            ++rays;
            SweepHit hit = NewSweepHit();
            if (soup.Sweep(ray, 0.0f, Transform3{}, hit)) continue;
            if (++misses <= 3) ADD_FAILURE() << "missed: " << ray.origin << " along " << ray.dir;
        }
        EXPECT_EQ(misses, 0) << "of " << rays;
    }
}

}  // namespace
}  // namespace voxtrel::test
