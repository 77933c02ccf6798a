// Picking on the CPU: the segment forms, the pick modes, ties, hidden
// parents, the kept results of a miss and the pick list's upkeep.
#include "engine/collision/pick.h"

#include <gtest/gtest.h>

#include "engine/api/voxtrel.h"
#include "engine/render/global.h"
#include "engine/scene/camera.h"
#include "engine/scene/pivot.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel::test {
namespace {

// Picking tests on the engine fixture; ResetEngineState clears the world and pick results between
// loop cases.
class PickTest : public EngineTest {
protected:
    // Makes a pivot at (x, y, z), optionally under a parent, and gives it the pick mode; the
    // sphere tests show a default radius of 1.
    static std::shared_ptr<TPivot> Pickable(int mode, float x, float y, float z,
                                            const EntityPtr& parent = nullptr) {
        auto pivot = TPivot::CreatePivot(parent);
        pivot->PositionEntity(x, y, z, 1);
        EntityPickMode(*pivot, mode);
        return pivot;
    }

    // Checks every kept pick result: position and normal to 1e-5, time to 1e-6.
    static void ExpectPicked(const EntityPtr& expected, float x, float y, float z, float nx, float ny,
                             float nz, float time) {
        EXPECT_EQ(PickedEntity(), expected);
        EXPECT_NEAR(PickedX(), x, 1e-5f);
        EXPECT_NEAR(PickedY(), y, 1e-5f);
        EXPECT_NEAR(PickedZ(), z, 1e-5f);
        EXPECT_NEAR(PickedNX(), nx, 1e-5f);
        EXPECT_NEAR(PickedNY(), ny, 1e-5f);
        EXPECT_NEAR(PickedNZ(), nz, 1e-5f);
        EXPECT_NEAR(PickedTime(), time, 1e-6f);
    }
};

TEST_F(PickTest, LinePickAlongZHitsTheNearSideOfASphere) {
    struct Case {
        float centre_z;
        float hit_z;
        float time;
    };
    // The segment runs from z = -10 over a 20-unit vector. A sphere at 0 is hit at -1: time (-1 +
    // 10) / 20 = 0.45. A sphere at 5 is hit at 4: 14 / 20 = 0.7.
    for (const Case& c : {Case{0, -1, 0.45f}, Case{5, 4, 0.7f}}) {
        SCOPED_TRACE(c.centre_z);
        ResetEngineState();
        const auto pivot = Pickable(1, 0, 0, c.centre_z);
        EXPECT_EQ(LinePick(0, 0, -10, 0, 0, 20, 0), pivot);
        ExpectPicked(pivot, 0, 0, c.hit_z, 0, 0, -1, c.time);
        // A pivot has no surface or triangle, so those results are null and 0.
        EXPECT_EQ(PickedSurface(), nullptr);
        EXPECT_EQ(PickedTriangle(), 0);
    }
}

TEST_F(PickTest, ASweptSphereReportsTheContactOnTheTarget) {
    const auto pivot = Pickable(1, 0, 0, 0);
    // The moving sphere touches when its centre is at -1.5; the contact is
    // on the target's surface.
    EXPECT_EQ(TPick::LinePick(0, 0, -10, 0, 0, 20, 0.5f), pivot);
    // With radius 0.5 the swept sphere touches when its centre is at -1.5: time (-1.5 + 10) / 20 =
    // 0.425. The reported point is the target's surface at -1.
    ExpectPicked(pivot, 0, 0, -1, 0, 0, -1, 0.425f);
}

TEST_F(PickTest, ModesDecideHowAPivotIsTested) {
    struct Case {
        int mode;
        bool hit;
    };
    // Every non-zero mode joins the pick list, yet only modes 1 and 3 hit a pivot; 2 and 7 miss.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{3, true}, Case{7, false}}) {
        SCOPED_TRACE(c.mode);
        ResetEngineState();
        const auto pivot = Pickable(c.mode, 0, 0, 0);
        EXPECT_EQ(PickList::ent_list.Contains(pivot.get()), c.mode != 0);
        EXPECT_EQ(LinePick(0, 0, -10, 0, 0, 20) != nullptr, c.hit);
        if (c.hit) ExpectPicked(pivot, 0, 0, -1, 0, 0, -1, 0.45f);
    }
}

TEST_F(PickTest, SphereAndBoxIgnoreTheScale) {
    for (int mode : {1, 3}) {
        SCOPED_TRACE(mode);
        ResetEngineState();
        const auto pivot = Pickable(mode, 0, 0, 0);
        pivot->ScaleEntity(2, 2, 2);
        // Scale 2 does not grow the sphere or box: the hit stays at -1.
        EXPECT_EQ(LinePick(0, 0, -10, 0, 0, 20), pivot);
        EXPECT_NEAR(PickedZ(), -1, 1e-5f);
    }
}

TEST_F(PickTest, ABoxTurnsWithItsEntity) {
    // A box 2 x 2 x 4 whose long side lies along z; yaw 90 lays it along x.
    const auto pivot = Pickable(3, 0, 0, 0);
    // Box from (-1, -1, -2) with size 2 x 2 x 4, so its near face along z is at -2.
    EntityBox(pivot, -1, -1, -2, 2, 2, 4);
    EXPECT_EQ(LinePick(0, 0, -10, 0, 0, 20), pivot);
    EXPECT_NEAR(PickedZ(), -2, 1e-5f);
    pivot->RotateEntity(0, 90, 0);
    EXPECT_EQ(LinePick(-10, 0, 0, 20, 0, 0), pivot);
    // After a yaw of 90 the long side lies along x; the ray from x = -10 hits x = -2 at time (-2 +
    // 10) / 20 = 0.4, with normal -x.
    ExpectPicked(pivot, -2, 0, 0, -1, 0, 0, 0.4f);
}

TEST_F(PickTest, AChildOfAHiddenParentIsNotPicked) {
    const auto parent = TPivot::CreatePivot();
    const auto child = Pickable(1, 0, 0, 0, parent);
    parent->HideEntity();
    // Hiding the parent removes the child from picking; showing it again brings it back.
    EXPECT_EQ(LinePick(0, 0, -10, 0, 0, 20), nullptr);
    parent->ShowEntity();
    EXPECT_EQ(LinePick(0, 0, -10, 0, 0, 20), child);
}

TEST_F(PickTest, OfTwoEqualHitsTheLaterInThePickListWins) {
    const auto first = TPivot::CreatePivot();
    const auto second = TPivot::CreatePivot();
    // Pickable in the opposite order to their creation.
    EntityPickMode(*second, 1);
    EntityPickMode(*first, 1);
    // Both spheres are hit at -1; first, made pickable later, is later in the list and wins the
    // tie.
    EXPECT_EQ(LinePick(0, 0, -10, 0, 0, 20), first);
    // A change between two non-zero modes keeps the list order.
    EntityPickMode(*second, 3);
    EXPECT_EQ(LinePick(0, 0, -10, 0, 0, 20), first);
    // Nearer beats later.
    second->PositionEntity(0, 0, -1);
    // Moved to z = -1, second is hit at -2, before the tie point, so the nearer hit wins.
    EXPECT_EQ(LinePick(0, 0, -10, 0, 0, 20), second);
}

TEST_F(PickTest, AMissKeepsTheLastHitButClearsEntityAndTime) {
    EXPECT_EQ(LinePick(0, 0, -10, 0, 0, 20), nullptr);  // empty pick list
    // With nothing listed, a miss gives time 1 and coordinates still at 0.
    EXPECT_EQ(PickedTime(), 1.0f);
    EXPECT_EQ(PickedX(), 0.0f);

    const auto pivot = Pickable(1, 0, 0, 5);
    ASSERT_EQ(LinePick(0, 0, -10, 0, 0, 20), pivot);
    // A miss clears the entity and sets time to 1 but keeps the last hit's point (z = 4) and
    // normal.
    EXPECT_EQ(LinePick(10, 0, -10, 0, 0, 20), nullptr);
    EXPECT_EQ(PickedEntity(), nullptr);
    EXPECT_EQ(PickedTime(), 1.0f);
    EXPECT_NEAR(PickedZ(), 4, 1e-5f);
    EXPECT_NEAR(PickedNZ(), -1, 1e-5f);
}

TEST_F(PickTest, NothingBeyondTheEndOfTheSegmentOrBehindItsStart) {
    // The sphere at 12 starts at 11, beyond the end at 10; the one at -12 spans -13 to -11, behind
    // the start at -10.
    Pickable(1, 0, 0, 12);
    Pickable(1, 0, 0, -12);
    EXPECT_EQ(LinePick(0, 0, -10, 0, 0, 20), nullptr);
}

TEST_F(PickTest, EntityPickLooksAlongTheForwardAxis) {
    const auto eye = TPivot::CreatePivot();
    eye->PositionEntity(1, 2, 3);
    const auto ahead = Pickable(1, 1, 2, 8);
    const auto left = Pickable(1, -4, 2, 3);

    // From (1, 2, 3) over range 10 the segment ends at z = 13. The sphere at 8 is hit at 7: time
    // (7 - 3) / 10 = 0.4. TEntity::tformed holds the segment end.
    EXPECT_EQ(EntityPick(eye, 10), ahead);
    ExpectPicked(ahead, 1, 2, 7, 0, 0, -1, 0.4f);
    EXPECT_NEAR(TEntity::tformed_z, 13, 1e-5f);

    // Positive yaw turns the forward axis towards -x.
    eye->RotateEntity(0, 90, 0);
    // Facing -x the end is (1 - 10, 2, 3) = (-9, 2, 3). The sphere at x = -4 is hit at -3: time (1
    // + 3) / 10 = 0.4, normal +x.
    EXPECT_EQ(EntityPick(eye, 10), left);
    ExpectPicked(left, -3, 2, 3, 1, 0, 0, 0.4f);
    EXPECT_NEAR(TEntity::tformed_x, -9, 1e-5f);
    EXPECT_NEAR(TEntity::tformed_z, 3, 1e-5f);
}

TEST_F(PickTest, EntityPickWithoutAnEntityStartsAtTheOrigin) {
    const auto pivot = Pickable(1, 0, 0, 5);
    EXPECT_EQ(EntityPick(nullptr, 10), pivot);
    ExpectPicked(pivot, 0, 0, 4, 0, 0, -1, 0.4f);
    EXPECT_EQ(TEntity::tformed_z, 10.0f);
    // With range 3 the segment ends at z = 3, short of the sphere's near side at 4.
    EXPECT_EQ(EntityPick(nullptr, 3), nullptr);
}

TEST_F(PickTest, EntityVisibleLeavesTheLastPickAlone) {
    const auto source = Pickable(1, 0, 0, -10);
    const auto destination = Pickable(1, 0, 0, 10);
    const auto other = Pickable(1, 20, 0, 0);
    // This pick's results must survive the EntityVisible calls below, as checked at the end.
    ASSERT_EQ(LinePick(20, 0, -10, 0, 0, 20), other);

    // The source's own sphere, left from the inside, does not block.
    EXPECT_EQ(EntityVisible(source, destination), 1);
    const auto blocker = Pickable(1, 0, 0, 0);
    // A sphere at the origin lies between source and destination and blocks the view; hidden, it
    // does not.
    EXPECT_EQ(EntityVisible(source, destination), 0);
    blocker->HideEntity();
    EXPECT_EQ(EntityVisible(source, destination), 1);

    ExpectPicked(other, 20, 0, -1, 0, 0, -1, 0.45f);
    EXPECT_EQ(EntityVisible(source, nullptr), 0);
    // A null source or destination counts as not visible.
    EXPECT_EQ(EntityVisible(nullptr, destination), 0);
}

// A camera at the origin looking along +z with a 90 degree field of view,
// near 1 and far 10, over a 64 x 64 viewport that fills a 64 x 64 screen, as
// its render would have stored it (the view matrix is the identity).
void SetHandMadeView(TCamera& camera) {
    // Column-major perspective for 90 degrees and aspect 1: -(f + n) / (f - n) = -11/9 and -2fn /
    // (f - n) = -20/9.
    const double n = 1.0, f = 10.0;
    const double projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -(f + n) / (f - n), -1,
                                   0, 0, -2 * f * n / (f - n), 0};
    for (int i = 0; i < 16; ++i) {
        // Indices 0, 5, 10 and 15 are the diagonal, so the view matrix is the identity.
        camera.mod_mat[i] = i % 5 == 0 ? 1.0 : 0.0;
        camera.proj_mat[i] = projection[i];
    }
    const int viewport[4] = {0, 0, 64, 64};
    std::copy(viewport, viewport + 4, camera.viewport);
    // The global screen height of 64 lets picks given from the top be turned into GL rows.
    TvoxtrelGlobal::height = 64;
}

TEST_F(PickTest, CameraPickUnprojectsFromNearToFar) {
    const auto camera = TCamera::CreateCamera();
    SetHandMadeView(*camera);
    const auto centre = Pickable(1, 0, 0, 5);
    // 16 pixels from the top is half-way up: at z = 5 that is y = 2.5.
    const auto above = Pickable(1, 0, 2.5f, 5);
    EntityRadius(above, 0.5f);

    EXPECT_EQ(CameraPick(camera, 32, 32), centre);
    // The centre sphere is hit at z = 4. The segment runs from near z = 1 to far z = 10: time (4 -
    // 1) / 9.
    EXPECT_NEAR(PickedZ(), 4, 1e-4f);
    // From the near plane (z = 1) to the far plane (z = 10).
    EXPECT_NEAR(PickedTime(), 3.0f / 9.0f, 1e-5f);

    // Row 16 is half-way from the centre to the top; at z = 5 the 90 degree view is 5 high each
    // side, so y = 2.5. Radius 0.5 keeps that sphere apart from the centre one.
    EXPECT_EQ(CameraPick(camera, 32, 16), above);
    // Row 48 is y = -2.5, where nothing lies, since the centre sphere reaches only -1.
    EXPECT_EQ(CameraPick(camera, 32, 48), nullptr);

    centre->PositionEntity(0, 0, 12);  // beyond the far plane
    EXPECT_EQ(CameraPick(camera, 32, 32), nullptr);
}

TEST_F(PickTest, ACameraNeverRenderedPicksNothing) {
    const auto camera = TCamera::CreateCamera();
    Pickable(1, 0, 0, 0);
    // A time other than 1 shows that the failed pick resets it.
    TPick::picked_time = 0.5f;
    EXPECT_EQ(CameraPick(camera, 0, 0), nullptr);
    EXPECT_EQ(PickedTime(), 1.0f);

    // A viewport with all-zero matrices cannot be unprojected either.
    const int viewport[4] = {0, 0, 64, 64};
    std::copy(viewport, viewport + 4, camera->viewport);
    EXPECT_EQ(CameraPick(camera, 32, 32), nullptr);
    EXPECT_EQ(CameraPick(nullptr, 32, 32), nullptr);
}

TEST_F(PickTest, ThePickListFollowsModesCopiesAndFrees) {
    const auto a = TPivot::CreatePivot();
    const auto b = TPivot::CreatePivot();
    EntityPickMode(a, 1, 1);
    EntityPickMode(b, 2);
    // The third argument of EntityPickMode sets obscurer.
    EXPECT_EQ(a->obscurer, 1);
    EXPECT_EQ(PickList::ent_list.Count(), 2);
    EntityPickMode(a, 0);
    EXPECT_FALSE(PickList::ent_list.Contains(a.get()));

    const auto copy = b->CopyEntity(nullptr);
    // A copy keeps the pick mode and joins the list.
    EXPECT_EQ(copy->pick_mode, 2);
    EXPECT_TRUE(PickList::ent_list.Contains(copy.get()));

    b->FreeEntity();
    EXPECT_FALSE(PickList::ent_list.Contains(b.get()));
    // A freed entity is not re-listed by a later mode change, so only the copy remains.
    EntityPickMode(b, 1);  // freed: stays out
    EXPECT_FALSE(PickList::ent_list.Contains(b.get()));
    EXPECT_EQ(PickList::ent_list.Count(), 1);
}

TEST_F(PickTest, ClearWorldForgetsThePickedEntity) {
    const auto pivot = Pickable(1, 0, 0, 0);
    ASSERT_EQ(LinePick(0, 0, -10, 0, 0, 20), pivot);
    // ClearWorld empties the list and forgets the entity and surface but keeps the hit point at
    // -1.
    TvoxtrelGlobal::ClearWorld(1, 0, 0);
    EXPECT_TRUE(PickList::ent_list.IsEmpty());
    EXPECT_EQ(PickedEntity(), nullptr);
    EXPECT_EQ(PickedSurface(), nullptr);
    EXPECT_NEAR(PickedZ(), -1, 1e-5f);
}

TEST_F(PickTest, PlainFunctionsTakeANullReceiver) {
    // Null receivers return 0 or null and leave the list empty.
    EXPECT_EQ(EntityPickMode(nullptr, 1), 0);
    EXPECT_EQ(CameraPick(nullptr, 1, 1), nullptr);
    EXPECT_EQ(EntityVisible(nullptr, nullptr), 0);
    EXPECT_TRUE(PickList::ent_list.IsEmpty());
}

}  // namespace
}  // namespace voxtrel::test
