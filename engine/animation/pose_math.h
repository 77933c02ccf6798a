#pragma once
// The arc tangents and sines of posing, in single precision and inline: a
// pose needs three or four arc tangents per bone (its angles) and a slerp
// per rotation key pair, and the library's calls cost several times what
// these do. The polynomials are accurate to a few ulp (arc tangent within
// 3e-7 radians, sine within 1e-7); arguments they do not cover (infinities,
// NaN, both zero, a blend factor outside 0..1) go to the library, so every
// special case comes out as std::atan2 and std::sin give it. Internal to
// engine/animation.
//
// Each function has a form for four values at once (the ...4 names), for
// the posing pass's batches of bones: the same operations lane by lane, so
// it gives the very floats that the one-value form gives.

#include <cfloat>
#include <cmath>

#include "engine/animation/affine.h"

namespace voxtrel::anim {

constexpr float kHalfPi = 1.57079637f;  // pi / 2 and pi rounded to float
constexpr float kPi = 3.14159274f;

// atan(r) for 0 <= r <= 1: above tan(pi/8) the argument is moved below it
// by atan(r) = pi/4 + atan((r - 1) / (r + 1)), where an odd polynomial of
// degree 9 serves.
inline float AtanUnit(float r) {
    float base = 0.0f;
    if (r > 0.41421356f) {
        base = 0.785398163f;
        r = (r - 1.0f) / (r + 1.0f);
    }
    const float z = r * r;
    return base + ((((8.05374449538e-2f * z - 1.38776856032e-1f) * z + 1.99777106478e-1f) * z - 3.33329491539e-1f) * z * r + r);
}

// std::atan2(y, x) in float.
inline float Atan2(float y, float x) {
    const float ax = std::fabs(x), ay = std::fabs(y);
    if (!(ax <= FLT_MAX) || !(ay <= FLT_MAX) || (ax == 0.0f && ay == 0.0f)) return std::atan2(y, x);
    const bool steep = ay > ax;
    float a = AtanUnit(steep ? ax / ay : ay / ax);
    if (steep) a = kHalfPi - a;
    if (x < 0.0f) a = kPi - a;
    return std::copysign(a, y);  // keeps the sign of a zero y, as atan2 does
}

// sin(x) for 0 <= x <= pi/2: the sine polynomial up to pi/4, the cosine's
// of pi/2 - x above.
inline float SinQuadrant(float x) {
    if (x <= 0.785398163f) {
        const float z = x * x;
        return ((-1.9515295891e-4f * z + 8.3321608736e-3f) * z - 1.6666654611e-1f) * z * x + x;
    }
    const float y = kHalfPi - x;
    const float z = y * y;
    return ((2.443315711809948e-5f * z - 1.388731625493765e-3f) * z + 4.166664568298827e-2f) * z * z - 0.5f * z + 1.0f;
}

// The weights of a slerp, sin((1 - t) w) / sin w and sin(t w) / sin w, for
// the arc w whose cosine is c (0 <= c < 1) and sine s = sqrt(1 - c^2) > 0.
inline void SlerpWeights(float c, float s, float t, float& s0, float& s1) {
    const float omega = Atan2(s, c);
    if (t >= 0.0f && t <= 1.0f) {
        // Both arcs lie in 0..pi/2, where the polynomial holds.
        s0 = SinQuadrant((1.0f - t) * omega) / s;
        s1 = SinQuadrant(t * omega) / s;
        return;
    }
    // An extrapolating blend (keys found round the range), or t not a number.
    s0 = std::sin((1.0f - t) * omega) / s;
    s1 = std::sin(t * omega) / s;
}

// ---- Four values at once ------------------------------------------------------

inline Float4 Splat(float v) { return Float4{v, v, v, v}; }

inline Float4 AtanUnit4(Float4 r) {
    const Int4 big = r > 0.41421356f;
    const Float4 x = Select(big, (r - 1.0f) / (r + 1.0f), r);
    const Float4 base = Select(big, Splat(0.785398163f), Splat(0.0f));
    const Float4 z = x * x;
    return base + ((((8.05374449538e-2f * z - 1.38776856032e-1f) * z + 1.99777106478e-1f) * z - 3.33329491539e-1f) * z * x + x);
}

// Atan2 lane by lane. Lanes whose arguments Atan2 hands to the library are
// set in `library` and hold no result.
inline Float4 Atan2x4(Float4 y, Float4 x, Int4& library) {
    const Int4 magnitude = {0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
    const Float4 ax = (Float4)((Int4)x & magnitude), ay = (Float4)((Int4)y & magnitude);
    library = ~(ax <= FLT_MAX) | ~(ay <= FLT_MAX) | ((ax == 0.0f) & (ay == 0.0f));
    const Int4 steep = ay > ax;
    Float4 a = AtanUnit4(Select(steep, ax, ay) / Select(steep, ay, ax));
    a = Select(steep, kHalfPi - a, a);
    a = Select(x < 0.0f, kPi - a, a);
    return (Float4)(((Int4)a & magnitude) | ((Int4)y & ~magnitude));
}

inline Float4 SinQuadrant4(Float4 x) {
    const Float4 zs = x * x;
    const Float4 sine = ((-1.9515295891e-4f * zs + 8.3321608736e-3f) * zs - 1.6666654611e-1f) * zs * x + x;
    const Float4 y = kHalfPi - x;
    const Float4 zc = y * y;
    const Float4 cosine = ((2.443315711809948e-5f * zc - 1.388731625493765e-3f) * zc + 4.166664568298827e-2f) * zc * zc - 0.5f * zc + 1.0f;
    return Select(x <= 0.785398163f, sine, cosine);
}

// SlerpWeights for four arcs whose blend factors all lie in 0..1.
inline void SlerpWeights4(Float4 c, Float4 s, Float4 t, Float4& s0, Float4& s1) {
    Int4 library;  // never set: 0 <= c < 1 and s > 0
    const Float4 omega = Atan2x4(s, c, library);
    s0 = SinQuadrant4((1.0f - t) * omega) / s;
    s1 = SinQuadrant4(t * omega) / s;
}

}  // namespace voxtrel::anim
