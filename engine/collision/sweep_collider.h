#pragma once
// What the swept-sphere geometry needs of a triangle target (method 2): a
// collider walks its own triangles and offers each one that may be reached
// to SweepHit::SweepTriangle.

#include "engine/collision/sweep_records.h"

namespace voxtrel {

struct SweepHit;

class SweepCollider {
public:
    virtual ~SweepCollider() = default;

    // Tests the sphere of radius `radius` swept along `segment` against every
    // triangle, each placed by `transform`. On an accepted triangle it sets
    // the hit's surface and triangle numbers. True when any was accepted.
    virtual bool Sweep(const Line3& segment, float radius, const Transform3& transform,
                       SweepHit& hit) const = 0;
};

}  // namespace voxtrel
