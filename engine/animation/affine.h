#pragma once
// Bone and skinning matrices as the per-frame animation works on them: the
// four rows of a TMatrix, each in four floats that the compiler keeps in
// one SIMD register where the target has them (plain scalar code where it
// has not). Internal to engine/animation.

#include <cstring>

#include "engine/math/matrix.h"

namespace voxtrel::anim {

typedef float Float4 __attribute__((vector_size(16)));

struct Affine {
    Float4 row[4];
};

inline Affine Load(const TMatrix& m) {
    Affine a;
    static_assert(sizeof(a.row) == sizeof(m.grid));
    std::memcpy(a.row, m.grid, sizeof(a.row));
    return a;
}

inline void Store(const Affine& a, TMatrix& m) { std::memcpy(m.grid, a.row, sizeof(a.row)); }

// `a` after TMatrix::Multiply(b): row i is row i of b times a (row vectors,
// translation in row 3) in columns 0..2, and a's own column 3. In float
// arithmetic, where Multiply sums in double: the two differ by rounding.
inline Affine Product(const Affine& a, const Affine& b) {
    Affine out;
    for (int i = 0; i < 4; ++i) {
        const Float4& r = b.row[i];
        Float4 sum = r[0] * a.row[0] + r[1] * a.row[1] + r[2] * a.row[2] + r[3] * a.row[3];
        sum[3] = a.row[i][3];
        out.row[i] = sum;
    }
    return out;
}

}  // namespace voxtrel::anim
