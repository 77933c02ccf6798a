#include "engine/collision/sweep_hit.h"

#include <cmath>

#include "engine/collision/ray_triangle.h"

namespace voxtrel {
namespace {

// The smaller root of a*t^2 + b*t + k = 0; false when there is none.
bool SmallerRoot(float a, float b, float k, float& t) {
    if (a == 0.0f) return false;
    const float disc = b * b - 4.0f * a * k;
    if (disc < 0.0f) return false;
    t = (-b - std::sqrt(disc)) / (2.0f * a);
    return true;
}

// An edge of a face as a line within the face's plane: a point P lies on the
// inner side when Dot(u, P) + c >= 0.
struct EdgeLine {
    Vector3 u;
    float c = 0.0f;

    bool Inside(Vector3 p) const { return Dot(u, p) + c >= 0.0f; }
};

bool MakeEdgeLine(Vector3 from, Vector3 to, Vector3 n, EdgeLine& edge) {
    if (!Normalized(Cross((from + n) - to, n), edge.u)) return false;
    edge.c = -Dot(edge.u, from + n);
    return true;
}

// Time at which the sphere's centre lies r in front of the plane through p
// with unit normal n (the motion runs against n).
float PlaneTime(const Line3& segment, float r, Vector3 n, Vector3 p, float nd) {
    return (r - (Dot(n, segment.origin) - Dot(n, p))) / nd;
}

// The faces of a box as corner codes, in the order -z, +x, +z, -x, +y, -y;
// (c1 - c0) x (c2 - c0) points out of the box.
constexpr int kBoxFaces[6][4] = {
    {2, 3, 1, 0}, {3, 7, 5, 1}, {7, 6, 4, 5}, {6, 2, 0, 4}, {6, 7, 3, 2}, {0, 1, 5, 4},
};

}  // namespace

BoxCorners MakeBoxCorners(Vector3 min, Vector3 max, const Mat3& mat, Vector3 pos) {
    // A mirroring frame would turn every face normal inwards; choosing the
    // corners mirrored within the box gives the same points, outward normals.
    const int mirror = Determinant(mat) < 0.0f ? 1 : 0;
    BoxCorners corners;
    for (int k = 0; k < 8; ++k) {
        const int code = k ^ mirror;
        const Vector3 local{(code & 1) ? max.x : min.x, (code & 2) ? max.y : min.y,
                            (code & 4) ? max.z : min.z};
        corners[k] = local * mat + pos;
    }
    return corners;
}

bool SweepHit::Accept(const Line3& segment, float t, Vector3 n) {
    if (t > time) return false;
    const float nd = Dot(n, segment.dir);
    if (!(nd < 0.0f)) return false;
    const Vector3 o = segment.origin;
    if (Dot(o, n) - Dot(segment.At(t), n) < -kBehindMargin) return false;
    time = t;
    nx = n.x;
    ny = n.y;
    nz = n.z;
    return true;
}

bool SweepHit::SweepSphere(const Line3& segment, float r, Vector3 centre, float target_radius) {
    const Vector3 d = segment.dir;
    const Vector3 w = segment.origin - centre;
    const float reach = target_radius + r;
    float t = 0.0f;
    if (!SmallerRoot(Dot(d, d), 2.0f * Dot(w, d), Dot(w, w) - reach * reach, t)) return false;
    if (t > time) return false;
    Vector3 n;
    // Two points that meet have no normal between them.
    if (!Normalized(w + d * t, n)) return false;
    return Accept(segment, t, n);
}

bool SweepHit::SweepTriangle(const Line3& segment, float r, Vector3 p0, Vector3 p1, Vector3 p2) {
    if (r == 0.0f) return SweepRayTriangle(segment, p0, p1, p2);
    Vector3 n;
    if (!Normalized(Cross(p1 - p0, p2 - p0), n)) return false;  // zero area
    const float nd = Dot(n, segment.dir);
    if (!(nd < 0.0f)) return false;
    const float t = PlaneTime(segment, r, n, p0, nd);
    if (t > time) return false;

    const Vector3 p[3] = {p0, p1, p2};
    EdgeLine edges[3];
    for (int i = 0; i < 3; ++i) {
        if (!MakeEdgeLine(p[i], p[(i + 1) % 3], n, edges[i])) return false;
    }
    const Vector3 centre = segment.At(t);
    if (edges[0].Inside(centre) && edges[1].Inside(centre) && edges[2].Inside(centre)) {
        return Accept(segment, t, n);
    }
    if (r <= 0.0f) return false;
    bool accepted = false;
    for (int i = 0; i < 3; ++i) {
        if (SweepEdge(p[i], p[(i + 1) % 3], n, edges[i].u, segment, r)) accepted = true;
    }
    return accepted;
}

bool SweepHit::SweepRayTriangle(const Line3& segment, Vector3 p0, Vector3 p1, Vector3 p2) {
    ShearedRay ray;
    if (!MakeShearedRay(segment.origin, segment.dir, false, ray)) return false;  // no motion
    float t = 0.0f;
    if (!RayHitsTriangle(ray, p0, p1, p2, t) || t > time) return false;
    Vector3 n;
    if (!Normalized(Cross(p1 - p0, p2 - p0), n)) return false;  // zero area
    return Accept(segment, t, n);
}

bool SweepHit::SweepEdge(Vector3 p0, Vector3 p1, Vector3 n, Vector3 u, const Line3& segment,
                         float r) {
    const Vector3 along = p1 - p0;
    Vector3 e;
    if (!Normalized(along, e)) return false;  // no line to sweep against
    const Vector3 w = segment.origin - p0;
    const Vector3 d = segment.dir;
    const float wu = Dot(u, w), wn = Dot(n, w), we = Dot(e, w);
    const float du = Dot(u, d), dn = Dot(n, d), de = Dot(e, d);

    // The cylinder of radius r around the edge's line.
    const float a = du * du + dn * dn;
    const float b = 2.0f * (du * wu + dn * wn);
    const float k = wu * wu + wn * wn - r * r;
    float t = 0.0f;
    if (!SmallerRoot(a, b, k, t) || t > time) return false;
    float s = we + t * de;
    if (s > Length(along)) return false;
    if (s < 0.0f) {
        // Before the edge's start: the sphere meets the corner p0 instead.
        if (!SmallerRoot(a + de * de, b + 2.0f * de * we, k + we * we, t) || t > time) return false;
        s = we + t * de;
    } else {
        s = 0.0f;  // on the edge: the normal has no part along it
    }
    Vector3 normal;
    if (!Normalized(u * (wu + t * du) + n * (wn + t * dn) + e * s, normal)) return false;
    return Accept(segment, t, normal);
}

bool SweepHit::SweepBox(const Line3& segment, float r, Vector3 min, Vector3 max) {
    return SweepBox(segment, r, MakeBoxCorners(min, max, Mat3{}, Vector3{}));
}

bool SweepHit::SweepBox(const Line3& segment, float r, const BoxCorners& corners) {
    bool accepted = false;
    for (const auto& face : kBoxFaces) {
        const Vector3 c[4] = {corners[face[0]], corners[face[1]], corners[face[2]], corners[face[3]]};
        Vector3 n;
        if (!Normalized(Cross(c[1] - c[0], c[2] - c[0]), n)) continue;  // a flattened box
        const float nd = Dot(n, segment.dir);
        if (!(nd < 0.0f)) continue;
        const float t = PlaneTime(segment, r, n, c[0], nd);
        // Every later contact with this box comes no earlier than this face's
        // plane; what earlier faces gave still stands.
        if (t > time) return accepted;

        EdgeLine edges[4];
        bool flat_edges = false;
        for (int i = 0; i < 4; ++i) {
            if (!MakeEdgeLine(c[i], c[(i + 1) % 4], n, edges[i])) flat_edges = true;
        }
        if (flat_edges) continue;
        const Vector3 centre = segment.At(t);
        bool inside = true;
        for (const EdgeLine& edge : edges) inside = inside && edge.Inside(centre);
        if (inside) {
            if (Accept(segment, t, n)) accepted = true;
        } else if (r > 0.0f) {
            for (int i = 0; i < 4; ++i) {
                if (SweepEdge(c[i], c[(i + 1) % 4], n, edges[i].u, segment, r)) accepted = true;
            }
        }
    }
    return accepted;
}

SweepHit NewSweepHit() { return SweepHit{}; }

}  // namespace voxtrel
