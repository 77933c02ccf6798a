#pragma once
// The engine's own window: a GLFW window with an OpenGL context, for
// programs that let the engine open their display (Graphics3D). Programs
// with a GL canvas of their own never come here.
//
// Key events go into the window's KeyState (by virtual-key code) and a close
// request from the window manager is remembered; both arrive only while the
// window's events are processed, which Flip does after each swap. The mouse
// position is asked of the display when it is read.
//
// Full-screen requests open a window of the asked size: this platform has
// no mode switching.

#include <memory>
#include <string>

#include "platform/key_source.h"

struct GLFWwindow;

namespace voxtrel {

// Context flags as the graphics set-up takes them.
enum GraphicsFlags : int {
    GRAPHICS_BACKBUFFER = 2,
    GRAPHICS_DEPTHBUFFER = 8,
    GRAPHICS_ACCUMBUFFER = 32,
};

struct GLWindowRequest {
    int width = 0;
    int height = 0;
    int depth = 0;   // colour bits; 0 keeps the display's own
    int rate = 0;    // refresh rate in Hz (only a hint)
    int flags = 0;   // GraphicsFlags
};

// Where opening a window failed, with the window library's own message.
struct GLWindowFailure {
    enum Stage { kBadSize, kNoDisplay, kNoContext };
    Stage stage = kBadSize;
    std::string library_text;
};

// The reason that a person reads: what was missing (the display, or a GL
// context with the asked buffers) and the window library's own words.
std::string DescribeFailure(const GLWindowFailure& failure, const GLWindowRequest& request);

class GLWindow {
public:
    // A window with the asked buffers whose context is made current; null
    // when it cannot be had, with the reason in `why`. With `share`, the new
    // context shares that window's GL objects (textures, buffers) when the
    // driver allows it, so they stay usable once `share` is gone; when it
    // refuses, the window is opened without (SharesObjects() tells which).
    static std::unique_ptr<GLWindow> Open(const GLWindowRequest& request, std::string& why,
                                          const GLWindow* share = nullptr);

    ~GLWindow();
    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;

    void MakeCurrent();
    // Shows the back buffer, then processes the window's pending events.
    // sync 0 shows at once; any other value waits for the vertical blank.
    void Flip(int sync);
    // The pointer's position in window pixels from the top-left; outside the
    // window the values fall below 0 or beyond its size.
    int MouseX() const;
    int MouseY() const;
    // True once the user or the window manager asked to close the window.
    bool CloseRequested() const;

    KeyState& keys() { return keys_; }
    GLFWwindow* handle() const { return window_; }
    // True when the context was made sharing another window's objects.
    bool SharesObjects() const { return shares_objects_; }

private:
    GLWindow(GLFWwindow* window, bool shares_objects);
    static void OnKey(GLFWwindow* window, int key, int scancode, int action, int mods);

    GLFWwindow* window_ = nullptr;
    KeyState keys_;
    int swap_interval_ = -1;  // as last given to the driver; -1 not yet
    bool shares_objects_ = false;
};

}  // namespace voxtrel
