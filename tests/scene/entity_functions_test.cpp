// The plain functions of entities: forwarding and null entities.
#include <gtest/gtest.h>

#include "engine/api/voxtrel.h"
#include "engine/material/brush.h"
#include "engine/scene/pivot.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel::test {
namespace {

class EntityFunctionsTest : public EngineTest {};

// e is created as the child of parent, so every query on e below also reflects the parent's
// transform.
TEST_F(EntityFunctionsTest, ForwardToTheEntity) {
    EntityPtr parent = CreatePivot();
    EntityPtr e = CreatePivot(parent);
    EXPECT_EQ(PositionEntity(e, 1, 2, 3), 0);
    EXPECT_FLOAT_EQ(EntityZ(e), 3);
    EXPECT_EQ(ScaleEntity(parent, 2, 2, 2), 0);
    // parent is scaled by 2 and e's own scale stays 1, so e's world scale X is 2.
    EXPECT_FLOAT_EQ(EntityScaleX(e, 1), 2);
    EXPECT_FLOAT_EQ(EntityX(e, 1), 2);
    // Row 3 holds the translation, with z kept negated: local z 3 under the parent's scale 2 gives
    // 6, stored as -6.
    EXPECT_FLOAT_EQ(GetMatElement(e, 3, 2), -6);
    EXPECT_EQ(GetParent(e), parent);
    EXPECT_EQ(CountChildren(parent), 1);
    NameEntity(e, "e");
    EXPECT_EQ(FindChild(parent, "e"), e);
    // Children are numbered from 1.
    EXPECT_EQ(GetChild(parent, 1), e);
    EXPECT_EQ(EntityClass(e), "Pivot");
    // TFormPoint returns 0 and leaves its result for TFormedZ; a null destination is the world,
    // where e's origin lies at z 6.
    EXPECT_EQ(TFormPoint(0, 0, 0, e, nullptr), 0);
    EXPECT_FLOAT_EQ(TFormedZ(), 6);
    EntityColor(e, 255, 0, 0);
    EXPECT_FLOAT_EQ(e->brush->green, 0);
    auto copy = CopyEntity(e);
    EXPECT_EQ(EntityName(copy), "e");
    // The copy keeps e's name but is made without a parent.
    EXPECT_EQ(GetParent(copy), nullptr);
    EXPECT_EQ(FreeEntity(parent), 0);
    // Freeing the parent also frees e, which stays readable because this test still holds it.
    EXPECT_TRUE(e->IsFreed());
}

TEST_F(EntityFunctionsTest, NullEntitiesGiveZeroOrNull) {
    const EntityPtr none;
    EXPECT_EQ(CopyEntity(none), nullptr);
    EXPECT_EQ(FreeEntity(none), 0);
    EXPECT_EQ(PositionEntity(none, 1, 2, 3), 0);
    EXPECT_EQ(EntityX(none, 1), 0);
    EXPECT_EQ(EntityName(none), "");
    EXPECT_EQ(GetParent(none), nullptr);
    EXPECT_EQ(GetChild(none, 1), nullptr);
    EXPECT_EQ(FindChild(none, "x"), nullptr);
    EXPECT_EQ(CountChildren(none), 0);
    EXPECT_EQ(EntityDistance(none, none), 0);
    EXPECT_EQ(MoveToPoint(none, 1, 1, 1, 1), 0);
    EXPECT_EQ(PaintEntity(none, CreateBrush()), 0);
    EXPECT_EQ(EntityTexture(none, nullptr), 0);
    EntityPtr e = CreatePivot();
    EXPECT_EQ(PaintEntity(e, nullptr), 0);
    // Pointing at a null target and parenting to a null entity both return 0.
    EXPECT_EQ(PointEntity(e, none), 0);
    EXPECT_EQ(EntityParent(e, none), 0);
    // Null source and destination are the world.
    TFormPoint(1, 2, 3, none, none);
    EXPECT_FLOAT_EQ(TFormedX(), 1);
    EXPECT_FLOAT_EQ(TFormedZ(), 3);
}

}  // namespace
}  // namespace voxtrel::test
