#pragma once
// Carrying a sweep from world space into a collider's mesh space: the
// transform's inverse, the segment as a mesh-space ray, and the box around
// the whole swept sphere as the collider culls by it.

#include "engine/collision/sweep_records.h"
#include "engine/collision/triangle_tree.h"

namespace voxtrel {

// True for the identity placement: no turn, no scale, no move.
bool IsIdentity(const Transform3& transform);

// The 3x3 inverse through the adjugate, in double precision, and the
// determinant when asked for; false when there is no inverse (a scale of 0)
// or it is not finite.
bool InverseOf(const Mat3& m, double inv[3][3], double* determinant = nullptr);

// A segment carried into mesh space: times along it are the same in both
// spaces. `mirrored`: the transform mirrors (a negative determinant), so a
// triangle's front turns round once placed. `unplaced`: the transform is the
// identity and mesh space is world space.
struct MeshRay {
    Vector3 origin, dir;
    bool mirrored = false;
    bool unplaced = false;
};

// False when the transform has no inverse or anything is not finite.
bool MeshSpaceRay(const Line3& segment, const Transform3& transform, MeshRay& ray);

// The box around the segment grown by `grow` on every side, its eight
// corners carried into mesh space by the single-precision inverse, and the
// box around those. Step for step in single precision, so that every walk
// that culls by it passes over exactly the same. False when it is not
// finite (no inverse).
bool MeshQueryBox(const Line3& segment, float grow, const Transform3& transform, TreeBox& box);

// Whether two boxes overlap on all three axes; touching counts.
inline bool Overlaps(const TreeBox& a, const TreeBox& b) {
    return !(a.max.x < b.min.x || b.max.x < a.min.x || a.max.y < b.min.y || b.max.y < a.min.y ||
             a.max.z < b.min.z || b.max.z < a.min.z);
}

}  // namespace voxtrel
