#include "engine/math/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/matrix.h"
#include "tests/math/matrix_expect.h"

namespace voxtrel::test {
namespace {

struct Angles {
    float pitch, yaw, roll;
};

// Includes quarter turns and angles past 90 pitch, where the Euler form folds.
const Angles kAngleTable[] = {
    {0, 0, 0},     {90, 0, 0},     {0, 90, 0},       {0, 0, 90},     {30, 45, 60},
    {-20, 170, -95}, {89, -120, 10}, {135, 30, -150}, {-60, -200, 359}, {12.5f, 0.25f, -7},
};

void ExpectQuat(const TQuaternion& q, float w, float x, float y, float z, float tolerance = kTolerance) {
    EXPECT_NEAR(q.w, w, tolerance);
    EXPECT_NEAR(q.x, x, tolerance);
    EXPECT_NEAR(q.y, y, tolerance);
    EXPECT_NEAR(q.z, z, tolerance);
}

TEST(QuaternionTest, ZeroAnglesAndIdentityQuaternion) {
    const TQuaternion fresh;
    ExpectQuat(fresh, 0, 0, 0, 0, 0);
    ExpectQuat(TQuaternion::EulerToQuat(0, 0, 0), 1, 0, 0, 0, 0);
    float pitch = 9, yaw = 9, roll = 9;
    TQuaternion::QuatToEuler(1, 0, 0, 0, pitch, yaw, roll);
    EXPECT_EQ(pitch, 0.0f);
    EXPECT_EQ(yaw, 0.0f);
    EXPECT_EQ(roll, 0.0f);
}

TEST(QuaternionTest, EulerToQuatIsYawTimesPitchTimesNegatedRoll) {
    const float h = std::sqrt(0.5f);
    ExpectQuat(TQuaternion::EulerToQuat(90, 0, 0), h, h, 0, 0);
    ExpectQuat(TQuaternion::EulerToQuat(0, 90, 0), h, 0, h, 0);
    ExpectQuat(TQuaternion::EulerToQuat(0, 0, 90), h, 0, 0, -h);
}

TEST(QuaternionTest, QuatToMatAgreesWithRotateOverAngleTable) {
    // QuatToMat of (-w, x, y, z) from EulerToQuat(p, y, r) is Rotate(p, y, -r).
    for (const Angles& a : kAngleTable) {
        SCOPED_TRACE(testing::Message() << a.pitch << ", " << a.yaw << ", " << a.roll);
        const TQuaternion q = TQuaternion::EulerToQuat(a.pitch, a.yaw, a.roll);
        TMatrix fromQuat = Identity();
        TQuaternion::QuatToMat(-q.w, q.x, q.y, q.z, fromQuat);
        TMatrix rotated = Identity();
        rotated.Rotate(a.pitch, a.yaw, -a.roll);
        ExpectAffineNear(fromQuat, rotated, 1e-4f);
    }
}

TEST(QuaternionTest, QuatToEulerGivesInterfaceAnglesOfTheSameRotation) {
    // Turning an entity by the angles (pitch stored negated) must give the
    // rotation QuatToMat writes, for any unit quaternion.
    const float raw[][4] = {
        {1, 0, 0, 0},       {0, 1, 0, 0},          {0, 0, 1, 0},      {0, 0, 0, 1},
        {0.5f, 0.5f, 0.5f, 0.5f}, {0.9f, -0.3f, 0.2f, 0.1f}, {-0.2f, 0.4f, -0.7f, 0.5f},
        {0.3f, 0.1f, 0.9f, -0.3f}, {0.7f, 0.7f, 0.1f, 0}, {0.1f, -0.2f, 0.3f, 0.9f},
    };
    std::vector<TQuaternion> quats;
    for (const auto& r : raw) {
        const float n = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3]);
        quats.push_back({r[0] / n, r[1] / n, r[2] / n, r[3] / n});
    }
    // Straight up or down, and within the snap of it, with a yaw and a roll
    // that only survive as one combined turn.
    const Angles gimbal[] = {{90, 30, 0}, {-90, 0, 40}, {90, 70, -25}, {89.995f, 45, 90}, {-89.995f, -120, 35}};
    for (const Angles& a : gimbal) {
        const TQuaternion q = TQuaternion::EulerToQuat(a.pitch, a.yaw, a.roll);
        quats.push_back({-q.w, q.x, q.y, q.z});
    }
    for (const TQuaternion& q : quats) {
        const float w = q.w, x = q.x, y = q.y, z = q.z;
        SCOPED_TRACE(testing::Message() << w << " " << x << " " << y << " " << z);
        float pitch = 0, yaw = 0, roll = 0;
        TQuaternion::QuatToEuler(w, x, y, z, pitch, yaw, roll);
        TMatrix fromQuat = Identity();
        TQuaternion::QuatToMat(w, x, y, z, fromQuat);
        TMatrix turned = Identity();
        turned.Rotate(-pitch, yaw, roll);
        ExpectAffineNear(turned, fromQuat, 1e-4f);
    }
}

TEST(QuaternionTest, QuatToMatKeepsTranslationAndSnapsTheWholeGrid) {
    TMatrix m;
    m.grid[3][0] = 7;
    m.grid[3][1] = -2;
    m.grid[3][2] = 0.00005f;  // snapped like any other element
    m.grid[0][3] = 0.00005f;
    m.grid[1][3] = -0.00009f;
    m.grid[2][3] = 0.0001f;  // the bound itself is kept
    m.grid[3][3] = 5;
    // A quarter turn about x leaves cos(90) noise in the grid.
    const float h = static_cast<float>(std::sqrt(0.5));
    TQuaternion::QuatToMat(h, h, 0, 0, m);
    EXPECT_EQ(m.grid[3][0], 7.0f);
    EXPECT_EQ(m.grid[3][1], -2.0f);
    EXPECT_EQ(m.grid[3][2], 0.0f);
    EXPECT_EQ(m.grid[0][3], 0.0f);
    EXPECT_EQ(m.grid[1][3], 0.0f);
    EXPECT_EQ(m.grid[2][3], 0.0001f);
    EXPECT_EQ(m.grid[3][3], 1.0f);
    const float rows[3][3] = {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(m.grid[i][j], rows[i][j], kTolerance);
    EXPECT_EQ(m.grid[1][1], 0.0f);
    EXPECT_EQ(m.grid[2][2], 0.0f);
}

TEST(QuaternionTest, QuatToMatDoesNotNormalise) {
    TMatrix m;
    TQuaternion::QuatToMat(0, 2, 0, 0, m);
    EXPECT_FLOAT_EQ(m.grid[0][0], 1);
    EXPECT_FLOAT_EQ(m.grid[1][1], -7);
    EXPECT_FLOAT_EQ(m.grid[2][2], -7);
}

TEST(QuaternionTest, SlerpOfAlmostEqualQuaternionsReturnsOneAndTheFirst) {
    for (float t : {0.0f, 0.3f, 1.0f, 2.5f}) {
        float w = 0, x = 0, y = 0, z = 0;
        EXPECT_EQ(TQuaternion::Slerp(0.5f, 0.5f, 0.5f, 0.5f, 0.5005f, 0.4995f, 0.5f, 0.5f, w, x, y, z, t), 1);
        EXPECT_EQ(w, 0.5f);
        EXPECT_EQ(x, 0.5f);
        EXPECT_EQ(y, 0.5f);
        EXPECT_EQ(z, 0.5f);
    }
}

TEST(QuaternionTest, SlerpBlendsLinearlyWhenTheArcIsTiny) {
    // c = 0.99995 is above the 0.9999 cut: weights (1 - t, t).
    const float w2 = 0.99995f, x2 = 0.01f;
    float w = 0, x = 0, y = 0, z = 0;
    EXPECT_EQ(TQuaternion::Slerp(1, 0, 0, 0, w2, x2, 0, 0, w, x, y, z, 0.25f), 0);
    EXPECT_FLOAT_EQ(w, 0.75f + 0.25f * w2);
    EXPECT_FLOAT_EQ(x, 0.25f * x2);
}

TEST(QuaternionTest, SlerpTakesTheShorterArcAndFlipsAtZero) {
    const float h = static_cast<float>(std::sqrt(0.5));
    float w = 0, x = 0, y = 0, z = 0;
    // c exactly 0: q2 is negated first, so the blend heads to (0, -1, 0, 0).
    EXPECT_EQ(TQuaternion::Slerp(1, 0, 0, 0, 0, 1, 0, 0, w, x, y, z, 0.5f), 0);
    ExpectQuat({w, x, y, z}, h, -h, 0, 0);

    // Halfway from no turn to a yaw of 90 is a yaw of 45, from either sign of q2.
    const TQuaternion yaw90 = TQuaternion::EulerToQuat(0, 90, 0);
    const TQuaternion yaw45 = TQuaternion::EulerToQuat(0, 45, 0);
    TQuaternion::Slerp(1, 0, 0, 0, yaw90.w, yaw90.x, yaw90.y, yaw90.z, w, x, y, z, 0.5f);
    ExpectQuat({w, x, y, z}, yaw45.w, yaw45.x, yaw45.y, yaw45.z);
    TQuaternion::Slerp(1, 0, 0, 0, -yaw90.w, -yaw90.x, -yaw90.y, -yaw90.z, w, x, y, z, 0.5f);
    ExpectQuat({w, x, y, z}, yaw45.w, yaw45.x, yaw45.y, yaw45.z);
}

}  // namespace
}  // namespace voxtrel::test
