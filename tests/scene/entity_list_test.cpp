// The ordered entity list: the three order blocks, entities that change
// order in place, and the camera list's re-insertion.
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/camera_list.h"
#include "engine/scene/entity.h"
#include "engine/scene/entity_list.h"
#include "engine/scene/pivot.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel::test {
namespace {

using Ptr = std::shared_ptr<TEntity>;

std::vector<TEntity*> Contents(const EntityOrderList& list) {
    std::vector<TEntity*> out;
    for (const auto& e : list) out.push_back(e.get());
    return out;
}

// The insertion walk exactly as written, over a plain vector: the reference
// the list is checked against.
void ReferenceInsert(std::vector<TEntity*>& list, TEntity* e) {
    if (e->order > 0) {
        size_t i = 0;
        while (i < list.size() && list[i]->order > e->order) ++i;
        list.insert(list.begin() + static_cast<long>(i), e);
        return;
    }
    size_t i = list.size();
    while (i > 0 && !(list[i - 1]->order >= e->order || list[i - 1]->order >= 0)) --i;
    list.insert(list.begin() + static_cast<long>(i), e);
}

class EntityListTest : public EngineTest {};

TEST_F(EntityListTest, InsertsIntoThreeOrderBlocks) {
    const int orders[] = {0, 5, -1, 5, 0, -1, 10};
    EntityOrderList list;
    std::vector<Ptr> made;
    for (int order : orders) {
        auto e = TPivot::CreatePivot();
        e->order = order;  // as a kind does before listing a new entity
        e->EntityListAdd(list);
        made.push_back(e);
    }
    // 10, 5 (second), 5 (first), 0 (first), 0 (second), -1 (first), -1 (second)
    const std::vector<TEntity*> expected = {made[6].get(), made[3].get(), made[1].get(), made[0].get(),
                                            made[4].get(), made[2].get(), made[5].get()};
    EXPECT_EQ(Contents(list), expected);
    EXPECT_EQ(made[2]->link.value()->get(), made[2].get());
}

TEST_F(EntityListTest, EntityListIsInCreationOrder) {
    auto a = TPivot::CreatePivot();
    auto b = TPivot::CreatePivot(a);
    auto c = TPivot::CreatePivot();
    EXPECT_EQ(Contents(TEntity::entity_list), (std::vector<TEntity*>{a.get(), b.get(), c.get()}));
}

TEST_F(EntityListTest, EntityOrderLeavesAnEntityInPlace) {
    auto a = TPivot::CreatePivot();
    auto b = TPivot::CreatePivot();
    b->EntityOrder(5);
    EXPECT_EQ(b->order, 5);
    EXPECT_EQ(Contents(TEntity::entity_list), (std::vector<TEntity*>{a.get(), b.get()}));
}

TEST_F(EntityListTest, EntityOrderMovesAMemberOfTheCameraList) {
    auto first = TPivot::CreatePivot();
    auto second = TPivot::CreatePivot();
    first->EntityListAdd(cam_list);
    second->EntityListAdd(cam_list);
    second->EntityOrder(5);
    EXPECT_EQ(Contents(cam_list), (std::vector<TEntity*>{second.get(), first.get()}));
    EXPECT_EQ(second->link.value()->get(), second.get());
    // Its entity-list place stays.
    EXPECT_EQ(Contents(TEntity::entity_list), (std::vector<TEntity*>{first.get(), second.get()}));
    second->EntityOrder(-2);
    EXPECT_EQ(Contents(cam_list), (std::vector<TEntity*>{first.get(), second.get()}));
}

TEST_F(EntityListTest, NewEntitiesGoInFrontOfNegativeOrdersAtTheBack) {
    auto a = TPivot::CreatePivot();
    auto b = TPivot::CreatePivot();
    b->EntityOrder(-1);
    auto c = TPivot::CreatePivot();
    EXPECT_EQ(Contents(TEntity::entity_list), (std::vector<TEntity*>{a.get(), c.get(), b.get()}));
    // Freeing the last non-negative entity joins a's run with b's.
    a->EntityOrder(-3);
    c->FreeEntity();
    auto d = TPivot::CreatePivot();
    EXPECT_EQ(Contents(TEntity::entity_list), (std::vector<TEntity*>{d.get(), a.get(), b.get()}));
    // An entity of the run that turns non-negative splits it.
    a->EntityOrder(0);
    auto e = TPivot::CreatePivot();
    EXPECT_EQ(Contents(TEntity::entity_list), (std::vector<TEntity*>{d.get(), a.get(), e.get(), b.get()}));
}

// Random inserts, removals and order changes, compared step by step with
// the walk as written.
TEST_F(EntityListTest, MatchesTheInsertionWalkUnderRandomEdits) {
    std::mt19937 rng(1234);
    const int order_choices[] = {-3, -1, -1, 0, 0, 0, 2, 5};
    EntityOrderList list;
    std::vector<TEntity*> reference;
    std::vector<Ptr> pool;
    for (int step = 0; step < 3000; ++step) {
        const int action = static_cast<int>(rng() % 10);
        if (action < 5 || reference.empty()) {
            auto e = TPivot::CreatePivot();
            e->order = order_choices[rng() % 8];
            e->EntityListAdd(list);
            ReferenceInsert(reference, e.get());
            pool.push_back(e);
        } else if (action < 7) {
            TEntity* victim = reference[rng() % reference.size()];
            list.Remove(victim);
            std::erase(reference, victim);
        } else {
            TEntity* changed = reference[rng() % reference.size()];
            const int old = changed->order;
            changed->order = order_choices[rng() % 8];
            list.OrderChanged(changed, old);
        }
        ASSERT_EQ(Contents(list), reference) << "step " << step;
    }
}

// The same through the engine's own operations on the entity list: new
// entities enter with order 0, EntityOrder changes orders in place.
TEST_F(EntityListTest, EntityListMatchesTheWalkThroughEngineOperations) {
    std::mt19937 rng(99);
    const int order_choices[] = {-2, -1, 0, 0, 4};
    std::vector<TEntity*> reference;
    std::vector<Ptr> pool;  // keeps freed entities readable for the reference
    for (int step = 0; step < 3000; ++step) {
        const int action = static_cast<int>(rng() % 10);
        if (action < 5 || reference.empty()) {
            auto e = TPivot::CreatePivot();
            ReferenceInsert(reference, e.get());
            pool.push_back(e);
        } else if (action < 7) {
            TEntity* victim = reference[rng() % reference.size()];
            victim->FreeEntity();
            std::erase(reference, victim);
        } else {
            reference[rng() % reference.size()]->EntityOrder(order_choices[rng() % 5]);
        }
        ASSERT_EQ(Contents(TEntity::entity_list), reference) << "step " << step;
    }
}

}  // namespace
}  // namespace voxtrel::test
