/*
 * Axis-aligned box helpers on plain floats: sort two corners into a min and a max corner, box a
 * triangle, and test box against box or box against sphere. Results come back through reference
 * outputs or as 1 or 0. The functions keep no state between calls.
 */
#include "engine/api/voxtrel.h"

#include <algorithm>

namespace voxtrel {

int SortBoxCorners(float x1, float y1, float z1, float x2, float y2, float z2, float& min_x, float& min_y,
                   float& min_z, float& max_x, float& max_y, float& max_z) {
    // Each axis is sorted on its own, so the corners may be given in any order: x1 5 and x2 -2
    // give min_x -2 and max_x 5.
    min_x = std::min(x1, x2);
    min_y = std::min(y1, y2);
    min_z = std::min(z1, z2);
    max_x = std::max(x1, x2);
    max_y = std::max(y1, y2);
    max_z = std::max(z1, z2);
    return 0;
}

// Starts from the first corner rather than from +-1000000, so that a
// triangle beyond a million units still gets its own box.
int TriangleBox(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2, float z2,
                float& min_x, float& min_y, float& min_z, float& max_x, float& max_y, float& max_z) {
    min_x = std::min({x0, x1, x2});
    min_y = std::min({y0, y1, y2});
    min_z = std::min({z0, z1, z2});
    max_x = std::max({x0, x1, x2});
    max_y = std::max({y0, y1, y2});
    max_z = std::max({z0, z1, z2});
    return 0;
}

int BoxesOverlap(float a_min_x, float a_min_y, float a_min_z, float a_max_x, float a_max_y, float a_max_z,
                 float b_min_x, float b_min_y, float b_min_z, float b_max_x, float b_max_y, float b_max_z) {
    // Touching counts as overlap, because only a strict gap on some axis rejects the pair: a_max_x
    // 1 and b_min_x 1 give 1.
    if (b_min_x > a_max_x || a_min_x > b_max_x) return 0;
    if (b_min_y > a_max_y || a_min_y > b_max_y) return 0;
    if (b_min_z > a_max_z || a_min_z > b_max_z) return 0;
    return 1;
}

namespace {
// Squared distance from v to the interval [lo, hi]; 0 inside.
float GapSquared(float v, float lo, float hi) {
    if (v < lo) return (lo - v) * (lo - v);
    if (v > hi) return (v - hi) * (v - hi);
    return 0.0f;
}
}  // namespace

int SphereBoxOverlap(float min_x, float min_y, float min_z, float max_x, float max_y, float max_z, float x,
                     float y, float z, float radius) {
    // Adding the squared gap on each axis gives the squared distance from the centre to the
    // nearest point of the box. Comparing it with radius squared avoids a square root. For a box
    // from 0 to 1 on every axis, centre (2, 0.5, 0.5) and radius 1, d2 is 1, which counts as
    // touching.
    const float d2 = GapSquared(x, min_x, max_x) + GapSquared(y, min_y, max_y) + GapSquared(z, min_z, max_z);
    return d2 <= radius * radius ? 1 : 0;
}

}  // namespace voxtrel
