/*
 * Forwards the direction-to-angle queries, yaw and pitch, to TVector's static versions unchanged.
 */
#include "engine/api/voxtrel.h"

#include "engine/math/vector.h"

namespace voxtrel {

float VectorYaw(float x, float y, float z) {
    return TVector::VectorYaw(x, y, z);
}

float VectorPitch(float x, float y, float z) {
    return TVector::VectorPitch(x, y, z);
}

}  // namespace voxtrel
