// The collision pass against the triangles of meshes (method 2).
#include <gtest/gtest.h>

#include "engine/api/voxtrel.h"
#include "engine/collision/collision_pass.h"
#include "engine/mesh/mesh.h"
#include "engine/scene/pivot.h"
#include "tests/picking/quad_mesh.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel::test {
namespace {

class PolygonCollisionTest : public EngineTest {
protected:
    // The pivot is placed before EntityType, so its sweep starts at (x, y, z). The next
    // PositionEntity then gives the end of that sweep.
    static EntityPtr Mover(float x, float y, float z, float radius_x, float radius_y) {
        EntityPtr pivot = CreatePivot();
        PositionEntity(pivot, x, y, z);
        EntityRadius(pivot, radius_x, radius_y);
        EntityType(pivot, 1);
        return pivot;
    }
};

TEST_F(PolygonCollisionTest, TheImpactNamesTheSurfaceAndTriangle) {
    Collisions(1, 2, 2, 1);
    const MeshPtr mesh = CreateMesh();
    AddWall(*mesh->CreateSurface(), 50, 0, 0, 1);
    const auto second = mesh->CreateSurface();
    AddWall(*second, 20, 0, 0, 1);
    AddWall(*second, 0, 0, 0, 1);
    EntityType(mesh, 2);

    const EntityPtr mover = Mover(-0.5f, 0.5f, -10, 0.5f, 0.5f);
    PositionEntity(mover, -0.5f, 0.5f, 0);
    RunCollisionPass();

    // The wall plane is z = 0. A radius of 0.5 plus the 0.001 back-off gives -0.501.
    EXPECT_NEAR(EntityZ(mover, 1), -0.501f, 1e-5f);
    ASSERT_EQ(CountCollisions(mover), 1);
    EXPECT_EQ(CollisionEntity(mover, 1), mesh);
    // The hit is on the second surface, and triangle 2 is numbered within that surface, not across
    // the whole mesh.
    EXPECT_EQ(CollisionSurface(mover, 1), second);
    EXPECT_EQ(CollisionTriangle(mover, 1), 2);
    EXPECT_NEAR(CollisionZ(mover, 1), 0, 1e-5f);
    EXPECT_NEAR(CollisionNZ(mover, 1), -1, 1e-5f);
}

TEST_F(PolygonCollisionTest, AnEllipsoidLandsOnAMeshFloor) {
    Collisions(1, 2, 2, 2);
    const MeshPtr floor = CreateMesh();
    AddFloor(*floor->CreateSurface(), 0, 0, 0, 10);
    EntityType(floor, 2);

    const EntityPtr mover = Mover(0, 5, 0, 1, 2);
    // Falling and drifting sideways: it slides on along the floor.
    PositionEntity(mover, 1, 0, 0);
    // With response 2 the mover slides. It stops falling at the half height 2 plus 0.001 × 2 of
    // back-off, while x still reaches 1. It touches after 3 of its 5 units down, so the time is
    // 0.6.
    RunCollisionPass();

    EXPECT_NEAR(EntityX(mover, 1), 1, 1e-4f);
    EXPECT_NEAR(EntityY(mover, 1), 2.002f, 1e-4f);
    ASSERT_EQ(CountCollisions(mover), 1);
    EXPECT_NEAR(CollisionY(mover, 1), 0, 1e-5f);
    EXPECT_NEAR(CollisionNY(mover, 1), 1, 1e-5f);
    EXPECT_NEAR(CollisionTime(mover, 1), 0.6f, 1e-5f);
}

TEST_F(PolygonCollisionTest, ASphereHitAfterATriangleHitReportsNoTriangle) {
    Collisions(1, 2, 2, 1);
    Collisions(1, 3, 1, 1);
    const MeshPtr wall = CreateMesh();
    AddWall(*wall->CreateSurface(), 0, 0, 0, 1);
    EntityType(wall, 2);
    // Tested after the wall (later rule) and met earlier.
    const EntityPtr ball = CreatePivot();
    PositionEntity(ball, 0, 0, 0.5f);
    // The pivot has the default radius 1, so the mover, also of radius 1, touches it at z = -1.5,
    // before the wall. The nearer sphere hit replaces the triangle hit, and the impact's surface
    // and triangle go back to nullptr and 0.
    EntityType(ball, 3);

    const EntityPtr mover = Mover(0, 0, -10, 1, 1);
    PositionEntity(mover, 0, 0, 0);
    RunCollisionPass();

    ASSERT_EQ(CountCollisions(mover), 1);
    EXPECT_EQ(CollisionEntity(mover, 1), ball);
    EXPECT_EQ(CollisionSurface(mover, 1), nullptr);
    EXPECT_EQ(CollisionTriangle(mover, 1), 0);
    EXPECT_NEAR(EntityZ(mover, 1), -1.501f, 1e-5f);
}

TEST_F(PolygonCollisionTest, AMeshMetAsASphereHasNoSurface) {
    // Under method 1 the cube is met as a sphere, so the impact carries no surface.
    Collisions(1, 2, 1, 1);
    const MeshPtr cube = CreateCube();
    EntityType(cube, 2);
    const EntityPtr mover = Mover(0, 0, -10, 1, 1);
    PositionEntity(mover, 0, 0, 0);
    RunCollisionPass();
    ASSERT_EQ(CountCollisions(mover), 1);
    EXPECT_EQ(CollisionEntity(mover, 1), cube);
    EXPECT_EQ(CollisionSurface(mover, 1), nullptr);
}

}  // namespace
}  // namespace voxtrel::test
