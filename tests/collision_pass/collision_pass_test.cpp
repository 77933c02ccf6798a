// The collision pass on spheres and boxes, with values worked out by hand.
#include "engine/collision/collision_pass.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/api/voxtrel.h"
#include "engine/collision/entity_collision.h"
#include "engine/mesh/mesh.h"
#include "engine/scene/pivot.h"
#include "tests/picking/quad_mesh.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel::test {
namespace {

class CollisionPassTest : public EngineTest {
protected:
    // An entity of `type` that starts its next sweep at (x, y, z).
    static std::shared_ptr<TPivot> Body(int type, float x, float y, float z, const EntityPtr& parent = nullptr) {
        auto pivot = TPivot::CreatePivot(parent);
        pivot->PositionEntity(x, y, z, 1);
        EntityType(*pivot, type);
        return pivot;
    }

    static void ExpectAt(const EntityPtr& e, float x, float y, float z, float eps = 1e-4f) {
        EXPECT_NEAR(EntityX(e, 1), x, eps);
        EXPECT_NEAR(EntityY(e, 1), y, eps);
        EXPECT_NEAR(EntityZ(e, 1), z, eps);
    }
};

TEST_F(CollisionPassTest, ASphereStopsShortOfASphere) {
    Collisions(1, 2, 1, 1);
    const auto target = Body(2, 0, 0, 0);
    const auto mover = Body(1, 0, 0, -10);
    mover->PositionEntity(0, 0, 0);
    EXPECT_EQ(EntityMoved(*mover), 1);

    EXPECT_EQ(RunCollisionPass(), 0);
    // Touching at z = -2, backed off 0.001 along the normal.
    ExpectAt(mover, 0, 0, -2.001f);
    ASSERT_EQ(CountCollisions(mover), 1);
    EXPECT_NEAR(CollisionX(mover, 1), 0, 1e-5f);
    EXPECT_NEAR(CollisionZ(mover, 1), -1, 1e-5f);
    EXPECT_NEAR(CollisionNZ(mover, 1), -1, 1e-5f);
    EXPECT_NEAR(CollisionTime(mover, 1), 0.8f, 1e-5f);
    EXPECT_EQ(CollisionEntity(mover, 1), target);
    EXPECT_EQ(CollisionSurface(mover, 1), nullptr);
    EXPECT_EQ(CollisionTriangle(mover, 1), 0);
    EXPECT_EQ(EntityCollided(mover, 2), target);
    EXPECT_EQ(EntityCollided(target, 1), mover);
    EXPECT_EQ(CountCollisions(target), 0);  // targets get no impacts

    // The pass remembered where it left the mover.
    EXPECT_EQ(EntityMoved(*mover), 0);
    EXPECT_EQ(mover->old_z, EntityZ(mover, 1));
}

TEST_F(CollisionPassTest, SlidingAlongASlantedWall) {
    Collisions(1, 2, 3, 2);
    // A wall 20 x 20, 1 thick, whose front face passes through the origin,
    // turned 45 degrees about y.
    const auto wall = Body(2, 0, 0, 0);
    EntityBox(wall, -10, -10, 0, 20, 20, 1);
    wall->RotateEntity(0, 45, 0);
    TEntity::TFormNormal(0, 0, -1, wall.get(), nullptr);
    const float nx = TEntity::tformed_x, nz = TEntity::tformed_z;

    const auto mover = Body(1, 0, 0, -3);
    EntityRadius(mover, 0.5f);
    mover->PositionEntity(0, 0, 3);
    RunCollisionPass();

    // The requested position pushed back along the normal until the centre
    // is 0.501 in front of the wall.
    const float behind = nz * 3 - 0.501f;
    ExpectAt(mover, -nx * behind, 0, 3 - nz * behind);
    ASSERT_EQ(CountCollisions(mover), 1);
    EXPECT_NEAR(CollisionNX(mover, 1), nx, 1e-5f);
    EXPECT_NEAR(CollisionNY(mover, 1), 0, 1e-5f);
    EXPECT_NEAR(CollisionNZ(mover, 1), nz, 1e-5f);
    EXPECT_EQ(CollisionEntity(mover, 1), wall);
    // The contact lies on the wall.
    EXPECT_NEAR(nx * CollisionX(mover, 1) + nz * CollisionZ(mover, 1), 0, 1e-4f);
}

TEST_F(CollisionPassTest, AnEllipsoidLandsOnAFloor) {
    Collisions(1, 2, 3, 2);
    const auto floor = Body(2, 0, 0, 0);
    EntityBox(floor, -10, -1, -10, 20, 1, 20);
    const auto mover = Body(1, 0, 5, 0);
    EntityRadius(mover, 1, 2);
    mover->PositionEntity(0, 0, 0);
    RunCollisionPass();

    // Its half height is 2; the back-off of 0.001 in sphere space is 0.002.
    ExpectAt(mover, 0, 2.002f, 0);
    ASSERT_EQ(CountCollisions(mover), 1);
    EXPECT_NEAR(CollisionY(mover, 1), 0, 1e-5f);
    EXPECT_NEAR(CollisionNY(mover, 1), 1, 1e-5f);
    EXPECT_NEAR(CollisionTime(mover, 1), 0.6f, 1e-5f);
}

TEST_F(CollisionPassTest, AnEllipsoidRestsOnTheTrueSphere) {
    Collisions(1, 2, 1, 1);
    const auto ball = Body(2, 0, 0, 0);
    const auto mover = Body(1, 0, 10, 0);
    EntityRadius(mover, 1, 2);
    mover->PositionEntity(0, -10, 0);
    RunCollisionPass();

    // The ball's top at 1 plus the half height 2, backed off 0.002.
    ExpectAt(mover, 0, 3.002f, 0);
    ASSERT_EQ(CountCollisions(mover), 1);
    EXPECT_EQ(CollisionEntity(mover, 1), ball);
    EXPECT_NEAR(CollisionY(mover, 1), 1, 1e-5f);
    EXPECT_NEAR(CollisionNY(mover, 1), 1, 1e-5f);
}

TEST_F(CollisionPassTest, AnEllipsoidReportsTheSlopesWorldNormal) {
    Collisions(1, 2, 3, 1);
    const auto slope = Body(2, 0, 0, 0);
    EntityBox(slope, -10, -1, -10, 20, 1, 20);
    slope->RotateEntity(0, 0, 30);
    TEntity::TFormNormal(0, 1, 0, slope.get(), nullptr);
    const float nx = TEntity::tformed_x, ny = TEntity::tformed_y;
    ASSERT_GT(std::fabs(nx), 0.4f);

    const auto mover = Body(1, 0, 6, 0);
    EntityRadius(mover, 1, 2);
    mover->PositionEntity(0, -2, 0);
    RunCollisionPass();

    ASSERT_EQ(CountCollisions(mover), 1);
    EXPECT_NEAR(CollisionNX(mover, 1), nx, 1e-5f);
    EXPECT_NEAR(CollisionNY(mover, 1), ny, 1e-5f);
    EXPECT_NEAR(CollisionNZ(mover, 1), 0, 1e-5f);
    // The contact lies on the slope, and the stopped ellipsoid stands clear of it.
    EXPECT_NEAR(nx * CollisionX(mover, 1) + ny * CollisionY(mover, 1), 0, 1e-4f);
    EXPECT_GT(EntityY(mover, 1), 0.0f);
}

TEST_F(CollisionPassTest, LowerTypesMoveFirst) {
    Collisions(1, 3, 1, 1);
    Collisions(2, 1, 1, 1);
    Body(3, 0, 0, 0);
    // b (type 1) is stopped at -2.001 by the wall; a (type 2) then meets b
    // there, although b's requested place would have let it pass.
    const auto b = Body(1, 0, 0, -10);
    b->PositionEntity(0, 0, 0);
    const auto a = Body(2, 0, 0, -20);
    a->PositionEntity(0, 0, -2.5f);
    RunCollisionPass();
    ExpectAt(b, 0, 0, -2.001f);
    ExpectAt(a, 0, 0, -4.002f);
    EXPECT_EQ(CollisionEntity(a, 1), b);
}

TEST_F(CollisionPassTest, OfTwoEqualHitsTheLaterRuleWins) {
    Collisions(1, 2, 1, 1);
    Collisions(1, 3, 1, 1);
    Body(2, 0, 0, 0);
    const auto later = Body(3, 0, 0, 0);
    const auto mover = Body(1, 0, 0, -10);
    mover->PositionEntity(0, 0, 0);
    RunCollisionPass();
    ASSERT_EQ(CountCollisions(mover), 1);
    EXPECT_EQ(CollisionEntity(mover, 1), later);
}

TEST_F(CollisionPassTest, HiddenMoversAndTargetsTakeNoPart) {
    Collisions(1, 2, 1, 1);
    const auto parent = TPivot::CreatePivot();
    const auto target = Body(2, 0, 0, 0, parent);
    const auto mover = Body(1, 0, 0, -10);
    mover->PositionEntity(0, 0, 0);
    parent->HideEntity();
    RunCollisionPass();
    ExpectAt(mover, 0, 0, 0);
    EXPECT_EQ(CountCollisions(mover), 0);

    // A hidden mover: impacts emptied, not swept, its next sweep still
    // starts where the last one ended.
    parent->ShowEntity();
    mover->PositionEntity(0, 0, -10);
    RunCollisionPass();
    mover->PositionEntity(0, 0, 0);
    RunCollisionPass();
    ASSERT_EQ(CountCollisions(mover), 1);
    mover->HideEntity();
    mover->PositionEntity(0, 0, -20);
    RunCollisionPass();
    EXPECT_EQ(CountCollisions(mover), 0);
    EXPECT_NEAR(mover->old_z, -2.001f, 1e-4f);
    ExpectAt(mover, 0, 0, -20);
}

TEST_F(CollisionPassTest, AMoverThatDidNotMoveTestsNothing) {
    Collisions(1, 2, 1, 1);
    Body(2, 0, 0, 0);
    const auto mover = Body(1, 0, 0, 0.5f);  // inside the target
    RunCollisionPass();
    ExpectAt(mover, 0, 0, 0.5f);
    EXPECT_EQ(CountCollisions(mover), 0);
}

TEST_F(CollisionPassTest, AMoverWithoutARuleMovesFreely) {
    Collisions(2, 1, 1, 1);
    Body(2, 0, 0, 0);
    const auto mover = Body(1, 0, 0, -10);
    mover->PositionEntity(0, 0, 10);
    RunCollisionPass();
    ExpectAt(mover, 0, 0, 10);
    EXPECT_EQ(CountCollisions(mover), 0);
    EXPECT_EQ(mover->old_z, 10.0f);
}

TEST_F(CollisionPassTest, AMoverWithoutVolumeIsNotSwept) {
    Collisions(1, 2, 1, 2);
    Body(2, 0, 0, 0);
    for (float radius : {0.0f, -1.0f}) {
        SCOPED_TRACE(radius);
        const auto mover = Body(1, 0, 0, -10);
        EntityRadius(mover, radius, 1);
        mover->PositionEntity(0, 0, 10);
        RunCollisionPass();
        ExpectAt(mover, 0, 0, 10);
        EXPECT_EQ(CountCollisions(mover), 0);
        EXPECT_EQ(mover->old_z, 10.0f);
        mover->FreeEntity();
    }
}

// EntityRadius(bullet, 0) makes a point: it is swept as a ray and stops
// 0.001 short of whatever it meets.
TEST_F(CollisionPassTest, APointMoverIsSweptAsARay) {
    struct Case {
        int method;
        float y, stop_z;
    } cases[] = {{1, 0, -1.001f}, {3, 0.5f, -1.001f}, {2, 0.5f, -0.001f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        ResetEngineState();
        Collisions(1, 2, c.method, 1);
        const MeshPtr target = CreateMesh();
        AddWall(*target->CreateSurface(), 0, 0, 0, 1);
        EntityType(target, 2);
        const auto bullet = Body(1, 0, c.y, -10);
        EntityRadius(bullet, 0);
        bullet->PositionEntity(0, c.y, 10);
        RunCollisionPass();
        ExpectAt(bullet, 0, c.y, c.stop_z);
        ASSERT_EQ(CountCollisions(bullet), 1);
        EXPECT_EQ(CollisionEntity(bullet, 1), target);
        EXPECT_NEAR(CollisionNZ(bullet, 1), -1, 1e-5f);
    }
}

TEST_F(CollisionPassTest, PolygonRulesPassOverEntitiesWithoutTriangles) {
    Collisions(1, 2, 2, 1);
    Body(2, 0, 0, 0);
    const auto mover = Body(1, 0, 0, -10);
    mover->PositionEntity(0, 0, 10);
    RunCollisionPass();
    ExpectAt(mover, 0, 0, 10);
    EXPECT_EQ(CountCollisions(mover), 0);
}

TEST_F(CollisionPassTest, ThePassStartsEachMoverWithNoImpacts) {
    Collisions(1, 2, 1, 1);
    Body(2, 0, 0, 0);
    const auto mover = Body(1, 0, 0, -10);
    mover->PositionEntity(0, 0, 0);
    RunCollisionPass();
    ASSERT_EQ(CountCollisions(mover), 1);
    RunCollisionPass();
    EXPECT_EQ(CountCollisions(mover), 0);
}

// The world update is how a program runs the pass.
TEST_F(CollisionPassTest, UpdateWorldRunsThePass) {
    Collisions(1, 2, COLLIDE_SPHERE, RESPONSE_STOP);
    const auto target = Body(2, 0, 0, 0);
    const auto mover = Body(1, 0, 0, -10);
    UpdateWorld();
    MoveEntity(mover, 0, 0, 10);
    EXPECT_EQ(UpdateWorld(1.0f), 0);
    ExpectAt(mover, 0, 0, -2.001f);
    ASSERT_EQ(CountCollisions(mover), 1);
    EXPECT_EQ(CollisionEntity(mover, 1), target);
}

}  // namespace
}  // namespace voxtrel::test
