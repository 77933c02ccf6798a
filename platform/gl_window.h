#pragma once
// The engine's own window: a GLFW window with an OpenGL context, for
// programs that let the engine open their display (Graphics3D). Programs
// with a GL canvas of their own never come here.
//
// Full-screen requests open a window of the asked size: this platform has
// no mode switching.

#include <memory>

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

class GLWindow {
public:
    // A window with the asked buffers whose context is made current; null
    // when no display or no matching visual can be had.
    static std::unique_ptr<GLWindow> Open(const GLWindowRequest& request);

    ~GLWindow();
    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;

    void MakeCurrent();
    // Shows the back buffer; sync non-zero waits for the vertical blank.
    void Flip(int sync);
    GLFWwindow* handle() const { return window_; }

private:
    explicit GLWindow(GLFWwindow* window) : window_(window) {}
    GLFWwindow* window_ = nullptr;
};

}  // namespace voxtrel
