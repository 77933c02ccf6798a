/*
 * Computes smooth vertex normals by welding vertices that share a position, across one or more
 * surface parts. One WeldMap is sized for all parts' vertices. AddFaces then adds each valid
 * triangle's unit normal into every corner's weld entry, and only after every part is summed does
 * WriteNormals normalise each vertex's sum. VertexState caches each vertex's entry and its first
 * face normal as a fallback. The file also maps AddTriangle corner order to stored order and holds
 * a one-sided segment-triangle test.
 */
#include "engine/mesh/normals.h"

#include <cmath>
#include <vector>

#include "engine/mesh/weld_map.h"

namespace voxtrel {

namespace {

// Sums of length at or below this are cancelled faces, not a direction.
constexpr float kZeroSumSquared = 1e-12f;

struct Vec {
    float x, y, z;
};

Vec At(const float* a, int i) { return {a[i * 3], a[i * 3 + 1], a[i * 3 + 2]}; }
Vec Sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The unit normal of a triangle's stored corners, false for zero area.
bool UnitFaceNormal(const WeldPart& p, int t, Vec& n) {
    const uint16_t* c = p.tris + t * 3;
    // A corner naming no vertex makes the face invalid, so the triangle is skipped instead of
    // being read past the arrays.
    if (c[0] >= p.no_verts || c[1] >= p.no_verts || c[2] >= p.no_verts) return false;
    const Vec p0 = At(p.coords, c[0]), p1 = At(p.coords, c[1]), p2 = At(p.coords, c[2]);
    // The edges p1-p0 and p2-p1 follow stored order, so the cross product points the way the
    // stored winding faces.
    n = Cross(Sub(p1, p0), Sub(p2, p1));
    const float len2 = Dot(n, n);
    // The negated comparison also rejects NaN; zero area and infinite lengths fail as well.
    if (!(len2 > 0.0f) || !std::isfinite(len2)) return false;
    const float inv = 1.0f / std::sqrt(len2);
    n = {n.x * inv, n.y * inv, n.z * inv};
    return true;
}

// Per vertex of one part: its weld entry once looked up (a position's entry
// never changes, so each vertex needs one lookup), and the first face normal
// it took part in (the fallback when its welded sum cancels out).
struct VertexState {
    std::vector<int> entry;
    std::vector<Vec> own_normal;
    std::vector<char> has_own;

    explicit VertexState(int no_verts)
        : entry(static_cast<size_t>(no_verts), -1),
          own_normal(static_cast<size_t>(no_verts)),
          has_own(static_cast<size_t>(no_verts), 0) {}
};

int EntryOf(const WeldPart& p, int v, WeldMap& map, VertexState& state) {
    int& e = state.entry[v];
    // -1 means not looked up yet, so FindOrAdd runs at most once per vertex.
    if (e < 0) e = map.FindOrAdd(p.coords + v * 3);
    return e;
}

void AddFaces(const WeldPart& p, WeldMap& map, VertexState& state) {
    for (int t = 0; t < p.no_tris; ++t) {
        Vec n;
        if (!UnitFaceNormal(p, t, n)) continue;
        for (int corner = 2; corner >= 0; --corner) {
            const int v = p.tris[t * 3 + corner];
            float* sum = map.Sum(EntryOf(p, v, map, state));
            sum[0] += n.x;
            sum[1] += n.y;
            sum[2] += n.z;
            // Only the first valid face sets the fallback; later faces add to the welded sum
            // alone.
            if (!state.has_own[v]) {
                state.has_own[v] = 1;
                state.own_normal[v] = n;
            }
        }
    }
}

void WriteNormals(const WeldPart& p, WeldMap& map, VertexState& state) {
    for (int v = 0; v < p.no_verts; ++v) {
        // A vertex in no valid face still gets an entry, and its sum stays zero unless welded
        // neighbours' faces filled it.
        const float* s = map.Sum(EntryOf(p, v, map, state));
        const Vec sum{s[0], s[1], s[2]};
        const float len2 = Dot(sum, sum);
        Vec n;
        // Example: two opposite faces welded at one position sum to about zero, fall below
        // kZeroSumSquared and take the fallback.
        if (len2 > kZeroSumSquared && std::isfinite(len2)) {
            const float inv = 1.0f / std::sqrt(len2);
            n = {sum.x * inv, sum.y * inv, sum.z * inv};
        } else if (state.has_own[v]) {
            n = state.own_normal[v];
        } else {
            continue;  // no face: the old normal stays
        }
        float* out = p.norms + v * 3;
        out[0] = n.x;
        out[1] = n.y;
        out[2] = n.z;
    }
}

}  // namespace

void WeldedSmoothNormals(std::span<const WeldPart> parts) {
    size_t verts = 0;
    for (const WeldPart& p : parts) verts += static_cast<size_t>(p.no_verts);
    WeldMap map(verts);
    std::vector<VertexState> states;
    states.reserve(parts.size());
    for (const WeldPart& p : parts) states.emplace_back(p.no_verts);
    // All parts are summed before any is written, so a vertex on one part's edge also gets the
    // neighbouring part's faces.
    for (size_t i = 0; i < parts.size(); ++i) AddFaces(parts[i], map, states[i]);
    for (size_t i = 0; i < parts.size(); ++i) WriteNormals(parts[i], map, states[i]);
}

// One surface is wrapped as a single part, so it welds only within itself.
void WeldedSmoothNormals(int no_tris, int no_verts, const uint16_t* tris, const float* coords, float* norms) {
    const WeldPart part{no_tris, no_verts, tris, coords, norms};
    WeldedSmoothNormals(std::span<const WeldPart>(&part, 1));
}

// Stored order reverses AddTriangle order: c = 0 reads slot 2 and c = 2 reads slot 0.
int TriangleCornerIndex(const uint16_t* tris, int t, int c) { return tris[t * 3 + 2 - c]; }

int SegmentTriangleIntersect(const float* p0, const float* p1, const float* v0, const float* v1, const float* v2,
                             float& t, float& u, float& v) {
    const Vec a = At(v0, 0);
    const Vec e1 = Sub(At(v1, 0), a), e2 = Sub(At(v2, 0), a);
    const Vec d = Sub(At(p1, 0), At(p0, 0));
    const Vec pv = Cross(d, e2);
    const float det = Dot(e1, pv);
    // Only a segment running against the face normal hits: det > 0.
    if (!(det > 1e-12f)) return 0;
    const float inv = 1.0f / det;
    const Vec tv = Sub(At(p0, 0), a);
    const float bu = Dot(tv, pv) * inv;
    // The early outs run in order: u outside 0..1, then v negative or u + v above 1, then t off
    // the segment.
    if (bu < 0.0f || bu > 1.0f) return 0;
    const Vec qv = Cross(tv, e1);
    const float bv = Dot(d, qv) * inv;
    if (bv < 0.0f || bu + bv > 1.0f) return 0;
    const float bt = Dot(e2, qv) * inv;
    // t must lie in 0..1 to keep the hit between p0 (t = 0) and p1 (t = 1); for example, t = 0.25
    // is a quarter of the way along.
    if (bt < 0.0f || bt > 1.0f) return 0;
    t = bt;
    u = bu;
    v = bv;
    return 1;
}

}  // namespace voxtrel
