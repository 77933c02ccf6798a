#pragma once
// TQuaternion: rotation quaternions (w, x, y, z) as key-frame animation and
// the model loaders carry them. Conversions take the four components as
// separate floats and write their results into the caller's variables.
// Frame and angle conventions: see engine/math/matrix.h.

namespace voxtrel {

class TMatrix;

struct TQuaternion {
    float w = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // Writes the rotation into the 3x3 part of mat and sets mat[3][3] = 1;
    // the translation row and column 3 keep their values. Afterwards every
    // element within (-0.0001, 0.0001) is set to 0. The quaternion is used
    // as given, not normalised.
    static void QuatToMat(float w, float x, float y, float z, TMatrix& mat);
    // Interface angles (degrees) of the rotation QuatToMat writes.
    static void QuatToEuler(float w, float x, float y, float z,
                            float& pitch, float& yaw, float& roll);
    // The same angles read from a matrix that QuatToMat wrote (its 3x3 part),
    // for a caller that has built the matrix already.
    static void MatToEuler(const TMatrix& rotation, float& pitch, float& yaw, float& roll);
    // Spherical blend from q1 (t = 0) to q2 (t = 1) along the shorter arc;
    // the result is not normalised. Returns 1 (and q1) when the inputs are
    // almost equal, else 0.
    static int Slerp(float w1, float x1, float y1, float z1,
                     float w2, float x2, float y2, float z2,
                     float& w, float& x, float& y, float& z, float t);
    // The product qy(yaw) * qx(pitch) * qz(-roll), angles in degrees.
    static TQuaternion EulerToQuat(float pitch, float yaw, float roll);
};

}  // namespace voxtrel
