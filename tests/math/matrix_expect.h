#pragma once
// Comparisons and an independent reference for the matrix tests.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/matrix.h"

namespace voxtrel::test {

inline constexpr float kTolerance = 1e-5f;

// Compares columns 0..2 of rows 0..3 (the part the transforms compute).
inline void ExpectAffineNear(const TMatrix& actual, const TMatrix& expected,
                             float tolerance = kTolerance) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(actual.grid[i][j], expected.grid[i][j], tolerance) << "at [" << i << "][" << j << "]";
}

inline TMatrix Identity() {
    TMatrix m;
    m.LoadIdentity();
    return m;
}

// Builds a matrix from its three axis rows and a translation row; column 3 is
// left as (0, 0, 0, 1).
inline TMatrix FromRows(const float (&rows)[4][3]) {
    TMatrix m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) m.grid[i][j] = rows[i][j];
    m.grid[3][3] = 1.0f;
    return m;
}

// What glRotatef(angle, ax, ay, az) does to a current matrix stored as grid:
// the GL rotation R (column-vector form, Rodrigues' formula) is post-multiplied,
// C' = C * R. With grid = C transposed that is grid' = R^T * grid.
inline TMatrix GlRotateReference(const TMatrix& current, double degrees, double ax, double ay, double az) {
    const double len = std::sqrt(ax * ax + ay * ay + az * az);
    const double k[3] = {ax / len, ay / len, az / len};
    const double a = degrees * 3.14159265358979323846 / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    // R[r][col] in column-vector form.
    double r[3][3];
    const double cross[3][3] = {{0, -k[2], k[1]}, {k[2], 0, -k[0]}, {-k[1], k[0], 0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = (i == j ? c : 0.0) + s * cross[i][j] + (1 - c) * k[i] * k[j];
    TMatrix out = current;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int m = 0; m < 3; ++m) sum += r[m][i] * current.grid[m][j];  // R^T[i][m] = R[m][i]
            out.grid[i][j] = static_cast<float>(sum);
        }
    }
    return out;
}

}  // namespace voxtrel::test
