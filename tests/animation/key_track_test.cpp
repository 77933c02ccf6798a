// Key tracks shared between copies: every write goes to the writer's own
// array, and copied characters share their tracks until they take a sequence.
#include <gtest/gtest.h>

#include <vector>

#include "engine/animation/animation_keys.h"

namespace voxtrel::test {
namespace {

TEST(KeyTrackTest, CopiesShareUntilEitherSideWrites) {
    TAnimationKeys keys(4);
    keys.px[2] = 5;
    const TAnimationKeys copy = keys.Copy();
    EXPECT_TRUE(copy.px.SharesWith(keys.px));
    // Every kind of write takes the writer's own array first.
    TAnimationKeys a = copy, b = copy, c = copy, d = copy;
    a.px[2] = 6;
    b.px.resize(2);
    c.px.push_back(1);
    *d.px.begin() = 7;
    for (const TAnimationKeys* k : {&a, &b, &c, &d}) EXPECT_FALSE(k->px.SharesWith(copy.px));
    EXPECT_EQ(copy.px, (std::vector<float>{0, 0, 5, 0, 0}));
    EXPECT_EQ(keys.px, copy.px);
    EXPECT_EQ(a.px[2], 6);
    EXPECT_EQ(b.px.size(), 2u);
    EXPECT_EQ(c.px.size(), 6u);
    EXPECT_EQ(d.px[0], 7);
    // A new record's arrays start as one zero array and part on writing.
    EXPECT_TRUE(keys.py.SharesWith(keys.qz));
    EXPECT_EQ(keys.py[2], 0);
}

TEST(KeyTrackTest, AppendedFramesGoIntoTheAppendingRecordAlone) {
    TAnimationKeys source(3), more(2);
    source.flags[3] = TAnimationKeys::KEY_POSITION;
    source.px[3] = 9;
    more.flags[0] = more.flags[2] = TAnimationKeys::KEY_ROTATION;
    more.qw[2] = 1;
    TAnimationKeys copy = source.Copy();
    copy.AppendFrames(more, 3, 5);
    EXPECT_EQ(copy.frames, 5);
    EXPECT_EQ(copy.flags, (std::vector<int>{0, 0, 0, 4, 0, 4}));
    EXPECT_EQ(copy.qw, (std::vector<float>{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(copy.HeldFrames(), 6);
    EXPECT_EQ(source.frames, 3);
    EXPECT_EQ(source.flags, (std::vector<int>{0, 0, 0, 1}));
    EXPECT_EQ(source.px[3], 9);
    // Onto itself: the frames it had before are what is appended.
    source.AppendFrames(source, 2, 5);
    EXPECT_EQ(source.flags, (std::vector<int>{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(source.px, (std::vector<float>{0, 0, 0, 0, 0, 9}));
}

}  // namespace
}  // namespace voxtrel::test
