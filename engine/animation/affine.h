#pragma once
// Bone and skinning matrices as the per-frame animation works on them: the
// four rows of a TMatrix, each in four floats that the compiler keeps in
// one SIMD register where the target has them (plain scalar code where it
// has not). Internal to engine/animation.

#include <cstring>

#include "engine/math/matrix.h"

namespace voxtrel::anim {

typedef float Float4 __attribute__((vector_size(16)));
typedef int Int4 __attribute__((vector_size(16)));
typedef float Float2 __attribute__((vector_size(8)));
typedef int Int2 __attribute__((vector_size(8)));

// Lanes where `mask` is set take a, the others b.
inline Float4 Select(Int4 mask, Float4 a, Float4 b) { return (Float4)((mask & (Int4)a) | (~mask & (Int4)b)); }

inline Float2 Low(const Float4& v) { return __builtin_shufflevector(v, v, 0, 1); }
inline Float2 High(const Float4& v) { return __builtin_shufflevector(v, v, 2, 3); }
inline Float4 Join(const Float2& low, const Float2& high) { return __builtin_shufflevector(low, high, 0, 1, 2, 3); }
inline Int4 Join(const Int2& low, const Int2& high) { return __builtin_shufflevector(low, high, 0, 1, 2, 3); }

// Four vectors' lanes regrouped: out[k] = {a[k], b[k], c[k], d[k]}.
inline void Transpose(const Float4& a, const Float4& b, const Float4& c, const Float4& d, Float4 out[4]) {
    const Float4 ab_low = __builtin_shufflevector(a, b, 0, 4, 1, 5), ab_high = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const Float4 cd_low = __builtin_shufflevector(c, d, 0, 4, 1, 5), cd_high = __builtin_shufflevector(c, d, 2, 6, 3, 7);
    out[0] = __builtin_shufflevector(ab_low, cd_low, 0, 1, 4, 5);
    out[1] = __builtin_shufflevector(ab_low, cd_low, 2, 3, 6, 7);
    out[2] = __builtin_shufflevector(ab_high, cd_high, 0, 1, 4, 5);
    out[3] = __builtin_shufflevector(ab_high, cd_high, 2, 3, 6, 7);
}

// Lanes 0..2 of `low`, lane 3 of `high`: one blend where the target has
// it, where a select by mask takes three operations.
inline Float4 KeepColumn3(const Float4& low, const Float4& high) { return __builtin_shufflevector(low, high, 0, 1, 2, 7); }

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

// Row r of b times a: r[0] a0 + r[1] a1 + r[2] a2 + r[3] a3 in columns
// 0..2, and a's own column 3 (for row i: a.row[i][3]).
inline Float4 RowTimes(const Float4& r, const Affine& a, int i) {
    const Float4 sum = (Float4{r[0], r[0], r[0], r[0]} * a.row[0] + Float4{r[1], r[1], r[1], r[1]} * a.row[1]) +
                       (Float4{r[2], r[2], r[2], r[2]} * a.row[2] + Float4{r[3], r[3], r[3], r[3]} * a.row[3]);
    return KeepColumn3(sum, a.row[i]);
}

// `a` after TMatrix::Multiply(b): row i is row i of b times a (row vectors,
// translation in row 3) in columns 0..2, and a's own column 3. In float
// arithmetic, where Multiply sums in double: the two differ by rounding.
inline Affine Product(const Affine& a, const Affine& b) {
    Affine out;
    out.row[0] = RowTimes(b.row[0], a, 0);
    out.row[1] = RowTimes(b.row[1], a, 1);
    out.row[2] = RowTimes(b.row[2], a, 2);
    out.row[3] = RowTimes(b.row[3], a, 3);
    return out;
}

// Product(a1, b) and Product(a2, b), row by row, so that each row of b is
// spread over the lanes once for both.
inline void Products(const Affine& a1, const Affine& a2, const Affine& b, Affine& out1, Affine& out2) {
    const auto row = [&](int i) {
        const Float4& r = b.row[i];
        const Float4 s0 = {r[0], r[0], r[0], r[0]}, s1 = {r[1], r[1], r[1], r[1]};
        const Float4 s2 = {r[2], r[2], r[2], r[2]}, s3 = {r[3], r[3], r[3], r[3]};
        out1.row[i] = KeepColumn3((s0 * a1.row[0] + s1 * a1.row[1]) + (s2 * a1.row[2] + s3 * a1.row[3]), a1.row[i]);
        out2.row[i] = KeepColumn3((s0 * a2.row[0] + s1 * a2.row[1]) + (s2 * a2.row[2] + s3 * a2.row[3]), a2.row[i]);
    };
    row(0), row(1), row(2), row(3);
}

}  // namespace voxtrel::anim
