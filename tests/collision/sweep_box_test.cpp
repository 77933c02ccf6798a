// Boxes: the face and edge tests, the target's frame (turned, scaled,
// mirrored, flattened) and an ellipsoid mover against a box.

#include <cmath>

#include "tests/collision/sweep_test_util.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel::test {
namespace {

using SweepBoxTest = EngineTest;

const float kSqrt2 = std::sqrt(2.0f);
const float kHalfSqrt2 = std::sqrt(0.5f);

struct BoxCase {
    const char* name;
    Mat3 mat;
    Line3 segment;
    float r;
    bool hit;
    float time;
    Vector3 normal;
};

// The default box (-1..1 on every axis) at the origin, tested by method 3
// through the pick path (no ellipsoid scaling).
void CheckBoxCases(const BoxCase* begin, const BoxCase* end, Vector3 min = {-1, -1, -1},
                   Vector3 max = {1, 1, 1}) {
    for (const BoxCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        SweepState state = NewSweepState({}, {}, {});
        SetSweepTarget(state, 1, min.x, min.y, min.z, max.x, max.y, max.z);
        SweepHit hit = NewSweepHit();
        const Transform3 place = NewTransform3(c->mat, {});
        ASSERT_EQ(SweepPickTarget(state, c->segment, c->r, hit, place, nullptr, kSweepBox),
                  c->hit ? 1 : 0);
        EXPECT_NEAR(hit.time, c->hit ? c->time : 1.0f, 1e-5f);
        if (c->hit) {
            EXPECT_TRUE(Near(hit.Normal(), c->normal, 1e-5f));
        }
        EXPECT_TRUE(std::isfinite(hit.nx) && std::isfinite(hit.ny) && std::isfinite(hit.nz));
    }
}

TEST_F(SweepBoxTest, HitsEachFaceFromOutsideWithItsOutwardNormal) {
    const Mat3 id;
    const BoxCase cases[] = {
        {"-z, ray", id, NewLine3(0, 0, -10, 0, 0, 20), 0, true, 0.45f, {0, 0, -1}},
        {"-z, sphere", id, NewLine3(0, 0, -10, 0, 0, 20), 1, true, 0.4f, {0, 0, -1}},
        {"+z", id, NewLine3(0.5f, 0.5f, 10, 0, 0, -20), 0, true, 0.45f, {0, 0, 1}},
        {"+x", id, NewLine3(10, 0, 0, -20, 0, 0), 1, true, 0.4f, {1, 0, 0}},
        {"-x", id, NewLine3(-10, 0, 0, 20, 0, 0), 0, true, 0.45f, {-1, 0, 0}},
        {"+y", id, NewLine3(0, 10, 0, 0, -20, 0), 0, true, 0.45f, {0, 1, 0}},
        {"-y", id, NewLine3(0, -10, 0, 0, 20, 0), 1, true, 0.4f, {0, -1, 0}},
        {"edge along y", id, NewLine3(1.5f, 0, -10, 0, 0, 20), 1, true,
         (10 - 1 - kSqrt075) / 20, {0.5f, 0, -kSqrt075}},
        {"corner", id, NewLine3(1.5f, 1.5f, -10, 0, 0, 20), 1, true,
         (10 - 1 - std::sqrt(0.5f)) / 20, {0.5f, 0.5f, -std::sqrt(0.5f)}},
        {"a ray beside the box", id, NewLine3(1.5f, 0, -10, 0, 0, 20), 0, false, 1, {}},
        {"moving away", id, NewLine3(0, 0, -10, 0, 0, -20), 1, false, 1, {}},
        {"scale is dropped", NewMat3({3, 0, 0}, {0, 3, 0}, {0, 0, 3}),
         NewLine3(0, 0, -10, 0, 0, 20), 0, true, 0.45f, {0, 0, -1}},
    };
    CheckBoxCases(std::begin(cases), std::end(cases));
}

// Yawed by 45 degrees the box is a diamond in x/z with corners sqrt(2) from
// its centre; its front faces have normals (+-sqrt(0.5), 0, -sqrt(0.5)).
TEST_F(SweepBoxTest, TurnsWithTheTargetYawed45Degrees) {
    const Mat3 yaw = Yaw(45);
    const BoxCase cases[] = {
        {"ray on the face right of the front edge", yaw, NewLine3(0.5f, 0, -10, 0, 0, 20), 0,
         true, (10 - kSqrt2 + 0.5f) / 20, {kHalfSqrt2, 0, -kHalfSqrt2}},
        {"ray on the face left of it", yaw, NewLine3(-0.5f, 0, -10, 0, 0, 20), 0, true,
         (10 - kSqrt2 + 0.5f) / 20, {-kHalfSqrt2, 0, -kHalfSqrt2}},
        {"sphere onto the front edge", yaw, NewLine3(0, 0, -10, 0, 0, 20), 1, true,
         (10 - kSqrt2 - 1) / 20, {0, 0, -1}},
        {"sphere beside the front edge", yaw, NewLine3(0.5f, 0, -10, 0, 0, 20), 1, true,
         (10 - kSqrt2 - kSqrt075) / 20, {0.5f, 0, -kSqrt075}},
        {"sphere onto a face", yaw, NewLine3(2, 0, -10, 0, 0, 20), 1, true,
         (10 + 2 - 2 * kSqrt2) / 20, {kHalfSqrt2, 0, -kHalfSqrt2}},
        {"yawed and scaled", Yaw(45) * NewMat3({2, 0, 0}, {0, 2, 0}, {0, 0, 2}),
         NewLine3(0.5f, 0, -10, 0, 0, 20), 0, true, (10 - kSqrt2 + 0.5f) / 20,
         {kHalfSqrt2, 0, -kHalfSqrt2}},
    };
    CheckBoxCases(std::begin(cases), std::end(cases));
}

// A plate in the plane x = 0 is, like a triangle, never hit by a sphere
// moving along its plane. Coming at a slant, a unit sphere touches its rim
// z = -1 at the time and normal solved by hand here.
const Line3 kRimGraze = NewLine3(-0.5f, 0, -10, 0.1f, 0, 20);
const float kRimTime = 0.4055896f;
const Vector3 kRimNormal{-0.4594410f, 0, -0.8882083f};

// A box 0..2 in x, mirrored by its target's frame, lies at -2..0 and is still
// hit from outside. Flattened boxes (width 0, or a target scaled to 0 on an
// axis) are a two-sided plate; their zero-area faces and zero-length edges
// are passed over rather than turned into NaN normals.
TEST_F(SweepBoxTest, KeepsItsOutsideWhenMirroredAndBecomesAPlateWhenFlat) {
    const BoxCase mirrored[] = {
        {"mirrored, from -x", NewMat3({-1, 0, 0}, {0, 1, 0}, {0, 0, 1}),
         NewLine3(-10, 0, 0, 20, 0, 0), 0, true, 0.4f, {-1, 0, 0}},
        {"mirrored, from +x", NewMat3({-1, 0, 0}, {0, 1, 0}, {0, 0, 1}),
         NewLine3(10, 0, 0, -20, 0, 0), 0, true, 0.5f, {1, 0, 0}},
        {"mirrored, sphere from -z", NewMat3({-1, 0, 0}, {0, 1, 0}, {0, 0, 1}),
         NewLine3(-1, 0, -10, 0, 0, 20), 1, true, 0.4f, {0, 0, -1}},
    };
    CheckBoxCases(std::begin(mirrored), std::end(mirrored), {0, -1, -1}, {2, 1, 1});

    const Mat3 id;
    const BoxCase width0[] = {
        {"width 0, from -x", id, NewLine3(-10, 0, 0, 20, 0, 0), 0, true, 0.5f, {-1, 0, 0}},
        {"width 0, from +x", id, NewLine3(10, 0, 0, -20, 0, 0), 1, true, 0.45f, {1, 0, 0}},
        {"width 0, along its plane", id, NewLine3(0, 0, -10, 0, 0, 20), 0, false, 1, {}},
        {"width 0, sphere moving along its plane", id, NewLine3(0, 0, -10, 0, 0, 20), 1, false,
         1, {}},
        {"width 0, sphere grazing its rim", id, kRimGraze, 1, true, kRimTime, kRimNormal},
    };
    CheckBoxCases(std::begin(width0), std::end(width0), {0, -1, -1}, {0, 1, 1});

    const Mat3 squashed = NewMat3({0, 0, 0}, {0, 1, 0}, {0, 0, 1});
    const Mat3 vanished = NewMat3({0, 0, 0}, {0, 0, 0}, {0, 0, 0});
    const BoxCase scaled0[] = {
        {"x scale 0, from -x", squashed, NewLine3(-10, 0, 0, 20, 0, 0), 0, true, 0.5f, {-1, 0, 0}},
        {"x scale 0, sphere grazing its rim", squashed, kRimGraze, 1, true, kRimTime, kRimNormal},
        {"all scales 0", vanished, NewLine3(0, 0, -10, 0, 0, 20), 1, false, 1, {}},
    };
    CheckBoxCases(std::begin(scaled0), std::end(scaled0));
}

// A box whose minimum exceeds its maximum is inside out: its faces point
// inwards and it holds a mover in. A contact on its first face must survive
// the early exit on a later face that lies farther along the segment.
TEST_F(SweepBoxTest, InsideOutBoxReportsAHitFoundBeforeItsEarlyExit) {
    SweepHit hit = NewSweepHit();
    const Line3 segment = NewLine3(0, 0, 0, 10, 0, 20);
    EXPECT_TRUE(hit.SweepBox(segment, 0, {1, 1, 1}, {-1, -1, -1}));
    EXPECT_NEAR(hit.time, 0.05f, 1e-6f);
    EXPECT_TRUE(Near(hit.Normal(), {0, 0, -1}, 1e-6f));

    SweepState state = NewSweepState({10, 0, 20}, {0, 0, 0}, {0, 0, 0});
    SetSweepTarget(state, 1, 1, 1, 1, -1, -1, -1);
    SweepHit tested = NewSweepHit();
    EXPECT_EQ(SweepTestTarget(state, tested, Transform3{}, nullptr, kSweepBox), 1);
    EXPECT_NEAR(SweepHitTime(), 0.05f, 1e-6f);
}

// Spheres that reach the rim between the -z and -x faces at the very moment
// they reach the -x face's plane: by rounding, either face may find the
// contact first and the other one then exits early. Either way the test
// reports the hit it recorded (time lowered <=> result 1).
TEST_F(SweepBoxTest, ReportsEveryHitItRecordsOnRimGrazes) {
    for (int i = 0; i < 200; ++i) {
        const float k = 0.05f + 0.01f * i;  // slope of the approach in z
        const float t_face = 0.3f;
        // Centre at x = -2 (touching the -x face) exactly when z = -1 (its rim).
        const Line3 segment{{-5, 0.1f * (i % 7), -1 - k * t_face * 10}, {10, 0, 10 * k}};
        SweepHit hit = NewSweepHit();
        const bool result = hit.SweepBox(segment, 1, {-1, -1, -1}, {1, 1, 1});
        EXPECT_EQ(result, hit.time < 1.0f) << "slope " << k;
    }
}

TEST_F(SweepBoxTest, AnUnknownMethodNeverHits) {
    SweepState state = NewSweepState({}, {}, {});
    SweepHit hit = NewSweepHit();
    for (const int method : {0, 4, -1}) {
        EXPECT_EQ(SweepPickTarget(state, NewLine3(0, 0, -10, 0, 0, 20), 1, hit, Transform3{},
                                  nullptr, method),
                  0);
    }
    EXPECT_FLOAT_EQ(hit.time, 1.0f);
}

// An ellipsoid with radii (1, 2, 1) dropped onto the default box stops with
// its centre 2 above the top (y = 1) plus the back-off of 0.001 in sphere
// space, which is 0.002 in the world. A box pitched 45 degrees presents a
// ridge at y = sqrt(2) instead.
TEST_F(SweepBoxTest, AnEllipsoidLandsOnABoxCarriedIntoSphereSpace) {
    struct Case {
        const char* name;
        Mat3 mat;
        float final_y;
        float contact_y;
    } cases[] = {
        {"upright", Mat3{}, 3.002f, 1.0f},
        {"yawed 45", Yaw(45), 3.002f, 1.0f},
        {"scaled 3, scale dropped", NewMat3({3, 0, 0}, {0, 3, 0}, {0, 0, 3}), 3.002f, 1.0f},
        {"pitched 45", Pitch(45), kSqrt2 + 2.002f, kSqrt2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Target box;
        box.method = kSweepBox;
        box.place = NewTransform3(c.mat, {});
        const Outcome out = RunMover({0, 10, 0}, {0, -10, 0}, {1, 2, 1}, {box}, kResponseStop);
        ASSERT_TRUE(out.placed);
        ASSERT_EQ(out.contacts.size(), 1u);
        EXPECT_TRUE(Near(out.final_pos, {0, c.final_y, 0}));
        EXPECT_TRUE(Near(out.contacts[0], {0, c.contact_y, 0}));
        EXPECT_TRUE(Near(out.normals[0], {0, 1, 0}));
    }
}

}  // namespace
}  // namespace voxtrel::test
