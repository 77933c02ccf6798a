// Folding a time into a sequence gives exactly what the plain subtract and
// add loops give, without their running time.
#include "engine/animation/sequence_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace voxtrel {
namespace {

// The loops themselves, in float, one length per step.
float PlainLoops(float t, int first, int last) {
    const auto length = static_cast<float>(std::int64_t(last) - first);
    while (t > static_cast<float>(last)) t -= length;
    while (t < static_cast<float>(first)) t += length;
    return t;
}

TEST(SequenceTime, MatchesThePlainLoopsBitForBit) {
    struct Case {
        float t;
        int first, last;
    };
    const Case cases[] = {
        {45, 20, 30},       {50, 20, 30},         {30, 20, 30},       {17, 20, 30},        {-0.3f, 0, 10},
        {-20.3f, 100, 110}, {1234.567f, -7, 3},   {-987.25f, -50, -3}, {0.1f, 0, 1},       {16777215.5f, 0, 3},
        {3.0e7f, 0, 5},     {3.0e7f + 2, 0, 10},  {3.3e7f, 1, 4},      {-3.0e7f, 0, 7},    {33554436, 33554430, 33554435},
        {1e-30f, 2, 9},     {-1e-30f, -9, -2},
    };
    for (const Case& c : cases) {
        const float plain = PlainLoops(c.t, c.first, c.last);
        EXPECT_EQ(WrapSequenceTime(c.t, c.first, c.last), plain) << c.t << " in " << c.first << ".." << c.last;
    }
    std::mt19937 random(21);
    std::uniform_real_distribution<float> time(-5000.0f, 5000.0f);
    std::uniform_int_distribution<int> frame(-300, 300);
    std::uniform_int_distribution<int> length(1, 97);
    for (int i = 0; i < 3000; ++i) {
        const int first = frame(random);
        const int last = first + length(random);
        const float t = time(random) * (i % 3 == 0 ? 0.001f : 1.0f);
        ASSERT_EQ(WrapSequenceTime(t, first, last), PlainLoops(t, first, last)) << t << " in " << first << ".." << last;
    }
}

TEST(SequenceTime, EdgesOfTheRangeAndTimesTheLoopsCannotFold) {
    EXPECT_EQ(WrapSequenceTime(30 + 7 * 10, 20, 30), 30);  // last + k * length stays at last
    EXPECT_EQ(WrapSequenceTime(20 - 7 * 10, 20, 30), 20);
    EXPECT_EQ(WrapSequenceTime(55, 20, 20), 55);  // an empty range is not wrapped
    EXPECT_EQ(WrapSequenceTime(55, 30, 20), 55);
    const float inf = std::numeric_limits<float>::infinity();
    for (float t : {inf, -inf, std::nanf("")}) EXPECT_EQ(WrapSequenceTime(t, 20, 30), 20) << t;
    EXPECT_EQ(WrapSequenceTime(inf, 20, 20), 20);
    // So large that one step of the length changes nothing: still a frame of the range.
    for (float t : {1e30f, -1e30f, 3.4e38f}) {
        const float r = WrapSequenceTime(t, 20, 30);
        EXPECT_GE(r, 20) << t;
        EXPECT_LE(r, 30) << t;
    }
    const float wide = WrapSequenceTime(5e9f, INT32_MIN, INT32_MAX);
    EXPECT_LE(wide, 2147483648.0f);
}

}  // namespace
}  // namespace voxtrel
