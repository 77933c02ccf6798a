// Setters, queries, the global flags, conversions between spaces, distances
// and the steering helpers.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/scene/entity.h"
#include "engine/scene/pivot.h"
#include "tests/scene/scene_test_kinds.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel::test {
namespace {

using Ptr = std::shared_ptr<TEntity>;

class TransformTest : public EngineTest {};

// Reads the three results left by the last TFormPoint, TFormVector or TFormNormal call; tests pass
// 1e-3 after round trips through several matrices.
void ExpectTformed(float x, float y, float z, float tol = kTol) {
    EXPECT_NEAR(TEntity::TFormedX(), x, tol);
    EXPECT_NEAR(TEntity::TFormedY(), y, tol);
    EXPECT_NEAR(TEntity::TFormedZ(), z, tol);
}

// The interface z and pitch are negated when stored: z 3 becomes pz -3 and a matrix translation of
// -3, while EntityZ gives 3 back.
TEST_F(TransformTest, InterfaceValuesAreStoredWithZAndPitchNegated) {
    auto e = TPivot::CreatePivot();
    e->PositionEntity(1, 2, 3);
    EXPECT_FLOAT_EQ(e->pz, -3);
    EXPECT_FLOAT_EQ(e->EntityZ(0), 3);
    EXPECT_FLOAT_EQ(e->GetMatElement(3, 2), -3);
    e->RotateEntity(30, 0, 0);
    EXPECT_FLOAT_EQ(e->rx, -30);
    EXPECT_FLOAT_EQ(e->EntityPitch(0), 30);
    EXPECT_NEAR(e->EntityPitch(1), 30, kTol);
    e->TurnEntity(10, 0, 0);
    e->TurnEntity(10, 0, 0);
    // Two turns of 10 add to the pitch of 30 and give 50.
    EXPECT_FLOAT_EQ(e->EntityPitch(0), 50);
    // Indexes outside 0 to 3 read as 0.
    EXPECT_EQ(e->GetMatElement(4, 0), 0.0f);
    EXPECT_EQ(e->GetMatElement(0, -1), 0.0f);
}

// The local yaw keeps the -180 as set, while the world yaw read back from the matrix reports 180.
TEST_F(TransformTest, WorldYawOfHalfTurnIsPositive) {
    auto e = TPivot::CreatePivot();
    e->RotateEntity(0, -180, 0);
    EXPECT_FLOAT_EQ(e->EntityYaw(1), 180);
    EXPECT_FLOAT_EQ(e->EntityYaw(0), -180);
}

// Setters take exactly 1 as world space, position and angle queries any
// non-zero value, scale queries exactly 1.
TEST_F(TransformTest, GlobalFlagTable) {
    // The parent sits at x 10 with scale 2 and yaw 20, the child at local x 1 with yaw 10, so its
    // world yaw is 30.
    auto parent = TPivot::CreatePivot();
    parent->PositionEntity(10, 0, 0);
    parent->ScaleEntity(2, 2, 2);
    parent->RotateEntity(0, 20, 0);
    auto e = TPivot::CreatePivot(parent);
    e->PositionEntity(1, 0, 0);
    e->RotateEntity(0, 10, 0);

    const struct {
        int flag;
        bool world_query;
        bool world_scale;
        bool world_setter;
    } cases[] = {{0, false, false, false}, {1, true, true, true}, {2, true, false, false}, {-1, true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        EXPECT_NEAR(e->EntityYaw(c.flag), c.world_query ? 30 : 10, kTol);
        EXPECT_NEAR(e->EntityX(c.flag), c.world_query ? e->mat.grid[3][0] : 1, kTol);
        EXPECT_FLOAT_EQ(e->EntityScaleX(c.flag), c.world_scale ? 2 : 1);

        auto probe = TPivot::CreatePivot(parent);
        // Setting in world space lands at x 14; in local space, 14 is scaled by 2 and turned by
        // the parent's yaw 20, so 10 + 28·cos 20° ≈ 36.31.
        probe->PositionEntity(14, 0, 0, c.flag);
        EXPECT_NEAR(probe->EntityX(1), c.world_setter ? 14 : 10 + 2 * 14 * std::cos(20 * 0.017453292519943295),
                    1e-3);
        probe->ScaleEntity(4, 4, 4, c.flag);
        // A local scale of 4 under the parent's 2 gives a world scale of 8.
        EXPECT_NEAR(probe->EntityScaleX(1), c.world_setter ? 4 : 8, kTol);
        probe->RotateEntity(0, 50, 0, c.flag);
        // A local yaw of 50 plus the parent's 20 gives 70.
        EXPECT_NEAR(probe->EntityYaw(1), c.world_setter ? 50 : 70, kTol);
    }
}

TEST_F(TransformTest, PositionGloballyUnderATurnedParent) {
    auto parent = TPivot::CreatePivot();
    parent->PositionEntity(10, 0, 0);
    parent->RotateEntity(0, 90, 0);
    auto child = TPivot::CreatePivot(parent);
    // World (10, 0, 5) is (0, 0, 5) from the parent; its yaw 90 turns local +x to +z, so the local
    // position is x 5.
    child->PositionEntity(10, 0, 5, 1);
    EXPECT_NEAR(child->px, 5, kTol);
    EXPECT_NEAR(child->py, 0, kTol);
    EXPECT_NEAR(child->pz, 0, kTol);
    EXPECT_NEAR(child->EntityX(1), 10, kTol);
    EXPECT_NEAR(child->EntityZ(1), 5, kTol);
}

TEST_F(TransformTest, TranslateKeepsTheParentScalePositionDividesIt) {
    auto parent = TPivot::CreatePivot();
    parent->ScaleEntity(2, 2, 2);
    auto child = TPivot::CreatePivot(parent);
    // A world translation of 1 still passes through the parent's scale 2 and moves the child 2;
    // the world PositionEntity below divides by the scale and lands exactly at 3.
    child->TranslateEntity(1, 0, 0, 1);
    EXPECT_NEAR(child->EntityX(1), 2, kTol);
    child->PositionEntity(3, 0, 0, 1);
    EXPECT_NEAR(child->EntityX(1), 3, kTol);
}

TEST_F(TransformTest, GlobalScaleDividesByEveryAncestor) {
    auto grand = TPivot::CreatePivot();
    grand->ScaleEntity(2, 2, 2);
    auto parent = TPivot::CreatePivot(grand);
    parent->ScaleEntity(2, 2, 2);
    auto e = TPivot::CreatePivot(parent);
    // A world scale of 4 under two ancestors of scale 2 leaves a local scale of 1.
    e->ScaleEntity(4, 4, 4, 1);
    EXPECT_FLOAT_EQ(e->sx, 1);
    EXPECT_FLOAT_EQ(e->EntityScaleX(1), 4);
}

TEST_F(TransformTest, MoveFollowsTheEntitysOwnYaw) {
    auto e = TPivot::CreatePivot();
    e->RotateEntity(0, 90, 0);
    // Yaw 90 turns forward +z into -x, so moving forward 1 ends at x -1.
    e->MoveEntity(0, 0, 1);
    EXPECT_NEAR(e->EntityX(0), -1, kTol);
    EXPECT_NEAR(e->EntityZ(0), 0, kTol);
    // Translate ignores the entity's own rotation.
    e->TranslateEntity(0, 0, 1);
    EXPECT_NEAR(e->EntityX(0), -1, kTol);
    EXPECT_NEAR(e->EntityZ(0), 1, kTol);
}

TEST_F(TransformTest, ChildrenFollowEverySetter) {
    auto parent = TPivot::CreatePivot();
    auto child = TPivot::CreatePivot(parent);
    auto grandchild = TPivot::CreatePivot(child);
    grandchild->PositionEntity(0, 0, 1);
    parent->PositionEntity(5, 0, 0);
    EXPECT_NEAR(grandchild->EntityX(1), 5, kTol);
    parent->TurnEntity(0, 90, 0);
    // The grandchild's local z 1 turns to -x under the parent's yaw 90: world x 5 - 1 = 4, z 0.
    EXPECT_NEAR(grandchild->EntityX(1), 4, kTol);
    EXPECT_NEAR(grandchild->EntityZ(1), 0, kTol);
}

TEST_F(TransformTest, PointEntityFacesTheTarget) {
    auto e = TPivot::CreatePivot();
    auto target = TPivot::CreatePivot();
    target->PositionEntity(3, 3, 0);
    e->PointEntity(target.get(), 0);
    // Facing (3, 3, 0) from the origin gives yaw -90 towards +x and pitch -45, with a rise of 3
    // over a run of 3.
    EXPECT_NEAR(e->EntityYaw(1), -90, kTol);
    EXPECT_NEAR(e->EntityPitch(1), -45, kTol);
    e->PointEntity(nullptr, 0);  // nothing to face
    EXPECT_NEAR(e->EntityYaw(1), -90, kTol);
}

// A three-level hierarchy with rotations about every axis and non-uniform
// scales: points and vectors go to the world and back unchanged.
class TFormTest : public TransformTest {
protected:
    // Each level rotates about all three axes, and mid and leaf have non-uniform scales, so any
    // error in order or inversion shows up.
    void SetUp() override {
        TransformTest::SetUp();
        root = TPivot::CreatePivot();
        root->PositionEntity(1, 2, 3);
        root->RotateEntity(10, 20, 30);
        root->ScaleEntity(2, 2, 2);
        mid = TPivot::CreatePivot(root);
        mid->PositionEntity(-1, 0.5f, 4);
        mid->RotateEntity(-15, 45, 5);
        mid->ScaleEntity(1, 3, 0.5f);
        leaf = TPivot::CreatePivot(mid);
        leaf->PositionEntity(0.25f, -2, 1);
        leaf->RotateEntity(30, -60, 90);
        leaf->ScaleEntity(0.5f, 0.5f, 2);
    }
    Ptr root, mid, leaf;
};

TEST_F(TFormTest, PointRoundTrips) {
    // The leaf's origin maps to its world position, and that position maps back to the leaf's
    // origin.
    TEntity::TFormPoint(0, 0, 0, leaf.get(), nullptr);
    ExpectTformed(leaf->EntityX(1), leaf->EntityY(1), leaf->EntityZ(1));
    TEntity::TFormPoint(leaf->EntityX(1), leaf->EntityY(1), leaf->EntityZ(1), nullptr, leaf.get());
    ExpectTformed(0, 0, 0, 1e-3f);

    const float points[][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-2.5f, 3, 0.75f}};
    const TEntity* spaces[] = {root.get(), mid.get(), leaf.get()};
    for (const auto& p : points) {
        // Every pair of spaces is tried, the same space as source and destination included.
        for (const TEntity* from : spaces) {
            for (const TEntity* to : spaces) {
                TEntity::TFormPoint(p[0], p[1], p[2], from, to);
                const float x = TEntity::TFormedX(), y = TEntity::TFormedY(), z = TEntity::TFormedZ();
                TEntity::TFormPoint(x, y, z, to, from);
                ExpectTformed(p[0], p[1], p[2], 1e-3f);
            }
        }
    }
}

TEST_F(TFormTest, PointIntoAChildIsItsLocalPosition) {
    // The leaf's world position seen from mid's space is the local position set in SetUp.
    TEntity::TFormPoint(leaf->EntityX(1), leaf->EntityY(1), leaf->EntityZ(1), nullptr, mid.get());
    ExpectTformed(0.25f, -2, 1, 1e-3f);
}

TEST_F(TFormTest, VectorsIgnoreTranslationAndNormalsAreUnit) {
    auto e = TPivot::CreatePivot();
    e->PositionEntity(5, 5, 5);
    // A vector ignores the entity's translation of (5, 5, 5).
    TEntity::TFormVector(0, 0, 1, e.get(), nullptr);
    ExpectTformed(0, 0, 1);

    TEntity::TFormVector(1, 2, 3, leaf.get(), nullptr);
    const float x = TEntity::TFormedX(), y = TEntity::TFormedY(), z = TEntity::TFormedZ();
    TEntity::TFormVector(x, y, z, nullptr, leaf.get());
    ExpectTformed(1, 2, 3, 1e-3f);

    // x, y and z still hold the leaf-to-world vector from above; the normal is expected along the
    // same direction but at unit length.
    TEntity::TFormNormal(1, 2, 3, leaf.get(), nullptr);
    const float len = std::sqrt(x * x + y * y + z * z);
    ExpectTformed(x / len, y / len, z / len);

    // A zero normal stays exactly zero, with no NaN from normalising.
    TEntity::TFormNormal(0, 0, 0, leaf.get(), nullptr);
    ExpectTformed(0, 0, 0, 0);
}

TEST_F(TransformTest, DistancesAndDirections) {
    auto e = TPivot::CreatePivot();
    e->RotateEntity(0, 33, 0);
    auto other = TPivot::CreatePivot();
    other->PositionEntity(3, 0, 0);
    // e's own yaw of 33 shows in neither this -90 nor the later 0.
    EXPECT_NEAR(e->DeltaYaw(*other), -90, kTol);
    other->PositionEntity(0, 4, 3);
    // Offsets (0, 4, 3) form a 3-4-5 triangle.
    EXPECT_FLOAT_EQ(e->EntityDistance(*other), 5);
    EXPECT_FLOAT_EQ(e->EntityDistanceSquared(*other), 25);
    EXPECT_FLOAT_EQ(e->EntityDistanceSquared0(*other), 25);
    // A target above gives a negative pitch: -atan2(4, 3) in degrees.
    EXPECT_NEAR(e->DeltaPitch(*other), -std::atan2(4.0, 3.0) * 57.29577951308232, kTol);
    EXPECT_NEAR(e->DeltaYaw(*other), 0, kTol);
}

TEST_F(TransformTest, MoveToPointStepsUntilWithinAStep) {
    auto e = TPivot::CreatePivot();
    // Target z 2.5 with step 1: the first call moves to z 1 and returns 0, the second to 2; on the
    // third the remaining 0.5 is within a step, so it returns 1 and leaves z at 2.
    EXPECT_EQ(MoveToPoint(*e, 0, 0, 2.5f, 1), 0);
    EXPECT_NEAR(e->EntityZ(0), 1, kTol);
    EXPECT_EQ(MoveToPoint(*e, 0, 0, 2.5f, 1), 0);
    EXPECT_EQ(MoveToPoint(*e, 0, 0, 2.5f, 1), 1);
    EXPECT_NEAR(e->EntityZ(0), 2, kTol);
}

TEST_F(TransformTest, TurnToAnglesSharesTheStep) {
    auto e = TPivot::CreatePivot();
    int calls = 0;
    while (TurnToAngles(*e, 0, 90, 0, 30) == 0) ++calls;
    EXPECT_EQ(calls, 3);
    EXPECT_NEAR(e->EntityYaw(0), 90, kTol);
}

// At the target with a speed of 0 or less there is no direction: "arrived",
// and nothing becomes NaN.
TEST_F(TransformTest, SteeringAtTheTargetArrives) {
    // Zero, negative and positive speeds must all report arrival at the target.
    const float speeds[] = {0.0f, -1.0f, 1.0f};
    for (float speed : speeds) {
        auto e = TPivot::CreatePivot();
        e->PositionEntity(1, 2, 3);
        e->RotateEntity(10, 20, 30);
        EXPECT_EQ(MoveToPoint(*e, 1, 2, 3, speed), 1);
        EXPECT_EQ(TurnToAngles(*e, 10, 20, 30, speed), 1);
        EXPECT_FLOAT_EQ(e->EntityX(0), 1);
        EXPECT_FLOAT_EQ(e->EntityYaw(0), 20);
    }
}

TEST_F(TransformTest, OrientAlongVectorPointsTheForwardAxis) {
    // The last vector points almost straight up, with a tiny z.
    const float vectors[][3] = {{1, 0, 0}, {0, 0, -2}, {1, 1, 1}, {-3, -2, 0.5f}, {0, 5, 0.001f}};
    for (const auto& v : vectors) {
        auto e = TPivot::CreatePivot();
        OrientAlongVector(*e, v[0], v[1], v[2]);
        // The forward axis +z, taken to the world, must equal v divided by its length.
        TEntity::TFormVector(0, 0, 1, e.get(), nullptr);
        const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        ExpectTformed(v[0] / len, v[1] / len, v[2] / len, 1e-3f);
    }
}

TEST_F(TransformTest, BoundingSphere) {
    auto pivot = TPivot::CreatePivot();
    pivot->PositionEntity(1, 2, 3);
    pivot->ScaleEntity(5, 5, 5);
    pivot->MeshCullRadius(2);
    // The radius given is stored negated.
    EXPECT_FLOAT_EQ(pivot->cull_radius, -2);
    float x, y, z, r;
    pivot->BoundingSphereNew(x, y, z, r);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FLOAT_EQ(z, 3);
    EXPECT_FLOAT_EQ(r, 2);  // no bounds: the scale does not enter

    auto bounded = BoundedKind::Create();
    bounded->min[2] = 0;
    bounded->max[2] = 4;
    bounded->cull_radius = 1.5f;
    bounded->PositionEntity(10, 0, 0);
    const float scales[][3] = {{2, 1, 1}, {1, -3, 1}, {1, 1, 0.5f}, {-1, -2, -0.5f}};
    // Bounds run from z 0 to 4 with cull radius 1.5; the radius is 1.5 times the largest absolute
    // scale: 2 gives 3, |-3| gives 4.5, 1 gives 1.5, |-2| gives 3.
    const float expected_radius[] = {3, 4.5f, 1.5f, 3};
    for (int i = 0; i < 4; ++i) {
        bounded->ScaleEntity(scales[i][0], scales[i][1], scales[i][2]);
        bounded->BoundingSphereNew(x, y, z, r);
        EXPECT_FLOAT_EQ(r, expected_radius[i]) << i;
        EXPECT_NEAR(x, 10, kTol);
        // The bounds centre at local z 2 is scaled by the z scale.
        EXPECT_NEAR(z, 2 * scales[i][2], kTol);
    }
}

}  // namespace
}  // namespace voxtrel::test
