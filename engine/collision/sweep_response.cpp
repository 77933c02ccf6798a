// RespondToHit and FinishSweep, declared in sweep.h.
#include "engine/collision/sweep.h"

#include <cmath>

namespace voxtrel {
namespace {

// How far a stopped or sliding mover is kept off the surface it touched, so
// that the next sweep does not start inside it.
constexpr float kBackOff = 0.001f;
// Two slide planes this close to parallel (or opposite) leave no crease to
// slide along: the mover is wedged and goes back to its start.
constexpr float kParallel = 0.999999f;
// A slide shorter than this (squared) is no motion at all.
constexpr float kNoMotionSquared = 1e-12f;

constexpr int kStopSliding = -1;
constexpr int kResetMover = -2;

int Stop(SweepState& state) {
    state.dest = state.pos;
    return 0;
}

bool Allowed(const SlidePlane& plane, Vector3 q) { return Dot(plane.n, q) + plane.d >= 0.0f; }

// The slide target on the crease between the plane n.q = plane_d and `old`:
// `dest` projected onto the line both planes share. False when they are
// parallel and share no line.
bool OntoCrease(Vector3& dest, Vector3 n, float plane_d, const SlidePlane& old) {
    Vector3 c;
    if (!Normalized(Cross(n, old.n), c)) return false;
    const Vector3 q0 = n * plane_d;
    const Vector3 m = Cross(n, c);
    const float lambda = -(Dot(old.n, q0) + old.d) / Dot(old.n, m);
    const Vector3 q = q0 + m * lambda;
    dest = q + c * (Dot(dest - q, c) / Dot(c, c));
    return true;
}

// Moves `dest` onto the touched plane n.q = plane_d, keeping it on the allowed
// side of the planes remembered from earlier hits. Returns the slot for the
// new plane, kStopSliding or kResetMover.
int FitToPlanes(SweepState& state, Vector3 n, float plane_d) {
    const Vector3 projected = state.dest - n * (Dot(n, state.dest) - plane_d);
    if (state.no_planes == 0) {
        state.dest = projected;
        return 0;
    }
    if (state.no_planes == 1) {
        const SlidePlane& old = state.planes[0];
        if (Allowed(old, projected)) {
            state.dest = projected;
            state.no_planes = 0;
            return 0;
        }
        if (std::fabs(Dot(old.n, n)) >= kParallel) return kResetMover;
        return OntoCrease(state.dest, n, plane_d, old) ? 1 : kResetMover;
    }
    if (Allowed(state.planes[0], projected) && Allowed(state.planes[1], projected)) {
        state.dest = projected;
        state.no_planes = 0;
        return 0;
    }
    return kStopSliding;
}

// Shortens the slide `delta` to the length budget of the response; false
// when there is nothing left to slide.
bool CapSlide(SweepState& state, Vector3& delta, int response) {
    float len_squared = 0.0f;
    float budget = 0.0f;
    if (response == kResponseSlide) {
        len_squared = Dot(delta, delta);
        budget = state.left_len;
    } else if (response == kResponseSlideCapped) {
        len_squared = delta.x * delta.x + delta.z * delta.z;
        budget = state.left_flat_len;
    } else {
        return true;
    }
    if (len_squared <= kNoMotionSquared) return false;
    const float len = std::sqrt(len_squared);
    if (len > budget) {
        delta = delta * (budget / len);
        state.dest = state.pos + delta;
    }
    return true;
}

}  // namespace

int RespondToHit(SweepState& state, SweepHit& hit, int response) {
    const Line3 line = state.line;
    const Vector3 n = hit.Normal();
    const Vector3 centre = line.At(hit.time);
    Vector3 contact = centre - n * state.radii.x;
    contact.y *= state.inv_y_scale;
    SweepResult::Current().contact = contact;

    if (++state.no_hits >= kMaxSweepHits) return 0;
    // Only an accepted hit faces the motion; any other record has no plane
    // to back off from, and the mover stays where the segment began.
    const float nd = Dot(n, line.dir);
    if (!(nd < 0.0f)) return Stop(state);

    const float plane_d = Dot(n, centre) + kBackOff;
    const float t = (plane_d - Dot(n, line.origin)) / nd;
    hit.time = t;
    if (t > 0.0f) {
        state.pos = line.At(t);
        state.left_len *= 1.0f - t;
        state.left_flat_len *= 1.0f - t;
    }
    if (response == kResponseStop) return Stop(state);

    const int slot = FitToPlanes(state, n, plane_d);
    if (slot == kResetMover) {
        state.no_hits = kMaxSweepHits;
        return 0;
    }
    if (slot == kStopSliding) return Stop(state);
    Vector3 delta = state.dest - state.pos;
    if (Dot(delta, state.first_dir) <= 0.0f) return Stop(state);
    if (!CapSlide(state, delta, response)) return Stop(state);

    state.line = {state.pos, delta};
    state.planes[slot] = {n, -plane_d};
    state.no_planes = slot + 1;
    return 1;
}

int FinishSweep(const SweepState& state) {
    if (state.no_hits == 0) return 0;
    SweepResult& result = SweepResult::Current();
    if (state.no_hits < kMaxSweepHits) {
        result.final_pos = state.dest;
        result.final_pos.y *= state.inv_y_scale;
    } else {
        result.final_pos = state.start;
    }
    return 1;
}

}  // namespace voxtrel
