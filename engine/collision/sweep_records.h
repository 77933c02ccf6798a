#pragma once
// Records of the swept-sphere geometry.
//
// Everything here is in the interface frame (left-handed: x right, y up,
// z forward) and single precision. Row-vector convention: a point p goes
// through a transform as p * mat + pos, so the rows of `mat` are the images of
// the x, y and z axes. The records are plain values: the New functions return
// a filled record and the Set functions fill an existing one in place and
// return it; a record frees itself when it goes out of scope.

#include <algorithm>
#include <cmath>

namespace voxtrel {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

inline Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
inline Vector3 operator*(Vector3 a, float f) { return {a.x * f, a.y * f, a.z * f}; }
inline Vector3 operator*(float f, Vector3 a) { return a * f; }

inline float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Length(Vector3 v);

// Coordinate `axis` (0 x, 1 y, 2 z) of v.
inline float Component(Vector3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The largest magnitude among v's coordinates.
inline float MaxAbs(Vector3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// The unit vector along v. A zero vector has no direction: the result is
// false and `unit` is left alone, so degenerate geometry never turns into NaN.
bool Normalized(Vector3 v, Vector3& unit);

// A segment: the point at time t is origin + t * dir.
struct Line3 {
    Vector3 origin;
    Vector3 dir;

    Vector3 At(float t) const { return origin + dir * t; }
};

// A 3x3 matrix held as three rows; a new one is the identity.
struct Mat3 {
    Vector3 rows[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

Vector3 operator*(Vector3 p, const Mat3& m);    // row vector times matrix
Mat3 operator*(const Mat3& a, const Mat3& b);
float Determinant(const Mat3& m);
// Each row divided by its own length: keeps rotation, drops scale. A zero row
// (a scale of 0 on that axis) stays zero instead of becoming NaN.
Mat3 NormalizedRows(const Mat3& m);

// A placement: the rotation/scale part and the translation.
struct Transform3 {
    Mat3 mat;
    Vector3 pos;

    Vector3 Apply(Vector3 p) const { return p * mat + pos; }
};

// `first` followed by `second`.
Transform3 Then(const Transform3& first, const Transform3& second);

Vector3 NewVector3(float x, float y, float z);
Vector3& SetVector3(Vector3& v, float x, float y, float z);
float Vector3X(const Vector3& v);
float Vector3Y(const Vector3& v);
float Vector3Z(const Vector3& v);

Line3 NewLine3(float ox, float oy, float oz, float dx, float dy, float dz);
Line3& SetLine3(Line3& line, float ox, float oy, float oz, float dx, float dy, float dz);

Mat3 NewMat3(Vector3 row0, Vector3 row1, Vector3 row2);
Mat3& SetMat3(Mat3& m, Vector3 row0, Vector3 row1, Vector3 row2);

Transform3 NewTransform3(const Mat3& mat, Vector3 pos);
Transform3& SetTransform3(Transform3& t, const Mat3& mat, Vector3 pos);

}  // namespace voxtrel
