// Responses: a mover is stopped or slid along what it hit, remembering up to
// two planes, and put back at its start when it is wedged or hit ten times.

#include <cmath>

#include "tests/collision/sweep_test_util.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel::test {
namespace {

using SweepResponseTest = EngineTest;

constexpr int kUncapped = 4;

// Walls of 2 x 20 x 20 units or more, each facing the side named.
std::vector<Triangle> WallFacingMinusZ() { return Quad({-10, -10, 0}, {0, 20, 0}, {210, 0, 0}); }
std::vector<Triangle> WallFacingMinusX() { return Quad({0, -10, -10}, {0, 0, 20}, {0, 20, 0}); }
std::vector<Triangle> FloorFacingUp() { return Quad({-10, 0, -10}, {0, 0, 20}, {20, 0, 0}); }
std::vector<Triangle> CeilingAt(float y) { return Quad({-10, y, -10}, {20, 0, 0}, {0, 0, 20}); }

Target Polygons(const TriangleSoup& soup) {
    Target t;
    t.method = kSweepPolygon;
    t.collider = &soup;
    return t;
}

TEST_F(SweepResponseTest, StopsJustShortOfAWallOrSlidesAlongIt) {
    const TriangleSoup wall(WallFacingMinusZ());
    struct Case {
        const char* name;
        Vector3 dest;
        int response;
        Vector3 final_pos;
        Vector3 contact;
    } cases[] = {
        // Stopped 0.001 farther out along the normal than at contact.
        {"stop, head on", {0, 0, 5}, kResponseStop, {0, 0, -1.001f}, {0, 0, 0}},
        {"stop, at a slant", {4, 0, 3}, kResponseStop, {1.9995f, 0, -1.001f}, {2, 0, 0}},
        // Slid to the requested point pushed back out to 1.001 from the wall.
        {"slide", {4, 0, 3}, kResponseSlide, {4, 0, -1.001f}, {2, 0, 0}},
        {"slide, horizontal cap", {4, 0, 3}, kResponseSlideCapped, {4, 0, -1.001f}, {2, 0, 0}},
        {"slide, uncapped", {4, 0, 3}, kUncapped, {4, 0, -1.001f}, {2, 0, 0}},
        {"slide head on stays put", {0, 0, 5}, kResponseSlide, {0, 0, -1.001f}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = RunMover({0, 0, -5}, c.dest, {1, 1, 1}, {Polygons(wall)}, c.response);
        ASSERT_TRUE(out.placed);
        ASSERT_EQ(out.contacts.size(), 1u);
        EXPECT_TRUE(Near(out.final_pos, c.final_pos));
        EXPECT_TRUE(Near(out.contacts[0], c.contact));
        EXPECT_TRUE(Near(out.normals[0], {0, 0, -1}));
    }
}

TEST_F(SweepResponseTest, AMoverThatHitsNothingIsLeftWhereItIs) {
    SweepResult::Current().final_pos = {7, 7, 7};
    const TriangleSoup wall(WallFacingMinusZ());
    for (const Vector3 dest : {Vector3{0, 0, -5}, Vector3{0, 0, -3}}) {
        const Outcome out = RunMover({0, 0, -5}, dest, {1, 1, 1}, {Polygons(wall)}, kResponseSlide);
        EXPECT_FALSE(out.placed);
        EXPECT_TRUE(out.contacts.empty());
        EXPECT_TRUE(Near(out.final_pos, {7, 7, 7}));
    }
}

// Walls x = 0 (facing -x) and z = 0 (facing -z) meet at a right angle. The
// mover touches the x wall first, slides into the z wall, and then slides up
// the crease line x = z = -1.001 towards the height it asked for; a ceiling
// over the crease stops it there.
TEST_F(SweepResponseTest, SlidesAlongTheCreaseOfARightAngledCorner) {
    TriangleSoup corner(WallFacingMinusX());
    corner.Add(WallFacingMinusZ());
    TriangleSoup roofed = corner;
    roofed.Add(CeilingAt(4));
    struct Case {
        const char* name;
        const TriangleSoup* walls;
        Vector3 dest;
        int response;
        size_t hits;
        Vector3 final_pos;
    } cases[] = {
        {"flat: stops in the corner", &corner, {2, 0, 2}, kResponseSlide, 2, {-1.001f, 0, -1.001f}},
        {"rising: up the crease", &corner, {2, 5, 2}, kResponseSlide, 2, {-1.001f, 5, -1.001f}},
        {"rising, uncapped", &corner, {2, 5, 2}, kUncapped, 2, {-1.001f, 5, -1.001f}},
        {"rising into a ceiling", &roofed, {2, 5, 2}, kResponseSlide, 3, {-1.001f, 2.999f, -1.001f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = RunMover({-3, 0, -5}, c.dest, {1, 1, 1}, {Polygons(*c.walls)}, c.response);
        ASSERT_TRUE(out.placed);
        ASSERT_EQ(out.contacts.size(), c.hits);
        EXPECT_TRUE(Near(out.normals[0], {-1, 0, 0}));
        EXPECT_TRUE(Near(out.normals[1], {0, 0, -1}));
        EXPECT_TRUE(Near(out.final_pos, c.final_pos));
    }
}

// A corridor between a wall facing -z and a floor-like wall facing almost
// +z that closes in on it: the mover slides along the first and then meets a
// plane practically parallel to it, with nowhere to go. It is put back at its
// start.
TEST_F(SweepResponseTest, IsPutBackAtItsStartBetweenNearlyParallelPlanes) {
    TriangleSoup corridor(WallFacingMinusZ());
    // Normal along (-0.001, 0, 1): |n0 . n| > 0.999999 against the first wall.
    corridor.Add(Quad({-10, -10, -2.06f}, {210, 0, 0.21f}, {0, 20, 0}));
    const Outcome out =
        RunMover({0, 0, -1.5f}, {100, 0, 0.5f}, {1, 1, 1}, {Polygons(corridor)}, kUncapped);
    ASSERT_TRUE(out.placed);
    ASSERT_EQ(out.contacts.size(), 2u);
    EXPECT_TRUE(Near(out.normals[0], {0, 0, -1}));
    EXPECT_TRUE(Near(out.normals[1], Unit({-0.001f, 0, 1})));
    EXPECT_TRUE(Near(out.final_pos, {0, 0, -1.5f}));
}

// Inside a ring of wall facets, each turned 5 degrees from the last, a mover
// heading far out slides from facet to facet. Its tenth hit ends the sweep
// and puts it back where it started.
TEST_F(SweepResponseTest, TheTenthHitPutsTheMoverBackAtItsStart) {
    TriangleSoup ring;
    for (int k = 0; k < 40; ++k) {
        const float a0 = (-10.0f + 5.0f * k) * 0.017453292519943295f;
        const float a1 = a0 + 5.0f * 0.017453292519943295f;
        const Vector3 p0{10 * std::sin(a0), -10, -10 * std::cos(a0)};
        const Vector3 p1{10 * std::sin(a1), -10, -10 * std::cos(a1)};
        ring.Add(Quad(p0, p1 - p0, {0, 20, 0}));  // faces the ring's centre
    }
    const Vector3 start{-3, 0, -8};
    const Outcome out = RunMover(start, {100, 0, -14}, {1, 1, 1}, {Polygons(ring)}, kUncapped);
    ASSERT_TRUE(out.placed);
    ASSERT_EQ(out.contacts.size(), static_cast<size_t>(kMaxSweepHits));
    for (size_t i = 1; i < out.contacts.size(); ++i) {
        EXPECT_GT(out.contacts[i].x, out.contacts[i - 1].x) << "hit " << i;  // onwards round the ring
    }
    EXPECT_TRUE(Near(out.final_pos, start));
}

// Dropping onto a 45-degree slope (the plane y = z, facing up and towards
// -z) with a little forward motion. Response 2 slides down the slope as far
// as the projection takes it; response 3 caps the slide at the horizontal
// distance the mover had left to go (0.674 of its 1 unit in z).
TEST_F(SweepResponseTest, ResponseThreeCapsASlopeSlideByItsHorizontalLength) {
    const TriangleSoup slope(Quad({-10, -10, -10}, {0, 20, 20}, {20, 0, 0}));
    const Vector3 backed_off{0, 1.7414798f, 0.3258520f};
    struct Case {
        int response;
        Vector3 final_pos;
    } cases[] = {
        {kResponseSlide, {0, -1.2921861f, -2.7078139f}},
        {kResponseSlideCapped, {0, 1.0673318f, -0.3482960f}},
        {kResponseStop, backed_off},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.response);
        const Outcome out = RunMover({0, 5, 0}, {0, -5, 1}, {1, 1, 1}, {Polygons(slope)}, c.response);
        ASSERT_TRUE(out.placed);
        ASSERT_EQ(out.contacts.size(), 1u);
        EXPECT_TRUE(Near(out.final_pos, c.final_pos));
    }
    EXPECT_NEAR(std::hypot(cases[1].final_pos.x - backed_off.x, cases[1].final_pos.z - backed_off.z),
                0.6741480f, 1e-5f);
}

// Falling at a slant against a wall facing -x leaves a purely vertical slide:
// response 3 has no horizontal length to slide and stops, response 2 slides
// down to the height asked for.
TEST_F(SweepResponseTest, ResponseThreeStopsASlideWithNoHorizontalPart) {
    const TriangleSoup wall(WallFacingMinusX());
    const Outcome capped =
        RunMover({-5, 5, 0}, {0, -5, 0}, {1, 1, 1}, {Polygons(wall)}, kResponseSlideCapped);
    const Outcome sliding =
        RunMover({-5, 5, 0}, {0, -5, 0}, {1, 1, 1}, {Polygons(wall)}, kResponseSlide);
    EXPECT_TRUE(Near(capped.final_pos, {-1.001f, -2.998f, 0}));
    EXPECT_TRUE(Near(sliding.final_pos, {-1.001f, -5, 0}));
}

// Dropped onto a floor at y = 0, each mover stops with its lowest point just
// above the floor: 0.001 in sphere space is 0.001 / y_scale in the world. A
// radius of 0 in y or x is not scaled (no division by zero).
TEST_F(SweepResponseTest, AnEllipsoidIsSweptInSphereSpaceAndReportedInTheWorld) {
    const TriangleSoup floor(FloorFacingUp());
    struct Case {
        Vector3 radii;
        float final_y;
    } cases[] = {
        {{1, 2, 1}, 2.002f},   // y scale 0.5
        {{2, 1, 2}, 1.0005f},  // y scale 2
        {{1, 1, 1}, 1.001f},
        {{1, 0, 1}, 1.001f},   // swept as a sphere of radius 1
        {{0, 2, 0}, 0.001f},   // swept as a point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radii);
        const Outcome out = RunMover({0, 10, 0}, {0, -10, 0}, c.radii, {Polygons(floor)}, kResponseStop);
        ASSERT_TRUE(out.placed);
        ASSERT_EQ(out.contacts.size(), 1u);
        EXPECT_TRUE(Near(out.final_pos, {0, c.final_y, 0}));
        EXPECT_TRUE(Near(out.contacts[0], {0, 0, 0}));
        EXPECT_TRUE(Near(out.normals[0], {0, 1, 0}));
    }
}

TEST_F(SweepResponseTest, NewSweepStateScalesOnlyARealEllipsoid) {
    struct Case {
        Vector3 radii;
        float y_scale;
    } cases[] = {
        {{1, 2, 1}, 0.5f}, {{2, 1, 2}, 2.0f}, {{1, 1, 1}, 1.0f},
        {{1, 0, 1}, 1.0f}, {{0, 2, 0}, 1.0f}, {{1, -2, 1}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radii);
        const SweepState s = NewSweepState({0, -10, 0}, {0, 10, 3}, c.radii);
        EXPECT_FLOAT_EQ(s.y_scale, c.y_scale);
        EXPECT_FLOAT_EQ(s.inv_y_scale * c.y_scale, 1.0f);
        EXPECT_FLOAT_EQ(s.space.mat.rows[1].y, c.y_scale);
        EXPECT_FLOAT_EQ(s.radius, c.radii.x);
        EXPECT_TRUE(Near(s.line.origin, {0, 10 * c.y_scale, 3}, 1e-6f));
        EXPECT_TRUE(Near(s.line.dir, {0, -20 * c.y_scale, -3}, 1e-6f));
        EXPECT_TRUE(Near(s.start, {0, 10, 3}, 0));
        EXPECT_FLOAT_EQ(s.left_len, std::hypot(20 * c.y_scale, 3.0f));
        EXPECT_FLOAT_EQ(s.left_flat_len, 3.0f);
    }
}

// A record that was never accepted has no plane to back off from: the mover
// stays at the start of its segment instead of flying off to infinity.
TEST_F(SweepResponseTest, AResponseToAnUnacceptedHitStopsTheMover) {
    SweepState state = NewSweepState({0, 0, 5}, {0, 0, -5}, {1, 1, 1});
    SweepHit hit = NewSweepHit();
    EXPECT_EQ(RespondToHit(state, hit, kResponseSlide), 0);
    ASSERT_EQ(FinishSweep(state), 1);
    EXPECT_TRUE(Near({SweepFinalX(), SweepFinalY(), SweepFinalZ()}, {0, 0, -5}, 0));
}

}  // namespace
}  // namespace voxtrel::test
