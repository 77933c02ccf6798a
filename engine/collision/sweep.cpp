#include "engine/collision/sweep.h"

namespace voxtrel {
namespace {

// The box keeps the target's rotation and position but not its scale. For an
// ellipsoid mover the box is carried into sphere space after the scale is
// dropped, so the space's y scale stays in: the box is squashed with the
// world, and a turned box becomes the parallelepiped it really is there.
bool SweepTargetBox(const Line3& segment, float r, const Transform3& target, SweepHit& hit,
                    const SweepState& state, const Transform3* space) {
    Transform3 frame{NormalizedRows(target.mat), target.pos};
    if (space) frame = Then(frame, *space);
    const BoxCorners corners =
        MakeBoxCorners(state.target_min, state.target_max, frame.mat, frame.pos);
    return hit.SweepBox(segment, r, corners);
}

// In sphere space the target sphere keeps its centre's place but is
// squashed with the world into a spheroid, so that the mover's ellipsoid
// rests on the true sphere. A target of radius 0 is a point in either space.
bool SweepTargetSphere(const Line3& segment, float r, const Transform3& target, SweepHit& hit,
                       const SweepState& state, const Transform3* space) {
    const float radius = state.target_radius;
    if (!space) return hit.SweepSphere(segment, r, target.pos, radius);
    const Vector3 centre = Then(target, *space).pos;
    if (!(radius > 0.0f) || !(r > 0.0f)) return hit.SweepSphere(segment, r, centre, radius);
    return hit.SweepSpheroid(segment, r, centre, radius, radius * state.y_scale);
}

void RecordHit(const SweepHit& hit) {
    SweepResult& result = SweepResult::Current();
    result.normal = hit.Normal();
    result.time = hit.time;
    result.surface = hit.surface;
    result.triangle = hit.triangle;
}

}  // namespace

bool SweepByMethod(const Line3& segment, float r, const Transform3& target,
                   const SweepCollider* collider, int method, SweepHit& hit,
                   const SweepState& state, const Transform3* space) {
    switch (method) {
    case kSweepSphere:
        return SweepTargetSphere(segment, r, target, hit, state, space);
    case kSweepPolygon: {
        if (!collider) return false;
        const Transform3 placed = space ? Then(target, *space) : target;
        return collider->Sweep(segment, r, placed, hit);
    }
    case kSweepBox:
        return SweepTargetBox(segment, r, target, hit, state, space);
    default:
        return false;
    }
}

int SweepTestTarget(SweepState& state, SweepHit& hit, const Transform3& target,
                    const SweepCollider* collider, int method) {
    const Transform3* space = state.y_scale != 1.0f ? &state.space : nullptr;
    if (!SweepByMethod(state.line, state.radius, target, collider, method, hit, state, space)) {
        return 0;
    }
    RecordHit(hit);
    return 1;
}

int SweepPickTarget(const SweepState& state, const Line3& segment, float r, SweepHit& hit,
                    const Transform3& target, const SweepCollider* collider, int method) {
    if (!SweepByMethod(segment, r, target, collider, method, hit, state)) return 0;
    RecordHit(hit);
    SweepResult::Current().contact = segment.At(hit.time) - hit.Normal() * r;
    return 1;
}

}  // namespace voxtrel
