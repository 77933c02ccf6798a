/*
 * Implements the GL test fixture: SetUp resets engine state, opens a hidden 64x64 window with a GL
 * 2.1 context, loads GLEW and drains pending GL errors; TearDown resets state again and destroys
 * the window.
 */
#include "tests/support/gl_fixture.h"

#include <GLFW/glfw3.h>

#include <cstdlib>
#include <ostream>

#include "engine/render/global.h"

namespace voxtrel::test {

std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

// The channel differences are taken after promotion to int, so the uint8 values cannot wrap.
bool Near(const Rgba& a, const Rgba& b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}

void GLTest::SetUp() {
    EngineTest::SetUp();
    // GLFW starts once per process and is never terminated: Mesa keeps a few
    // bytes per process that LeakSanitizer reports once the driver has been
    // unloaded, where no suppression can name it.
    static const bool glfw_ready = glfwInit() == GLFW_TRUE;
    // A failed init is kept in the static, so every later GL test in the process fails here too.
    ASSERT_TRUE(glfw_ready) << "no display: run GL tests under xvfb-run";
    // Window hints are process-wide, so they are reset before setting this fixture's own.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_ALPHA_BITS, 8);
    window_ = glfwCreateWindow(kWidth, kHeight, "voxtrel test", nullptr, nullptr);
    ASSERT_NE(window_, nullptr) << "could not open a GL window";
    glfwMakeContextCurrent(window_);
    glewExperimental = GL_TRUE;
    ASSERT_EQ(glewInit(), GLEW_OK);
    // glewInit can leave a GL error set; draining them lets a test's first glGetError see only its
    // own errors.
    while (glGetError() != GL_NO_ERROR) {
    }
    glViewport(0, 0, kWidth, kHeight);
}

void GLTest::TearDown() {
    EngineTest::TearDown();
    // window_ is null when SetUp stopped at an assertion before the window was made.
    if (window_) {
        glfwDestroyWindow(window_);
        window_ = nullptr;
    }
}

Rgba GLTest::ReadPixel(int x, int y) const {
    Rgba c;
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The four bytes land in c's fields in r, g, b, a order.
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &c);
    return c;
}

void GLTest::Swap() { glfwSwapBuffers(window_); }

void GLTest::InitEngineGraphics() {
    TvoxtrelGlobal::width = kWidth;
    TvoxtrelGlobal::height = kHeight;
    TvoxtrelGlobal::GraphicsInit();
}

}  // namespace voxtrel::test
