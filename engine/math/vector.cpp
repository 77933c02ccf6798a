/*
 * Implements TVector's arithmetic, lengths, ordering and direction angles. Each formula widens the
 * float components to double, computes there, and rounds back to float once through FromDouble, so
 * a multi-term sum such as Dot or Cross is rounded only at the end. Normalize and SetLength change
 * the vector in place; every other operation returns a new value.
 */
#include "engine/math/vector.h"

#include <cmath>

namespace voxtrel {

namespace {

// Components are stored as float; every formula runs in double and rounds
// once on the way back.
TVector FromDouble(double x, double y, double z) {
    return TVector{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

double SquaredLengthOf(const TVector& v) {
    const double x = v.x, y = v.y, z = v.z;
    return x * x + y * y + z * z;
}

int CompareComponent(float a, float b) {
    // The difference is taken in double, so float rounding cannot push it across the threshold; a
    // gap of exactly EPSILON counts as equal.
    const double d = static_cast<double>(a) - static_cast<double>(b);
    if (d > TVector::EPSILON) return 1;
    if (-d > TVector::EPSILON) return -1;
    return 0;
}

}  // namespace

TVector TVector::Create(float x, float y, float z) {
    return TVector{x, y, z};
}

TVector TVector::Copy() const {
    return *this;
}

TVector TVector::Add(const TVector& u) const {
    return FromDouble(double(x) + u.x, double(y) + u.y, double(z) + u.z);
}

TVector TVector::Subtract(const TVector& u) const {
    return FromDouble(double(x) - u.x, double(y) - u.y, double(z) - u.z);
}

TVector TVector::Multiply(float f) const {
    return FromDouble(double(f) * x, double(f) * y, double(f) * z);
}

TVector TVector::Divide(float f) const {
    if (f == 0.0f) return TVector{};
    const double r = 1.0 / f;
    return FromDouble(r * x, r * y, r * z);
}

float TVector::Dot(const TVector& u) const {
    return static_cast<float>(double(x) * u.x + double(y) * u.y + double(z) * u.z);
}

TVector TVector::Cross(const TVector& u) const {
    return FromDouble(double(y) * u.z - double(z) * u.y,
                      double(z) * u.x - double(x) * u.z,
                      double(x) * u.y - double(y) * u.x);
}

void TVector::Normalize() {
    const double length = std::sqrt(SquaredLengthOf(*this));
    if (length == 0.0) return;
    const double r = 1.0 / length;
    *this = FromDouble(x * r, y * r, z * r);
}

float TVector::Length() const {
    return static_cast<float>(std::sqrt(SquaredLengthOf(*this)));
}

float TVector::SquaredLength() const {
    return static_cast<float>(SquaredLengthOf(*this));
}

void TVector::SetLength(float f) {
    // A negative f gives length |f| with the direction reversed.
    Normalize();
    *this = FromDouble(double(x) * f, double(y) * f, double(z) * f);
}

// The first component that differs by more than EPSILON decides: (1, 5, 0) against (1.00005, 0, 0)
// ties on x, then y gives 1.
int TVector::Compare(const TVector& other) const {
    if (int c = CompareComponent(x, other.x)) return c;
    if (int c = CompareComponent(y, other.y)) return c;
    return CompareComponent(z, other.z);
}

float TVector::VectorYaw(float x, float /*y*/, float z) {
    // -x of +0 is -0, so straight back (0, 0, -1) gives -180, not 180.
    return static_cast<float>(std::atan2(-double(x), double(z)) * kRadToDeg);
}

float TVector::VectorPitch(float x, float y, float z) {
    const double horizontal = std::sqrt(double(x) * x + double(z) * z);
    // atan2(horizontal, y) is 0 straight up, 90 level and 180 straight down, so subtracting 90
    // gives -90 up, 0 level and +90 down; for example, (0, 1, 0) gives 0 - 90 = -90.
    const float r = static_cast<float>(std::atan2(horizontal, double(y)) * kRadToDeg - 90.0);
    return SnapToZero(r);
}

}  // namespace voxtrel
