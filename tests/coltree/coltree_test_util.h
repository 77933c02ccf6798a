#pragma once
// Helpers for the collider tests: small geometries, and a plain walk of a
// built tree that culls with the query box alone, as a yardstick for what
// the tree's own walk must report.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/collision/mesh_space.h"
#include "engine/collision/ray_triangle.h"
#include "engine/collision/sweep.h"
#include "engine/collision/triangle_tree.h"

namespace voxtrel::test {

// One surface of loose triangles: corners 3i, 3i + 1, 3i + 2.
inline MeshGeometry LooseTriangles(const std::vector<Vector3>& corners, int surface = 1) {
    MeshGeometry g = NewMeshGeometry();
    std::vector<uint16_t> indices(corners.size());
    std::vector<float> coords;
    for (size_t i = 0; i < corners.size(); ++i) {
        indices[i] = static_cast<uint16_t>(i);
        coords.insert(coords.end(), {corners[i].x, corners[i].y, corners[i].z});
    }
    AddGeometrySurface(g, static_cast<int>(corners.size() / 3), static_cast<int>(corners.size()),
                       indices, coords, surface);
    return g;
}

// A height field of cells x cells unit squares on x, z in [0, cells], two
// triangles per cell facing up; heights are whole numbers, so that rays
// through grid points touch several triangles at the same time.
inline MeshGeometry HeightField(int cells, int surface = 1) {
    MeshGeometry g = NewMeshGeometry();
    const int side = cells + 1;
    std::vector<float> coords;
    for (int z = 0; z < side; ++z) {
        for (int x = 0; x < side; ++x) {
            coords.insert(coords.end(), {float(x), float((x * 7 + z * 3) % 4), float(z)});
        }
    }
    std::vector<uint16_t> indices;
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            const int a = z * side + x, b = a + side;
            // Clockwise seen from above in the left-handed frame.
            indices.insert(indices.end(), {uint16_t(a), uint16_t(b), uint16_t(a + 1)});
            indices.insert(indices.end(), {uint16_t(a + 1), uint16_t(b), uint16_t(b + 1)});
        }
    }
    AddGeometrySurface(g, cells * cells * 2, side * side, indices, coords, surface);
    return g;
}

struct WalkResult {
    bool accepted = false;
    SweepHit hit;
};

inline bool operator==(const WalkResult& a, const WalkResult& b) {
    return a.accepted == b.accepted && a.hit.time == b.hit.time && a.hit.nx == b.hit.nx &&
           a.hit.ny == b.hit.ny && a.hit.nz == b.hit.nz && a.hit.surface == b.hit.surface &&
           a.hit.triangle == b.hit.triangle;
}

inline std::ostream& operator<<(std::ostream& out, const WalkResult& r) {
    return out << (r.accepted ? "hit t=" : "miss t=") << r.hit.time << " n=(" << r.hit.nx << ", "
               << r.hit.ny << ", " << r.hit.nz << ") surface " << r.hit.surface << " triangle "
               << r.hit.triangle;
}

// The walk with nothing but the query box: a node or triangle is passed
// over only when its box misses the box around the whole swept sphere and
// the acceptance margin (carried into mesh space); left before right, leaf
// triangles in order.
class BoxOnlyWalk {
public:
    BoxOnlyWalk(const TriangleTree& tree, const Line3& segment, float r, const Transform3& t,
                SweepHit& hit)
        : tree_(tree), segment_(segment), r_(r), t_(t), hit_(hit) {
        const Mat3& m = t.mat;
        const Vector3 a = m.rows[0], b = m.rows[1], c = m.rows[2];
        const float det = Determinant(m);
        Mat3 inv = NewMat3({(b.y * c.z - b.z * c.y) / det, (a.z * c.y - a.y * c.z) / det,
                            (a.y * b.z - a.z * b.y) / det},
                           {(b.z * c.x - b.x * c.z) / det, (a.x * c.z - a.z * c.x) / det,
                            (a.z * b.x - a.x * b.z) / det},
                           {(b.x * c.y - b.y * c.x) / det, (a.y * c.x - a.x * c.y) / det,
                            (a.x * b.y - a.y * b.x) / det});
        const Vector3 tinv = -(t.pos * inv);
        const Vector3 o = segment.origin, e = segment.origin + segment.dir;
        const float grow = r + kBehindMargin;
        const Vector3 lo{std::min(o.x, e.x) - grow, std::min(o.y, e.y) - grow,
                         std::min(o.z, e.z) - grow};
        const Vector3 hi{std::max(o.x, e.x) + grow, std::max(o.y, e.y) + grow,
                         std::max(o.z, e.z) + grow};
        for (int k = 0; k < 8; ++k) {
            const Vector3 corner{(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y,
                                 (k & 4) ? hi.z : lo.z};
            q_.Enclose(corner * inv + tinv);
        }
    }

    bool Run() { return Node(tree_.root()); }

private:
    bool Overlaps(const TreeBox& b) const {
        return std::min(b.max.x, q_.max.x) >= std::max(b.min.x, q_.min.x) &&
               std::min(b.max.y, q_.max.y) >= std::max(b.min.y, q_.min.y) &&
               std::min(b.max.z, q_.max.z) >= std::max(b.min.z, q_.min.z);
    }

    bool Node(const TreeNode& node) {
        if (!Overlaps(node.box)) return false;
        if (!node.IsLeaf()) {
            bool result = node.left >= 0 && Node(tree_.node(node.left));
            if (node.right >= 0 && Node(tree_.node(node.right))) result = true;
            return result;
        }
        bool result = false;
        for (const int i : tree_.TriList(node)) {
            const TreeTriangle& t = tree_.triangles()[i];
            const Vector3 p[3] = {tree_.vertices()[t.i0], tree_.vertices()[t.i1],
                                  tree_.vertices()[t.i2]};
            TreeBox own;
            for (const Vector3& c : p) own.Enclose(c);
            if (!Overlaps(own)) continue;
            if (hit_.SweepTriangle(segment_, r_, t_.Apply(p[0]), t_.Apply(p[1]), t_.Apply(p[2]))) {
                hit_.surface = t.surface;
                hit_.triangle = t.index;
                result = true;
            }
        }
        return result;
    }

    const TriangleTree& tree_;
    const Line3& segment_;
    float r_;
    const Transform3& t_;
    SweepHit& hit_;
    TreeBox q_;
};

inline WalkResult TreeSweep(const TriangleTree& tree, const Line3& s, float r,
                            const Transform3& t) {
    WalkResult out;
    out.accepted = tree.Sweep(s, r, t, out.hit);
    return out;
}

// A ray's walk by brute force: every triangle in walk order, tested in mesh
// space as the tree tests it, culled by nothing but the query box, each
// contact offered to Accept with the normal of the placed triangle. So the
// earliest contact wins, and of equal ones the later in walk order. `best`
// is the best time of earlier targets.
inline WalkResult RayBruteForce(const TriangleTree& tree, const Line3& s, const Transform3& place,
                                float best = 1.0f) {
    WalkResult out;
    out.hit.time = best;
    MeshRay mesh_ray;
    ShearedRay ray;
    if (!MeshSpaceRay(s, place, mesh_ray) ||
        !MakeShearedRay(mesh_ray.origin, mesh_ray.dir, mesh_ray.mirrored, ray)) {
        return out;
    }
    TreeBox q;
    const bool have_q = MeshQueryBox(s, kBehindMargin, place, q);
    for (const LeafTriangle& tri : tree.WalkTriangles()) {
        TreeBox own;
        for (const Vector3& c : {tri.p0, tri.p1, tri.p2}) own.Enclose(c);
        if (have_q && !Overlaps(own, q)) continue;
        float t = 0.0f;
        if (!RayHitsTriangle(ray, tri.p0, tri.p1, tri.p2, t)) continue;
        const Vector3 p0 = place.Apply(tri.p0), p1 = place.Apply(tri.p1), p2 = place.Apply(tri.p2);
        Vector3 n;
        if (!Normalized(Cross(p1 - p0, p2 - p0), n) || !out.hit.Accept(s, t, n)) continue;
        const TreeTriangle& numbers = tree.triangles()[tri.tri];
        out.hit.surface = numbers.surface;
        out.hit.triangle = numbers.index;
        out.accepted = true;
    }
    return out;
}

inline WalkResult BoxOnlySweep(const TriangleTree& tree, const Line3& s, float r,
                               const Transform3& t) {
    WalkResult out;
    out.accepted = BoxOnlyWalk(tree, s, r, t, out.hit).Run();
    return out;
}

// What the tree's walk must report: a ray is walked as RayBruteForce walks
// it, a sphere as BoxOnlyWalk does.
inline WalkResult ReferenceSweep(const TriangleTree& tree, const Line3& s, float r,
                                 const Transform3& t) {
    return r == 0.0f ? RayBruteForce(tree, s, t) : BoxOnlySweep(tree, s, r, t);
}

}  // namespace voxtrel::test
