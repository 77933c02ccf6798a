#pragma once
// A real GL context for tests: a hidden GLFW window with a compatibility
// profile (the engine draws with the fixed-function pipeline), GLEW loaded.
// Without a display the test fails: GL tests never skip silently.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "tests/support/engine_fixture.h"

struct GLFWwindow;

namespace voxtrel::test {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgba& c);

// True when every channel of a is within tol of b.
bool Near(const Rgba& a, const Rgba& b, int tol = 2);

class GLTest : public EngineTest {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 64;

    void SetUp() override;
    void TearDown() override;

    // Pixel (x, y) of the back buffer, y from the bottom as GL counts.
    Rgba ReadPixel(int x, int y) const;
    // Swaps front and back buffers of the test window.
    void Swap();
    // The engine's GL start-up on this window, at the window's size.
    void InitEngineGraphics();
    GLFWwindow* window() const { return window_; }

private:
    GLFWwindow* window_ = nullptr;
};

}  // namespace voxtrel::test
