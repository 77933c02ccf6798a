#include "engine/collision/sweep_state.h"

#include <cmath>

namespace voxtrel {

SweepState NewSweepState(Vector3 dest, Vector3 start, Vector3 radii) {
    SweepState state;
    state.dest = dest;
    state.pos = start;
    state.start = start;
    state.radii = radii;
    state.radius = radii.x;
    // A zero or negative radius cannot be scaled into a sphere (it would
    // divide by zero); such a mover is swept as a sphere of radius radii.x.
    if (radii.x > 0.0f && radii.y > 0.0f && radii.x != radii.y) {
        const float s = radii.x / radii.y;
        state.y_scale = s;
        state.inv_y_scale = 1.0f / s;
        state.space.mat.rows[1].y = s;
        state.dest.y *= s;
        state.pos.y *= s;
    }
    state.line = {state.pos, state.dest - state.pos};
    state.first_dir = state.line.dir;
    state.left_len = Length(state.line.dir);
    state.left_flat_len = std::sqrt(state.line.dir.x * state.line.dir.x +
                                    state.line.dir.z * state.line.dir.z);
    return state;
}

SweepState& SetSweepTarget(SweepState& state, float radius, float min_x, float min_y,
                           float min_z, float max_x, float max_y, float max_z) {
    state.target_radius = radius;
    state.target_min = {min_x, min_y, min_z};
    state.target_max = {max_x, max_y, max_z};
    return state;
}

}  // namespace voxtrel
