#pragma once
// TMatrix: the engine's 4x4 float transform.
//
// Conventions every engine module relies on:
// - Interface frame: left-handed, x right, y up, z forward. Internally
//   positions, normals and matrices hold z negated (OpenGL's right-handed
//   frame) and the pitch angle is held negated; the entity layer converts on
//   the way in and out, the methods here use their arguments unchanged.
// - Angles are in degrees (pitch about x, yaw about y, roll about z).
// - Storage: grid[i][j], i major, which is OpenGL's column-major order, so
//   &grid[0][0] goes to glLoadMatrixf / glMultMatrixf unchanged. grid[i] is
//   OpenGL column i; in row-vector form a point p = (x, y, z, 1) maps to
//   p * grid: rows 0..2 are the images of the x, y and z axes, row 3
//   (grid[3][0..2]) is the translation.
// - Products post-multiply like glTranslatef / glRotatef / glScalef:
//   M.Multiply(B) makes M = B * M (row-vector form), i.e. B acts first.
//   Rotate(pitch, yaw, roll) = RotateYaw, RotatePitch, RotateRoll in that
//   order: a point is rolled first, then pitched, then yawed.
// - Column 3 (grid[0..3][3]) is taken to be (0, 0, 0, 1) and never computed:
//   Multiply, Translate, Scale and the rotations touch columns 0..2 only.
// - A new matrix holds zeros, NOT the identity: call LoadIdentity first.
// - A triangle's front is the side from which its corners, in the order
//   AddTriangle receives them, run clockwise in interface coordinates; face
//   normals, culling and the colliders' face tests all use that side.

namespace voxtrel {

class TMatrix {
public:
    float grid[4][4] = {};

    // The 16 floats in storage order, as the GL matrix calls take them.
    const float* Data() const { return &grid[0][0]; }

    void LoadIdentity();
    TMatrix Copy() const;
    void Overwrite(const TMatrix& other);
    // Rigid inverse: transposed 3x3 part and the translation turned back.
    // Exact only when the 3x3 part is a pure rotation; a scale is not undone.
    TMatrix Inverse() const;

    // this = b * this on columns 0..2 (b applied first); safe with b == *this.
    void Multiply(const TMatrix& b);
    // Moves the origin along the matrix's own axes.
    void Translate(float x, float y, float z);
    // Where Translate(x, y, z) would put the origin; the matrix stays as it is.
    void TranslatedOrigin(float x, float y, float z, float (&origin)[3]) const {
        for (int j = 0; j < 3; ++j) {
            const double moved = double(grid[3][j]) + double(x) * grid[0][j] + double(y) * grid[1][j] +
                                 double(z) * grid[2][j];
            origin[j] = static_cast<float>(moved);
        }
    }
    void Scale(float x, float y, float z);
    // Single-axis rotations, each equal to glRotatef(angle, axis).
    void RotatePitch(float angle);
    void RotateYaw(float angle);
    void RotateRoll(float angle);
    void Rotate(float pitch, float yaw, float roll);
};

}  // namespace voxtrel
