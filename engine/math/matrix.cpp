#include "engine/math/matrix.h"

#include <cmath>

#include "engine/math/utility.h"

namespace voxtrel {

namespace {

// Sums and products run in double and are rounded to float once per element.
using Row = double[3];

void ReadRow(const TMatrix& m, int i, Row out) {
    for (int j = 0; j < 3; ++j) out[j] = m.grid[i][j];
}

// Writes a*p + b*q into row i, columns 0..2.
void WriteBlend(TMatrix& m, int i, double a, const Row p, double b, const Row q) {
    for (int j = 0; j < 3; ++j) m.grid[i][j] = static_cast<float>(a * p[j] + b * q[j]);
}

struct CosSin {
    double c;
    double s;
};

CosSin CosSinOf(float degrees) {
    const double a = degrees * kDegToRad;
    return {std::cos(a), std::sin(a)};
}

// Row `first` becomes c*first + s*second, row `second` becomes -s*first + c*second.
void RotateRows(TMatrix& m, int first, int second, double c, double s) {
    Row p, q;
    ReadRow(m, first, p);
    ReadRow(m, second, q);
    WriteBlend(m, first, c, p, s, q);
    WriteBlend(m, second, -s, p, c, q);
}

}  // namespace

void TMatrix::LoadIdentity() {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) grid[i][j] = (i == j) ? 1.0f : 0.0f;
}

TMatrix TMatrix::Copy() const {
    return *this;
}

void TMatrix::Overwrite(const TMatrix& other) {
    *this = other;
}

TMatrix TMatrix::Inverse() const {
    TMatrix r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.grid[i][j] = grid[j][i];
    for (int i = 0; i < 3; ++i) {
        const double turned = double(grid[3][0]) * grid[i][0] + double(grid[3][1]) * grid[i][1] +
                              double(grid[3][2]) * grid[i][2];
        r.grid[3][i] = static_cast<float>(-turned);
    }
    r.grid[3][3] = 1.0f;
    return r;
}

void TMatrix::Multiply(const TMatrix& b) {
    // All of the product is formed before any element is written, so b may be
    // this matrix itself.
    float product[4][3];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += double(b.grid[i][k]) * grid[k][j];
            product[i][j] = static_cast<float>(sum);
        }
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) grid[i][j] = product[i][j];
}

void TMatrix::Translate(float x, float y, float z) {
    float origin[3];
    TranslatedOrigin(x, y, z, origin);
    for (int j = 0; j < 3; ++j) grid[3][j] = origin[j];
}

void TMatrix::Scale(float x, float y, float z) {
    const float factor[3] = {x, y, z};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) grid[i][j] = static_cast<float>(double(factor[i]) * grid[i][j]);
}

void TMatrix::RotatePitch(float angle) {
    const CosSin r = CosSinOf(angle);
    RotateRows(*this, 1, 2, r.c, r.s);
}

void TMatrix::RotateYaw(float angle) {
    // About y the sine enters the other way round (x takes -s of z), as
    // glRotatef(angle, 0, 1, 0) has it.
    const CosSin r = CosSinOf(angle);
    RotateRows(*this, 0, 2, r.c, -r.s);
}

void TMatrix::RotateRoll(float angle) {
    const CosSin r = CosSinOf(angle);
    RotateRows(*this, 0, 1, r.c, r.s);
}

void TMatrix::Rotate(float pitch, float yaw, float roll) {
    RotateYaw(yaw);
    RotatePitch(pitch);
    RotateRoll(roll);
}

}  // namespace voxtrel
