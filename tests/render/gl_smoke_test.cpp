/*
 * Clears the fixture's window to a known colour and reads one pixel back, where 0.5 and 0.25 come
 * back as 128 and 64.
 */
#include "tests/support/gl_fixture.h"

namespace voxtrel::test {
namespace {

using GLSmokeTest = GLTest;

TEST_F(GLSmokeTest, ClearsToAColourAndReadsItBack) {
    glClearColor(1.0f, 0.5f, 0.25f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(Near(ReadPixel(10, 20), Rgba{255, 128, 64, 255})) << ReadPixel(10, 20);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
}  // namespace voxtrel::test
