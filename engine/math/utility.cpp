/*
 * Out-of-line bodies of the near-zero snap and the linear easing step.
 */
#include "engine/math/utility.h"

namespace voxtrel {

float SnapToZero(float v) {
    // Both bounds are inclusive, and -0 comes back as +0.
    return (v >= -kSnapEpsilon && v <= kSnapEpsilon) ? 0.0f : v;
}

float TUtility::UpdateValue(float current, float target, float t) {
    const double c = current;
    return static_cast<float>(c + (static_cast<double>(target) - c) * t);
}

}  // namespace voxtrel
