#pragma once
// The best hit of a swept sphere so far, and the shape tests that improve it.
//
// Every test sweeps a sphere of radius r along a segment and offers each
// contact it finds to Accept, which keeps it only when it is not later than
// the best so far, the touched surface faces the motion, and the segment does
// not start more than 0.001 behind that surface. So the nearest contact wins,
// and of two at the same time the one tested later. A radius of 0 is a plain
// ray: it hits faces only, never edges or corners, and its triangle test is
// watertight (ray_triangle.h): a ray through an edge or a corner that
// triangles share hits at least one of them.

#include <array>

#include "engine/collision/sweep_records.h"

namespace voxtrel {

// How far behind a touched surface (along its normal) a segment may start and
// still hit it, so that a mover resting against a surface, off by rounding,
// cannot slip through it.
inline constexpr float kBehindMargin = 0.001f;

// Corners of a box, possibly turned, sheared or flattened. Corner k takes x
// from the box maximum when bit 0 of k is set (else the minimum), y by bit 1
// and z by bit 2.
using BoxCorners = std::array<Vector3, 8>;

// The eight corners of the box min..max placed by `frame` (p * mat + pos).
// A mirroring frame keeps the faces' outward side: only a box whose minimum
// exceeds its maximum on an axis is turned inside out.
BoxCorners MakeBoxCorners(Vector3 min, Vector3 max, const Mat3& mat, Vector3 pos);

struct SweepHit {
    float time = 1.0f;
    float nx = 0.0f;
    float ny = 0.0f;
    float nz = 0.0f;
    int surface = 0;   // 1-based surface number of a triangle hit
    int triangle = 0;  // 0-based triangle number within that surface

    Vector3 Normal() const { return {nx, ny, nz}; }

    // Keeps the contact at time t with unit normal n when it qualifies (see
    // above); surface and triangle are left for the caller.
    bool Accept(const Line3& segment, float t, Vector3 n);

    bool SweepSphere(const Line3& segment, float r, Vector3 centre, float target_radius);
    // A spheroid: radius_xz in x and z, radius_y in y, axes along the
    // segment's axes. This is a target sphere in the sphere space of an
    // ellipsoid mover. Solved numerically to double precision; r must be
    // positive.
    bool SweepSpheroid(const Line3& segment, float r, Vector3 centre, float radius_xz,
                       float radius_y);
    // One-sided: only the side from which (p1 - p0) x (p2 - p0) points is hit.
    // A radius of 0 goes to SweepRayTriangle.
    bool SweepTriangle(const Line3& segment, float r, Vector3 p0, Vector3 p1, Vector3 p2);
    // The ray along `segment` (radius 0) through the triangle's front, by the
    // watertight test; the contact is offered to Accept with the triangle's
    // unit normal.
    bool SweepRayTriangle(const Line3& segment, Vector3 p0, Vector3 p1, Vector3 p2);
    // The edge p0..p1 of a face with unit normal `n`; `u` is the edge's unit
    // normal within the face, pointing inwards. Its end p1 is left to the
    // next edge, which starts there.
    bool SweepEdge(Vector3 p0, Vector3 p1, Vector3 n, Vector3 u, const Line3& segment, float r);
    // The axis-aligned box min..max, in the segment's frame.
    bool SweepBox(const Line3& segment, float r, Vector3 min, Vector3 max);
    // A box given by its corners, in the segment's frame. Faces of zero area
    // are passed over.
    bool SweepBox(const Line3& segment, float r, const BoxCorners& corners);
};

SweepHit NewSweepHit();

}  // namespace voxtrel
