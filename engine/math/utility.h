#pragma once
// Angle constants, the near-zero snap and the one blending function that the
// engine's math shares. Angles cross every interface in degrees; the trig is
// done in double and the results stored as float.

#include <limits>

namespace voxtrel {

inline constexpr double kDegToRad = 0.017453292519943295;
inline constexpr double kRadToDeg = 57.29577951308232;

// Values within this (single precision) threshold of 0 count as 0: vector
// comparison, the matrix snap of quaternion conversion and the world-angle
// queries all use the same figure.
inline constexpr float kSnapEpsilon = 0.0001f;

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Multiplying by this single-precision constant is how every 0-255 colour
// is brought to 0-1.
inline constexpr float kInv255 = 1.0f / 255.0f;

// -kSnapEpsilon <= v <= kSnapEpsilon gives +0 (never -0), anything else v.
// Used to keep atan2 of rounding noise from flipping an angle by 180.
float SnapToZero(float v);

class TUtility {
public:
    // current + (target - current) * t: linear easing towards a target.
    static float UpdateValue(float current, float target, float t);
};

}  // namespace voxtrel
