#include "engine/mesh/normals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/mesh/mesh.h"
#include "engine/mesh/weld_map.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel {
namespace {

using SmoothNormals = test::EngineTest;

void ExpectNormal(const TSurface& s, int v, float x, float y, float z) {
    SCOPED_TRACE(v);
    EXPECT_NEAR(s.VertexNX(v), x, 1e-6);
    EXPECT_NEAR(s.VertexNY(v), y, 1e-6);
    EXPECT_NEAR(s.VertexNZ(v), z, 1e-6);
}

bool AllFinite(const TSurface& s) {
    for (int i = 0; i < s.no_verts * 3; ++i) {
        if (!std::isfinite(s.vert_norm[i])) return false;
    }
    return true;
}

// A triangle clockwise seen from +y in the plane y = 0, at an offset.
void AddFloorTriangle(TSurface& s, float x, float z) {
    const int a = s.AddVertex(x, 0, z);
    const int b = s.AddVertex(x, 0, z + 1);
    const int c = s.AddVertex(x + 1, 0, z);
    s.AddTriangle(a, b, c);
}

TEST_F(SmoothNormals, SumsCountTrianglesNotFaces) {
    auto cube = TMesh::CreateCube();
    cube->UpdateNormals();
    auto s = cube->GetSurface(1);
    for (int v : {0, 12, 20}) ExpectNormal(*s, v, -0.4082483f, -0.4082483f, -0.8164966f);
}

TEST_F(SmoothNormals, ClockwiseFrontAndFlip) {
    auto m = TMesh::CreateMesh();
    auto s = m->CreateSurface();
    AddFloorTriangle(*s, 0, 0);
    m->UpdateNormals();
    for (int v = 0; v < 3; ++v) ExpectNormal(*s, v, 0, 1, 0);
    m->FlipMesh();
    m->UpdateNormals();
    for (int v = 0; v < 3; ++v) ExpectNormal(*s, v, 0, -1, 0);
}

TEST_F(SmoothNormals, RightAngleEdgeAveragesOnlySharedCorners) {
    auto m = TMesh::CreateMesh();
    auto s = m->CreateSurface();
    // Floor triangle, normal (0, 1, 0), and wall triangle at x = 1, normal
    // (1, 0, 0), sharing the edge (1,0,0)-(1,0,1); separate vertices each.
    s->AddVertex(0, 0, 0);
    s->AddVertex(1, 0, 1);
    s->AddVertex(1, 0, 0);
    s->AddTriangle(0, 1, 2);
    s->AddVertex(1, 0, 0);
    s->AddVertex(1, 0, 1);
    s->AddVertex(1, -1, 0);
    s->AddTriangle(3, 4, 5);
    m->UpdateNormals();
    const float h = 0.70710677f;
    ExpectNormal(*s, 0, 0, 1, 0);
    ExpectNormal(*s, 1, h, h, 0);
    ExpectNormal(*s, 2, h, h, 0);
    ExpectNormal(*s, 3, h, h, 0);
    ExpectNormal(*s, 4, h, h, 0);
    ExpectNormal(*s, 5, 1, 0, 0);
}

TEST_F(SmoothNormals, SurfacesNeverWeldWithEachOther) {
    auto m = TMesh::CreateMesh();
    auto floor = m->CreateSurface();
    floor->AddVertex(0, 0, 0);
    floor->AddVertex(1, 0, 1);
    floor->AddVertex(1, 0, 0);
    floor->AddTriangle(0, 1, 2);
    auto wall = m->CreateSurface();
    wall->AddVertex(1, 0, 0);
    wall->AddVertex(1, 0, 1);
    wall->AddVertex(1, -1, 0);
    wall->AddTriangle(0, 1, 2);
    m->CreateSurface();  // empty: left alone, the others still processed
    m->UpdateNormals();
    ExpectNormal(*floor, 2, 0, 1, 0);
    ExpectNormal(*wall, 0, 1, 0, 0);
}

// Two floor triangles whose corners nearly meet, with the second tilted so
// a weld shows in the first's normal.
TEST_F(SmoothNormals, WeldThreshold) {
    struct Case {
        float offset;
        bool welds;
    };
    for (const Case c : {Case{0.0000005f, true}, Case{0.000002f, false}, Case{0.0f, true}}) {
        SCOPED_TRACE(c.offset);
        auto m = TMesh::CreateMesh();
        auto s = m->CreateSurface();
        s->AddVertex(0, 0, 0);
        s->AddVertex(-1, 0, 1);
        s->AddVertex(-1, 0, -1);
        s->AddTriangle(0, 2, 1);  // face normal (0, 1, 0)
        s->AddVertex(c.offset, 0, 0);
        s->AddVertex(1, 1, -1);
        s->AddVertex(1, 1, 1);
        s->AddTriangle(3, 5, 4);  // tilted towards -x
        m->UpdateNormals();
        const bool shared = std::fabs(s->VertexNX(0) - s->VertexNX(3)) < 1e-6f &&
                            std::fabs(s->VertexNY(0) - s->VertexNY(3)) < 1e-6f;
        EXPECT_EQ(shared, c.welds);
        EXPECT_EQ(s->VertexNX(0) != 0.0f, c.welds);
    }
}

TEST_F(SmoothNormals, WeldCompareUsesDoubleDifferenceAgainstEpsilon) {
    const float origin[3] = {0, 0, 0};
    const float inside[3] = {0.0000009f, -0.0000009f, 0};
    const float outside[3] = {0, 0.0000011f, 0};
    EXPECT_EQ(WeldMap::Compare(origin, inside), 0);
    EXPECT_EQ(WeldMap::Compare(origin, outside), -1);
    EXPECT_EQ(WeldMap::Compare(outside, origin), 1);
    WeldMap map;
    const int a = map.FindOrAdd(origin);
    EXPECT_EQ(map.FindOrAdd(inside), a);
    EXPECT_NE(map.FindOrAdd(outside), a);
    EXPECT_EQ(map.Count(), 2);
}

// Positions crowding within a few epsilons of each other on x, spread on
// y and z: closeness there is no consistent order, yet every position must
// find its own entry again after many later insertions, and join only keys
// within the epsilon.
TEST_F(SmoothNormals, WeldMapFindsEveryPositionAgain) {
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    std::vector<std::array<float, 3>> points(20000);
    for (auto& p : points) p = {next() * 4e-6f, std::floor(next() * 50.0f) * 1e-6f, next() < 0.5f ? 0.0f : 1.0f};
    WeldMap map;
    std::vector<int> entry(points.size());
    for (size_t i = 0; i < points.size(); ++i) entry[i] = map.FindOrAdd(points[i].data());
    for (size_t i = 0; i < points.size(); ++i) {
        ASSERT_EQ(map.FindOrAdd(points[i].data()), entry[i]) << i;
    }
    // Keys are the creating positions: each point lies within the epsilon of its entry's creator.
    std::vector<int> creator(map.Count(), -1);
    for (size_t i = 0; i < points.size(); ++i) {
        if (creator[entry[i]] < 0) creator[entry[i]] = static_cast<int>(i);
        EXPECT_EQ(WeldMap::Compare(points[i].data(), points[creator[entry[i]]].data()), 0) << i;
    }
}

// Zero-area triangles (three handles in a line) and cancelling faces never
// produce NaN: a vertex keeps its own face's normal, else its old one.
TEST_F(SmoothNormals, DegenerateGeometryGivesUsableNormals) {
    auto m = TMesh::CreateMesh();
    auto s = m->CreateSurface();
    AddFloorTriangle(*s, 0, 0);  // vertices 0-2
    // Collinear triangle, one corner on vertex 0's position.
    const int a = s->AddVertex(0, 0, 0);
    const int b = s->AddVertex(1, 1, 1);
    const int c = s->AddVertex(2, 2, 2);
    s->AddTriangle(a, b, c);
    // Coinciding corners.
    const int d = s->AddVertex(5, 5, 5);
    s->AddTriangle(d, d, d);
    // An unused vertex with a normal of its own.
    const int lone = s->AddVertex(9, 9, 9);
    s->VertexNormal(lone, 0, 0, 1);
    s->VertexNormal(b, 1, 0, 0);
    m->UpdateNormals();
    ASSERT_TRUE(AllFinite(*s));
    ExpectNormal(*s, 0, 0, 1, 0);
    ExpectNormal(*s, a, 0, 1, 0);     // welded with vertex 0
    ExpectNormal(*s, b, 1, 0, 0);     // in no real face: old normal
    ExpectNormal(*s, lone, 0, 0, 1);

    // Two faces with opposite normals at the same positions.
    auto m2 = TMesh::CreateMesh();
    auto s2 = m2->CreateSurface();
    AddFloorTriangle(*s2, 0, 0);
    const int e = s2->AddVertex(0, 0, 0), f = s2->AddVertex(0, 0, 1), g = s2->AddVertex(1, 0, 0);
    s2->AddTriangle(e, g, f);
    m2->UpdateNormals();
    ASSERT_TRUE(AllFinite(*s2));
    ExpectNormal(*s2, 0, 0, 1, 0);
    ExpectNormal(*s2, e, 0, -1, 0);
}

TEST_F(SmoothNormals, CornersNamingNoVertexAreSkipped) {
    auto m = TMesh::CreateMesh();
    auto s = m->CreateSurface();
    AddFloorTriangle(*s, 0, 0);
    s->AddTriangle(0, 1, 40);
    m->UpdateNormals();
    ASSERT_TRUE(AllFinite(*s));
    ExpectNormal(*s, 1, 0, 1, 0);
}

TEST_F(SmoothNormals, JoinedPartsWeldAsOneSurface) {
    TSurface floor, wall;
    floor.AddVertex(0, 0, 0);
    floor.AddVertex(1, 0, 1);
    floor.AddVertex(1, 0, 0);
    floor.AddTriangle(0, 1, 2);
    wall.AddVertex(1, 0, 0);
    wall.AddVertex(1, 0, 1);
    wall.AddVertex(1, -1, 0);
    wall.AddTriangle(0, 1, 2);
    const WeldPart parts[] = {
        {floor.no_tris, floor.no_verts, floor.tris.data(), floor.vert_coords.data(), floor.vert_norm.data()},
        {wall.no_tris, wall.no_verts, wall.tris.data(), wall.vert_coords.data(), wall.vert_norm.data()},
    };
    WeldedSmoothNormals(parts);
    ExpectNormal(floor, 2, 0.70710677f, 0.70710677f, 0);
    ExpectNormal(wall, 0, 0.70710677f, 0.70710677f, 0);
}

TEST_F(SmoothNormals, SegmentTriangleIntersectIsOneSided) {
    const float v0[3] = {0, 0, 0}, v1[3] = {0, 1, 0}, v2[3] = {1, 0, 0};  // stored winding: normal -z
    const float from[3] = {0.25f, 0.25f, 1}, to[3] = {0.25f, 0.25f, -1};
    float t = 0, u = 0, v = 0;
    EXPECT_EQ(SegmentTriangleIntersect(to, from, v0, v1, v2, t, u, v), 1);
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_FLOAT_EQ(u, 0.25f);
    EXPECT_FLOAT_EQ(v, 0.25f);
    EXPECT_EQ(SegmentTriangleIntersect(from, to, v0, v1, v2, t, u, v), 0);
    const uint16_t tris[3] = {2, 1, 0};
    EXPECT_EQ(TriangleCornerIndex(tris, 0, 0), 0);
    EXPECT_EQ(TriangleCornerIndex(tris, 0, 2), 2);
}

}  // namespace
}  // namespace voxtrel
