// The engine's own window as a program sees it through the plain functions:
// frames shown by Flip, a close request from the window manager, keys and the
// mouse. The test plays the X server's other clients (a window manager, the
// keyboard) by sending events to the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "engine/api/voxtrel.h"
#include "engine/render/global.h"
#include "platform/gl_window.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/gl_fixture.h"

// Xlib defines macros (None, Status, KeyPress) that clash with C++ names:
// it comes last.
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace voxtrel::test {
namespace {

constexpr int kSize = 64;

class EngineWindowTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_EQ(Graphics3D(kSize, kSize, 0, 2), 0);
        display_ = glfwGetX11Display();
        window_ = glfwGetX11Window(TvoxtrelGlobal::Window()->handle());
    }

    // Sends an event to the window as another client would, and waits until
    // the server has it.
    void Send(XEvent& event, long mask) {
        XSendEvent(display_, window_, True, mask, &event);
        XSync(display_, False);
    }

    // What a window manager sends when the user clicks the close button.
    void SendCloseRequest() {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window_;
        event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        Send(event, NoEventMask);
    }

    void SendKey(KeySym key, bool down) {
        XEvent event{};
        event.xkey.type = down ? KeyPress : KeyRelease;
        event.xkey.display = display_;
        event.xkey.window = window_;
        event.xkey.root = DefaultRootWindow(display_);
        event.xkey.time = ++time_;
        event.xkey.same_screen = True;
        event.xkey.keycode = XKeysymToKeycode(display_, key);
        Send(event, down ? KeyPressMask : KeyReleaseMask);
    }

    // Pixel (x, y) from the top-left of what the window shows, as the X
    // server holds it: the front buffer. (GL's own GL_FRONT reads back
    // zeros on Mesa's software rasteriser, which presents by copying to the
    // server.)
    Rgba Shown(int x, int y) const {
        XImage* image = XGetImage(display_, window_, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return {};
        const unsigned long pixel = XGetPixel(image, 0, 0);
        const Rgba c{Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                     Channel(pixel, image->blue_mask), 255};
        XDestroyImage(image);
        return c;
    }

    static uint8_t Channel(unsigned long pixel, unsigned long mask) {
        if (mask == 0) return 0;
        while (!(mask & 1)) {
            mask >>= 1;
            pixel >>= 1;
        }
        return static_cast<uint8_t>((pixel & mask) * 255 / mask);
    }

    Display* display_ = nullptr;
    Window window_ = 0;
    Time time_ = 1000;
};

TEST_F(EngineWindowTest, FlipShowsTheRenderedFrame) {
    const CameraPtr camera = CreateCamera();
    CameraClsColor(camera, 0, 0, 255);
    const MeshPtr cube = CreateCube();
    PositionEntity(cube, 0, 0, 3);
    EntityFX(cube, FX_FULLBRIGHT);
    const Rgba white{255, 255, 255, 255}, blue{0, 0, 255, 255};

    RenderWorld();
    Flip();
    EXPECT_TRUE(Near(Shown(kSize / 2, kSize / 2), white, 3)) << Shown(kSize / 2, kSize / 2);
    EXPECT_TRUE(Near(Shown(1, 1), blue, 3)) << Shown(1, 1);

    // The next frame stays out of sight until its Flip.
    HideEntity(cube);
    RenderWorld();
    EXPECT_TRUE(Near(Shown(kSize / 2, kSize / 2), white, 3));
    Flip(0);
    EXPECT_TRUE(Near(Shown(kSize / 2, kSize / 2), blue, 3)) << Shown(kSize / 2, kSize / 2);
}

TEST_F(EngineWindowTest, ACloseRequestReadsAsClosedAfterTheNextFlip) {
    Flip();
    EXPECT_EQ(WindowClosed(), 0);
    SendCloseRequest();
    EXPECT_EQ(WindowClosed(), 0) << "events wait for Flip";
    Flip();
    EXPECT_EQ(WindowClosed(), 1);
    Flip();
    EXPECT_EQ(WindowClosed(), 1) << "a close request stays";
}

TEST_F(EngineWindowTest, KeysPressedInTheWindowReachKeyHitAndKeyDown) {
    struct Case {
        KeySym key;
        int code;
    };
    for (const Case& c : {Case{XK_KP_Add, KEY_NUMADD}, Case{XK_KP_Multiply, KEY_NUMMULTIPLY},
                          Case{XK_KP_Insert, KEY_NUM0}, Case{XK_KP_End, KEY_NUM0 + 1}, Case{XK_a, KEY_A},
                          Case{XK_c, KEY_C}, Case{XK_7, KEY_7}, Case{XK_Left, KEY_LEFT},
                          Case{XK_Escape, KEY_ESCAPE}}) {
        SendKey(c.key, true);
        Flip();
        EXPECT_EQ(KeyDown(c.code), 1) << c.code;
        SendKey(c.key, false);
        Flip();
        EXPECT_EQ(KeyDown(c.code), 0) << c.code;
        EXPECT_EQ(KeyHit(c.code), 1) << c.code;
        EXPECT_EQ(KeyHit(c.code), 0) << c.code;
    }
}

TEST_F(EngineWindowTest, TheMousePositionIsInWindowPixels) {
    XWarpPointer(display_, 0, window_, 0, 0, 0, 0, 10, 20);
    XSync(display_, False);
    EXPECT_EQ(MouseX(), 10);
    EXPECT_EQ(MouseY(), 20);
}

TEST_F(EngineWindowTest, ResettingTheEngineClosesTheWindowAndItsKeys) {
    EXPECT_NE(CurrentKeySource(), nullptr);
    ResetEngineState();
    EXPECT_EQ(TvoxtrelGlobal::Window(), nullptr);
    EXPECT_EQ(CurrentKeySource(), nullptr);
    EXPECT_EQ(Flip(), 0);
    EXPECT_EQ(WindowClosed(), 0);
    EXPECT_EQ(MouseX(), 0);
}

// A fresh process: GLFW must not have met a display before.
TEST(EngineWindowDeathTest, WithoutADisplayGraphics3DNamesTheReason) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            std::exit(RunMain([] { return Graphics3D(kSize, kSize, 0, 2); }) == -1 ? 0 : 1);
        },
        testing::ExitedWithCode(0),
        "Unable to open a graphics context: no display .X11: The DISPLAY environment variable is missing.");
}

}  // namespace
}  // namespace voxtrel::test
