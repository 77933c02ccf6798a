#include "engine/collision/sweep_records.h"

#include <cmath>
#include <limits>

namespace voxtrel {

float Length(Vector3 v) { return std::sqrt(Dot(v, v)); }

bool Normalized(Vector3 v, Vector3& unit) {
    // The plain length while its square is a normal float; beyond that (the
    // normal of a triangle with edges of billions, or of a millionth of a
    // millionth) the square overflows or underflows, so the vector is first
    // brought to unit size by its largest coordinate.
    const float square = Dot(v, v);
    if (square >= std::numeric_limits<float>::min() && square <= std::numeric_limits<float>::max()) {
        unit = v * (1.0f / std::sqrt(square));
        return true;
    }
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
    const float largest = MaxAbs(v);
    if (!(largest > 0.0f)) return false;
    const Vector3 w{v.x / largest, v.y / largest, v.z / largest};
    unit = w * (1.0f / Length(w));
    return true;
}

Vector3 operator*(Vector3 p, const Mat3& m) {
    return m.rows[0] * p.x + m.rows[1] * p.y + m.rows[2] * p.z;
}

Mat3 operator*(const Mat3& a, const Mat3& b) {
    return {{a.rows[0] * b, a.rows[1] * b, a.rows[2] * b}};
}

float Determinant(const Mat3& m) { return Dot(m.rows[0], Cross(m.rows[1], m.rows[2])); }

Mat3 NormalizedRows(const Mat3& m) {
    Mat3 out = m;
    for (Vector3& row : out.rows) {
        if (!Normalized(row, row)) row = {};
    }
    return out;
}

Transform3 Then(const Transform3& first, const Transform3& second) {
    return {first.mat * second.mat, second.Apply(first.pos)};
}

Vector3 NewVector3(float x, float y, float z) { return {x, y, z}; }

Vector3& SetVector3(Vector3& v, float x, float y, float z) {
    v = {x, y, z};
    return v;
}

float Vector3X(const Vector3& v) { return v.x; }
float Vector3Y(const Vector3& v) { return v.y; }
float Vector3Z(const Vector3& v) { return v.z; }

Line3 NewLine3(float ox, float oy, float oz, float dx, float dy, float dz) {
    return {{ox, oy, oz}, {dx, dy, dz}};
}

Line3& SetLine3(Line3& line, float ox, float oy, float oz, float dx, float dy, float dz) {
    line = NewLine3(ox, oy, oz, dx, dy, dz);
    return line;
}

Mat3 NewMat3(Vector3 row0, Vector3 row1, Vector3 row2) { return {{row0, row1, row2}}; }

Mat3& SetMat3(Mat3& m, Vector3 row0, Vector3 row1, Vector3 row2) {
    m = NewMat3(row0, row1, row2);
    return m;
}

Transform3 NewTransform3(const Mat3& mat, Vector3 pos) { return {mat, pos}; }

Transform3& SetTransform3(Transform3& t, const Mat3& mat, Vector3 pos) {
    t = {mat, pos};
    return t;
}

}  // namespace voxtrel
