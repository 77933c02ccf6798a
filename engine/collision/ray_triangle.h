#pragma once
// The watertight ray-triangle test (after Woop, Benthin and Wald): a ray
// through an edge or a corner that triangles share hits at least one of
// them, whatever the rounding.
//
// The ray is set up once: its dominant axis becomes the depth axis, and
// every corner is carried into a frame where the ray starts at the origin
// and runs along that axis (a translation and a shear). Whether the ray
// passes inside a triangle is then the sign of three 2D edge functions of
// the sheared corners. A corner shared by two triangles is sheared by the
// same operations in both, so the edge function of a shared edge comes out
// as exactly the negation of its neighbour's: the ray lies on the inner side
// of at least one of them. A value of exactly 0 is recomputed in double
// precision (exact there), and a point exactly on an edge counts as inside.
//
// Only the front is hit: the side from which (p1 - p0) x (p2 - p0) points.
// Everything is single precision; the operations are spelled out in an
// order that a wider implementation of the same test repeats step for step,
// so that it decides and times every triangle exactly alike (the file is
// built without floating-point contraction for that reason).

#include "engine/collision/sweep_records.h"

namespace voxtrel {

struct ShearedRay {
    float origin[3] = {};
    int kx = 0, ky = 1, kz = 2;  // kz: the direction's largest component
    float sx = 0.0f, sy = 0.0f;  // shear of x and y along the depth
    float sz = 1.0f;             // depth scale: 1 / dir[kz]
};

// False for a direction that is zero or not finite (no ray). `mirrored`
// swaps the front side, for corners seen through a mirroring transform
// (whose front is the other side once placed).
bool MakeShearedRay(Vector3 origin, Vector3 dir, bool mirrored, ShearedRay& ray);

// A corner in the ray's frame: x and y across the ray, z along it scaled so
// that the ray's time is the depth.
struct ShearedCorner {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

ShearedCorner Shear(const ShearedRay& ray, Vector3 p);

// p.x * q.y - p.y * q.x: positive when the ray passes on the left of p -> q.
// Its sign is exact: a float result of 0 is recomputed in double.
float EdgeFunction(ShearedCorner p, ShearedCorner q);

// True when the ray passes through the triangle's front (its edges
// included); `t` is then the time at which it does, o + t * dir, which may
// lie outside 0..1: the caller bounds it.
bool RayHitsTriangle(const ShearedRay& ray, Vector3 p0, Vector3 p1, Vector3 p2, float& t);

}  // namespace voxtrel
