/*
 * Opens the engine's GLFW window and wraps it. Open checks the size, initialises the library, sets
 * hints from the request's colour depth, flags and rate, creates the window (retrying without
 * sharing when a shared context is refused) and makes its context current. The constructor stores
 * the object as the window's user pointer, so the static OnKey callback can route key events into
 * keys_. Flip swaps and then polls, so key events and close requests arrive only during Flip.
 * Failures become text through DescribeFailure, carrying the library's own message.
 */
#include "platform/gl_window.h"

#include <GLFW/glfw3.h>

#include <cmath>

#include "platform/glfw_keys.h"

namespace voxtrel {
namespace {

// 16 asks for 5-6-5 bits; 24 and 32 ask for 8 per channel, with alpha only for 32. Any other
// depth, 0 included, leaves the colour hints as glfwDefaultWindowHints set them.
void HintColourBits(int depth) {
    if (depth == 16) {
        glfwWindowHint(GLFW_RED_BITS, 5);
        glfwWindowHint(GLFW_GREEN_BITS, 6);
        glfwWindowHint(GLFW_BLUE_BITS, 5);
        glfwWindowHint(GLFW_ALPHA_BITS, 0);
    } else if (depth == 24 || depth == 32) {
        glfwWindowHint(GLFW_RED_BITS, 8);
        glfwWindowHint(GLFW_GREEN_BITS, 8);
        glfwWindowHint(GLFW_BLUE_BITS, 8);
        glfwWindowHint(GLFW_ALPHA_BITS, depth == 32 ? 8 : 0);
    }
}

// Accumulation bits: Mesa under a virtual X server offers 16 per channel.
void HintBuffers(int flags) {
    // An absent flag hints zero bits or no double buffering, so a request without
    // GRAPHICS_DEPTHBUFFER gets no depth buffer at all.
    glfwWindowHint(GLFW_DOUBLEBUFFER, (flags & GRAPHICS_BACKBUFFER) ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_DEPTH_BITS, (flags & GRAPHICS_DEPTHBUFFER) ? 24 : 0);
    const int accum = (flags & GRAPHICS_ACCUMBUFFER) ? 16 : 0;
    for (int hint : {GLFW_ACCUM_RED_BITS, GLFW_ACCUM_GREEN_BITS, GLFW_ACCUM_BLUE_BITS, GLFW_ACCUM_ALPHA_BITS}) {
        glfwWindowHint(hint, accum);
    }
}

// The window library's message for the call that just failed.
std::string LastLibraryError() {
    // glfwGetError leaves text null when no error was recorded since it was last cleared.
    const char* text = nullptr;
    glfwGetError(&text);
    return text ? text : "no message";
}

std::string ContextKind(const GLWindowRequest& request) {
    // Example: 640 x 480, depth 32, flags 10 (back and depth buffer) gives "640 x 480, 32-bit
    // colour, back buffer, depth buffer".
    std::string kind = std::to_string(request.width) + " x " + std::to_string(request.height);
    if (request.depth > 0) kind += ", " + std::to_string(request.depth) + "-bit colour";
    if (request.flags & GRAPHICS_BACKBUFFER) kind += ", back buffer";
    if (request.flags & GRAPHICS_DEPTHBUFFER) kind += ", depth buffer";
    if (request.flags & GRAPHICS_ACCUMBUFFER) kind += ", accumulation buffer";
    return kind;
}

}  // namespace

std::string DescribeFailure(const GLWindowFailure& failure, const GLWindowRequest& request) {
    switch (failure.stage) {
        case GLWindowFailure::kBadSize:
            return "the size " + std::to_string(request.width) + " x " + std::to_string(request.height) +
                   " has no pixels";
        case GLWindowFailure::kNoDisplay:
            return "no display (" + failure.library_text + ")";
        case GLWindowFailure::kNoContext:
            return "no GL context of the asked kind: " + ContextKind(request) + " (" + failure.library_text + ")";
    }
    // Reached only for a stage value outside the enum.
    return failure.library_text;
}

std::unique_ptr<GLWindow> GLWindow::Open(const GLWindowRequest& request, std::string& why, const GLWindow* share) {
    // Checked before glfwInit, so a sizeless request does no library work.
    if (request.width <= 0 || request.height <= 0) {
        why = DescribeFailure({GLWindowFailure::kBadSize, ""}, request);
        return nullptr;
    }
    // Without clearing, LastLibraryError could report an error left by an unrelated earlier call.
    glfwGetError(nullptr);  // forget errors of earlier calls
    if (!glfwInit()) {
        why = DescribeFailure({GLWindowFailure::kNoDisplay, LastLibraryError()}, request);
        return nullptr;
    }
    // Resets hints so those of a previous Open do not carry over.
    glfwDefaultWindowHints();
    HintColourBits(request.depth);
    HintBuffers(request.flags);
    if (request.rate > 0) glfwWindowHint(GLFW_REFRESH_RATE, request.rate);
    // The engine's screen size and the cameras' viewports are the asked size.
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    GLFWwindow* window =
        glfwCreateWindow(request.width, request.height, "voxtrel", nullptr, share ? share->window_ : nullptr);
    // Taken before the fallback, so it is true only when the sharing attempt itself succeeded.
    const bool shares_objects = window && share;
    // A driver may refuse to share between two kinds of context; the
    // caller then makes its objects again.
    if (!window && share) window = glfwCreateWindow(request.width, request.height, "voxtrel", nullptr, nullptr);
    if (!window) {
        why = DescribeFailure({GLWindowFailure::kNoContext, LastLibraryError()}, request);
        return nullptr;
    }
    glfwMakeContextCurrent(window);
    return std::unique_ptr<GLWindow>(new GLWindow(window, shares_objects));
}

GLWindow::GLWindow(GLFWwindow* window, bool shares_objects) : window_(window), shares_objects_(shares_objects) {
    // The user pointer is set before the key callback, so OnKey never sees this window without it.
    glfwSetWindowUserPointer(window_, this);
    glfwSetKeyCallback(window_, &GLWindow::OnKey);
}

GLWindow::~GLWindow() {
    // Releases the context first, so this thread is not left current on a destroyed window.
    if (glfwGetCurrentContext() == window_) glfwMakeContextCurrent(nullptr);
    glfwDestroyWindow(window_);
}

void GLWindow::OnKey(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/) {
    auto* self = static_cast<GLWindow*>(glfwGetWindowUserPointer(window));
    if (self) FeedGlfwKey(self->keys_, key, action);
}

void GLWindow::MakeCurrent() { glfwMakeContextCurrent(window_); }

void GLWindow::Flip(int sync) {
    // glfwSwapInterval acts on the current context, so this window's context must be current here;
    // swap_interval_ starting at -1 makes the first Flip always set it.
    const int interval = sync ? 1 : 0;
    if (interval != swap_interval_) {
        glfwSwapInterval(interval);
        swap_interval_ = interval;
    }
    glfwSwapBuffers(window_);
    glfwPollEvents();
}

int GLWindow::MouseX() const {
    double x = 0.0, y = 0.0;
    glfwGetCursorPos(window_, &x, &y);
    // floor rather than truncation: a pointer at x = -0.5 gives -1, not 0, keeping outside
    // positions below 0.
    return static_cast<int>(std::floor(x));
}

int GLWindow::MouseY() const {
    double x = 0.0, y = 0.0;
    glfwGetCursorPos(window_, &x, &y);
    return static_cast<int>(std::floor(y));
}

bool GLWindow::CloseRequested() const { return glfwWindowShouldClose(window_) == GLFW_TRUE; }

}  // namespace voxtrel
