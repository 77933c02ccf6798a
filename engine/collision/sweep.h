#pragma once
// Swept-sphere collision geometry: tests one target at a time, then stops or
// slides the mover. Knows nothing of entities; the collision pass and picking
// hand in positions, radii, target transforms (interface frame) and colliders
// and read the outcome through the getters of sweep_result.h.
//
// Collision pass, per mover: NewSweepState; per iteration NewSweepHit, for
// each target (SetSweepTarget unless the method is 2) SweepTestTarget, then
// RespondToHit on the best hit; at the end FinishSweep and the getters.
// Picking: per candidate (SetSweepTarget unless the method is 2)
// SweepPickTarget, then the getters.

#include "engine/collision/collision_modes.h"
#include "engine/collision/sweep_collider.h"
#include "engine/collision/sweep_hit.h"
#include "engine/collision/sweep_records.h"
#include "engine/collision/sweep_result.h"
#include "engine/collision/sweep_state.h"

namespace voxtrel {

// Collision methods, numbered as the engine side passes them; any other
// number never hits.
enum SweepMethod : int {
    kSweepSphere = COLLIDE_SPHERE,    // centre: the target's pos; radius: target_radius
    kSweepPolygon = COLLIDE_POLYGON,  // the collider's triangles under the target transform
    kSweepBox = COLLIDE_BOX,          // target_min..target_max in the target's axes, scale dropped
};

// Responses; any other number slides without a length cap.
enum SweepResponse : int {
    kResponseStop = RESPONSE_STOP,
    kResponseSlide = RESPONSE_SLIDE,               // each slide no longer than the length left
    kResponseSlideCapped = RESPONSE_SLIDE_CAPPED,  // each slide no longer, horizontally, than the x/z length left
};

// A mover is reset to its start at this many hits in one sweep.
inline constexpr int kMaxSweepHits = 10;

// Tests one target. `space`, when given, carries the target into the sphere
// space of an ellipsoid mover, squashed with the world (a sphere target
// becomes a spheroid there), so that the ellipsoid meets the target's true
// shape; the state supplies the target's radius or box.
bool SweepByMethod(const Line3& segment, float r, const Transform3& target,
                   const SweepCollider* collider, int method, SweepHit& hit,
                   const SweepState& state, const Transform3* space = nullptr);

// Collision test of the state's current segment; 1 when the hit improved.
int SweepTestTarget(SweepState& state, SweepHit& hit, const Transform3& target,
                    const SweepCollider* collider, int method);

// Pick test of `segment` (no ellipsoid scaling); 1 when the hit improved, and
// the result record then holds the contact point too.
int SweepPickTarget(const SweepState& state, const Line3& segment, float r, SweepHit& hit,
                    const Transform3& target, const SweepCollider* collider, int method);

// Stops or slides the mover at the best hit of one iteration; 1 while it goes
// on sliding.
int RespondToHit(SweepState& state, SweepHit& hit, int response);

// The final position into the result record; 0 when the mover hit nothing and
// stays where it is.
int FinishSweep(const SweepState& state);

}  // namespace voxtrel
