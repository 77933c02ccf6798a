#pragma once
// One mover's sweep: where it starts and wants to go, its radii, and the
// slide planes and length budgets that the responses keep between hits.
//
// An ellipsoid with radii (rx, ry, rx) is swept as a sphere of radius rx in
// "sphere space", the world with y multiplied by rx / ry; `dest`, `pos`,
// `line` and the hit normals are held in that space.

#include <array>

#include "engine/collision/sweep_records.h"

namespace voxtrel {

// A remembered slide plane: a point q is on its allowed side when
// Dot(n, q) + d >= 0.
struct SlidePlane {
    Vector3 n;
    float d = 0.0f;
};

struct SweepState {
    Vector3 dest;           // sphere space
    Vector3 pos;            // start of the current segment, sphere space
    Vector3 radii;          // as given
    Vector3 start;          // the mover's start, world space
    Transform3 space;       // world to sphere space: diag(1, y_scale, 1)
    float radius = 0.0f;    // radius of the swept sphere in sphere space
    float inv_y_scale = 1.0f;
    float y_scale = 1.0f;
    int no_planes = 0;
    std::array<SlidePlane, 2> planes{};
    Line3 line;             // the current segment: pos towards dest
    Vector3 first_dir;      // the mover's whole planned motion
    float left_len = 0.0f;       // length budget of response 2
    float left_flat_len = 0.0f;  // horizontal budget of response 3
    int no_hits = 0;
    float target_radius = 1.0f;                // method 1
    Vector3 target_min{1.0f, 1.0f, 1.0f};      // method 3, in the target's axes
    Vector3 target_max{1.0f, 1.0f, 1.0f};
};

// The ellipsoid is scaled into a sphere only when both radii are positive
// and differ; otherwise it is swept as a sphere of radius radii.x.
SweepState NewSweepState(Vector3 dest, Vector3 start, Vector3 radii);

SweepState& SetSweepTarget(SweepState& state, float radius, float min_x, float min_y,
                           float min_z, float max_x, float max_y, float max_z);

}  // namespace voxtrel
