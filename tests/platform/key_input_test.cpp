/*
 * Checks how GLFW key codes become the engine's virtual-key numbers, and how the key state turns
 * window key events into the counts behind KeyHit and KeyDown. One table drives both the mapping
 * check and the event test, with 0 marking keys that get no code. The free KeyHit and KeyDown
 * functions read whichever source SetKeySource installed, so any test that installs one must
 * install nullptr again before it ends. The last test pins the text DescribeFailure builds for
 * each kind of window failure.
 */
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "engine/api/voxtrel.h"
#include "platform/gl_window.h"
#include "platform/glfw_keys.h"
#include "platform/key_source.h"
#include "tests/support/fake_key_source.h"

namespace voxtrel::test {
namespace {

// One row: a GLFW key code and the number VirtualKeyFromGlfw must return for it, or 0 where the
// key must be dropped.
struct KeyCase {
    int glfw_key;
    int key;
};

// The codes the debug overlay and programs name by number.
constexpr KeyCase kKeyTable[] = {
    {GLFW_KEY_KP_0, 96},        {GLFW_KEY_KP_1, 97},       {GLFW_KEY_KP_5, 101},     {GLFW_KEY_KP_9, 105},
    {GLFW_KEY_KP_MULTIPLY, 106}, {GLFW_KEY_KP_ADD, 107},   {GLFW_KEY_KP_SUBTRACT, 109},
    {GLFW_KEY_KP_DECIMAL, 110}, {GLFW_KEY_KP_DIVIDE, 111}, {GLFW_KEY_KP_ENTER, 13},  {GLFW_KEY_ENTER, 13},
    {GLFW_KEY_A, 'A'},          {GLFW_KEY_T, 'T'},         {GLFW_KEY_Z, 'Z'},        {GLFW_KEY_0, '0'},
    {GLFW_KEY_9, '9'},          {GLFW_KEY_LEFT, 37},       {GLFW_KEY_UP, 38},        {GLFW_KEY_RIGHT, 39},
    {GLFW_KEY_DOWN, 40},        {GLFW_KEY_ESCAPE, 27},     {GLFW_KEY_SPACE, 32},     {GLFW_KEY_F1, 112},
    {GLFW_KEY_F12, 123},        {GLFW_KEY_F24, 135},       {GLFW_KEY_LEFT_SHIFT, 160}, {GLFW_KEY_RIGHT_ALT, 165},
    {GLFW_KEY_PAGE_DOWN, 34},   {GLFW_KEY_DELETE, 46},     {GLFW_KEY_MINUS, 189},    {GLFW_KEY_GRAVE_ACCENT, 192},
    // Keys without a virtual-key code are dropped.
    {GLFW_KEY_KP_EQUAL, 0},     {GLFW_KEY_WORLD_1, 0},     {GLFW_KEY_UNKNOWN, 0},    {GLFW_KEY_F25, 0},
};

TEST(KeyTable, MapsWindowKeysToVirtualKeyCodes) {
    for (const KeyCase& c : kKeyTable) {
        // Every row is checked here, including the 0 rows, so a dropped key that suddenly maps to
        // some code fails too.
        EXPECT_EQ(VirtualKeyFromGlfw(c.glfw_key), c.key) << "GLFW key " << c.glfw_key;
    }
}

TEST(KeyTable, FunctionKeysByNameAreTheCodesTheWindowReports) {
    constexpr int kNamed[] = {KEY_F1, KEY_F2, KEY_F3, KEY_F4,  KEY_F5,  KEY_F6,
                              KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_F11, KEY_F12};
    // GLFW numbers F1 to F12 consecutively, so GLFW_KEY_F1 + i walks them in step with kNamed; at
    // i = 11 both sides name F12, which the table puts at 123.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(VirtualKeyFromGlfw(GLFW_KEY_F1 + i), kNamed[i]) << "F" << i + 1;
}

// The window's key events reach the engine's KeyHit and KeyDown through the
// key state it installs.
TEST(KeyTable, WindowKeyEventsReadAsHitsAndHeldKeys) {
    KeyState keys;
    SetKeySource(&keys);
    for (const KeyCase& c : kKeyTable) {
        // Rows with 0 are skipped, because a dropped key has no code whose state could be read
        // back.
        if (c.key == 0) continue;
        FeedGlfwKey(keys, c.glfw_key, GLFW_PRESS);
        EXPECT_EQ(KeyDown(c.key), 1) << c.key;
        FeedGlfwKey(keys, c.glfw_key, GLFW_REPEAT);  // held long: still one hit
        FeedGlfwKey(keys, c.glfw_key, GLFW_RELEASE);
        EXPECT_EQ(KeyDown(c.key), 0) << c.key;
    }
    // Hits pile up across the whole loop and are read only now; the repeats added none, so the
    // keypad plus, pressed once, reads 1.
    EXPECT_EQ(KeyHit(KEY_NUMADD), 1);
    EXPECT_EQ(KeyHit(KEY_ENTER), 2);  // both Enter keys
    EXPECT_EQ(KeyHit(KEY_NUMADD), 0) << "a query starts the count again";
    SetKeySource(nullptr);
}

// Each key keeps its own hit count, and asking for one key clears only that key's count, not its
// held state.
TEST(KeyState, CountsHitsPerKeyUntilThatKeyIsAskedFor) {
    KeyState keys;
    for (int i = 0; i < 3; ++i) {
        keys.Press(KEY_NUM0 + 7);
        keys.Release(KEY_NUM0 + 7);
    }
    keys.Press(KEY_LEFT);
    EXPECT_EQ(keys.KeyHit(KEY_LEFT), 1);
    EXPECT_EQ(keys.KeyHit(KEY_LEFT), 0);
    // KeyHit cleared the hit count, but the key was never released, so it still reads as held.
    EXPECT_EQ(keys.KeyDown(KEY_LEFT), 1);
    EXPECT_EQ(keys.KeyHit(103), 3) << "asking for another key kept the count";
    EXPECT_EQ(keys.KeyDown(103), 0);
}

TEST(KeyState, CodesOutsideTheTableAreIgnored) {
    KeyState keys;
    // -1 lies below the valid codes, KEY_CODE_LIMIT is the first one outside, and 100000 lies far
    // past; each must read 0, and Press and Release must not fail on them.
    for (int code : {-1, KEY_CODE_LIMIT, 100000}) {
        keys.Press(code);
        EXPECT_EQ(keys.KeyHit(code), 0);
        EXPECT_EQ(keys.KeyDown(code), 0);
        keys.Release(code);
    }
}

TEST(KeySource, PlainFunctionsReadTheInstalledSource) {
    // This holds only while no earlier test has left a source installed.
    EXPECT_EQ(KeyHit(KEY_ESCAPE), 0) << "no source: nothing hit";
    {
        FakeKeySource keys;
        keys.Hit(KEY_NUMSUBTRACT, 2);
        keys.Hold('T');
        EXPECT_EQ(KeyHit(KEY_NUMSUBTRACT), 2);
        EXPECT_EQ(KeyHit(KEY_NUMSUBTRACT), 0);
        EXPECT_EQ(KeyDown('T'), 1);
        keys.LetGo('T');
        EXPECT_EQ(KeyDown('T'), 0);
    }
    EXPECT_EQ(CurrentKeySource(), nullptr) << "the fake uninstalls itself";
}

TEST(WindowFailure, TheTextNamesWhatWasMissing) {
    // The 60 in the request does not appear anywhere in the kNoContext text; only the size, the
    // colour depth and the buffer flags do, in flag order.
    const GLWindowRequest request{640, 480, 16, 60, GRAPHICS_BACKBUFFER | GRAPHICS_DEPTHBUFFER | GRAPHICS_ACCUMBUFFER};
    EXPECT_EQ(DescribeFailure({GLWindowFailure::kNoDisplay, "X11: The DISPLAY environment variable is missing"},
                              request),
              "no display (X11: The DISPLAY environment variable is missing)");
    EXPECT_EQ(DescribeFailure({GLWindowFailure::kNoContext, "GLX: Failed to find a suitable GLXFBConfig"}, request),
              "no GL context of the asked kind: 640 x 480, 16-bit colour, back buffer, depth buffer, "
              "accumulation buffer (GLX: Failed to find a suitable GLXFBConfig)");
    // A zero width gives the kBadSize text, and since the system message is empty, no bracketed
    // part is added.
    EXPECT_EQ(DescribeFailure({GLWindowFailure::kBadSize, ""}, {0, 480, 0, 60, 0}), "the size 0 x 480 has no pixels");
}

}  // namespace
}  // namespace voxtrel::test
