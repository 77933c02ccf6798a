// The walk of a TriangleTree: one swept sphere against the triangles under a
// transform. Contacts are tested in world space, exactly as without a tree;
// the tree only decides which triangles are offered, in mesh space. Rays
// take the walk of triangle_tree_ray.cpp, and come here only when mesh space
// cannot be reached (a transform with no inverse, input not finite).

#include "engine/collision/triangle_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/collision/mesh_space.h"
#include "engine/collision/sweep_hit.h"
#include "engine/math/utility.h"

namespace voxtrel {
namespace {

// Slack on every box side, so that a contact the float triangle test
// accepts is never outside the box it is looked for in. Face tests and the
// walk's own arithmetic are off by a few roundings of the magnitudes
// involved (kLinearSlack, about a hundred float roundings). Edge and corner
// tests solve a quadratic whose residual grows with the square of the
// segment's length: near a grazing contact they may accept a sphere centre
// up to sqrt(r^2 + kQuadraticSlack * S^2) - r farther from the edge than r
// (S the length scale of the test), which on a segment a thousand units long
// is a tenth of a unit or more.
constexpr double kLinearSlack = 1e-5;
constexpr double kQuadraticSlack = 64.0 * 0x1p-24;

using Row = double[3];

// Beyond the float range a value becomes an infinity (which turns culling
// off) rather than an undefined conversion.
float ToFloat(double x) {
    if (std::fabs(x) > double(std::numeric_limits<float>::max())) return x > 0 ? kInfinity : -kInfinity;
    return float(x);
}

// Largest finite coordinate magnitude of a box, per axis.
double FiniteReach(float a, float b) {
    double reach = 0.0;
    if (std::isfinite(a)) reach = std::max(reach, double(std::fabs(a)));
    if (std::isfinite(b)) reach = std::max(reach, double(std::fabs(b)));
    return reach;
}

}  // namespace

// Everything one sweep needs to decide, in mesh space, whether a box can
// hold a contact: the query box (the box around the whole swept sphere,
// carried into mesh space), and the segment with the sphere's reach.
class TriangleTree::Query {
public:
    Query(const Line3& segment, float r, const Transform3& transform, SweepHit& hit,
          const TreeBox& bounds)
        : segment(segment), r(r), transform(transform), hit(hit) {
        cull = Prepare(bounds);
    }

    const Line3& segment;
    float r;
    const Transform3& transform;
    SweepHit& hit;
    // False when mesh space cannot be reached (a transform with no inverse,
    // non-finite input): every triangle is tested.
    bool cull = false;

    // False only when no contact at or before the best time can lie in box.
    bool Reaches(const TreeBox& box) const {
        const float bmin[3] = {box.min.x, box.min.y, box.min.z};
        const float bmax[3] = {box.max.x, box.max.y, box.max.z};
        for (int j = 0; j < 3; ++j) {
            if (q_max_[j] < bmin[j] || bmax[j] < q_min_[j]) return false;
        }
        // The sphere's centre must come within reach of the box at some time
        // not after the best so far. Earlier than the segment's start counts
        // too: a contact up to the acceptance margin behind the start can lie
        // there.
        float enter = -kInfinity, exit = kInfinity;
        for (int j = 0; j < 3; ++j) {
            const float lo = bmin[j] - grow_[j], hi = bmax[j] + grow_[j];
            if (still_[j]) {
                if (o_[j] < lo || o_[j] > hi) return false;
                continue;
            }
            float t0 = (lo - o_[j]) * inv_d_[j], t1 = (hi - o_[j]) * inv_d_[j];
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            exit = std::min(exit, t1);
        }
        return !(enter > exit || enter > hit.time);
    }

private:
    bool Prepare(const TreeBox& bounds) {
        TreeBox q;
        if (!MeshQueryBox(segment, r + kBehindMargin, transform, q)) return false;
        q_min_[0] = q.min.x, q_min_[1] = q.min.y, q_min_[2] = q.min.z;
        q_max_[0] = q.max.x, q_max_[1] = q.max.y, q_max_[2] = q.max.z;
        Row inv[3];
        if (!InverseOf(transform.mat, inv)) return false;
        const Vector3 pos = transform.pos;
        const double tinv[3] = {-(pos.x * inv[0][0] + pos.y * inv[1][0] + pos.z * inv[2][0]),
                                -(pos.x * inv[0][1] + pos.y * inv[1][1] + pos.z * inv[2][1]),
                                -(pos.x * inv[0][2] + pos.y * inv[1][2] + pos.z * inv[2][2])};
        PrepareSegment(inv, tinv, bounds);
        for (int j = 0; j < 3; ++j) {
            if (!std::isfinite(o_[j]) || !std::isfinite(grow_[j])) return false;
        }
        return true;
    }

    static void ToMesh(const double p[3], const Row* inv, const double* tinv, double* out) {
        for (int j = 0; j < 3; ++j) {
            out[j] = p[0] * inv[0][j] + p[1] * inv[1][j] + p[2] * inv[2][j] + tinv[j];
        }
    }

    // The segment in mesh space (times along it are unchanged) and how far
    // the sphere reaches on each mesh axis: a sphere of radius r becomes an
    // ellipsoid whose half-width on axis j is r times the length of column j
    // of the inverse.
    void PrepareSegment(const Row* inv, const double* tinv, const TreeBox& bounds) {
        const double o[3] = {segment.origin.x, segment.origin.y, segment.origin.z};
        const double d[3] = {segment.dir.x, segment.dir.y, segment.dir.z};
        double om[3], dm[3];
        ToMesh(o, inv, tinv, om);
        const double zero[3] = {0.0, 0.0, 0.0};
        ToMesh(d, inv, zero, dm);

        const Mat3& m = transform.mat;
        double mat_sum = 0.0;
        for (const Vector3& row : m.rows) {
            mat_sum += std::fabs(row.x) + std::fabs(row.y) + std::fabs(row.z);
        }
        const double mesh_reach = std::max({FiniteReach(bounds.min.x, bounds.max.x),
                                            FiniteReach(bounds.min.y, bounds.max.y),
                                            FiniteReach(bounds.min.z, bounds.max.z)});
        // Magnitude of the world-space numbers the triangle test works with.
        const double world = double(MaxAbs(segment.origin)) + MaxAbs(segment.dir) + std::fabs(r) +
                             MaxAbs(transform.pos) + mat_sum * mesh_reach;
        // How far, in world space, an accepted contact may stray from the
        // exact one. For contacts at times up to 1 the lengths in an edge's
        // or corner's quadratic stay below r + 2|d|.
        double stray = kLinearSlack * world;
        if (r > 0.0f) {
            const double scale = r + 2.0 * Length(segment.dir);
            stray += std::sqrt(double(r) * r + kQuadraticSlack * scale * (scale + world)) - r;
        }
        const float bmin[3] = {bounds.min.x, bounds.min.y, bounds.min.z};
        const float bmax[3] = {bounds.max.x, bounds.max.y, bounds.max.z};
        for (int j = 0; j < 3; ++j) {
            const double column =
                std::sqrt(inv[0][j] * inv[0][j] + inv[1][j] * inv[1][j] + inv[2][j] * inv[2][j]);
            const double reach = std::fabs(r) * column;
            const double slack = column * stray +
                                 kLinearSlack * (std::fabs(om[j]) + std::fabs(dm[j]) + reach +
                                                 FiniteReach(bmin[j], bmax[j]));
            o_[j] = ToFloat(om[j]);
            grow_[j] = ToFloat(reach + slack);
            inv_d_[j] = dm[j] == 0.0 ? kInfinity : ToFloat(1.0 / dm[j]);
            still_[j] = !std::isfinite(inv_d_[j]);
        }
    }

    float q_min_[3] = {};
    float q_max_[3] = {};
    float o_[3] = {};
    float inv_d_[3] = {};
    float grow_[3] = {};
    bool still_[3] = {};
};

bool TriangleTree::Sweep(const Line3& segment, float radius, const Transform3& transform,
                         SweepHit& hit) const {
    if (nodes_.empty()) return false;
    bool accepted = false;
    if (radius == 0.0f && SweepRay(segment, transform, hit, accepted)) return accepted;
    const Query query(segment, radius, transform, hit, root().box);
    return SweepNode(0, query);
}

bool TriangleTree::SweepNode(int n, const Query& query) const {
    const TreeNode& node = nodes_[static_cast<size_t>(n)];
    if (query.cull && !query.Reaches(node.box)) return false;
    if (node.IsLeaf()) return SweepLeaf(node, query);
    // Left first, always: of two contacts at the same time the later one
    // reached is reported.
    bool accepted = false;
    if (node.left >= 0 && SweepNode(node.left, query)) accepted = true;
    if (node.right >= 0 && SweepNode(node.right, query)) accepted = true;
    return accepted;
}

bool TriangleTree::SweepLeaf(const TreeNode& node, const Query& query) const {
    bool accepted = false;
    const Transform3& place = query.transform;
    const LeafTriangle* tri = leaf_tris_.data() + node.first;
    for (const LeafTriangle* end = tri + node.count; tri != end; ++tri) {
        if (query.cull) {
            TreeBox bounds;
            bounds.Enclose(tri->p0);
            bounds.Enclose(tri->p1);
            bounds.Enclose(tri->p2);
            if (!query.Reaches(bounds)) continue;
        }
        if (query.hit.SweepTriangle(query.segment, query.r, place.Apply(tri->p0),
                                    place.Apply(tri->p1), place.Apply(tri->p2))) {
            const TreeTriangle& t = triangles_[static_cast<size_t>(tri->tri)];
            query.hit.surface = t.surface;
            query.hit.triangle = t.index;
            accepted = true;
        }
    }
    return accepted;
}

}  // namespace voxtrel
