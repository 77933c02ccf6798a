// The ready-made meshes: cube, sphere, cylinder and cone, each spanning -1
// to 1 on every axis, every triangle wound clockwise seen from outside.
//
// Rings start at longitude 90 (+z) and turn towards +x; a ring point at
// longitude a, radius r and height y is (-cos a * r, y, sin a * r).
// Longitudes and texture coordinates are accumulated step by step in single
// precision; only the point that closes a ring is set back to longitude 90,
// as the summed angle misses it by rounding and the solid would leak there.

#include <cmath>
#include <vector>

#include "engine/mesh/mesh.h"
#include "engine/mesh/normals.h"

namespace voxtrel {

namespace {

constexpr double kDegToRad = 0.017453292519943295;

float Cos(float degrees) { return static_cast<float>(std::cos(degrees * kDegToRad)); }
float Sin(float degrees) { return static_cast<float>(std::sin(degrees * kDegToRad)); }

constexpr float kFirstLongitude = 90.0f;

// The longitude after `a`; step `k` of `steps` closes the ring on the first.
float NextLongitude(float a, float step, int k, int steps) { return k == steps ? kFirstLongitude : a + step; }

// Adds a vertex with texture set 1 equal to set 0.
int AddVertex2(TSurface& s, float x, float y, float z, float u, float v) {
    const int i = s.AddVertex(x, y, z, u, v);
    s.VertexTexCoords(i, u, v, 0.0f, 1);
    return i;
}

// Fills a mesh group by group (a few triangles with vertices of their own),
// opening a further surface whenever the next group would pass what 16-bit
// indices address.
class SplitWriter {
public:
    explicit SplitWriter(TMesh& mesh) : mesh_(mesh), surf_(mesh.CreateSurface()) {}

    TSurface& Group(int verts) {
        if (surf_->no_verts + verts > TSurface::kMaxIndexedVerts) surf_ = mesh_.CreateSurface();
        return *surf_;
    }

private:
    TMesh& mesh_;
    std::shared_ptr<TSurface> surf_;
};

// Smooth normals welded over all of a mesh's surfaces at once: a shape split
// only for the sake of its indices still shades as one.
void WeldAcrossSurfaces(TMesh& mesh) {
    std::vector<WeldPart> parts;
    for (int i = 1; i <= mesh.CountSurfaces(); ++i) {
        auto s = mesh.GetSurface(i);
        parts.push_back({s->no_tris, s->no_verts, s->tris.data(), s->vert_coords.data(), s->vert_norm.data()});
        s->reset_vbo |= TSurface::VBO_NORMALS;
    }
    WeldedSmoothNormals(parts);
}

// ---- Cube -------------------------------------------------------------------

struct CubeVertex {
    float x, y, z, nx, ny, nz, u, v;
};

constexpr CubeVertex kCubeVertices[24] = {
    {-1, -1, -1, 0, 0, -1, 0, 1}, {-1, 1, -1, 0, 0, -1, 0, 0}, {1, 1, -1, 0, 0, -1, 1, 0},
    {1, -1, -1, 0, 0, -1, 1, 1},  {-1, -1, 1, 0, 0, 1, 1, 1},  {-1, 1, 1, 0, 0, 1, 1, 0},
    {1, 1, 1, 0, 0, 1, 0, 0},     {1, -1, 1, 0, 0, 1, 0, 1},   {-1, -1, 1, 0, -1, 0, 0, 1},
    {-1, 1, 1, 0, 1, 0, 0, 0},    {1, 1, 1, 0, 1, 0, 1, 0},    {1, -1, 1, 0, -1, 0, 1, 1},
    {-1, -1, -1, 0, -1, 0, 0, 0}, {-1, 1, -1, 0, 1, 0, 0, 1},  {1, 1, -1, 0, 1, 0, 1, 1},
    {1, -1, -1, 0, -1, 0, 1, 0},  {-1, -1, 1, -1, 0, 0, 0, 1}, {-1, 1, 1, -1, 0, 0, 0, 0},
    {1, 1, 1, 1, 0, 0, 1, 0},     {1, -1, 1, 1, 0, 0, 1, 1},   {-1, -1, -1, -1, 0, 0, 1, 1},
    {-1, 1, -1, -1, 0, 0, 1, 0},  {1, 1, -1, 1, 0, 0, 0, 0},   {1, -1, -1, 1, 0, 0, 0, 1},
};

constexpr int kCubeTriangles[12][3] = {
    {0, 1, 2},    {0, 2, 3},    // front (z = -1)
    {6, 5, 4},    {7, 6, 4},    // back (z = 1)
    {14, 13, 9},  {10, 14, 9},  // top
    {8, 12, 15},  {8, 15, 11},  // bottom
    {22, 18, 19}, {23, 22, 19},  // right (x = 1)
    {16, 17, 21}, {16, 21, 20},  // left (x = -1)
};

// ---- Sphere -----------------------------------------------------------------

// The point of ring k at longitude a; ring k lies at polar angle k * step.
void RingPoint(int k, float step, float a, float p[3]) {
    const float polar = static_cast<float>(k) * step;
    const float r = Sin(polar);
    p[0] = -Cos(a) * r;
    p[1] = Cos(polar);
    p[2] = Sin(a) * r;
}

void BuildOctahedron(TMesh& mesh) {
    TSurface& s = *mesh.CreateSurface();
    const float step = 90.0f;
    const float du = 1.0f / 4.0f;
    float a = 90.0f, u = 1.0f;
    for (int c = 0; c < 4; ++c) {
        float a1 = a + step;
        if (a1 >= 360.0f) a1 -= 360.0f;
        const float u1 = u - du;
        const int n = s.AddVertex(0, 1, 0, u - 0.125f, 0);
        const int south = s.AddVertex(0, -1, 0, u - 0.125f, 1);
        const int m0 = s.AddVertex(-Cos(a), 0, Sin(a), u, 0.5f);
        const int m1 = s.AddVertex(-Cos(a1), 0, Sin(a1), u1, 0.5f);
        s.AddTriangle(n, m0, m1);
        s.AddTriangle(m1, m0, south);
        a = a1;
        u = u1;
    }
}

// The two caps: per column a north and a south fan triangle, poles at the
// middle of the column.
void BuildSphereCaps(SplitWriter& out, int segs, float step) {
    const float du = 1.0f / static_cast<float>(2 * segs);
    const float dv = 1.0f / static_cast<float>(segs);
    float a = kFirstLongitude, u = 1.0f;
    for (int c = 0; c < 2 * segs; ++c) {
        const float a1 = NextLongitude(a, step, c + 1, 2 * segs), u1 = u - du;
        const float pole_u = u - 1.0f / static_cast<float>(4 * segs);
        // The south fan meets the last band's ring, so it takes that ring's
        // points rather than the north ring's mirror image.
        float t1[3], t2[3], b1[3], b2[3];
        RingPoint(1, step, a, t1);
        RingPoint(1, step, a1, t2);
        RingPoint(segs - 1, step, a, b1);
        RingPoint(segs - 1, step, a1, b2);
        TSurface& s = out.Group(6);
        const int n = s.AddVertex(0, 1, 0, pole_u, 0);
        const int south = s.AddVertex(0, -1, 0, pole_u, 1);
        const int top1 = s.AddVertex(t1[0], t1[1], t1[2], u, dv);
        const int bot1 = s.AddVertex(b1[0], b1[1], b1[2], u, 1.0f - dv);
        const int top2 = s.AddVertex(t2[0], t2[1], t2[2], u1, dv);
        const int bot2 = s.AddVertex(b2[0], b2[1], b2[2], u1, 1.0f - dv);
        s.AddTriangle(n, top1, top2);
        s.AddTriangle(bot2, bot1, south);
        a = a1;
        u = u1;
    }
}

// The bands between ring 1 and ring segs - 1, column by column.
void BuildSphereBands(SplitWriter& out, int segs, float step) {
    const float du = 1.0f / static_cast<float>(2 * segs);
    const float dv = 1.0f / static_cast<float>(segs);
    float a = kFirstLongitude, u = 1.0f;
    for (int c = 0; c < 2 * segs; ++c) {
        const float a1 = NextLongitude(a, step, c + 1, 2 * segs), u1 = u - du;
        float v = dv;
        for (int k = 1; k <= segs - 2; ++k) {
            float pe[3], pf[3], pg[3], ph[3];
            RingPoint(k, step, a, pe);
            RingPoint(k + 1, step, a, pf);
            RingPoint(k, step, a1, pg);
            RingPoint(k + 1, step, a1, ph);
            TSurface& s = out.Group(4);
            const int e = AddVertex2(s, pe[0], pe[1], pe[2], u, v);
            const int f = AddVertex2(s, pf[0], pf[1], pf[2], u, v + dv);
            const int g = AddVertex2(s, pg[0], pg[1], pg[2], u1, v);
            const int h = AddVertex2(s, ph[0], ph[1], ph[2], u1, v + dv);
            s.AddTriangle(g, e, f);
            s.AddTriangle(h, g, f);
            v += dv;
        }
        a = a1;
        u = u1;
    }
}

// ---- Cylinder and cone --------------------------------------------------------

void BuildCylinderCaps(TSurface& s, int segs, float step) {
    float a = kFirstLongitude;
    for (int j = 0; j < segs; ++j) {
        const float x = -Cos(a), z = Sin(a);
        const float u = (1.0f - Cos(a)) / 2.0f, v = (1.0f + Sin(a)) / 2.0f;
        AddVertex2(s, x, 1, z, u, v);
        AddVertex2(s, x, -1, z, u, v);
        if (j >= 2) {
            s.AddTriangle(0, 2 * (j - 1), 2 * j);              // top fan around T0
            s.AddTriangle(2 * j + 1, 2 * (j - 1) + 1, 1);      // bottom fan around B0
        }
        a += step;
    }
}

// One ring of segs + 1 side vertices at height y; the last lies on the first.
void AddCylinderRing(TSurface& s, int segs, float step, float y, float v) {
    const float du = 1.0f / static_cast<float>(segs);
    float a = kFirstLongitude, u = 1.0f;
    for (int k = 0; k <= segs; ++k) {
        AddVertex2(s, -Cos(a), y, Sin(a), u, v);
        a = NextLongitude(a, step, k + 1, segs);
        u -= du;
    }
}

void BuildCylinderSide(TSurface& s, int segs, float step) {
    AddCylinderRing(s, segs, step, 1.0f, 0.0f);
    AddCylinderRing(s, segs, step, -1.0f, 1.0f);
    const int q0 = segs + 1;  // first vertex of the bottom ring
    for (int k = 1; k <= segs; ++k) {
        s.AddTriangle(k, k - 1, q0 + k - 1);
        s.AddTriangle(q0 + k, k, q0 + k - 1);
    }
}

// Base vertex at longitude a, mapped onto the base disc.
int AddConeBase(TSurface& base, float a) {
    return AddVertex2(base, -Cos(a), -1, Sin(a), (1.0f - Cos(a)) / 2.0f, (1.0f + Sin(a)) / 2.0f);
}

void BuildCone(TSurface& side, TSurface* base, int segs, float step) {
    const float du = 1.0f / static_cast<float>(segs);
    const float half = 1.0f / static_cast<float>(2 * segs);
    float a = kFirstLongitude, u = 1.0f;
    AddVertex2(side, 0, 1, 0, 1.0f - half, 0);            // apex A0
    int rim = AddVertex2(side, -Cos(a), -1, Sin(a), 1, 1);  // R0
    if (base) AddVertex2(*base, -Cos(a), -1, Sin(a), 0.5f, 1);  // C0
    a += step;
    u -= du;
    int next_rim = AddVertex2(side, -Cos(a), -1, Sin(a), u, 1);  // R1
    if (base) AddConeBase(*base, a);                               // C1
    side.AddTriangle(next_rim, 0, rim);
    for (int i = 1; i < segs; ++i) {
        rim = next_rim;
        const int apex = AddVertex2(side, 0, 1, 0, u - half, 0);
        a = NextLongitude(a, step, i + 1, segs);
        u -= du;
        next_rim = AddVertex2(side, -Cos(a), -1, Sin(a), u, 1);
        side.AddTriangle(next_rim, apex, rim);
        if (base) {
            const int c = AddConeBase(*base, a);
            base->AddTriangle(c, c - 1, 0);
        }
    }
}

}  // namespace

TMesh::MeshPtr TMesh::CreateCube(const Ptr& parent) {
    auto mesh = CreateMesh(parent);
    TSurface& s = *mesh->CreateSurface();
    for (const CubeVertex& c : kCubeVertices) s.AddVertex(c.x, c.y, c.z, 0, 0);
    for (int i = 0; i < 24; ++i) {
        const CubeVertex& c = kCubeVertices[i];
        s.VertexNormal(i, c.nx, c.ny, c.nz);
    }
    for (int i = 0; i < 24; ++i) {
        const CubeVertex& c = kCubeVertices[i];
        s.VertexTexCoords(i, c.u, c.v, 0, 0);
        s.VertexTexCoords(i, c.u, c.v, 0, 1);
    }
    for (const auto& t : kCubeTriangles) s.AddTriangle(t[0], t[1], t[2]);
    return mesh;
}

TMesh::MeshPtr TMesh::CreateSphere(int segments, const Ptr& parent) {
    if (segments < 2 || segments > 100) return nullptr;
    auto mesh = CreateMesh(parent);
    if (segments == 2) {
        BuildOctahedron(*mesh);
        mesh->UpdateNormals();
        return mesh;
    }
    const float step = 360.0f / static_cast<float>(2 * segments);
    SplitWriter out(*mesh);
    BuildSphereCaps(out, segments, step);
    BuildSphereBands(out, segments, step);
    if (mesh->CountSurfaces() == 1) mesh->UpdateNormals();
    else WeldAcrossSurfaces(*mesh);
    return mesh;
}

TMesh::MeshPtr TMesh::CreateCylinder(int segments, int solid, const Ptr& parent) {
    if (segments < 3 || segments > 100) return nullptr;
    auto mesh = CreateMesh(parent);
    const float step = 360.0f / static_cast<float>(segments);
    auto side = mesh->CreateSurface();
    if (solid == 1) BuildCylinderCaps(*mesh->CreateSurface(), segments, step);
    BuildCylinderSide(*side, segments, step);
    mesh->UpdateNormals();
    return mesh;
}

TMesh::MeshPtr TMesh::CreateCone(int segments, int solid, const Ptr& parent) {
    if (segments < 3 || segments > 100) return nullptr;
    auto mesh = CreateMesh(parent);
    const float step = 360.0f / static_cast<float>(segments);
    auto side = mesh->CreateSurface();
    auto base = solid == 1 ? mesh->CreateSurface() : nullptr;
    BuildCone(*side, base.get(), segments, step);
    mesh->UpdateNormals();
    return mesh;
}

}  // namespace voxtrel
