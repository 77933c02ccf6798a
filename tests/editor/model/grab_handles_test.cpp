// The grab-handle grid and the corner markers, without a GL context.
#include "editor/model/grab_handles.h"

#include <gtest/gtest.h>

#include <vector>

#include "editor/model/selection_markers.h"
#include "engine/collision/pick.h"
#include "engine/scene/sprite.h"
#include "tests/editor/editor_fixture.h"

namespace voxtrel::editor::test {
namespace {

// Resets the handle and marker state before and after each test, since both classes keep their
// lists and settings in statics that would carry over between tests.
class GridTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        Tanfasspunkt::Reset();
        Tselectionsprite::Reset();
    }
    void TearDown() override {
        Tanfasspunkt::Reset();
        Tselectionsprite::Reset();
        EditorTest::TearDown();
    }

    // List indices of handles whose cube is not hidden, in list order.
    static std::vector<int> ShownIndices() {
        std::vector<int> shown;
        for (size_t m = 0; m < Tanfasspunkt::list.size(); ++m) {
            if (!Tanfasspunkt::list[m]->mesh->Hidden()) shown.push_back(static_cast<int>(m));
        }
        return shown;
    }
    // Number of entities registered for picking.
    static int PickListCount() { return TPick::ent_list().Count(); }
};

TEST_F(GridTest, CreatefieldLaysOutRedPickableCubesXFastestAllShown) {
    // A grid of 3 per side gives 3 * 3 * 3 = 27 cubes, each an entity and a pick target.
    Tanfasspunkt::createfield(3);
    ASSERT_EQ(Tanfasspunkt::list.size(), 27u);
    EXPECT_EQ(Tanfasspunkt::anz, 3);
    EXPECT_EQ(Tanfasspunkt::ls, 1.0f);   // 0 becomes 1
    EXPECT_EQ(CountEntities(), 27);
    EXPECT_EQ(PickListCount(), 27);
    // Three positions per axis spread evenly over -0.5 to 0.5 at the default size 1. The index
    // runs x fastest, then y, then z, so m = 14 sits at (0.5, 0, 0).
    const float at[3] = {-0.5f, 0.0f, 0.5f};
    for (int m = 0; m < 27; ++m) {
        SCOPED_TRACE(m);
        const Tanfasspunkt& h = *Tanfasspunkt::list[static_cast<size_t>(m)];
        EXPECT_EQ(h.x, at[m % 3]);
        EXPECT_EQ(h.y, at[m / 3 % 3]);
        EXPECT_EQ(h.z, at[m / 9]);
        EXPECT_EQ(EntityX(h.mesh), h.x);
        EXPECT_EQ(EntityY(h.mesh), h.y);
        EXPECT_EQ(EntityZ(h.mesh), h.z);
        EXPECT_EQ(h.mesh->Hidden(), 0);
        EXPECT_EQ(h.mesh->pick_mode, 2);
        EXPECT_EQ(h.mesh->obscurer, 1);
        // Red at half transparency.
        EXPECT_EQ(h.mesh->brush->red, 1.0f);
        EXPECT_EQ(h.mesh->brush->green, 0.0f);
        EXPECT_EQ(h.mesh->brush->alpha, 0.5f);
        EXPECT_EQ(h.mesh->sx, 1.0f);   // until scaleall
    }
}

TEST_F(GridTest, AnordnenSpansTheCubeAroundItsCentreCornersIncluded) {
    Tanfasspunkt::createfield(5);
    // Centre (1, -2, 3) and size 0.5: five handles per axis span the centre ± 0.25 in steps of 0.5
    // / 4 = 0.125, so the first sits at (0.75, -2.25, 2.75) and the last at (1.25, -1.75, 3.25).
    Tanfasspunkt::anordnen(1.0f, -2.0f, 3.0f, 0.5f);
    EXPECT_EQ(Tanfasspunkt::lx, 1.0f);
    EXPECT_EQ(Tanfasspunkt::ls, 0.5f);
    const Tanfasspunkt& first = *Tanfasspunkt::list.front();
    const Tanfasspunkt& last = *Tanfasspunkt::list.back();
    EXPECT_FLOAT_EQ(first.x, 0.75f);
    EXPECT_FLOAT_EQ(first.y, -2.25f);
    EXPECT_FLOAT_EQ(first.z, 2.75f);
    EXPECT_FLOAT_EQ(last.x, 1.25f);
    EXPECT_FLOAT_EQ(last.y, -1.75f);
    EXPECT_FLOAT_EQ(last.z, 3.25f);
    EXPECT_FLOAT_EQ(Tanfasspunkt::list[1]->x, 0.875f);   // step 0.125
}

TEST_F(GridTest, TheRangesShowTheHandlesWhoseIndicesLieInside) {
    struct Case {
        const char* what;
        int vx, bx, vy, by, vz, bz;
        std::vector<int> shown;   // list indices; empty with all = true means all
        bool all;
    };
    // Each case sets inclusive lowest and highest grid indices per axis (vx to bx, vy to by, vz to
    // bz), and a handle is shown only when all three of its indices lie inside. The centre (1, 1,
    // 1) is list index 1 + 3 + 9 = 13.
    const std::vector<Case> cases = {
        {"x index 0 only: the slab at x = -0.5", 0, 0, 0, 3, 0, 3, {0, 3, 6, 9, 12, 15, 18, 21, 24}, false},
        {"the middle of each axis", 1, 1, 1, 1, 1, 1, {13}, false},
        {"the top layer of y from index 2", 0, 3, 2, 9, 0, 3, {6, 7, 8, 15, 16, 17, 24, 25, 26}, false},
        {"a minimum above its maximum shows none", 2, 1, 0, 3, 0, 3, {}, false},
        {"ranges wider than the grid show all", -5, 50, -1, 3, 0, 99, {}, true},
    };
    Tanfasspunkt::createfield(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tanfasspunkt::vx = c.vx;
        Tanfasspunkt::bx = c.bx;
        Tanfasspunkt::vy = c.vy;
        Tanfasspunkt::by = c.by;
        Tanfasspunkt::vz = c.vz;
        Tanfasspunkt::bz = c.bz;
        // showall applies the current ranges; the range fields keep their values between cases, so
        // every case sets all six.
        Tanfasspunkt::showall();
        if (c.all) {
            EXPECT_EQ(ShownIndices().size(), 27u);
        } else {
            EXPECT_EQ(ShownIndices(), c.shown);
        }
    }
    // A new grid shows everything again.
    Tanfasspunkt::createfield(3);
    EXPECT_EQ(ShownIndices().size(), 27u);
}

TEST_F(GridTest, AHandleHiddenByAClickComesBackAtTheNextLayout) {
    Tanfasspunkt::createfield(3);
    // Size 2 around the origin puts the handles at -1, 0 and 1 on each axis.
    Tanfasspunkt::anordnen(0, 0, 0, 2.0f);
    // Hiding handle 4 directly, as a click would; showall shows it again at its place in the
    // stored layout.
    HideEntity(Tanfasspunkt::list[4]->mesh);
    Tanfasspunkt::showall();
    EXPECT_EQ(Tanfasspunkt::list[4]->mesh->Hidden(), 0);
    EXPECT_EQ(Tanfasspunkt::list[4]->x, 0.0f);   // the stored layout, size 2
    EXPECT_EQ(Tanfasspunkt::list[0]->x, -1.0f);
}

TEST_F(GridTest, TheNearestHandleIsStrictlyCloserThanTwoAndTheEarlierOnATie) {
    Tanfasspunkt::createfield(3);   // handles at -0.5, 0, 0.5 on each axis
    // The centre handle is hidden but is still found by find and getpos.
    HideEntity(Tanfasspunkt::list[13]->mesh);
    struct Case {
        const char* what;
        float x, y, z;
        int handle;   // list index, -1 for none
    };
    // A handle is found only when strictly under 2 away, and on a tie the lower list index wins.
    // From (0.25, 0.25, 0.25) eight handles are about 0.433 away, and 13, at the origin, is the
    // first of them.
    const Case cases[] = {
        {"on a handle", 0.5f, 0.5f, 0.5f, 26},
        {"on a cube's face", -0.5f, -0.5f, -0.55f, 0},
        {"hidden handles count", 0.01f, 0.0f, 0.0f, 13},
        {"midway between two: the earlier", -0.25f, -0.5f, -0.5f, 0},
        {"equidistant from eight: the first of them", 0.25f, 0.25f, 0.25f, 13},
        {"just under 2 from the nearest", -0.5f, -0.5f, -2.4999f, 0},
        {"exactly 2 from the nearest", -0.5f, -0.5f, -2.5f, -1},
        {"far away", 10.0f, 0.0f, 0.0f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HandlePtr found = Tanfasspunkt::find(c.x, c.y, c.z);
        // getpos returns a separate position object at the same coordinates, or null where find
        // finds nothing.
        const auto pos = Tanfasspunkt::getpos(c.x, c.y, c.z);
        if (c.handle < 0) {
            EXPECT_EQ(found, nullptr);
            EXPECT_EQ(pos, nullptr);
            continue;
        }
        const HandlePtr& want = Tanfasspunkt::list[static_cast<size_t>(c.handle)];
        EXPECT_EQ(found, want);
        ASSERT_NE(pos, nullptr);
        // A copy: laying the grid out again leaves a collected corner in place.
        EXPECT_NE(pos.get(), static_cast<T3dortsvektor*>(want.get()));
        EXPECT_EQ(pos->x, want->x);
        EXPECT_EQ(pos->y, want->y);
        EXPECT_EQ(pos->z, want->z);
    }
}

TEST_F(GridTest, ANewGridReplacesTheOldCubesInTheWorld) {
    // The three markers are entities too, so the counts below include them.
    Tselectionsprite::makethree();
    Tanfasspunkt::createfield(3);
    const int entities = CountEntities(), picks = PickListCount();
    const MeshPtr old_cube = Tanfasspunkt::list[0]->mesh;
    // Building the same grid again frees the 27 old cubes, so entity and pick counts stay the
    // same.
    Tanfasspunkt::createfield(3);
    EXPECT_EQ(CountEntities(), entities);
    EXPECT_EQ(PickListCount(), picks);
    EXPECT_TRUE(old_cube->IsFreed());
    // resetanz rebuilds at 4 per side: 64 cubes in place of 27, and the pick list then holds only
    // the new ones, the markers not being pickable.
    Tanfasspunkt::resetanz(4);
    EXPECT_EQ(Tanfasspunkt::list.size(), 64u);
    EXPECT_EQ(CountEntities(), entities - 27 + 64);
    EXPECT_EQ(PickListCount(), 64);
}

TEST_F(GridTest, ScaleAndAlphaReachEveryHandleAndScaleTheMarkersTwice) {
    Tselectionsprite::makethree();
    Tanfasspunkt::createfield(2);
    // scaleall sets each cube's scale to the value given and the markers' sprite scale to twice
    // it, 0.1.
    Tanfasspunkt::scaleall(0.05f);
    Tanfasspunkt::alphaall(0.3f);
    for (const HandlePtr& h : Tanfasspunkt::list) {
        EXPECT_EQ(h->mesh->sx, 0.05f);
        EXPECT_EQ(h->mesh->sz, 0.05f);
        EXPECT_EQ(h->mesh->brush->alpha, 0.3f);
    }
    for (const MarkerPtr& m : Tselectionsprite::three) {
        EXPECT_EQ(m->mesh->scale_x, 0.1f);
        EXPECT_EQ(m->mesh->scale_y, 0.1f);
    }
    // New handles take the current transparency.
    Tanfasspunkt::transparenz = 0.7f;
    Tanfasspunkt::createfield(2);
    EXPECT_EQ(Tanfasspunkt::list[0]->mesh->brush->alpha, 0.7f);
}

TEST_F(GridTest, MarkersShowTheCollectedCornersAndHideAfterTheThird) {
    Tselectionsprite::makethree();
    // makethree creates three sprites, hidden and not pickable, kept both in list and in three.
    ASSERT_EQ(Tselectionsprite::list.size(), 3u);
    for (const MarkerPtr& m : Tselectionsprite::three) {
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->mesh->EntityClass(), "Sprite");
        EXPECT_EQ(m->mesh->Hidden(), 1);
        EXPECT_EQ(m->mesh->pick_mode, 0);
    }
    const std::shared_ptr<T3dortsvektor> corners[] = {T3dortsvektor::neu(1, 2, 3), T3dortsvektor::neu(-1, 0, 4),
                                                      T3dortsvektor::neu(0, 0, 0)};
    // Each setpos shows the next marker at the corner given and counts nummer up from 0.
    for (int k = 0; k < 2; ++k) {
        Tselectionsprite::setpos(*corners[k]);
        const Tselectionsprite& m = *Tselectionsprite::three[static_cast<size_t>(k)];
        EXPECT_EQ(m.mesh->Hidden(), 0);
        EXPECT_EQ(m.x, corners[k]->x);
        EXPECT_EQ(EntityZ(m.mesh), corners[k]->z);
        EXPECT_EQ(Tselectionsprite::nummer, k + 1);
    }
    // The third corner wraps nummer back to 0 and hides all three markers.
    Tselectionsprite::setpos(*corners[2]);
    EXPECT_EQ(Tselectionsprite::nummer, 0);
    for (const MarkerPtr& m : Tselectionsprite::three) EXPECT_EQ(m->mesh->Hidden(), 1);
}

}  // namespace
}  // namespace voxtrel::editor::test
