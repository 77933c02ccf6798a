/*
 * Checks the box helpers with fixed numbers: box-box and sphere-box overlap as 1 or 0, then corner
 * sorting and triangle bounds returned through six reference outputs.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/api/voxtrel.h"

namespace voxtrel {
namespace {

struct OverlapCase {
    float b_min_x, b_max_x;
    int expected;
};

TEST(BoxFunctions, BoxesOverlapCountsTouchingAsOverlap) {
    // B matches A (0..1) in y and z, so x alone decides: {1, 2} and {-1, 0} only touch A yet
    // count, while {1.5, 2} leaves a gap.
    const OverlapCase cases[] = {{1.0f, 2.0f, 1}, {1.5f, 2.0f, 0}, {-2.0f, -0.5f, 0}, {-1.0f, 0.0f, 1}, {0.2f, 0.8f, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(BoxesOverlap(0, 0, 0, 1, 1, 1, c.b_min_x, 0, 0, c.b_max_x, 1, 1), c.expected)
            << "B x from " << c.b_min_x << " to " << c.b_max_x;
    }
}

TEST(BoxFunctions, SphereBoxOverlapComparesSquaredDistance) {
    // The centre is 1 below the face z = 0, so radius 1 just touches and 0.9 falls short.
    EXPECT_EQ(SphereBoxOverlap(0, 0, 0, 1, 1, 1, 0.5f, 0.5f, -1.0f, 1.0f), 1);
    EXPECT_EQ(SphereBoxOverlap(0, 0, 0, 1, 1, 1, 0.5f, 0.5f, -1.0f, 0.9f), 0);
    EXPECT_EQ(SphereBoxOverlap(0, 0, 0, 1, 1, 1, 0.5f, 0.5f, 0.5f, 0.0f), 1);  // centre inside
    EXPECT_EQ(SphereBoxOverlap(0, 0, 0, 1, 1, 1, 2.0f, 2.0f, 1.0f, 1.4f), 0);  // corner gap is sqrt(2)
    EXPECT_EQ(SphereBoxOverlap(0, 0, 0, 1, 1, 1, 2.0f, 2.0f, 1.0f, 1.5f), 1);
}

TEST(BoxFunctions, SortBoxCornersAndTriangleBox) {
    float a, b, c, d, e, f;
    SortBoxCorners(3, -1, 2, -3, 1, 2, a, b, c, d, e, f);
    // Per axis, the smaller corner value goes to the first three outputs and the larger to the
    // last three.
    EXPECT_EQ((std::array{a, b, c, d, e, f}), (std::array{-3.f, -1.f, 2.f, 3.f, 1.f, 2.f}));
    // Far from the origin: the box must not be clamped to +-1000000.
    TriangleBox(2e6f, 2e6f, 2e6f, 3e6f, 2e6f, 2e6f, 2e6f, 4e6f, 2e6f, a, b, c, d, e, f);
    EXPECT_EQ((std::array{a, b, c, d, e, f}), (std::array{2e6f, 2e6f, 2e6f, 3e6f, 4e6f, 2e6f}));
}

}  // namespace
}  // namespace voxtrel
