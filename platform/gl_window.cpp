#include "platform/gl_window.h"

#include <GLFW/glfw3.h>

namespace voxtrel {
namespace {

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
    glfwWindowHint(GLFW_DOUBLEBUFFER, (flags & GRAPHICS_BACKBUFFER) ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_DEPTH_BITS, (flags & GRAPHICS_DEPTHBUFFER) ? 24 : 0);
    const int accum = (flags & GRAPHICS_ACCUMBUFFER) ? 16 : 0;
    for (int hint : {GLFW_ACCUM_RED_BITS, GLFW_ACCUM_GREEN_BITS, GLFW_ACCUM_BLUE_BITS, GLFW_ACCUM_ALPHA_BITS}) {
        glfwWindowHint(hint, accum);
    }
}

}  // namespace

std::unique_ptr<GLWindow> GLWindow::Open(const GLWindowRequest& request) {
    if (request.width <= 0 || request.height <= 0 || !glfwInit()) return nullptr;
    glfwDefaultWindowHints();
    HintColourBits(request.depth);
    HintBuffers(request.flags);
    if (request.rate > 0) glfwWindowHint(GLFW_REFRESH_RATE, request.rate);
    GLFWwindow* window = glfwCreateWindow(request.width, request.height, "voxtrel", nullptr, nullptr);
    if (!window) return nullptr;
    glfwMakeContextCurrent(window);
    return std::unique_ptr<GLWindow>(new GLWindow(window));
}

GLWindow::~GLWindow() {
    if (glfwGetCurrentContext() == window_) glfwMakeContextCurrent(nullptr);
    glfwDestroyWindow(window_);
}

void GLWindow::MakeCurrent() { glfwMakeContextCurrent(window_); }

void GLWindow::Flip(int sync) {
    glfwSwapInterval(sync ? 1 : 0);
    glfwSwapBuffers(window_);
}

}  // namespace voxtrel
