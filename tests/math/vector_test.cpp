/*
 * Checks the engine's 3D vector type together with the free angle helpers and TUtility. The
 * arithmetic methods are expected to return fresh vectors and leave the receiver untouched, while
 * Normalize and SetLength change it in place. Compare is tested as a three-way ordering that walks
 * x, then y, then z, and treats differences up to TVector::EPSILON as equal. VectorYaw and
 * VectorPitch are pinned to exact degree values for axis directions, including the signed-zero and
 * snapping edges.
 */
#include "engine/math/vector.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/api/voxtrel.h"
#include "engine/math/utility.h"

namespace voxtrel::test {
namespace {

// EXPECT_FLOAT_EQ allows a few units in the last place, so values like 3/13 match however the
// method computes them.
void ExpectVector(const TVector& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

TEST(VectorTest, ArithmeticReturnsNewVectors) {
    const TVector v = TVector::Create(1, 2, 3);
    const TVector u = TVector::Create(-4, 0.5f, 2);
    ExpectVector(TVector{}, 0, 0, 0);
    ExpectVector(v.Copy(), 1, 2, 3);
    ExpectVector(v.Add(u), -3, 2.5f, 5);
    ExpectVector(v.Subtract(u), 5, 1.5f, 1);
    ExpectVector(v.Multiply(-2), -2, -4, -6);
    ExpectVector(v.Divide(4), 0.25f, 0.5f, 0.75f);
    // Worked value: 1·-4 + 2·0.5 + 3·2 = -4 + 1 + 6 = 3.
    EXPECT_FLOAT_EQ(v.Dot(u), 3);
    ExpectVector(v, 1, 2, 3);  // the receiver is left alone
}

TEST(VectorTest, CrossFollowsTheRightHandRuleOfItsFormula) {
    ExpectVector(TVector::Create(1, 0, 0).Cross(TVector::Create(0, 1, 0)), 0, 0, 1);
    ExpectVector(TVector::Create(0, 1, 0).Cross(TVector::Create(0, 0, 1)), 1, 0, 0);
    // Worked value: (2·2 - 3·0.5, 3·-4 - 1·2, 1·0.5 - 2·-4) = (2.5, -14, 8.5).
    ExpectVector(TVector::Create(1, 2, 3).Cross(TVector::Create(-4, 0.5f, 2)), 2.5f, -14, 8.5f);
}

TEST(VectorTest, LengthNormalizeAndSetLength) {
    TVector v = TVector::Create(3, 4, 12);
    EXPECT_FLOAT_EQ(v.Length(), 13);
    EXPECT_FLOAT_EQ(v.SquaredLength(), 169);
    v.Normalize();
    ExpectVector(v, 3.0f / 13, 4.0f / 13, 12.0f / 13);
    // Starting from the unit vector (3, 4, 12)/13, a length of 26 doubles the original components
    // to (6, 8, 24).
    v.SetLength(26);
    ExpectVector(v, 6, 8, 24);
}

TEST(VectorTest, ZeroLengthsAndDivisorsGiveZeroNotNaN) {
    TVector zero;
    zero.Normalize();
    ExpectVector(zero, 0, 0, 0);
    zero.SetLength(5);
    ExpectVector(zero, 0, 0, 0);
    // Dividing by zero is expected to give the zero vector rather than infinities.
    ExpectVector(TVector::Create(1, -2, 3).Divide(0), 0, 0, 0);
}

TEST(VectorTest, CompareGoesComponentByComponentWithinEpsilon) {
    struct Case {
        TVector a, b;
        int expected;
    };
    // A difference of exactly EPSILON still counts as equal. The first component that differs by
    // more decides the sign, so once x decides, y and z are not looked at.
    const Case cases[] = {
        {{0, 0, 0}, {0.0001f, 5, 5}, -1},  // x within the threshold, y decides
        {{0, 0, 0}, {0, 0, 0}, 0},
        {{0, 0, 0}, {0.0001f, -0.0001f, 0.0001f}, 0},  // exactly the threshold is equal
        {{1, 0, 0}, {0, 9, 9}, 1},  // x decides before y and z
        {{0, -1, 0}, {0, 0, -9}, -1},
        {{0, 0, 0.0003f}, {0, 0, 0}, 1},
        {{5, 5, -0.0003f}, {5, 5, 0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.a.x << "," << c.a.y << "," << c.a.z << ") vs ("
                                        << c.b.x << "," << c.b.y << "," << c.b.z << ")");
        EXPECT_EQ(c.a.Compare(c.b), c.expected);
        // Swapping the operands must flip the sign, which catches an ordering that is not
        // antisymmetric.
        EXPECT_EQ(c.b.Compare(c.a), -c.expected);
    }
    EXPECT_EQ(TVector::EPSILON, 0.0001f);
}

TEST(VectorTest, VectorYawAndPitchPlainFunctions) {
    struct Case {
        float x, y, z;
        float yaw, pitch;
    };
    const Case cases[] = {
        {1, 0, 0, -90, 0},
        {-1, 0, 0, 90, 0},
        {0, 0, 1, 0, 0},
        {0, 0, -1, -180, 0},  // -x of +0 is -0, and atan2(-0, -1) is -180
        {0, 1, 0, 0, -90},    // up is a negative pitch
        {0, -1, 0, 0, 90},
        {0, 0, 0, 0, -90},
        {1, 0, 1, -45, 0},
        {0, 1, 1, 0, -45},
        {1, 5, 0, -90, static_cast<float>(std::atan2(1.0, 5.0) * kRadToDeg - 90)},  // y ignored by yaw
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << "," << c.y << "," << c.z << ")");
        EXPECT_FLOAT_EQ(VectorYaw(c.x, c.y, c.z), c.yaw);
        EXPECT_FLOAT_EQ(VectorPitch(c.x, c.y, c.z), c.pitch);
        // The static member and the free function must give identical results, not merely close
        // ones.
        EXPECT_EQ(TVector::VectorYaw(c.x, c.y, c.z), VectorYaw(c.x, c.y, c.z));
    }
    EXPECT_TRUE(std::signbit(VectorYaw(0, 0, -1)));
}

TEST(VectorTest, VectorPitchSnapsTinyAnglesToZero) {
    // 1e-6 rad is about 5.7e-5 degrees: inside the snap, so exactly +0.
    const float tiny = VectorPitch(1, -1e-6f, 0);
    EXPECT_EQ(tiny, 0.0f);
    EXPECT_FALSE(std::signbit(tiny));
    // 3e-6 rad is about 1.7e-4 degrees: outside, kept.
    EXPECT_NEAR(VectorPitch(1, -3e-6f, 0), 3e-6 * kRadToDeg, 1e-6);
}

TEST(UtilityTest, UpdateValueMovesAFractionTowardsTheTarget) {
    EXPECT_FLOAT_EQ(TUtility::UpdateValue(10, 20, 0.25f), 12.5f);
    EXPECT_FLOAT_EQ(TUtility::UpdateValue(10, 20, 0), 10);
    EXPECT_FLOAT_EQ(TUtility::UpdateValue(10, 20, 1), 20);
    // The result is start + (target - start)·fraction, with no clamp on the fraction: 5 + (-10)·2
    // = -15.
    EXPECT_FLOAT_EQ(TUtility::UpdateValue(5, -5, 2), -15);
}

TEST(UtilityTest, SnapToZeroIsInclusiveAndGivesPositiveZero) {
    EXPECT_EQ(SnapToZero(0.0001f), 0.0f);
    EXPECT_EQ(SnapToZero(-0.0001f), 0.0f);
    // Negative inputs inside the bound must come back as +0, not -0.
    EXPECT_FALSE(std::signbit(SnapToZero(-0.00005f)));
    EXPECT_FALSE(std::signbit(SnapToZero(-0.0f)));
    EXPECT_EQ(SnapToZero(0.00011f), 0.00011f);
    EXPECT_EQ(SnapToZero(-3.0f), -3.0f);
}

}  // namespace
}  // namespace voxtrel::test
