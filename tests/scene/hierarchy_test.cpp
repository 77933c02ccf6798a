// Parenting, children queries, visibility, freeing and copying.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/collision/collision_lists.h"
#include "engine/collision/pick_list.h"
#include "engine/scene/camera_list.h"
#include "engine/scene/entity.h"
#include "engine/scene/pivot.h"
#include "tests/scene/scene_test_kinds.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel::test {
namespace {

using Ptr = std::shared_ptr<TEntity>;

class HierarchyTest : public EngineTest {
protected:
    // root -> A -> A1, root -> B
    void BuildTree() {
        root = TPivot::CreatePivot();
        a = TPivot::CreatePivot(root);
        a1 = TPivot::CreatePivot(a);
        b = TPivot::CreatePivot(root);
        root->NameEntity("root");
        a->NameEntity("A");
        a1->NameEntity("A1");
        b->NameEntity("B");
    }
    Ptr root, a, a1, b;
};

TEST_F(HierarchyTest, NewPivotDefaults) {
    auto p = TPivot::CreatePivot();
    EXPECT_EQ(p->EntityClass(), "Pivot");
    EXPECT_EQ(p->EntityName(), "");
    EXPECT_EQ(p->GetParent(), nullptr);
    EXPECT_FLOAT_EQ(p->sx, 1.0f);
    EXPECT_FLOAT_EQ(p->radius_x, 1.0f);
    EXPECT_FLOAT_EQ(p->box_x, -1.0f);
    EXPECT_FLOAT_EQ(p->box_w, 2.0f);
    EXPECT_EQ(p->anim_dir, 1);
    EXPECT_EQ(p->anim_seqs_first.size(), 1u);
    ASSERT_NE(p->brush, nullptr);
    // The matrix is built: the identity for a root.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(p->GetMatElement(i, j), i == j ? 1.0f : 0.0f);
    EXPECT_EQ(TEntity::entity_list.Count(), 1);
}

TEST_F(HierarchyTest, ChildrenQueries) {
    BuildTree();
    EXPECT_EQ(root->CountChildren(), 2);
    EXPECT_EQ(root->GetChild(0), nullptr);
    EXPECT_EQ(root->GetChild(1), a);
    EXPECT_EQ(root->GetChild(2), b);
    EXPECT_EQ(root->GetChild(3), nullptr);
    EXPECT_EQ(a1->GetParent(), a);
    EXPECT_EQ(TEntity::CountAllChildren(*root, 0), 3);
    EXPECT_EQ(TEntity::CountAllChildren(*root, 10), 13);

    const Ptr expected[] = {nullptr, a, a1, b, nullptr};
    for (int n = 0; n <= 4; ++n) {
        int counter = 0;
        EXPECT_EQ(root->GetChildFromAll(n, counter), expected[n]) << "n = " << n;
    }
}

// A program that walks its children by number while it adds, frees and
// moves them (the numbers it gets must always be the current ones).
TEST_F(HierarchyTest, ChildrenByNumberFollowEveryEdit) {
    const Ptr left = TPivot::CreatePivot();
    const Ptr right = TPivot::CreatePivot();
    std::vector<Ptr> expected_left, expected_right;
    for (int i = 0; i < 60; ++i) expected_left.push_back(TPivot::CreatePivot(left));
    const auto expect_children = [](const Ptr& parent, const std::vector<Ptr>& expected) {
        ASSERT_EQ(parent->CountChildren(), static_cast<int>(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(parent->GetChild(static_cast<int>(i) + 1), expected[i]) << "child " << i + 1;
        EXPECT_EQ(parent->GetChild(static_cast<int>(expected.size()) + 1), nullptr);
    };
    expect_children(left, expected_left);

    // Every third child moves over, walking forwards; the others stay.
    for (int n = 1; n <= left->CountChildren(); ++n) {
        const Ptr child = left->GetChild(n);
        if (n % 3 != 0) continue;
        child->EntityParent(right, 1);
        expected_right.push_back(child);
        expected_left.erase(std::find(expected_left.begin(), expected_left.end(), child));
        --n;
    }
    expect_children(left, expected_left);
    expect_children(right, expected_right);

    // Freed from the back and from the front, new ones added, one moved back
    // from the middle.
    for (int n = right->CountChildren(); n > 10; n -= 2) {
        right->GetChild(n)->FreeEntity();
        expected_right.erase(expected_right.begin() + (n - 1));
    }
    left->GetChild(1)->FreeEntity();
    expected_left.erase(expected_left.begin());
    expect_children(left, expected_left);
    for (int i = 0; i < 5; ++i) expected_right.push_back(TPivot::CreatePivot(right));
    const Ptr middle = right->GetChild(4);
    middle->EntityParent(left, 0);
    expected_right.erase(expected_right.begin() + 3);
    expected_left.push_back(middle);
    expect_children(right, expected_right);
    expect_children(left, expected_left);
}

TEST_F(HierarchyTest, FindChildIsDepthFirstAndExact) {
    BuildTree();
    a1->NameEntity("B");  // a grandchild under the first child, named like the later child
    EXPECT_EQ(root->FindChild("B"), a1);
    EXPECT_EQ(root->FindChild("A"), a);
    EXPECT_EQ(root->FindChild("a"), nullptr);
    EXPECT_EQ(root->FindChild("root"), nullptr);
    EXPECT_EQ(root->FindChild(""), nullptr);
}

TEST_F(HierarchyTest, HiddenFollowsAncestors) {
    BuildTree();
    EXPECT_EQ(a1->Hidden(), 0);
    root->HideEntity();
    a1->ShowEntity();
    EXPECT_EQ(a1->Hidden(), 1);
    EXPECT_EQ(a1->hide, 0);
    root->ShowEntity();
    EXPECT_EQ(a1->Hidden(), 0);
}

// What the collision and pick settings do to the lists, without their setters.
void MakePickable(const Ptr& e, int mode) {
    e->pick_mode = mode;
    PickList::ent_list.AddLast(e);
}

void GiveCollisionType(const Ptr& e, int type) {
    e->collision_type = type;
    CollisionLists::FindOrCreate(type)->AddLast(e);
}

TEST_F(HierarchyTest, FreeingASubtreeUnlinksEverything) {
    BuildTree();
    MakePickable(a, 2);
    GiveCollisionType(a1, 3);
    a1->EntityListAdd(cam_list);
    std::weak_ptr<TEntity> gone = a1;
    a1.reset();

    a->FreeEntity();
    EXPECT_EQ(root->CountChildren(), 1);
    EXPECT_EQ(root->GetChild(1), b);
    EXPECT_EQ(TEntity::entity_list.Count(), 2);  // root and B
    EXPECT_TRUE(PickList::ent_list.IsEmpty());
    EXPECT_TRUE(CollisionLists::Find(3)->IsEmpty());
    EXPECT_TRUE(cam_list.IsEmpty());
    EXPECT_TRUE(gone.expired());  // nothing of the engine holds the grandchild any more

    // A held, freed entity is still memory; freeing it again changes nothing.
    EXPECT_TRUE(a->IsFreed());
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(a->CountChildren(), 0);
    EXPECT_EQ(a->brush, nullptr);
    a->FreeEntity();
    a->EntityColor(1, 2, 3);
    a->EntityParent(root, 1);  // a freed entity does not come back into the scene
    EXPECT_EQ(root->CountChildren(), 1);
    EXPECT_EQ(TEntity::entity_list.Count(), 2);
}

TEST_F(HierarchyTest, ChildHeldPastItsParentLosesTheParent) {
    auto parent = TPivot::CreatePivot();
    auto child = TPivot::CreatePivot(parent);
    parent.reset();
    ResetEngineState();  // drops the parent without freeing it
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(child->Hidden(), 0);
}

TEST_F(HierarchyTest, EntityParentKeepsOrMovesTheWorldTransform) {
    auto parent = TPivot::CreatePivot();
    parent->PositionEntity(10, 0, 0);
    parent->RotateEntity(0, 90, 0);
    parent->ScaleEntity(2, 2, 2);

    struct Case {
        int global;
        float x, z, yaw, scale;  // world values after parenting
    };
    // With global 1 the world transform stays; otherwise the old world values
    // become local ones: local (1, 0, 3) under a parent at (10, 0, 0) with yaw
    // 90 (x turns to +z, z to -x) and scale 2 lies at (10 - 2*3, 0, 2*1).
    const Case cases[] = {{1, 1, 3, 30, 1}, {0, 4, 2, 120, 2}, {2, 4, 2, 120, 2}, {-1, 4, 2, 120, 2}};
    for (const auto& c : cases) {
        auto e = TPivot::CreatePivot();
        e->PositionEntity(1, 0, 3);
        e->RotateEntity(0, 30, 0);
        e->EntityParent(parent, c.global);
        SCOPED_TRACE(c.global);
        EXPECT_EQ(e->GetParent(), parent);
        EXPECT_NEAR(e->EntityX(1), c.x, kTol);
        EXPECT_NEAR(e->EntityZ(1), c.z, kTol);
        EXPECT_NEAR(e->EntityYaw(1), c.yaw, kTol);
        EXPECT_NEAR(e->EntityScaleX(1), c.scale, kTol);
    }
}

TEST_F(HierarchyTest, DetachingKeepsTheWorldPlaceAndMovesTheChildren) {
    auto parent = TPivot::CreatePivot();
    parent->PositionEntity(5, 0, 0);
    auto e = TPivot::CreatePivot(parent);
    e->PositionEntity(1, 2, 3);
    auto child = TPivot::CreatePivot(e);
    child->PositionEntity(0, 0, 1);

    e->EntityParent(nullptr, 0);
    EXPECT_EQ(e->GetParent(), nullptr);
    EXPECT_EQ(parent->CountChildren(), 0);
    EXPECT_NEAR(e->EntityX(0), 6, kTol);
    EXPECT_NEAR(e->EntityX(1), 6, kTol);
    EXPECT_NEAR(child->EntityZ(1), 4, kTol);

    // Re-parenting without keeping the world place carries the children along.
    e->EntityParent(parent, 0);
    EXPECT_NEAR(e->EntityX(1), 11, kTol);
    EXPECT_NEAR(child->EntityX(1), 11, kTol);
    EXPECT_NEAR(child->EntityZ(1), 4, kTol);
}

TEST_F(HierarchyTest, EntityParentRefusesCycles) {
    BuildTree();
    a->EntityParent(a1, 1);
    a->EntityParent(a, 0);
    EXPECT_EQ(a->GetParent(), root);
    EXPECT_EQ(a1->GetParent(), a);
    EXPECT_EQ(root->CountChildren(), 2);
    // Moving a subtree elsewhere is fine.
    a->EntityParent(b, 1);
    EXPECT_EQ(a->GetParent(), b);
    EXPECT_EQ(root->CountChildren(), 1);
}

TEST_F(HierarchyTest, CopyCarriesTheCommonFields) {
    auto src = TPivot::CreatePivot();
    src->NameEntity("src");
    src->HideEntity();
    src->PositionEntity(1, 2, 3);
    src->EntityOrder(4);
    src->radius_x = 0.5f;
    src->box_d = 7;
    src->obscurer = 1;
    src->cull_radius = -2;
    src->EntityColor(0, 0, 0);
    MakePickable(src, 1);
    GiveCollisionType(src, 7);

    auto copy = src->CopyEntity(nullptr);
    EXPECT_NE(copy, src);
    EXPECT_EQ(copy->EntityClass(), "Pivot");
    EXPECT_EQ(copy->EntityName(), "src");
    EXPECT_EQ(copy->hide, 0);  // a copy of a hidden entity is shown
    EXPECT_EQ(copy->order, 4);
    EXPECT_FLOAT_EQ(copy->radius_x, 0.5f);
    EXPECT_FLOAT_EQ(copy->box_d, 7);
    EXPECT_EQ(copy->obscurer, 1);
    EXPECT_FLOAT_EQ(copy->cull_radius, -2);
    EXPECT_EQ(copy->pick_mode, 1);
    EXPECT_EQ(copy->collision_type, 7);
    EXPECT_TRUE(PickList::ent_list.Contains(copy.get()));
    EXPECT_TRUE(CollisionLists::Find(7)->Contains(copy.get()));
    EXPECT_TRUE(TEntity::entity_list.Contains(copy.get()));
    EXPECT_FLOAT_EQ(copy->brush->red, 1.0f);  // the pivot copy keeps its own new brush
    EXPECT_NE(copy->brush, src->brush);
    EXPECT_NEAR(copy->EntityZ(1), 3, kTol);

    copy->FreeEntity();
    EXPECT_FALSE(PickList::ent_list.Contains(copy.get()));
    EXPECT_FALSE(CollisionLists::Find(7)->Contains(copy.get()));
    EXPECT_TRUE(PickList::ent_list.Contains(src.get()));
}

TEST_F(HierarchyTest, CopyUnderAParentBuildsEveryMatrixFromLocalFields) {
    auto old_parent = TPivot::CreatePivot();
    old_parent->PositionEntity(100, 0, 0);
    auto src = TPivot::CreatePivot(old_parent);
    src->PositionEntity(1, 0, 0);
    src->RotateEntity(0, 90, 0);
    auto child = TPivot::CreatePivot(src);
    child->PositionEntity(0, 0, 2);
    child->NameEntity("child");

    auto new_parent = TPivot::CreatePivot();
    new_parent->PositionEntity(0, 10, 0);
    auto copy = src->CopyEntity(new_parent);

    EXPECT_EQ(copy->GetParent(), new_parent);
    EXPECT_NEAR(copy->EntityX(0), 1, kTol);  // local values kept
    EXPECT_NEAR(copy->EntityX(1), 1, kTol);
    EXPECT_NEAR(copy->EntityY(1), 10, kTol);
    auto child_copy = copy->FindChild("child");
    ASSERT_NE(child_copy, nullptr);
    EXPECT_NE(child_copy, child);
    // Forward 2 of an entity turned by yaw 90 is -x.
    EXPECT_NEAR(child_copy->EntityX(1), -1, kTol);
    EXPECT_NEAR(child_copy->EntityY(1), 10, kTol);
    EXPECT_NEAR(child_copy->EntityZ(1), 0, kTol);
    EXPECT_NEAR(child_copy->GetMatElement(3, 3), 1, kTol);
    // The children are listed before their parent's copy.
    EXPECT_EQ(TEntity::entity_list.Last(), copy);
}

}  // namespace
}  // namespace voxtrel::test
