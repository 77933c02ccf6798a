// The target drivers: what a collision test and a pick test write into the
// result record, and method 2 handing the walk to a collider.

#include "tests/collision/sweep_test_util.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel::test {
namespace {

using SweepTargetTest = EngineTest;

Vector3 ResultNormal() { return {SweepNormalX(), SweepNormalY(), SweepNormalZ()}; }
Vector3 ResultContact() { return {SweepContactX(), SweepContactY(), SweepContactZ()}; }

// A pick of radius 0.5 along z through a unit sphere at (0, 0, 5): the
// contact is on the target's surface, the segment's point less r * n.
TEST_F(SweepTargetTest, APickReportsTheContactOnTheTargetsSurface) {
    SweepState state = NewSweepState({}, {}, {});
    SetSweepTarget(state, 1, -1, -1, -1, 1, 1, 1);
    const Line3 segment = NewLine3(0, 0, 0, 0, 0, 10);
    const Transform3 at5 = NewTransform3(Mat3{}, {0, 0, 5});
    struct Case {
        int method;
        float time;
    } cases[] = {{kSweepSphere, 0.35f}, {kSweepBox, 0.35f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        SweepHit hit = NewSweepHit();
        ASSERT_EQ(SweepPickTarget(state, segment, 0.5f, hit, at5, nullptr, c.method), 1);
        EXPECT_NEAR(SweepHitTime(), c.time, 1e-6f);
        EXPECT_TRUE(Near(ResultNormal(), {0, 0, -1}, 1e-6f));
        EXPECT_TRUE(Near(ResultContact(), {0, 0, 4}, 1e-5f));
    }
}

// Picks never scale y, even when the state was made for an ellipsoid.
TEST_F(SweepTargetTest, APickIgnoresTheStatesEllipsoid) {
    const SweepState state = NewSweepState({0, -10, 0}, {0, 10, 0}, {1, 2, 1});
    SweepHit hit = NewSweepHit();
    ASSERT_EQ(SweepPickTarget(state, NewLine3(0, 10, 0, 0, -20, 0), 0, hit, Transform3{}, nullptr,
                              kSweepSphere),
              1);
    EXPECT_TRUE(Near(ResultContact(), {0, 1, 0}, 1e-5f));
}

// Method 2 hands the segment, radius and (sphere-space) transform to the
// collider, which numbers the triangle it accepted; the result record takes
// the numbers. Without a collider, method 2 hits nothing.
TEST_F(SweepTargetTest, MethodTwoWalksTheCollidersTrianglesUnderTheTransform) {
    // Two identical walls facing -z: at the same time, the later one wins.
    TriangleSoup walls(Quad({-1, -1, 0}, {0, 2, 0}, {2, 0, 0}));
    walls.Add(Quad({-1, -1, 0}, {0, 2, 0}, {2, 0, 0}));
    const Transform3 moved = NewTransform3(NewMat3({2, 0, 0}, {0, 2, 0}, {0, 0, 2}), {0, 0, 3});

    SweepState state = NewSweepState({0, 0, 10}, {0, 0, -10}, {1, 1, 1});
    SweepHit hit = NewSweepHit();
    EXPECT_EQ(SweepTestTarget(state, hit, moved, nullptr, kSweepPolygon), 0);
    ASSERT_EQ(SweepTestTarget(state, hit, moved, &walls, kSweepPolygon), 1);
    EXPECT_NEAR(SweepHitTime(), 0.6f, 1e-6f);  // centre at z = 2
    EXPECT_EQ(SweepHitSurface(), 1);
    EXPECT_EQ(SweepHitTriangle(), 3);
    EXPECT_TRUE(Near(ResultNormal(), {0, 0, -1}, 1e-6f));
}

// An ellipsoid (1, 2, 1) moving from y = 10 to -10 (5 to -5 in sphere
// space) onto targets placed at y = 4 by their transform, which is y = 2 in
// sphere space: a floor there is reached with the centre at 3 (6 in the
// world), a unit sphere with the centre at 3.5 (7 in the world: the sphere's
// top at 5 plus the ellipsoid's half height 2).
TEST_F(SweepTargetTest, ACollisionTestCarriesTheTargetIntoSphereSpace) {
    const TriangleSoup floor(Quad({-1, 0, -1}, {0, 0, 2}, {2, 0, 0}));
    SweepState state = NewSweepState({0, -10, 0}, {0, 10, 0}, {1, 2, 1});
    SweepHit hit = NewSweepHit();
    ASSERT_EQ(SweepTestTarget(state, hit, NewTransform3(Mat3{}, {0, 4, 0}), &floor, kSweepPolygon), 1);
    EXPECT_NEAR(SweepHitTime(), 0.2f, 1e-6f);

    SetSweepTarget(state, 1, 0, 0, 0, 0, 0, 0);
    SweepHit sphere_hit = NewSweepHit();
    ASSERT_EQ(SweepTestTarget(state, sphere_hit, NewTransform3(Mat3{}, {0, 4, 0}), nullptr,
                              kSweepSphere),
              1);
    EXPECT_NEAR(SweepHitTime(), 0.15f, 1e-6f);
}

TEST_F(SweepTargetTest, TheResultRecordStartsAtZero) {
    SweepResult::Current().time = 0.5f;
    SweepResult::Current().surface = 2;
    SweepResult::ResetState();
    EXPECT_EQ(SweepHitTime(), 0.0f);
    EXPECT_EQ(SweepHitSurface(), 0);
    EXPECT_EQ(SweepHitTriangle(), 0);
    EXPECT_TRUE(Near({SweepFinalX(), SweepFinalY(), SweepFinalZ()}, {}, 0));
    EXPECT_TRUE(Near(ResultNormal(), {}, 0));
    EXPECT_TRUE(Near(ResultContact(), {}, 0));
}

}  // namespace
}  // namespace voxtrel::test
