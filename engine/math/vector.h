#pragma once
// TVector: the engine's 3-vector, a plain value type. Operations that make a
// new vector return it by value; Normalize and SetLength work in place.
// Frame and angle conventions: see engine/math/matrix.h.

#include "engine/math/utility.h"

namespace voxtrel {

struct TVector {
    // Component threshold of Compare; a difference of exactly EPSILON is equal.
    static constexpr float EPSILON = kSnapEpsilon;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static TVector Create(float x, float y, float z);

    TVector Copy() const;
    TVector Add(const TVector& u) const;
    TVector Subtract(const TVector& u) const;
    TVector Multiply(float f) const;
    // Multiplies by the reciprocal of f, formed once. Divide(0) gives the zero
    // vector rather than infinities.
    TVector Divide(float f) const;
    float Dot(const TVector& u) const;
    TVector Cross(const TVector& u) const;

    // A zero vector has no direction: it stays (0, 0, 0) instead of NaN.
    void Normalize();
    float Length() const;
    float SquaredLength() const;
    // Normalize, then scale to f; a zero vector stays zero.
    void SetLength(float f);

    // Ordering by x, then y, then z, each within EPSILON: -1, 0 or 1.
    int Compare(const TVector& other) const;

    // Yaw in degrees of a direction: 0 along +z, -90 along +x (y unused).
    static float VectorYaw(float x, float y, float z);
    // Pitch in degrees of a direction: -90 up (+y), +90 down, snapped to 0
    // within EPSILON.
    static float VectorPitch(float x, float y, float z);
};

}  // namespace voxtrel
