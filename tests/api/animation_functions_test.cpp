// The plain animation functions forward to their entity and take null.
#include <gtest/gtest.h>

#include "engine/api/voxtrel.h"
#include "engine/scene/entity.h"
#include "engine/scene/pivot.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel {
namespace {

class AnimationFunctionsTest : public test::EngineTest {};

TEST_F(AnimationFunctionsTest, NullEntitiesGiveZero) {
    // Each call takes a null entity and must return zero instead of reaching through it.
    EXPECT_EQ(Animate(nullptr, 1, 1.0f, 0, 0), 0);
    EXPECT_EQ(Animating(nullptr), 0);
    EXPECT_EQ(AnimLength(nullptr), 0);
    EXPECT_EQ(AnimSeq(nullptr), 0);
    EXPECT_EQ(AnimTime(nullptr), 0.0f);
    EXPECT_EQ(ExtractAnimSeq(nullptr, 1, 2), 0);
    EXPECT_EQ(SetAnimTime(nullptr, 1.0f), 0);
    EXPECT_EQ(UpdateBones(nullptr), 0);
    EXPECT_EQ(UpdateWorld(1.0f), 0);
}

TEST_F(AnimationFunctionsTest, FunctionsReachTheEntity) {
    EntityPtr pivot = CreatePivot();
    // ExtractAnimSeq gives back the new sequence's number, 1, which Animate selects next; the
    // sequence spans frames 10 to 14, so AnimLength reports 14 - 10 = 4.
    EXPECT_EQ(ExtractAnimSeq(pivot, 10, 14), 1);
    EXPECT_EQ(Animate(pivot, 2, 0.5f, 1, 0), 0);
    EXPECT_EQ(AnimSeq(pivot), 1);
    EXPECT_EQ(AnimLength(pivot), 4);
    EXPECT_EQ(Animating(pivot), 1);
    EXPECT_EQ(pivot->anim_speed, 0.5f);
    // Setting the time of sequence 1 by hand is expected to stop the playback Animate started, so
    // Animating drops back to 0.
    EXPECT_EQ(SetAnimTime(pivot, 3, 1), 0);
    EXPECT_EQ(AnimTime(pivot), 3.0f);
    EXPECT_EQ(Animating(pivot), 0);
}

}  // namespace
}  // namespace voxtrel
