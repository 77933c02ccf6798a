// Playback through the world update: modes at their ends, transitions,
// sequences, SetAnimTime and the order of collisions and animation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/animation/animation.h"
#include "engine/animation/bone.h"
#include "engine/collision/collision_pair.h"
#include "engine/collision/entity_collision.h"
#include "engine/render/global.h"
#include "engine/scene/pivot.h"
#include "tests/animation/skin_fixture.h"

namespace voxtrel::test {
namespace {

// A mesh whose one bone has a position key at every frame 0..40 with x equal
// to the frame, so the bone's x shows the time it was posed at. Sequence 1
// spans frames 20..30.
class PlaybackTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        mesh = AnimatedMesh(40);
        bone = Bone(*mesh, mesh, "b", 0, 0, 0, {1, 0, 0, 0}, 40);
        for (int f = 0; f <= 40; ++f) PositionKey(*bone, f, static_cast<float>(f), 0, 0);
        ASSERT_EQ(mesh->ExtractAnimSeq(20, 30), 1);
    }
    float Posed() const { return bone->px; }
    // The poses of n updates.
    std::vector<float> Run(int n, float step = 1) {
        std::vector<float> poses;
        for (int i = 0; i < n; ++i) {
            TvoxtrelGlobal::UpdateWorld(step);
            poses.push_back(Posed());
        }
        return poses;
    }
    std::shared_ptr<TMesh> mesh;
    std::shared_ptr<TBone> bone;
};

TEST_F(PlaybackTest, LoopShowsTheFirstFrameOnlyOnTheFirstPass) {
    mesh->anim_seqs_last[0] = 10;
    mesh->Animate(1, 1.0f, 0, 0);
    EXPECT_EQ(Run(13), (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2}));
    EXPECT_EQ(mesh->Animating(), 1);
}

TEST_F(PlaybackTest, ModesAtTheEndsOfTheRange) {
    // Sequence 0 is frames 0..10 here; one update of step 1 from time t.
    mesh->anim_seqs_last[0] = 10;
    struct Case {
        const char* what;
        int mode, dir;
        float t, speed;
        float posed, time;
        int dir_after, mode_after, update_after;
    };
    const Case cases[] = {
        {"loop wraps once", 1, 1, 9.5f, 1, 9.5f, 0.5f, 1, 1, 1},
        {"loop within", 1, 1, 3, 2, 3, 5, 1, 1, 1},
        {"once ends", 3, 1, 9.5f, 1, 9.5f, 10, 1, 0, 1},
        {"ping-pong turns at the end", 2, 1, 9.5f, 1, 9.5f, 8.5f, -1, 2, 1},
        {"ping-pong forward within", 2, 1, 4, 1, 4, 5, 1, 2, 1},
        {"ping-pong turns at the start", 2, -1, 0.5f, 1, 0.5f, 0.5f, 1, 2, 1},
        {"ping-pong backward within", 2, -1, 4, 1, 4, 3, -1, 2, 1},
        {"ping-pong without a direction", 2, 0, 4, 1, 4, 4, 0, 2, 1},
        {"stop poses once more", 0, 1, 6, 1, 6, 6, 1, 0, 0},
        {"other modes hold", 7, 1, 6, 1, 6, 6, 1, 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mesh->Animate(c.mode, c.speed);
        mesh->anim_time = c.t;
        mesh->anim_dir = c.dir;
        TvoxtrelGlobal::UpdateWorld(1);
        EXPECT_FLOAT_EQ(Posed(), c.posed);
        EXPECT_FLOAT_EQ(mesh->anim_time, c.time);
        EXPECT_EQ(mesh->anim_dir, c.dir_after);
        EXPECT_EQ(mesh->anim_mode, c.mode_after);
        EXPECT_EQ(mesh->anim_update, c.update_after);
    }
}

TEST_F(PlaybackTest, PlayOnceStopsAfterPosingTheLastFrameOnce) {
    mesh->Animate(3, 4.0f, 1);
    EXPECT_EQ(Run(5), (std::vector<float>{20, 24, 28, 30, 30}));
    EXPECT_EQ(mesh->anim_update, 0);
    EXPECT_EQ(mesh->Animating(), 0);
    bone->px = -1;
    Run(1);
    EXPECT_EQ(Posed(), -1);  // idle: not posed again
}

TEST_F(PlaybackTest, TransitionsBlendForTheirUpdatesThenPlayFromTheFirstFrame) {
    struct Case {
        int updates;
        std::vector<float> poses;
    };
    // From a pose at frame 4 into sequence 1 (frames 20..30), speed 1.
    const Case cases[] = {
        {3, {12, 20, 20, 21}},  // blend factors 0.5 and 1, then play from 20
        {2, {20, 20, 21}},      // one blend step with factor 1
        {1, {20, 21, 22}},      // no blend step: plays from the first frame at once
        {0, {20, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.updates);
        mesh->SetAnimTime(4);
        mesh->Animate(1, 1.0f, 1, c.updates);
        EXPECT_EQ(mesh->Animating(), 1);
        EXPECT_EQ(mesh->AnimTime(), 0);
        EXPECT_EQ(Run(static_cast<int>(c.poses.size())), c.poses);
        EXPECT_EQ(mesh->anim_trans, 0);
    }
}

TEST_F(PlaybackTest, SetAnimTimeWrapsIntoTheSequenceAndStops) {
    mesh->Animate(1, 1.0f);
    mesh->SetAnimTime(25, 1);  // 45 -> 35 -> 25
    EXPECT_FLOAT_EQ(Posed(), 25);
    EXPECT_FLOAT_EQ(mesh->AnimTime(), 5);
    EXPECT_EQ(mesh->anim_mode, -1);
    EXPECT_EQ(mesh->Animating(), 0);
    EXPECT_EQ(mesh->AnimSeq(), 1);
    EXPECT_EQ(mesh->AnimLength(), 10);
    Run(1);
    EXPECT_FLOAT_EQ(Posed(), 25);  // idle

    struct Case {
        float time;
        float posed;
    };
    const Case cases[] = {{-3, 27}, {10, 30}, {30, 30}, {4.5f, 24.5f}, {1e30f, -1},
                          {std::numeric_limits<float>::infinity(), 20}, {std::nanf(""), 20}};
    for (const Case& c : cases) {
        mesh->SetAnimTime(c.time, 1);
        EXPECT_GE(mesh->anim_time, 20) << c.time;
        EXPECT_LE(mesh->anim_time, 30) << c.time;
        if (c.posed >= 0) {
            EXPECT_FLOAT_EQ(Posed(), c.posed) << c.time;
        }
    }
}

TEST_F(PlaybackTest, SequencesAreNumberedAndCheckedByEveryOperation) {
    EXPECT_EQ(mesh->ExtractAnimSeq(5, 10, 1), 2);  // relative to sequence 1's start
    EXPECT_EQ(mesh->anim_seqs_first[2], 25);
    EXPECT_EQ(mesh->anim_seqs_last[2], 30);
    EXPECT_EQ(mesh->ExtractAnimSeq(3, 7), 3);
    EXPECT_EQ(mesh->anim_seqs_first[3], 3);
    EXPECT_EQ(mesh->no_seqs, 3);

    // Bad sequence numbers: nothing added, nothing started, queries 0.
    EXPECT_EQ(mesh->ExtractAnimSeq(1, 2, 4), 0);
    EXPECT_EQ(mesh->ExtractAnimSeq(1, 2, -1), 0);
    EXPECT_EQ(mesh->no_seqs, 3);
    EXPECT_EQ(mesh->anim_seqs_first.size(), 4u);
    mesh->Animate(1, 1.0f, 4);
    EXPECT_EQ(mesh->anim_update, 0);
    mesh->SetAnimTime(5, -1);
    EXPECT_EQ(mesh->anim_mode, 0);
    mesh->anim_seq = 9;
    EXPECT_EQ(mesh->AnimLength(), 0);
    mesh->anim_mode = 1;
    EXPECT_EQ(mesh->AnimTime(), 0);
    mesh->anim_update = 1;
    Run(1);  // an out-of-range sequence is not played
    EXPECT_EQ(mesh->anim_time, 0);
}

TEST_F(PlaybackTest, AStoppedAnimationReportsTimeZero) {
    mesh->Animate(1, 1.0f, 1);
    Run(3);
    EXPECT_FLOAT_EQ(mesh->AnimTime(), 3);
    mesh->Animate(0, 1.0f, 1);
    EXPECT_EQ(mesh->AnimTime(), 0);
    EXPECT_EQ(mesh->Animating(), 0);
}

TEST_F(PlaybackTest, OnlyEntitiesWithAnimationAdvance) {
    auto pivot = TPivot::CreatePivot();
    pivot->Animate(1, 1.0f);
    auto plain = AnimatedMesh(10);
    plain->anim = 0;
    plain->Animate(1, 1.0f);
    Run(3);
    EXPECT_EQ(pivot->anim_time, 0);
    EXPECT_EQ(plain->anim_time, 0);
    EXPECT_EQ(plain->anim_render, 0);
}

// The update walks the entity list as it stands: entities made or freed
// since the last update, and flags set directly, count at once.
TEST_F(PlaybackTest, TheWalkFollowsTheListAndTheFlagsOfEachUpdate) {
    mesh->Animate(1, 1.0f);
    Run(1);
    auto copy = std::dynamic_pointer_cast<TMesh>(mesh->CopyEntity(nullptr));
    ASSERT_NE(copy, nullptr);
    copy->Animate(1, 2.0f);
    Run(2);
    EXPECT_EQ(copy->anim_time, 4);
    EXPECT_EQ(mesh->anim_time, 3);

    mesh->FreeEntity();
    mesh.reset();
    bone = copy->bones[0];
    Run(1);
    EXPECT_EQ(copy->anim_time, 6);
    EXPECT_EQ(Posed(), 4);

    copy->anim = 0;
    Run(1);
    EXPECT_EQ(copy->anim_time, 6);
    copy->anim = 1;
    Run(1);
    EXPECT_EQ(copy->anim_time, 8);
}

TEST_F(PlaybackTest, NonFiniteStepsAndSpeedsDoNotMoveTheTime) {
    const float inf = std::numeric_limits<float>::infinity();
    for (int mode : {1, 2, 3}) {
        mesh->Animate(mode, std::nanf(""), 1);
        Run(2);
        EXPECT_EQ(mesh->anim_time, 20) << mode;
        mesh->Animate(mode, 1.0f, 1);
        Run(2, inf);
        Run(2, -inf);
        EXPECT_EQ(mesh->anim_time, 20) << mode;
        EXPECT_FLOAT_EQ(Posed(), 20) << mode;
    }
}

TEST_F(PlaybackTest, UpdateWorldRunsTheCollisionPassBeforeAnimating) {
    // A hit-box bone: it collides as a sphere with a wall at x = 5 (stop).
    for (int f = 0; f <= 40; ++f) PositionKey(*bone, f, f == 0 ? 0.0f : 5.0f, 0, 0);
    auto wall = TPivot::CreatePivot();
    wall->PositionEntity(5, 0, 0);
    EntityType(*wall, 2);
    EntityRadius(*wall, 1);
    EntityType(*bone, 1);
    EntityRadius(*bone, 0.5f);
    TCollisionPair::Collisions(1, 2, 1, 1);
    mesh->Animate(1, 1.0f);

    Run(2);
    // The second update's collision pass ran while the bone was still at 0;
    // only then did the animation move it into the wall.
    EXPECT_EQ(CountCollisions(*bone), 0);
    EXPECT_FLOAT_EQ(bone->EntityX(1), 5);
    Run(1);
    // The move is swept by the next update's pass, then the pose is set again.
    EXPECT_EQ(CountCollisions(*bone), 1);
    EXPECT_FLOAT_EQ(bone->EntityX(1), 5);
}

}  // namespace
}  // namespace voxtrel::test
