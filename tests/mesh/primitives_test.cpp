/*
 * Tests the cube, sphere, cylinder and cone builders of TMesh, which return a mesh whose surfaces
 * are numbered from 1. A table of cases fixes the vertex and triangle counts of each surface, then
 * shared helpers check that every triangle with area winds outward from the origin and that all
 * normals are finite. ExpectSharedNormalsPerPosition groups vertices by exact position and
 * requires one normal per position, even across surfaces. Further tests cover rejected segment
 * counts, chosen cube and octahedron values, the sphere poles, the cylinder seam, and spheres too
 * large for 16-bit indices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <tuple>

#include "engine/mesh/mesh.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel {
namespace {

using Primitives = test::EngineTest;
using MeshPtr = std::shared_ptr<TMesh>;

// Expected totals for one surface; a case lists these in surface order, so index i is surface i +
// 1.
struct Counts {
    int verts, tris;
};

// Every triangle with area faces away from the centre; returns how many
// were degenerate.
int ExpectOutwardWinding(const TMesh& m) {
    // Counts zero-area triangles instead of failing them, so a case states how many it expects,
    // e.g. one for each solid cone.
    int degenerate = 0;
    for (int i = 1; i <= m.CountSurfaces(); ++i) {
        const auto s = m.GetSurface(i);
        for (int t = 0; t < s->no_tris; ++t) {
            const float n[3] = {s->TriangleNX(t), s->TriangleNY(t), s->TriangleNZ(t)};
            // A squared length below 1e-12 is a normal shorter than 1e-6, taken as zero area.
            if (n[0] * n[0] + n[1] * n[1] + n[2] * n[2] < 1e-12f) {
                ++degenerate;
                continue;
            }
            // c is three times the centroid; the division is left out because only the sign of the
            // dot product is tested, and this assumes the primitive is centred on the origin.
            float c[3] = {0, 0, 0};
            for (int k = 0; k < 3; ++k) {
                const int v = s->TriangleVertex(t, k);
                c[0] += s->VertexX(v);
                c[1] += s->VertexY(v);
                c[2] += s->VertexZ(v);
            }
            EXPECT_GT(n[0] * c[0] + n[1] * c[1] + n[2] * c[2], 0.0f) << "surface " << i << " triangle " << t;
        }
    }
    return degenerate;
}

bool NormalsFinite(const TMesh& m) {
    for (int i = 1; i <= m.CountSurfaces(); ++i) {
        const auto s = m.GetSurface(i);
        // Each vertex holds three normal floats in vert_norm, so the scan covers no_verts * 3
        // entries.
        for (int k = 0; k < s->no_verts * 3; ++k) {
            if (!std::isfinite(s->vert_norm[k])) return false;
        }
    }
    return true;
}

TEST_F(Primitives, CountsAndOutwardWinding) {
    struct Case {
        const char* name;
        std::function<MeshPtr()> make;
        std::vector<Counts> surfaces;
        int degenerate;
    };
    // Sphere triangle counts follow 4n² - 4n, e.g. n = 16 gives 1024 - 64 = 960, and vertex counts
    // from n = 3 follow 8n² - 4n (1984 for 16); n = 2 has 16 vertices. A cylinder side has 2(n +
    // 1) vertices and 2n triangles, and its caps have 2n and 2(n - 2), e.g. 48 and 44 for n = 24.
    // A second argument of 0 or 2 yields no cap surface.
    const Case cases[] = {
        {"cube", [] { return TMesh::CreateCube(); }, {{24, 12}}, 0},
        {"sphere 2", [] { return TMesh::CreateSphere(2); }, {{16, 8}}, 0},
        {"sphere 3", [] { return TMesh::CreateSphere(3); }, {{60, 24}}, 0},
        {"sphere 16", [] { return TMesh::CreateSphere(16); }, {{1984, 960}}, 0},
        {"sphere 90", [] { return TMesh::CreateSphere(90); }, {{64440, 32040}}, 0},
        {"cylinder 3 solid", [] { return TMesh::CreateCylinder(3, 1); }, {{8, 6}, {6, 2}}, 0},
        {"cylinder 3 open", [] { return TMesh::CreateCylinder(3, 0); }, {{8, 6}}, 0},
        {"cylinder 3 solid 2", [] { return TMesh::CreateCylinder(3, 2); }, {{8, 6}}, 0},
        {"cylinder 24 solid", [] { return TMesh::CreateCylinder(24, 1); }, {{50, 48}, {48, 44}}, 0},
        {"cone 3 solid", [] { return TMesh::CreateCone(3, 1); }, {{7, 3}, {4, 2}}, 1},
        {"cone 3 open", [] { return TMesh::CreateCone(3, 0); }, {{7, 3}}, 0},
        {"cone 100 solid", [] { return TMesh::CreateCone(100, 1); }, {{201, 100}, {101, 99}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshPtr m = c.make();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->EntityClass(), "Mesh");
        ASSERT_EQ(m->CountSurfaces(), static_cast<int>(c.surfaces.size()));
        for (size_t i = 0; i < c.surfaces.size(); ++i) {
            EXPECT_EQ(m->GetSurface(static_cast<int>(i) + 1)->CountVertices(), c.surfaces[i].verts);
            EXPECT_EQ(m->GetSurface(static_cast<int>(i) + 1)->CountTriangles(), c.surfaces[i].tris);
            // -1 sets every flag bit, so all of a new surface's buffers are due for upload.
            EXPECT_EQ(m->GetSurface(static_cast<int>(i) + 1)->reset_vbo, -1);
        }
        EXPECT_EQ(ExpectOutwardWinding(*m), c.degenerate);
        EXPECT_TRUE(NormalsFinite(*m));
        EXPECT_EQ(m->reset_bounds, 1);
        EXPECT_EQ(m->col_tree->reset_col_tree, 1);
        // Every primitive has unit radius, so it spans at most 2 across and exactly 2 from y = -1
        // to y = 1.
        EXPECT_LE(m->MeshWidth(), 2.0f + 1e-6f);
        EXPECT_NEAR(m->MeshHeight(), 2.0f, 1e-6);
    }
}

TEST_F(Primitives, SegmentCountsOutOfRangeCreateNothing) {
    // An unchanged entity count shows a rejected call leaves no half-built mesh registered.
    const int before = TEntity::entity_list.Count();
    EXPECT_EQ(TMesh::CreateSphere(1), nullptr);
    EXPECT_EQ(TMesh::CreateSphere(101), nullptr);
    EXPECT_EQ(TMesh::CreateCylinder(2, 1), nullptr);
    EXPECT_EQ(TMesh::CreateCylinder(101, 1), nullptr);
    EXPECT_EQ(TMesh::CreateCone(2, 0), nullptr);
    EXPECT_EQ(TMesh::CreateCone(-5, 0), nullptr);
    EXPECT_EQ(TEntity::entity_list.Count(), before);
    // 100 is the largest count accepted, matching the rejection of 101 above.
    EXPECT_NE(TMesh::CreateCone(100, 0), nullptr);
}

TEST_F(Primitives, CubeFacesAndNormals) {
    auto s = TMesh::CreateCube()->GetSurface(1);
    // The cube's first triangle lies on the -z face; vertex 9 is on +y and vertex 16 on -x, and
    // the second coordinate set (index 1) differs from the first.
    EXPECT_LT(s->TriangleNZ(0), 0.0f);  // triangle (0, 1, 2) faces -z
    EXPECT_FLOAT_EQ(s->VertexNZ(0), -1.0f);
    EXPECT_FLOAT_EQ(s->VertexNY(9), 1.0f);
    EXPECT_FLOAT_EQ(s->VertexNX(16), -1.0f);
    EXPECT_FLOAT_EQ(s->VertexU(2), 1.0f);
    EXPECT_FLOAT_EQ(s->VertexV(2, 1), 0.0f);
    EXPECT_FLOAT_EQ(s->VertexU(20, 1), 1.0f);
}

TEST_F(Primitives, OctahedronSitsOnTheUnitSphere) {
    auto s = TMesh::CreateSphere(2)->GetSurface(1);
    for (int v = 0; v < s->no_verts; ++v) {
        const float d = std::sqrt(s->VertexX(v) * s->VertexX(v) + s->VertexY(v) * s->VertexY(v) +
                                  s->VertexZ(v) * s->VertexZ(v));
        EXPECT_NEAR(d, 1.0f, 1e-6) << v;
        if (std::fabs(s->VertexY(v)) < 1e-6f) {
            // Vertices on the equator of the octahedron sit halfway down the texture, at v = 0.5.
            EXPECT_FLOAT_EQ(s->VertexV(v), 0.5f) << v;
        }
    }
}

// Every vertex at exactly one position (per-column poles, shared ring
// points, and for large spheres the points on both sides of the surface
// split) carries the same normal. Returns how many vertices were checked
// against a vertex of another surface.
int ExpectSharedNormalsPerPosition(const TMesh& m) {
    // The key is the exact float position; the value is the first surface and vertex found there,
    // which every later vertex at that position is compared against.
    std::map<std::tuple<float, float, float>, std::pair<int, int>> first;  // surface, vertex
    int across = 0;
    for (int i = 1; i <= m.CountSurfaces(); ++i) {
        const auto s = m.GetSurface(i);
        for (int v = 0; v < s->no_verts; ++v) {
            const auto key = std::make_tuple(s->VertexX(v), s->VertexY(v), s->VertexZ(v));
            auto [it, fresh] = first.emplace(key, std::make_pair(i, v));
            if (fresh) continue;
            const auto w = m.GetSurface(it->second.first);
            const int wv = it->second.second;
            // Counts only the matches whose first vertex is in another surface, so a result above
            // zero shows that a split seam was checked.
            across += it->second.first != i;
            EXPECT_NEAR(s->VertexNX(v), w->VertexNX(wv), 1e-6) << "surface " << i << " vertex " << v;
            EXPECT_NEAR(s->VertexNY(v), w->VertexNY(wv), 1e-6) << "surface " << i << " vertex " << v;
            EXPECT_NEAR(s->VertexNZ(v), w->VertexNZ(wv), 1e-6) << "surface " << i << " vertex " << v;
        }
    }
    return across;
}

TEST_F(Primitives, SphereNormalsAtPolesAndSeam) {
    auto m = TMesh::CreateSphere(8);
    ExpectSharedNormalsPerPosition(*m);
    auto s = m->GetSurface(1);
    for (int v = 0; v < s->no_verts; ++v) {
        // Pole vertices, |y| = 1, must have a normal straight along ±y with no x part.
        if (std::fabs(std::fabs(s->VertexY(v)) - 1.0f) < 1e-6f) {
            EXPECT_NEAR(std::fabs(s->VertexNY(v)), 1.0f, 1e-6);
            EXPECT_NEAR(s->VertexNX(v), 0.0f, 1e-6);
        }
    }
}

TEST_F(Primitives, CylinderSeamSharesNormals) {
    auto m = TMesh::CreateCylinder(12, 1);
    auto side = m->GetSurface(1);
    // With 12 segments, vertex 12 closes the ring at vertex 0's position with U = 0 instead of 1,
    // so both must carry one normal.
    const int last = 12;  // R_n lies on R_0
    EXPECT_FLOAT_EQ(side->VertexU(0), 1.0f);
    EXPECT_NEAR(side->VertexU(last), 0.0f, 1e-5);
    EXPECT_NEAR(side->VertexNX(0), side->VertexNX(last), 1e-6);
    EXPECT_NEAR(side->VertexNZ(0), side->VertexNZ(last), 1e-6);
    EXPECT_NEAR(side->VertexNY(0), 0.0f, 1e-6);  // radial, only roughly along +z
    EXPECT_GT(side->VertexNZ(0), 0.99f);
    EXPECT_FLOAT_EQ(side->VertexX(0), -6.123234e-17f);
    auto caps = m->GetSurface(2);
    // In the cap surface vertex 0 faces up and vertex 1 down.
    EXPECT_NEAR(caps->VertexNY(0), 1.0f, 1e-6);
    EXPECT_NEAR(caps->VertexNY(1), -1.0f, 1e-6);
}

// More than 65,536 vertices do not fit 16-bit indices: the sphere goes on
// in further surfaces and still shades as one.
TEST_F(Primitives, LargeSphereSplitsWithoutWrappingIndices) {
    // n = 91 needs 8·8281 - 364 = 65884 vertices, which is over 65536, while n = 90 needs 64440
    // and fits in one surface, as the table above shows.
    for (int n : {91, 100}) {
        SCOPED_TRACE(n);
        auto m = TMesh::CreateSphere(n);
        ASSERT_NE(m, nullptr);
        ASSERT_GE(m->CountSurfaces(), 2);
        EXPECT_EQ(m->CountVertices(), 8 * n * n - 4 * n);
        EXPECT_EQ(m->CountTriangles(), 4 * n * n - 4 * n);
        for (int i = 1; i <= m->CountSurfaces(); ++i) {
            auto s = m->GetSurface(i);
            EXPECT_LE(s->no_verts, TSurface::kMaxIndexedVerts);
            // Each triangle must name vertices of its own surface; an index wrapped past 16 bits
            // would fail here.
            for (int t = 0; t < s->no_tris; ++t) ASSERT_TRUE(s->ValidTriangle(t));
            for (int v = 0; v < s->no_verts; ++v) {
                // Smooth normals of a fine sphere point almost along the radius.
                const float dot = s->VertexX(v) * s->VertexNX(v) + s->VertexY(v) * s->VertexNY(v) +
                                  s->VertexZ(v) * s->VertexNZ(v);
                ASSERT_GT(dot, 0.999f) << "surface " << i << " vertex " << v;
            }
        }
        EXPECT_EQ(ExpectOutwardWinding(*m), 0);
        // Positions on the split are repeated in both surfaces, and the shared normals make the
        // sphere shade as one surface.
        EXPECT_GT(ExpectSharedNormalsPerPosition(*m), 0);
    }
}

}  // namespace
}  // namespace voxtrel
