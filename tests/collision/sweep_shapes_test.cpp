// The shape tests of the swept sphere: spheres, triangles, their edges and
// corners, and the rule that accepts a contact.

#include <cmath>

#include "tests/collision/sweep_test_util.h"

namespace voxtrel::test {
namespace {

// A triangle in the plane z = 0 whose front faces -z, towards a mover coming
// from z < 0.
const Triangle kFacingMinusZ{{-1, -1, 0}, {0, 1, 0}, {1, -1, 0}};

struct SphereCase {
    const char* name;
    Line3 segment;
    float r;
    float target_radius;
    bool hit;
    float time;
    Vector3 normal;
};

TEST(SweepSphereTest, FindsTheFirstTouchOfTwoSpheres) {
    const SphereCase cases[] = {
        {"unit spheres", NewLine3(0, 0, -10, 0, 0, 20), 1, 1, true, 0.4f, {0, 0, -1}},
        {"ray against a unit sphere", NewLine3(0, 0, -10, 0, 0, 20), 0, 1, true, 0.45f, {0, 0, -1}},
        {"touch exactly at the end", NewLine3(0, 0, -10, 0, 0, 8), 1, 1, true, 1.0f, {0, 0, -1}},
        {"from the side", NewLine3(10, 0, 0, -20, 0, 0), 1, 1, true, 0.4f, {1, 0, 0}},
        {"passes beside", NewLine3(3, 0, -10, 0, 0, 20), 1, 1, false, 1, {}},
        {"does not move", NewLine3(0, 0, -1.5f, 0, 0, 0), 1, 1, false, 1, {}},
        {"moves away", NewLine3(0, 0, -10, 0, 0, -20), 1, 1, false, 1, {}},
        {"too short", NewLine3(0, 0, -10, 0, 0, 7), 1, 1, false, 1, {}},
        {"two points through each other", NewLine3(0, 0, -10, 0, 0, 20), 0, 0, false, 1, {}},
    };
    for (const SphereCase& c : cases) {
        SCOPED_TRACE(c.name);
        SweepHit hit = NewSweepHit();
        EXPECT_EQ(hit.SweepSphere(c.segment, c.r, {0, 0, 0}, c.target_radius), c.hit);
        EXPECT_NEAR(hit.time, c.time, 1e-6f);
        if (c.hit) {
            EXPECT_TRUE(Near(hit.Normal(), c.normal, 1e-6f));
        }
    }
}

TEST(SweepSphereTest, OfTwoTouchesAtTheSameTimeTheLaterTestedWinsAndALaterOneLoses) {
    const Line3 segment = NewLine3(0, 0, -10, 0, 0, 20);
    SweepHit hit = NewSweepHit();
    ASSERT_TRUE(hit.SweepSphere(segment, 1, {0, 0, 0}, 1));
    EXPECT_TRUE(hit.SweepSphere(segment, 1, {0, 0, 0}, 1));
    EXPECT_FALSE(hit.SweepSphere(segment, 1, {0, 0, 1}, 1));
    EXPECT_FLOAT_EQ(hit.time, 0.4f);
}

TEST(SweepTriangleTest, HitsOnlyFromTheFrontAndNeverWhenMovingAlongIt) {
    const Triangle& f = kFacingMinusZ;
    struct Case {
        const char* name;
        Triangle tri;
        Line3 segment;
        float r;
        bool hit;
        float time;
    } cases[] = {
        {"facing, radius 1", f, NewLine3(0, 0, -10, 0, 0, 20), 1, true, 0.45f},
        {"facing, ray", f, NewLine3(0, 0, -10, 0, 0, 20), 0, true, 0.5f},
        {"ray exactly on an edge counts", f, NewLine3(0, -1, -10, 0, 0, 20), 0, true, 0.5f},
        {"facing away", {f.p0, f.p2, f.p1}, NewLine3(0, 0, -10, 0, 0, 20), 1, false, 1},
        {"approached from behind", f, NewLine3(0, 0, 10, 0, 0, -20), 1, false, 1},
        {"moving parallel through its edge zone", f, NewLine3(-10, 0, -0.5f, 20, 0, 0), 1, false, 1},
        {"zero area", {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}, NewLine3(1, 1, -10, 0, 0, 20), 1, false, 1},
        {"ray beside it", f, NewLine3(1.5f, 0, -10, 0, 0, 20), 0, false, 1},
        // Normals whose plain squared length overflows or underflows a float.
        {"corners at 1e10", {{-1e10f, -1e10f, 0}, {0, 1e10f, 0}, {1e10f, -1e10f, 0}}, NewLine3(0, 0, -10, 0, 0, 20),
         1, true, 0.45f},
        {"edges of 1e-12", {{-1e-12f, -1e-12f, 0}, {0, 1e-12f, 0}, {1e-12f, -1e-12f, 0}},
         NewLine3(0, 0, -10, 0, 0, 20), 0, true, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SweepHit hit = NewSweepHit();
        EXPECT_EQ(hit.SweepTriangle(c.segment, c.r, c.tri.p0, c.tri.p1, c.tri.p2), c.hit);
        EXPECT_NEAR(hit.time, c.time, 1e-6f);
        if (c.hit) {
            EXPECT_TRUE(Near(hit.Normal(), {0, 0, -1}, 1e-6f));
        }
    }
}

// A triangle in the plane x = 0 facing -x, with its lower edge on the z axis
// from (0, 0, -1) to (0, 0, 1). A unit sphere moving along +x half a unit
// past that edge, or past the corner (0, 0, -1), first touches it when its
// centre is sqrt(0.75) short of the plane.
TEST(SweepTriangleTest, GrazesAnEdgeOrACornerWithTheNormalFromTheTouchedPoint) {
    const Triangle tri{{0, 0, -1}, {0, 0, 1}, {0, 2, 0}};
    const float graze_time = (5.0f - kSqrt075) / 10.0f;
    struct Case {
        const char* name;
        Vector3 start;
        float r;
        bool hit;
        Vector3 normal;
    } cases[] = {
        {"edge", {-5, -0.5f, 0}, 1, true, {-kSqrt075, -0.5f, 0}},
        {"corner", {-5, 0, -1.5f}, 1, true, {-kSqrt075, 0, -0.5f}},
        {"a ray never touches edges", {-5, -0.5f, 0}, 0, false, {}},
        {"too far off the edge", {-5, -1.01f, 0}, 1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Line3 segment{c.start, {10, 0, 0}};
        SweepHit hit = NewSweepHit();
        ASSERT_EQ(hit.SweepTriangle(segment, c.r, tri.p0, tri.p1, tri.p2), c.hit);
        if (!c.hit) continue;
        EXPECT_NEAR(hit.time, graze_time, 1e-5f);
        EXPECT_TRUE(Near(hit.Normal(), c.normal, 1e-5f));
    }
}

// A segment may start up to 0.001 behind the surface it touches (measured
// along the normal): the hit then has a slightly negative time.
TEST(SweepAcceptTest, ToleratesAStartUpTo0001BehindTheSurface) {
    for (const float behind : {0.0005f, 0.002f}) {
        SCOPED_TRACE(behind);
        const bool expect_hit = behind < 0.001f;
        const Line3 ray = NewLine3(0, 0, behind, 0, 0, 1);
        const Line3 ball = NewLine3(0, 0, -1 + behind, 0, 0, 1);
        struct Shape {
            const char* name;
            bool hit;
        };
        SweepHit a, b, c, d;
        const Shape shapes[] = {
            {"triangle, ray", a.SweepTriangle(ray, 0, kFacingMinusZ.p0, kFacingMinusZ.p1, kFacingMinusZ.p2)},
            {"triangle, sphere", b.SweepTriangle(ball, 1, kFacingMinusZ.p0, kFacingMinusZ.p1, kFacingMinusZ.p2)},
            {"sphere", c.SweepSphere(NewLine3(0, 0, -2 + behind, 0, 0, 1), 1, {0, 0, 0}, 1)},
            {"box face", d.SweepBox(NewLine3(0, 0, -1 + behind, 0, 0, 1), 0, {-1, -1, -1}, {1, 1, 1})},
        };
        for (const Shape& s : shapes) EXPECT_EQ(s.hit, expect_hit) << s.name;
        for (const SweepHit* h : {&a, &b, &c, &d}) {
            EXPECT_NEAR(h->time, expect_hit ? -behind : 1.0f, 2e-5f);
        }
    }
}

TEST(SweepAcceptTest, RejectsLaterAndBackFacingContactsAndLeavesTheNumbersAlone) {
    const Line3 segment = NewLine3(0, 0, -10, 0, 0, 20);
    SweepHit hit = NewSweepHit();
    hit.surface = 3;
    hit.triangle = 7;
    EXPECT_FALSE(hit.Accept(segment, 0.5f, {0, 0, 1}));     // faces away
    EXPECT_FALSE(hit.Accept(segment, 0.5f, {1, 0, 0}));     // parallel
    EXPECT_FALSE(hit.Accept(segment, 1.5f, {0, 0, -1}));    // later than the best
    EXPECT_TRUE(hit.Accept(segment, 0.5f, {0, 0, -1}));
    EXPECT_TRUE(hit.Accept(segment, 0.5f, {0, 0, -1}));     // a tie
    EXPECT_EQ(hit.surface, 3);
    EXPECT_EQ(hit.triangle, 7);
    EXPECT_FLOAT_EQ(hit.time, 0.5f);
}

}  // namespace
}  // namespace voxtrel::test
