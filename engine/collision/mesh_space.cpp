/*
 * Turns a placed collider's world-space sweep into mesh-space terms. IsIdentity lets the common
 * unplaced case skip all matrix work. MeshSpaceRay inverts the 3x3 part in double precision,
 * subtracts the translation and maps origin and direction, rejecting any non-finite or
 * out-of-float-range result. MeshQueryBox builds its own single-precision inverse and maps the
 * eight corners of the grown segment box, giving the culling box.
 */
#include "engine/collision/mesh_space.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace voxtrel {
namespace {

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Exact comparison means any rounding away from 1 or 0 takes the general path of MeshSpaceRay,
// which gives the same ray up to rounding.
bool IsIdentity(const Transform3& transform) {
    // By value: an entity's matrix carried into the interface frame holds -0
    // where it holds 0.
    const Mat3& m = transform.mat;
    return m.rows[0].x == 1 && m.rows[0].y == 0 && m.rows[0].z == 0 && m.rows[1].x == 0 &&
           m.rows[1].y == 1 && m.rows[1].z == 0 && m.rows[2].x == 0 && m.rows[2].y == 0 &&
           m.rows[2].z == 1 && transform.pos.x == 0 && transform.pos.y == 0 && transform.pos.z == 0;
}

bool InverseOf(const Mat3& m, double inv[3][3], double* determinant) {
    const Vector3 a = m.rows[0], b = m.rows[1], c = m.rows[2];
    // Cofactor expansion along the first row, each product formed in double; for example diag(2,
    // 2, 2) gives 8.
    const double det = double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
                       double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
                       double(a.z) * (double(b.x) * c.y - double(b.y) * c.x);
    // On failure *determinant is left untouched.
    if (det == 0.0 || !std::isfinite(det)) return false;
    if (determinant) *determinant = det;
    // The adjugate is the transposed cofactor matrix, so adj / det is the inverse; for diag(2, 2,
    // 2) it is diag(4, 4, 4), giving diag(0.5, 0.5, 0.5).
    const double adj[3][3] = {
        {double(b.y) * c.z - double(b.z) * c.y, double(a.z) * c.y - double(a.y) * c.z,
         double(a.y) * b.z - double(a.z) * b.y},
        {double(b.z) * c.x - double(b.x) * c.z, double(a.x) * c.z - double(a.z) * c.x,
         double(a.z) * b.x - double(a.x) * b.z},
        {double(b.x) * c.y - double(b.y) * c.x, double(a.y) * c.x - double(a.x) * c.y,
         double(a.x) * b.y - double(a.y) * b.x},
    };
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            inv[i][j] = adj[i][j] / det;
            // A determinant tiny but non-zero can still overflow a quotient to infinity, so each
            // entry is checked.
            if (!std::isfinite(inv[i][j])) return false;
        }
    }
    return true;
}

bool MeshSpaceRay(const Line3& segment, const Transform3& transform, MeshRay& ray) {
    if (!Finite(segment.origin) || !Finite(segment.dir)) return false;
    const Mat3& m = transform.mat;
    // The identity path copies origin and direction exactly and never reads transform.pos, which
    // is why pos is checked for finiteness only below.
    ray.unplaced = IsIdentity(transform);
    ray.mirrored = false;
    if (ray.unplaced) {
        ray.origin = segment.origin;
        ray.dir = segment.dir;
        return true;
    }
    double inv[3][3], det = 0.0;
    if (!InverseOf(m, inv, &det) || !Finite(transform.pos)) return false;
    // The placement maps p to p * M + pos, so the inverse is (p - pos) * inv. The direction is a
    // difference of points and takes no shift, keeping times along it unchanged.
    const double o[3] = {double(segment.origin.x) - transform.pos.x,
                         double(segment.origin.y) - transform.pos.y,
                         double(segment.origin.z) - transform.pos.z};
    const double d[3] = {segment.dir.x, segment.dir.y, segment.dir.z};
    float om[3], dm[3];
    for (int j = 0; j < 3; ++j) {
        // Row vector times matrix: component j is the sum over i of o[i] * inv[i][j].
        const double oj = o[0] * inv[0][j] + o[1] * inv[1][j] + o[2] * inv[2][j];
        const double dj = d[0] * inv[0][j] + d[1] * inv[1][j] + d[2] * inv[2][j];
        const double limit = std::numeric_limits<float>::max();
        // Written as !(x <= limit) so that NaN fails as well as values beyond float range.
        if (!(std::fabs(oj) <= limit) || !(std::fabs(dj) <= limit)) return false;
        om[j] = float(oj);
        dm[j] = float(dj);
    }
    ray.origin = {om[0], om[1], om[2]};
    ray.dir = {dm[0], dm[1], dm[2]};
    ray.mirrored = det < 0.0;
    return true;
}

bool MeshQueryBox(const Line3& segment, float grow, const Transform3& transform, TreeBox& box) {
    const Mat3& m = transform.mat;
    const float det = Determinant(m);
    if (det == 0.0f || !std::isfinite(det)) return false;
    const Vector3 a = m.rows[0], b = m.rows[1], c = m.rows[2];
    const Mat3 inv = NewMat3({(b.y * c.z - b.z * c.y) / det, (a.z * c.y - a.y * c.z) / det,
                              (a.y * b.z - a.z * b.y) / det},
                             {(b.z * c.x - b.x * c.z) / det, (a.x * c.z - a.z * c.x) / det,
                              (a.z * b.x - a.x * b.z) / det},
                             {(b.x * c.y - b.y * c.x) / det, (a.y * c.x - a.x * c.y) / det,
                              (a.x * b.y - a.y * b.x) / det});
    // Folding the translation in here lets each corner map as corner * inv + tinv, which equals
    // (corner - pos) * inv.
    const Vector3 tinv = -(transform.pos * inv);
    const Vector3 o = segment.origin, e = segment.origin + segment.dir;
    const Vector3 lo{std::min(o.x, e.x) - grow, std::min(o.y, e.y) - grow, std::min(o.z, e.z) - grow};
    const Vector3 hi{std::max(o.x, e.x) + grow, std::max(o.y, e.y) + grow, std::max(o.z, e.z) + grow};
    TreeBox q;
    for (int k = 0; k < 8; ++k) {
        // The bits of k choose lo or hi per axis; for example k = 5 (binary 101) gives (hi.x,
        // lo.y, hi.z).
        const Vector3 corner{(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z};
        const Vector3 m_corner = corner * inv + tinv;
        // A non-finite corner, from a huge inverse or a non-finite segment, fails the whole box.
        if (!Finite(m_corner)) return false;
        q.Enclose(m_corner);
    }
    // The output is written only on success, so a false return leaves the caller's box as it was.
    box = q;
    return true;
}

}  // namespace voxtrel
