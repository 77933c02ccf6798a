/*
 * Checks the engine's shared render globals: the start-up values InitEngineModule leaves (screen
 * settings, ambient light, anti-alias table, light slots, camera list and projected point), that a
 * repeat InitEngineModule changes nothing, how AmbientLight scales 0-255 channels, and how
 * AntiAlias picks a jitter table by sample count. Graphics3D is checked for failing to open a
 * window. Through Graphics3DRequest, it is also checked for the depth and flags it would ask for,
 * without opening anything.
 */
#include "engine/render/global.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/render/engine_state.h"
#include "engine/scene/camera.h"
#include "engine/scene/camera_list.h"
#include "engine/scene/light.h"
#include "platform/runtime_error.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel::test {
namespace {

using Global = TvoxtrelGlobal;
using WorldGlobals = EngineTest;
using Offsets = std::vector<std::pair<float, float>>;

// Copies only the first ACSIZE rows of the jitter table, so rows left over from a larger earlier
// table never show up in a comparison.
Offsets JitterRows() {
    Offsets rows;
    for (int i = 0; i < Global::ACSIZE; ++i) rows.emplace_back(Global::j[i][0], Global::j[i][1]);
    return rows;
}

TEST_F(WorldGlobals, StartUpValues) {
    EXPECT_EQ(InitEngineModule(), 0);
    EXPECT_EQ(Global::width, 0);
    EXPECT_EQ(Global::height, 0);
    EXPECT_EQ(Global::depth, 0);
    EXPECT_EQ(Global::mode, 0);
    EXPECT_EQ(Global::rate, 0);
    EXPECT_EQ(Global::ambient_red, 0.5f);
    EXPECT_EQ(Global::ambient_green, 0.5f);
    EXPECT_EQ(Global::ambient_blue, 0.5f);
    EXPECT_EQ(Global::vbo_enabled, 0);
    EXPECT_EQ(Global::aa, 0);
    EXPECT_EQ(Global::ACSIZE, 0);
    EXPECT_EQ(Global::jitter, 0);
    for (auto& row : Global::j) {
        EXPECT_EQ(row[0], 0.0f);
        EXPECT_EQ(row[1], 0.0f);
    }
    EXPECT_EQ(Global::Window(), nullptr);

    // The eight light slots hold eight consecutive values starting at 0x4000, one per slot.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(TLight::gl_light[i], 0x4000 + i);
    EXPECT_EQ(TLight::max_lights, 8);
    EXPECT_EQ(TLight::no_lights, 0);
    EXPECT_EQ(TLight::light_no, 0);
    EXPECT_TRUE(TLight::light_list.IsEmpty());
    EXPECT_TRUE(cam_list.IsEmpty());
    EXPECT_EQ(TCamera::projected_x, 0.0f);
    EXPECT_EQ(TCamera::projected_y, 0.0f);
    EXPECT_EQ(TCamera::projected_z, 0.0f);
}

// The second call returns 0 but keeps the ambient level set in between, so only the first call
// sets start-up values.
TEST_F(WorldGlobals, StartUpRunsOnce) {
    InitEngineModule();
    Global::AmbientLight(0, 0, 0);
    EXPECT_EQ(InitEngineModule(), 0);
    EXPECT_EQ(Global::ambient_red, 0.0f);
}

// Each channel is divided by 255: 255 gives 1.0, 51 gives 0.2 and 0 gives 0.
TEST_F(WorldGlobals, AmbientLightScalesTo01) {
    EXPECT_EQ(Global::AmbientLight(255, 51, 0), 0);
    EXPECT_FLOAT_EQ(Global::ambient_red, 1.0f);
    EXPECT_FLOAT_EQ(Global::ambient_green, 0.2f);
    EXPECT_EQ(Global::ambient_blue, 0.0f);
}

TEST_F(WorldGlobals, AntiAliasLoadsThePassTables) {
    struct Case {
        int samples;
        Offsets first_two;
        std::pair<float, float> last;
        int passes;
    };
    // Samples 1 and 2 share the two-pass table, and every other listed count gets as many passes
    // as samples. Only the first two rows and the last are compared, along with the rule that each
    // offset lies in [0, 1).
    const Case cases[] = {
        {1, {{0.25f, 0.75f}, {0.75f, 0.25f}}, {0.75f, 0.25f}, 2},
        {2, {{0.25f, 0.75f}, {0.75f, 0.25f}}, {0.75f, 0.25f}, 2},
        {3, {{0.5033923f, 0.8317967f}, {0.7806016f, 0.2504381f}}, {0.2261829f, 0.41315535f}, 3},
        {4, {{0.375f, 0.25f}, {0.125f, 0.75f}}, {0.625f, 0.75f}, 4},
        {5, {{0.5f, 0.5f}, {0.3f, 0.1f}}, {0.1f, 0.7f}, 5},
        {6, {{0.46464646f, 0.46464646f}, {0.13131313f, 0.7979798f}}, {0.2020202f, 0.2020202f}, 6},
        {8, {{0.5625f, 0.4375f}, {0.0625f, 0.9375f}}, {0.1875f, 0.3125f}, 8},
        {9, {{0.5f, 0.5f}, {0.16666667f, 0.9444444f}}, {0.8333333f, 0.055555556f}, 9},
        {12, {{0.41666666f, 0.625f}, {0.9166667f, 0.875f}}, {0.5833333f, 0.875f}, 12},
        {16, {{0.375f, 0.4375f}, {0.625f, 0.0625f}}, {0.625f, 0.8125f}, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.samples);
        Global::AntiAlias(c.samples);
        EXPECT_EQ(Global::aa, 1);
        ASSERT_EQ(Global::ACSIZE, c.passes);
        const Offsets rows = JitterRows();
        EXPECT_EQ(Offsets(rows.begin(), rows.begin() + 2), c.first_two);
        EXPECT_EQ(rows.back(), c.last);
        for (auto [x, y] : rows) {
            EXPECT_TRUE(x >= 0 && x < 1 && y >= 0 && y < 1);
        }
    }
}

TEST_F(WorldGlobals, UnsupportedCountsTurnAntiAliasingOff) {
    // AntiAlias(4) runs first, so each case starts with anti-aliasing on and shows that an
    // unlisted count resets both the flag and the pass count.
    for (int samples : {7, 10, 17, -1}) {
        SCOPED_TRACE(samples);
        Global::AntiAlias(4);
        Global::AntiAlias(samples);
        EXPECT_EQ(Global::aa, 0);
        EXPECT_EQ(Global::ACSIZE, 0);
    }
}

TEST_F(WorldGlobals, ZeroSamplesTurnsOffButKeepsThePasses) {
    Global::AntiAlias(16);
    // Zero clears only the flag, and the 16-pass table and its count stay, unlike with the
    // unsupported counts above.
    Global::AntiAlias(0);
    EXPECT_EQ(Global::aa, 0);
    EXPECT_EQ(Global::ACSIZE, 16);
    EXPECT_EQ(Global::j[15][1], 0.8125f);
}

TEST_F(WorldGlobals, FewerPassesKeepTheRowsBeyond) {
    Global::AntiAlias(16);
    // Switching to the two-pass table rewrites only its own two rows, so row 2 keeps its 16-pass
    // value.
    Global::AntiAlias(2);
    EXPECT_EQ(Global::ACSIZE, 2);
    EXPECT_EQ(Global::j[2][0], 0.875f);  // row 2 of the 16-pass table
}

TEST_F(WorldGlobals, AWindowThatCannotBeOpenedIsARuntimeError) {
    // A zero-size window in mode 2 cannot be opened, so the error is thrown and no window handle
    // is kept.
    EXPECT_THROW(Global::Graphics3D(0, 0, 0, 2, 60, -1), RuntimeError);
    EXPECT_EQ(Global::Window(), nullptr);
}

TEST(Graphics3DRequest, DepthFollowsTheModeAndFlagsMinusOneAsks42) {
    struct Case {
        int depth, mode, flags;
        int want_depth, want_flags;
    };
    // Modes 0 and 1 turn a depth of 0 into 16 but keep an explicit 32, while mode 2 asks for depth
    // 0 even when given 24, as does mode -1. Flags of -1 become 42, and other flag values pass
    // through.
    const Case cases[] = {
        {0, 0, -1, 16, 42},  {0, 1, -1, 16, 42}, {32, 1, 10, 32, 10},
        {0, 2, -1, 0, 42},   {24, 2, -1, 0, 42}, {0, -1, -1, 0, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << " mode " << c.mode);
        // Graphics3DRequest only builds the request, so this test needs no fixture or window.
        const GraphicsRequest r = Global::Graphics3DRequest(640, 480, c.depth, c.mode, 60, c.flags);
        EXPECT_EQ(r.width, 640);
        EXPECT_EQ(r.height, 480);
        EXPECT_EQ(r.rate, 60);
        EXPECT_EQ(r.depth, c.want_depth);
        EXPECT_EQ(r.flags, c.want_flags);
    }
}

}  // namespace
}  // namespace voxtrel::test
