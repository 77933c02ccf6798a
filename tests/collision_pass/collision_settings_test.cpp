// Collision rules, entity types and their lists, radii, boxes and the
// impact queries.
#include "engine/collision/collision_pair.h"

#include <gtest/gtest.h>

#include "engine/api/voxtrel.h"
#include "engine/collision/collision_lists.h"
#include "engine/collision/entity_collision.h"
#include "engine/render/global.h"
#include "engine/scene/pivot.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel::test {
namespace {

class CollisionSettingsTest : public EngineTest {};

// Rules live in the global TCollisionPair::list and typed entities in CollisionLists, so these
// tests read those structures directly instead of running a sweep.
TEST_F(CollisionSettingsTest, ARuleIsUpdatedInPlace) {
    Collisions(1, 2, 2, 2);
    Collisions(3, 4, 1, 1);
    // The pair (1, 2) is given again with method 3 and response 1. The count stays at 2 and the
    // first entry now holds the new values, so a repeated source and target pair is rewritten
    // where it stands rather than added or moved to the end.
    Collisions(1, 2, 3, 1);
    ASSERT_EQ(TCollisionPair::list.Count(), 2);
    const auto first = TCollisionPair::list.First();
    EXPECT_EQ(first->src_type, 1);
    EXPECT_EQ(first->des_type, 2);
    EXPECT_EQ(first->col_method, 3);
    EXPECT_EQ(first->response, 1);
}

TEST_F(CollisionSettingsTest, RulesForTypesOutside0To99AreIgnoredAndClearForgetsAll) {
    // Types 100 and -1 fall outside 0 to 99, so neither call adds a rule. Type 99 is the top type
    // that is accepted.
    Collisions(100, 1, 1, 1);
    Collisions(1, -1, 1, 1);
    EXPECT_TRUE(TCollisionPair::list.IsEmpty());
    Collisions(1, 99, 1, 1);
    EXPECT_EQ(ClearCollisions(), 0);
    EXPECT_TRUE(TCollisionPair::list.IsEmpty());
}

TEST_F(CollisionSettingsTest, RadiusAndBox) {
    const auto pivot = TPivot::CreatePivot();
    // The defaults are a radius of 1 and a box from -1 with width 2, a cube spanning -1 to 1 on
    // each axis.
    EXPECT_EQ(pivot->radius_x, 1.0f);
    EXPECT_EQ(pivot->box_x, -1.0f);
    EXPECT_EQ(pivot->box_w, 2.0f);
    // A y radius of 0 makes y follow x, so radius_y reads 0.5. A nonzero second argument sets it
    // apart, as the 2 below shows.
    EntityRadius(pivot, 0.5f, 0);
    EXPECT_EQ(pivot->radius_y, 0.5f);
    EntityRadius(pivot, 0.5f, 2);
    EXPECT_EQ(pivot->radius_x, 0.5f);
    EXPECT_EQ(pivot->radius_y, 2.0f);
    // The box is kept exactly as given: a corner, then width, height and depth, with no
    // reordering.
    EntityBox(pivot, 1, 2, 3, 4, 5, 6);
    EXPECT_EQ(pivot->box_x, 1.0f);
    EXPECT_EQ(pivot->box_y, 2.0f);
    EXPECT_EQ(pivot->box_z, 3.0f);
    EXPECT_EQ(pivot->box_w, 4.0f);
    EXPECT_EQ(pivot->box_h, 5.0f);
    EXPECT_EQ(pivot->box_d, 6.0f);
}

TEST_F(CollisionSettingsTest, ATypeMovesTheEntityBetweenLists) {
    const auto pivot = TPivot::CreatePivot();
    // Find gives nullptr until some entity has taken the type. After that the list exists.
    EXPECT_EQ(CollisionLists::Find(2), nullptr);
    EntityType(pivot, 2);
    EXPECT_EQ(GetEntityType(pivot), 2);
    EXPECT_TRUE(CollisionLists::Find(2)->Contains(pivot.get()));

    // Retyping takes the entity out of its old list as well as putting it in the new one.
    EntityType(pivot, 3);
    EXPECT_FALSE(CollisionLists::Find(2)->Contains(pivot.get()));
    EXPECT_TRUE(CollisionLists::Find(3)->Contains(pivot.get()));

    // Type 0 takes the entity out of every list, but list 3 is not deleted.
    EntityType(pivot, 0);
    EXPECT_EQ(GetEntityType(pivot), 0);
    EXPECT_TRUE(CollisionLists::Find(3)->IsEmpty());  // made once, it stays
    // Each type outside 0 to 99 leaves the entity reading type 0.
    for (int type : {-1, 100, 1000}) {
        EntityType(pivot, type);
        EXPECT_EQ(GetEntityType(pivot), 0);
    }
}

TEST_F(CollisionSettingsTest, ARecursiveTypeReachesEveryDescendant) {
    const auto parent = TPivot::CreatePivot();
    const auto child = TPivot::CreatePivot(parent);
    const auto grandchild = TPivot::CreatePivot(child);
    // A third argument of 1 spreads the type to the child and grandchild, so list 5 holds all
    // three. With 0 below, only the parent changes.
    EntityType(parent, 5, 1);
    for (const auto& e : {parent, child, grandchild}) EXPECT_EQ(GetEntityType(e), 5);
    EXPECT_EQ(CollisionLists::Find(5)->Count(), 3);
    EntityType(parent, 6, 0);
    EXPECT_EQ(GetEntityType(child), 5);
}

TEST_F(CollisionSettingsTest, TypeAndResetStartTheNextSweepHere) {
    const auto parent = TPivot::CreatePivot();
    parent->PositionEntity(0, 0, 4);
    const auto pivot = TPivot::CreatePivot(parent);
    pivot->PositionEntity(1, 2, 3);
    // EntityType records the global position as the start of the next sweep. The child sits at
    // local z 3 under a parent at z 4, so old_z is 7.
    EntityType(pivot, 1);
    EXPECT_EQ(pivot->old_x, 1.0f);
    EXPECT_EQ(pivot->old_y, 2.0f);
    EXPECT_EQ(pivot->old_z, 7.0f);  // global
    pivot->PositionEntity(5, 5, 5);
    // ResetEntity records the position again: local z 5 plus 4 gives 9.
    ResetEntity(pivot);
    EXPECT_EQ(pivot->old_x, 5.0f);
    EXPECT_EQ(pivot->old_z, 9.0f);
}

TEST_F(CollisionSettingsTest, FreeAndCopyKeepTheListsInStep) {
    const auto pivot = TPivot::CreatePivot();
    EntityType(pivot, 4);
    // The copy inherits type 4 and joins list 4. Freeing the source then removes only the source.
    const auto copy = pivot->CopyEntity(nullptr);
    EXPECT_EQ(GetEntityType(copy), 4);
    EXPECT_TRUE(CollisionLists::Find(4)->Contains(copy.get()));
    pivot->FreeEntity();
    EXPECT_FALSE(CollisionLists::Find(4)->Contains(pivot.get()));
    EntityType(pivot, 7);  // freed: stays out of every list
    EXPECT_EQ(CollisionLists::Find(7), nullptr);
    // ClearWorld(1, 0, 0) leaves list 4 empty, so the copy is gone from it too.
    TvoxtrelGlobal::ClearWorld(1, 0, 0);
    EXPECT_TRUE(CollisionLists::Find(4)->IsEmpty());
}

TEST_F(CollisionSettingsTest, ImpactQueriesOutOfRangeGiveZeroOrNull) {
    const auto pivot = TPivot::CreatePivot();
    const auto target = TPivot::CreatePivot();
    auto impact = std::make_shared<TCollisionImpact>();
    impact->x = 1, impact->y = 2, impact->z = 3;
    impact->nx = 0, impact->ny = 1, impact->nz = 0;
    impact->time = 0.5f;
    impact->ent = target;
    impact->tri = 4;
    // AddImpact appends a hand-built impact. The queries count impacts from 1.
    AddImpact(*pivot, impact);

    ASSERT_EQ(CountCollisions(pivot), 1);
    EXPECT_EQ(CollisionX(pivot, 1), 1.0f);
    EXPECT_EQ(CollisionY(pivot, 1), 2.0f);
    EXPECT_EQ(CollisionZ(pivot, 1), 3.0f);
    EXPECT_EQ(CollisionNY(pivot, 1), 1.0f);
    EXPECT_EQ(CollisionTime(pivot, 1), 0.5f);
    EXPECT_EQ(CollisionEntity(pivot, 1), target);
    EXPECT_EQ(CollisionTriangle(pivot, 1), 4);
    // Index 0, index 2 (past the single impact) and -1 all give 0 or nullptr.
    for (int index : {0, 2, -1}) {
        EXPECT_EQ(CollisionX(pivot, index), 0.0f);
        EXPECT_EQ(CollisionNY(pivot, index), 0.0f);
        EXPECT_EQ(CollisionTime(pivot, index), 0.0f);
        EXPECT_EQ(CollisionEntity(pivot, index), nullptr);
        EXPECT_EQ(CollisionSurface(pivot, index), nullptr);
        EXPECT_EQ(CollisionTriangle(pivot, index), 0);
    }
    ResetEntity(pivot);
    EXPECT_EQ(CountCollisions(pivot), 0);
    EXPECT_EQ(CollisionX(pivot, 1), 0.0f);
}

TEST_F(CollisionSettingsTest, EntityCollidedLooksBothWays) {
    const auto a = TPivot::CreatePivot();
    const auto b = TPivot::CreatePivot();
    const auto c = TPivot::CreatePivot();
    EntityType(a, 1);
    EntityType(b, 2);
    EntityType(c, 2);
    auto impact = std::make_shared<TCollisionImpact>();
    impact->ent = c;
    AddImpact(*a, impact);

    // Only a holds an impact, yet c, asked about type 1, finds a. The search therefore also covers
    // impacts held by entities of the asked type that name c. Nothing names b, so b gets nullptr.
    EXPECT_EQ(EntityCollided(a, 2), c);
    EXPECT_EQ(EntityCollided(c, 1), a);
    EXPECT_EQ(EntityCollided(b, 1), nullptr);
    EXPECT_EQ(EntityCollided(a, 50), nullptr);  // a type no entity ever had
    EXPECT_EQ(EntityCollided(a, 100), nullptr);
    EXPECT_EQ(EntityCollided(a, -1), nullptr);
}

// a and b each hold an impact naming the other. After ClearWorld, once the locals go out of scope,
// the weak pointer shows that these mutual impacts do not keep a alive.
TEST_F(CollisionSettingsTest, EntitiesThatHitEachOtherAreStillReleased) {
    std::weak_ptr<TEntity> watch;
    {
        const auto a = TPivot::CreatePivot();
        const auto b = TPivot::CreatePivot();
        watch = a;
        auto on_b = std::make_shared<TCollisionImpact>();
        on_b->ent = b;
        AddImpact(*a, on_b);
        auto on_a = std::make_shared<TCollisionImpact>();
        on_a->ent = a;
        AddImpact(*b, on_a);
        TvoxtrelGlobal::ClearWorld(1, 0, 0);
        // While the locals still hold both entities, b's impact still answers with a after
        // ClearWorld.
        EXPECT_EQ(CollisionEntity(b, 1), a);  // still held here
    }
    EXPECT_TRUE(watch.expired());
}

TEST_F(CollisionSettingsTest, PlainFunctionsTakeANullReceiver) {
    // For an empty EntityPtr, every setter returns 0 and every query gives 0 or nullptr.
    const EntityPtr none;
    EXPECT_EQ(EntityType(none, 1), 0);
    EXPECT_EQ(EntityRadius(none, 1), 0);
    EXPECT_EQ(EntityBox(none, 0, 0, 0, 1, 1, 1), 0);
    EXPECT_EQ(ResetEntity(none), 0);
    EXPECT_EQ(GetEntityType(none), 0);
    EXPECT_EQ(CountCollisions(none), 0);
    EXPECT_EQ(CollisionX(none, 1), 0.0f);
    EXPECT_EQ(CollisionY(none, 1), 0.0f);
    EXPECT_EQ(CollisionZ(none, 1), 0.0f);
    EXPECT_EQ(CollisionNX(none, 1), 0.0f);
    EXPECT_EQ(CollisionNY(none, 1), 0.0f);
    EXPECT_EQ(CollisionNZ(none, 1), 0.0f);
    EXPECT_EQ(CollisionTime(none, 1), 0.0f);
    EXPECT_EQ(CollisionEntity(none, 1), nullptr);
    EXPECT_EQ(CollisionSurface(none, 1), nullptr);
    EXPECT_EQ(CollisionTriangle(none, 1), 0);
    EXPECT_EQ(EntityCollided(none, 1), nullptr);
}

}  // namespace
}  // namespace voxtrel::test
