#include "engine/math/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/math/matrix_expect.h"

namespace voxtrel::test {
namespace {

// A matrix with rotation, scale and translation in it, so that a wrong row or
// sign in an operation shows up.
TMatrix SomeTransform() {
    TMatrix m = Identity();
    m.Translate(3, -2, 5);
    m.Rotate(20, 35, -50);
    m.Scale(1.5f, 0.5f, 2);
    return m;
}

TEST(MatrixTest, NewMatrixHoldsZerosAndIdentityMustBeLoaded) {
    TMatrix m;
    for (const auto& row : m.grid)
        for (float v : row) EXPECT_EQ(v, 0.0f);
    // Without LoadIdentity a translation has no axes to move along.
    m.Translate(1, 2, 3);
    EXPECT_EQ(m.grid[3][0], 0.0f);
    m.LoadIdentity();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(m.grid[i][j], i == j ? 1.0f : 0.0f);
    EXPECT_EQ(m.Data(), &m.grid[0][0]);
}

TEST(MatrixTest, QuarterTurnsOnIdentityGiveTheDocumentedRows) {
    TMatrix yaw = Identity();
    yaw.Rotate(0, 90, 0);  // the x axis goes to -z
    ExpectAffineNear(yaw, FromRows({{0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}}));

    TMatrix pitch = Identity();
    pitch.RotatePitch(90);
    ExpectAffineNear(pitch, FromRows({{1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {0, 0, 0}}));

    TMatrix roll = Identity();
    roll.RotateRoll(90);  // the x axis turns towards y
    ExpectAffineNear(roll, FromRows({{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 0}}));
}

struct AxisCase {
    const char* name;
    void (TMatrix::*rotate)(float);
    double ax, ay, az;
};

TEST(MatrixTest, SingleAxisRotationsMatchGlRotateOnAnyMatrix) {
    const AxisCase axes[] = {
        {"pitch", &TMatrix::RotatePitch, 1, 0, 0},
        {"yaw", &TMatrix::RotateYaw, 0, 1, 0},
        {"roll", &TMatrix::RotateRoll, 0, 0, 1},
    };
    for (const AxisCase& axis : axes) {
        for (float angle : {-170.0f, -45.0f, 0.0f, 12.5f, 90.0f, 180.0f, 333.0f}) {
            SCOPED_TRACE(std::string(axis.name) + " " + std::to_string(angle));
            TMatrix m = SomeTransform();
            const TMatrix expected = GlRotateReference(m, angle, axis.ax, axis.ay, axis.az);
            (m.*axis.rotate)(angle);
            ExpectAffineNear(m, expected);
        }
    }
}

TEST(MatrixTest, RotateAppliesYawThenPitchThenRoll) {
    const float pitch = 30, yaw = -65, roll = 110;
    TMatrix m = SomeTransform();
    TMatrix expected = GlRotateReference(m, yaw, 0, 1, 0);
    expected = GlRotateReference(expected, pitch, 1, 0, 0);
    expected = GlRotateReference(expected, roll, 0, 0, 1);
    m.Rotate(pitch, yaw, roll);
    ExpectAffineNear(m, expected);

    // So a point is rolled (or pitched) before it is yawed: the x axis, rolled
    // onto y, stays there under the yaw; left alone by the pitch, it is then
    // yawed onto -z.
    TMatrix rollYaw = Identity();
    rollYaw.Rotate(0, 90, 90);
    ExpectAffineNear(rollYaw, FromRows({{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 0}}));
    TMatrix pitchYaw = Identity();
    pitchYaw.Rotate(90, 90, 0);
    EXPECT_NEAR(pitchYaw.grid[0][2], -1, kTolerance);
}

TEST(MatrixTest, MultiplyAppliesTheArgumentFirst) {
    // M carries points to x = 1; B yaws them by 90. M.Multiply(B) = B * M:
    // a point is yawed first and then carried.
    TMatrix m = Identity();
    m.Translate(1, 0, 0);
    TMatrix b = Identity();
    b.RotateYaw(90);
    m.Multiply(b);
    ExpectAffineNear(m, FromRows({{0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {1, 0, 0}}));

    // The other order moves the translation with the turn.
    TMatrix other = b;
    TMatrix shift = Identity();
    shift.Translate(1, 0, 0);
    other.Multiply(shift);
    ExpectAffineNear(other, FromRows({{0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}}));
}

TEST(MatrixTest, MultiplyBySelfUsesTheOldValues) {
    TMatrix m = SomeTransform();
    TMatrix expected = m;
    expected.Multiply(m.Copy());
    m.Multiply(m);
    ExpectAffineNear(m, expected, 0.0f);
}

TEST(MatrixTest, MultiplyReadsTheArgumentsFourthColumn) {
    // The product sums over all four k, so B's column 3 weighs in M's
    // translation row.
    TMatrix m = Identity();
    m.Translate(2, 3, 4);
    TMatrix b = Identity();
    b.grid[0][3] = 1;
    m.Multiply(b);
    ExpectAffineNear(m, FromRows({{3, 3, 4}, {0, 1, 0}, {0, 0, 1}, {2, 3, 4}}));
}

TEST(MatrixTest, ColumnThreeIsNeverComputed) {
    TMatrix affine = SomeTransform();
    affine.Multiply(SomeTransform());
    EXPECT_EQ(affine.grid[0][3], 0.0f);
    EXPECT_EQ(affine.grid[1][3], 0.0f);
    EXPECT_EQ(affine.grid[2][3], 0.0f);
    EXPECT_EQ(affine.grid[3][3], 1.0f);

    const float odd[4] = {0.5f, -0.25f, 2.0f, 3.0f};
    TMatrix m = SomeTransform();
    for (int i = 0; i < 4; ++i) m.grid[i][3] = odd[i];
    m.Multiply(SomeTransform());
    m.Translate(1, 2, 3);
    m.Scale(2, 3, 4);
    m.Rotate(10, 20, 30);
    m.RotatePitch(5);
    m.RotateYaw(6);
    m.RotateRoll(7);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m.grid[i][3], odd[i]) << "row " << i;
}

TEST(MatrixTest, TranslateAndScaleWorkInTheMatrixsOwnAxes) {
    TMatrix m = Identity();
    m.Translate(1, 2, 3);
    m.RotateYaw(90);
    m.Scale(2, 3, 4);
    ExpectAffineNear(m, FromRows({{0, 0, -2}, {0, 3, 0}, {4, 0, 0}, {1, 2, 3}}));
    // One unit along the local x axis is two units along world -z.
    m.Translate(1, 0, 0);
    ExpectAffineNear(m, FromRows({{0, 0, -2}, {0, 3, 0}, {4, 0, 0}, {1, 2, 1}}));
}

TEST(MatrixTest, InverseUndoesARigidTransform) {
    TMatrix m = Identity();
    m.Translate(3, -2, 5);
    m.Rotate(20, 35, -50);
    m.Translate(-1, 4, 0.5f);
    m.grid[1][3] = 9;  // column 3 is not part of the transform
    const TMatrix inverse = m.Inverse();
    m.grid[1][3] = 0;
    EXPECT_EQ(inverse.grid[1][3], 0.0f);
    EXPECT_EQ(inverse.grid[3][3], 1.0f);

    TMatrix inverseFirst = m;
    inverseFirst.Multiply(inverse);
    ExpectAffineNear(inverseFirst, Identity());
    TMatrix inverseAfter = inverse;
    inverseAfter.Multiply(m);
    ExpectAffineNear(inverseAfter, Identity());
}

TEST(MatrixTest, InverseDoesNotUndoAScale) {
    TMatrix m = Identity();
    m.Translate(1, 2, 3);
    m.Scale(2, 2, 2);
    TMatrix product = m;
    product.Multiply(m.Inverse());
    EXPECT_NEAR(product.grid[0][0], 4.0f, kTolerance);
    EXPECT_GT(std::abs(product.grid[3][0]), 0.5f);
}

TEST(MatrixTest, CopyAndOverwriteTakeAllSixteenElements) {
    TMatrix source = SomeTransform();
    source.grid[1][3] = 7;
    const TMatrix copy = source.Copy();
    TMatrix target;
    target.Overwrite(source);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(copy.grid[i][j], source.grid[i][j]);
            EXPECT_EQ(target.grid[i][j], source.grid[i][j]);
        }
    }
}

}  // namespace
}  // namespace voxtrel::test
