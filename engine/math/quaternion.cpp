#include "engine/math/quaternion.h"

#include <cmath>

#include "engine/math/matrix.h"
#include "engine/math/utility.h"

namespace voxtrel {

namespace {

// Quaternions below this per-component difference are taken as equal by Slerp.
constexpr double kSlerpSame = 0.001;
// Above this cosine the arc is too short for sin(omega) to divide by safely.
constexpr double kSlerpLinear = 0.9999;

float Snap(float v) {
    return (v > -kSnapEpsilon && v < kSnapEpsilon) ? 0.0f : v;
}

void SetRow(TMatrix& m, int i, double a, double b, double c) {
    m.grid[i][0] = static_cast<float>(a);
    m.grid[i][1] = static_cast<float>(b);
    m.grid[i][2] = static_cast<float>(c);
}

}  // namespace

void TQuaternion::QuatToMat(float w, float x, float y, float z, TMatrix& mat) {
    const double qw = w, qx = x, qy = y, qz = z;
    SetRow(mat, 0, 1 - 2 * (qy * qy + qz * qz), 2 * (qx * qy - qw * qz), 2 * (qx * qz + qw * qy));
    SetRow(mat, 1, 2 * (qx * qy + qw * qz), 1 - 2 * (qx * qx + qz * qz), 2 * (qy * qz - qw * qx));
    SetRow(mat, 2, 2 * (qx * qz - qw * qy), 2 * (qy * qz + qw * qx), 1 - 2 * (qx * qx + qy * qy));
    mat.grid[3][3] = 1.0f;
    // The snap covers the whole grid, translation and column 3 included, so
    // rounding noise never reaches an atan2 that reads the matrix back.
    for (auto& row : mat.grid)
        for (float& v : row) v = Snap(v);
}

void TQuaternion::QuatToEuler(float w, float x, float y, float z,
                              float& pitch, float& yaw, float& roll) {
    TMatrix m;
    QuatToMat(w, x, y, z, m);
    MatToEuler(m, pitch, yaw, roll);
}

void TQuaternion::MatToEuler(const TMatrix& m, float& pitch, float& yaw, float& roll) {
    const double m00 = m.grid[0][0], m01 = m.grid[0][1], m02 = m.grid[0][2], m11 = m.grid[1][1];
    const double m20 = m.grid[2][0], m21 = m.grid[2][1], m22 = m.grid[2][2];
    pitch = static_cast<float>(std::atan2(m21, std::sqrt(m20 * m20 + m22 * m22)) * kRadToDeg);
    if (m20 == 0.0 && m22 == 0.0) {
        // Straight up or down (the snap has cleared the z axis's horizontal
        // part): yaw and roll turn about the same axis and only their
        // difference or sum survives, which atan2(M01, M11) no longer sees.
        // Put the whole turn into the roll, read from the x axis, so the
        // angles still rebuild the quaternion's rotation.
        yaw = 0.0f;
        roll = static_cast<float>(std::atan2(-m21 * m02, m00) * kRadToDeg);
        return;
    }
    yaw = static_cast<float>(std::atan2(m20, m22) * kRadToDeg);
    roll = static_cast<float>(std::atan2(m01, m11) * kRadToDeg);
}

int TQuaternion::Slerp(float w1, float x1, float y1, float z1,
                       float w2, float x2, float y2, float z2,
                       float& w, float& x, float& y, float& z, float t) {
    if (std::fabs(double(w1) - w2) < kSlerpSame && std::fabs(double(x1) - x2) < kSlerpSame &&
        std::fabs(double(y1) - y2) < kSlerpSame && std::fabs(double(z1) - z2) < kSlerpSame) {
        w = w1, x = x1, y = y1, z = z1;
        return 1;
    }
    double bw = w2, bx = x2, by = y2, bz = z2;
    double c = double(w1) * bw + double(x1) * bx + double(y1) * by + double(z1) * bz;
    // Take the shorter arc; at c == 0 both arcs are equal and q2 is flipped too.
    if (c <= 0.0) {
        c = -c;
        bw = -bw, bx = -bx, by = -by, bz = -bz;
    }
    double s0 = 1.0 - t;
    double s1 = t;
    if (c < kSlerpLinear) {
        const double omega = std::atan2(std::sqrt(1.0 - c * c), c);
        const double sinOmega = std::sin(omega);
        s0 = std::sin((1.0 - t) * omega) / sinOmega;
        s1 = std::sin(t * omega) / sinOmega;
    }
    w = static_cast<float>(s0 * w1 + s1 * bw);
    x = static_cast<float>(s0 * x1 + s1 * bx);
    y = static_cast<float>(s0 * y1 + s1 * by);
    z = static_cast<float>(s0 * z1 + s1 * bz);
    return 0;
}

TQuaternion TQuaternion::EulerToQuat(float pitch, float yaw, float roll) {
    const double hp = pitch * kDegToRad / 2;
    const double hy = yaw * kDegToRad / 2;
    const double hr = -roll * kDegToRad / 2;
    const double cp = std::cos(hp), sp = std::sin(hp);
    const double cy = std::cos(hy), sy = std::sin(hy);
    const double cr = std::cos(hr), sr = std::sin(hr);
    return TQuaternion{
        static_cast<float>(cr * cp * cy + sr * sp * sy),
        static_cast<float>(cr * sp * cy + sr * cp * sy),
        static_cast<float>(cr * cp * sy - sr * sp * cy),
        static_cast<float>(sr * cp * cy - cr * sp * sy),
    };
}

}  // namespace voxtrel
