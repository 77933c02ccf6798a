#pragma once
// The plain ray test that picking benchmarks compare against: every triangle
// tried in turn, no tree, no sweep.

#include <vector>

#include "engine/collision/sweep_records.h"

namespace voxtrel::bench {

// A triangle as a program keeps it for a plain ray test: three corners, in
// AddTriangle's order.
struct Corners3 {
    Vector3 a, b, c;
};

// Moller-Trumbore over every triangle: the nearest hit along the segment
// (0 <= t <= 1) on a face turned toward it (corners clockwise, seen from the
// segment's start). Returns the hit time, or a negative number for none.
inline float MollerTrumbore(const std::vector<Corners3>& tris, const Line3& segment) {
    constexpr float kEpsilon = 1e-9f;
    float best = 2.0f;
    const Vector3 d = segment.dir;
    for (const Corners3& t : tris) {
        const Vector3 e1 = t.b - t.a, e2 = t.c - t.a;
        const Vector3 p = Cross(d, e2);
        const float det = Dot(e1, p);
        if (det < kEpsilon) continue;  // edge-on or facing away
        const float inv = 1.0f / det;
        const Vector3 s = segment.origin - t.a;
        const float u = Dot(s, p) * inv;
        if (u < 0.0f || u > 1.0f) continue;
        const Vector3 q = Cross(s, e1);
        const float v = Dot(d, q) * inv;
        if (v < 0.0f || u + v > 1.0f) continue;
        const float time = Dot(e2, q) * inv;
        if (time >= 0.0f && time < best) best = time;
    }
    return best <= 1.0f ? best : -1.0f;
}

}  // namespace voxtrel::bench
