// Picking meshes by their triangles (mode 2) through their colliders.
#include <gtest/gtest.h>

#include "engine/api/voxtrel.h"
#include "engine/collision/col_tree.h"
#include "engine/collision/entity_collision.h"
#include "engine/collision/pick.h"
#include "engine/mesh/mesh.h"
#include "engine/scene/pivot.h"
#include "tests/picking/quad_mesh.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel::test {
namespace {

class PolygonPickTest : public EngineTest {
protected:
    static MeshPtr PickableCube(int mode, float x, float y, float z) {
        MeshPtr cube = CreateCube();
        PositionEntity(cube, x, y, z);
        EntityPickMode(cube, mode);
        return cube;
    }
};

TEST_F(PolygonPickTest, ACubeIsHitOnItsNearFace) {
    const MeshPtr cube = PickableCube(2, 0, 0, 0);
    EXPECT_EQ(LinePick(0.3f, 0.2f, -10, 0, 0, 20), cube);
    EXPECT_NEAR(PickedX(), 0.3f, 1e-5f);
    EXPECT_NEAR(PickedY(), 0.2f, 1e-5f);
    EXPECT_NEAR(PickedZ(), -1, 1e-5f);
    EXPECT_NEAR(PickedNZ(), -1, 1e-5f);
    EXPECT_NEAR(PickedTime(), 0.45f, 1e-6f);
    EXPECT_EQ(PickedSurface(), cube->GetSurface(1));
}

TEST_F(PolygonPickTest, TheThirdTriangleOfTheSecondSurface) {
    const MeshPtr mesh = CreateMesh();
    AddWall(*mesh->CreateSurface(), 50, 0, 0, 1);
    const auto second = mesh->CreateSurface();
    AddWall(*second, 20, 0, 0, 1);
    AddWall(*second, 0, 0, 0, 1);
    EntityPickMode(mesh, 2);

    // The quad's first triangle holds its upper-left half, the second its
    // lower-right half.
    EXPECT_EQ(LinePick(-0.5f, 0.5f, -10, 0, 0, 20), mesh);
    EXPECT_EQ(PickedSurface(), second);
    EXPECT_EQ(PickedTriangle(), 2);
    EXPECT_EQ(LinePick(0.5f, -0.5f, -10, 0, 0, 20), mesh);
    EXPECT_EQ(PickedTriangle(), 3);
}

TEST_F(PolygonPickTest, TrianglesAreHitFromTheirFrontOnly) {
    const MeshPtr mesh = CreateMesh();
    AddWall(*mesh->CreateSurface(), 0, 0, 0, 1);
    EntityPickMode(mesh, 2);
    EXPECT_EQ(LinePick(0, 0, 10, 0, 0, -20), nullptr);
    EXPECT_EQ(LinePick(0, 0, -10, 0, 0, 20), mesh);
}

// A pick may start up to 0.001 behind the face it touches, measured along
// the face's normal, also with a radius under that margin; through the
// mesh's collider exactly as against its box. Starts 0.002 behind miss.
TEST_F(PolygonPickTest, ThePickMarginBehindTheStartHoldsForMeshes) {
    struct Case {
        float radius, behind;
        bool hit;
    } cases[] = {
        {0, 0.0005f, true}, {0.0002f, 0.0008f, true}, {0, 0.002f, false}, {0.0002f, 0.002f, false},
    };
    for (const int mode : {2, 3}) {
        const MeshPtr mesh = CreateMesh();
        AddWall(*mesh->CreateSurface(), 0, 0, 0, 1);
        EntityBox(mesh, -1, -1, 0, 2, 2, 1);  // the same face as its box
        EntityPickMode(mesh, mode);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", radius " << c.radius
                                            << ", behind " << c.behind);
            const float z = c.behind - c.radius;
            EXPECT_EQ(LinePick(0.3f, 0.2f, z, 0, 0, 1, c.radius), c.hit ? mesh : nullptr);
            if (c.hit) {
                EXPECT_NEAR(PickedTime(), -c.behind, 2e-5f);
            }
        }
        FreeEntity(mesh);
    }
}

TEST_F(PolygonPickTest, TrianglesCarryTheScaleButSphereAndBoxDoNot) {
    struct Case {
        int mode;
        float hit_z;
    };
    for (const Case& c : {Case{1, -1}, Case{2, -2}, Case{3, -1}}) {
        SCOPED_TRACE(c.mode);
        ResetEngineState();
        const MeshPtr cube = PickableCube(c.mode, 0, 0, 0);
        ScaleEntity(cube, 2, 2, 2);
        EXPECT_EQ(LinePick(0, 0, -10, 0, 0, 20), cube);
        EXPECT_NEAR(PickedZ(), c.hit_z, 1e-5f);
    }
}

TEST_F(PolygonPickTest, ASphereOrBoxHitReportsNoTriangle) {
    // The mesh's triangle is hit first; the nearer sphere of a later entity
    // wins, and its hit must not keep the mesh's numbers.
    const MeshPtr mesh = CreateMesh();
    const auto surface = mesh->CreateSurface();
    AddWall(*surface, 0, 0, 0, 1);
    AddWall(*surface, 0, 0, 5, 1);
    EntityPickMode(mesh, 2);
    ASSERT_EQ(LinePick(0.5f, -0.5f, -10, 0, 0, 20), mesh);
    ASSERT_EQ(PickedTriangle(), 1);

    for (int mode : {1, 3}) {
        SCOPED_TRACE(mode);
        const auto pivot = TPivot::CreatePivot();
        PositionEntity(pivot, 0.5f, -0.5f, -3);
        EntityPickMode(*pivot, mode);
        EXPECT_EQ(LinePick(0.5f, -0.5f, -10, 0, 0, 20), pivot);
        EXPECT_EQ(PickedSurface(), nullptr);
        EXPECT_EQ(PickedTriangle(), 0);
        pivot->FreeEntity();
    }

    // A mesh picked as a sphere has no triangle either.
    EntityPickMode(mesh, 1);
    EXPECT_EQ(LinePick(0.5f, -0.5f, -10, 0, 0, 20), mesh);
    EXPECT_EQ(PickedSurface(), nullptr);
    EXPECT_EQ(PickedTriangle(), 0);
}

TEST_F(PolygonPickTest, ChangedGeometryIsPickedAsItIsNow) {
    const MeshPtr cube = PickableCube(2, 0, 0, 0);
    ASSERT_EQ(LinePick(0, 0, -10, 0, 0, 20), cube);
    PositionMesh(cube, 0, 0, 3);
    EXPECT_EQ(LinePick(0, 0, -10, 0, 0, 20), cube);
    EXPECT_NEAR(PickedZ(), 2, 1e-5f);
}

TEST_F(PolygonPickTest, AnUnknownModeNeverHitsButBuildsTheCollider) {
    const MeshPtr cube = PickableCube(5, 0, 0, 0);
    EXPECT_EQ(LinePick(0, 0, -10, 0, 0, 20), nullptr);
    EXPECT_NE(cube->col_tree->c_col_tree, nullptr);
}

// The ring of a cylinder, cone or sphere starts and ends at +z: rays at
// the axis that graze the seam line must still hit the closed solid.
TEST_F(PolygonPickTest, RaysAlongTheSeamOfARoundSolidHitIt) {
    struct Shape {
        const char* name;
        MeshPtr (*make)(int);
    };
    const Shape shapes[] = {
        {"cylinder", [](int n) { return CreateCylinder(n, 1); }},
        {"cone", [](int n) { return CreateCone(n, 1); }},
        {"sphere", [](int n) { return CreateSphere(n); }},
    };
    constexpr int kOffsets = 31;
    constexpr float kReach = 1.5e-5f;
    for (const Shape& shape : shapes) {
        for (int segments = 3; segments <= 64; ++segments) {
            const MeshPtr mesh = shape.make(segments);
            EntityPickMode(mesh, 2);
            int misses = 0;
            for (const float y : {-0.5f, 0.0f, 0.5f}) {
                for (int i = 0; i < kOffsets; ++i) {
                    const float x = kReach * (2.0f * i / (kOffsets - 1) - 1.0f);
                    misses += LinePick(x, y, 5, 0, 0, -5) != mesh;
                }
            }
            EXPECT_EQ(misses, 0) << shape.name << " of " << segments << " segments";
            FreeEntity(mesh);
        }
    }
}

// The face normal of a triangle far larger or smaller than a unit must not
// overflow or vanish on the way to its length.
TEST_F(PolygonPickTest, HugeAndTinyTrianglesAreHit) {
    for (const float half : {1e10f, 1e-12f}) {
        SCOPED_TRACE(half);
        const MeshPtr mesh = CreateMesh();
        AddWall(*mesh->CreateSurface(), 0, 0, 0, half);
        EntityPickMode(mesh, 2);
        EXPECT_EQ(LinePick(half / 4, half / 8, -half, 0, 0, 2 * half), mesh);
        EXPECT_NEAR(PickedNZ(), -1, 1e-6f);
        FreeEntity(mesh);
    }
    const MeshPtr cube = PickableCube(2, 0, 0, 0);
    ScaleEntity(cube, 1e10f, 1e10f, 1e10f);
    EXPECT_EQ(LinePick(0.3e10f, 0.2e10f, -3e10f, 0, 0, 6e10f), cube);
    EXPECT_NEAR(PickedNZ(), -1, 1e-6f);
}

// Far out at the end of the float range the walk's margins overflow and
// every box seems to hold the ray; the walk must still visit each part of
// the collider once (a fuzzed model sent it round in circles).
TEST_F(PolygonPickTest, AMeshAtTheEndOfTheFloatRangeIsWalkedOnce) {
    const MeshPtr mesh = CreateMesh();
    const auto surface = mesh->CreateSurface();
    for (int i = 0; i < 8; ++i) AddWall(*surface, float(3 * i), 0, 0, 1);
    const int far = surface->AddVertex(-3e38f, 0, 0);
    surface->AddTriangle(0, 1, far);
    PositionEntity(mesh, -2e38f, 0, 0);
    EntityPickMode(mesh, 2);
    const EntityPtr picked = LinePick(-1000, -999, -998, 2000, 1999, 1998);
    EXPECT_TRUE(picked == nullptr || picked == mesh);
}

}  // namespace
}  // namespace voxtrel::test
