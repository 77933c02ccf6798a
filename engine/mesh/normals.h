#pragma once
// Smooth normals with vertex welding. Every vertex gets the normalised sum
// of the unit face normals of all triangles touching its position, where
// positions within WeldMap::kWeldEpsilon on every axis count as one. Works on
// a surface's stored arrays (z negated, corners back to front).
//
// Robustness: a zero-area triangle adds nothing to the sums, and a position
// whose sum is zero leaves its vertices with a usable normal (the vertex's
// own face normal, else its old normal), so no NaN ever reaches the arrays.
// Corners that name no vertex are skipped.

#include <cstdint>
#include <span>

namespace voxtrel {

// One surface's arrays as the weld reads and writes them.
struct WeldPart {
    int no_tris = 0;
    int no_verts = 0;
    const uint16_t* tris = nullptr;  // 3 per triangle, stored order
    const float* coords = nullptr;   // 3 per vertex, stored form
    float* norms = nullptr;          // 3 per vertex, written
};

void WeldedSmoothNormals(int no_tris, int no_verts, const uint16_t* tris, const float* coords, float* norms);
// Several surfaces welded as one: a shape split over several surfaces only
// because 16-bit indices cannot hold it whole.
void WeldedSmoothNormals(std::span<const WeldPart> parts);

// The stored index of corner c (0-2, AddTriangle order) of triangle t.
int TriangleCornerIndex(const uint16_t* tris, int t, int c);

// One-sided segment-triangle test: 1 when the segment from p0 to p1 enters
// the front face of (v0, v1, v2) (stored winding, as the drawing culls),
// with t along the segment and the barycentric weights u, v of v1 and v2.
int SegmentTriangleIntersect(const float* p0, const float* p1, const float* v0, const float* v1, const float* v2,
                             float& t, float& u, float& v);

}  // namespace voxtrel
