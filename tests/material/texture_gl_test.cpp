// Texture uploads on a real GL context, read back from GL.
#include <memory>
#include <vector>

#include "engine/material/texture.h"
#include "engine/material/texture_filter.h"
#include "engine/render/global.h"
#include "tests/material/material_fixture.h"
#include "tests/support/gl_fixture.h"

namespace voxtrel::test {
namespace {

// Fixture on a real GL context: each test gets a fresh scratch folder, and any GL error left
// behind fails the test.
class TextureGLTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // The scratch folder is created after the GL set-up, and it is released in TearDown before
        // the GL context is torn down.
        scratch_ = std::make_unique<ScratchDir>();
    }
    void TearDown() override {
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        scratch_.reset();
        GLTest::TearDown();
    }

    std::string Path(const std::string& name) const { return scratch_->File(name); }

    // Binds name under bind_target but queries target, which may be a cube face. The buffer is
    // sized from the size GL reports for that level, so a level that does not exist reads back as
    // empty.
    static std::vector<Pixel> ReadLevel(GLenum bind_target, GLuint name, GLenum target, int level) {
        glBindTexture(bind_target, name);
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(target, level, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(target, level, GL_TEXTURE_HEIGHT, &h);
        std::vector<Pixel> pixels(static_cast<size_t>(w) * h);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(target, level, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    // Reads one level of a plain 2D texture.
    static std::vector<Pixel> Read2D(GLuint name, int level = 0) {
        return ReadLevel(GL_TEXTURE_2D, name, GL_TEXTURE_2D, level);
    }
    // Reports the width and height GL holds for one level of a 2D texture.
    static std::pair<int, int> LevelSize(GLuint name, int level) {
        glBindTexture(GL_TEXTURE_2D, name);
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
        return {w, h};
    }

private:
    std::unique_ptr<ScratchDir> scratch_;
};

// A pixel unique to each position in a 4 x 2 image: red is 0, 40, 80 or 120 by column, and green
// is 100 or 150 by row.
Pixel Distinct(int x, int y) { return {static_cast<uint8_t>(40 * x), static_cast<uint8_t>(100 + 50 * y), 7, 255}; }

TEST_F(TextureGLTest, LoadedImageReadsBackPixelForPixel) {
    WriteImage(Path("small.png"), 4, 2, 3, Distinct);
    auto t = TTexture::LoadTexture("small.png", 1);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(glIsTexture(t->gltex[0]));
    const auto pixels = Read2D(t->gltex[0]);
    ASSERT_EQ(pixels.size(), 8u);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(pixels[y * 4 + x], Distinct(x, y)) << x << ", " << y;
    }
}

// 100 x 60 is padded to 128 x 64. Level 3 is 16 x 8, and level 7 is 1 x 1 because the height stops
// at 1 from level 6 on.
TEST_F(TextureGLTest, MipmappedLoadFillsEveryLevel) {
    TTextureFilter::AddDefaultFilter();
    WriteSolid(Path("wall.png"), 100, 60, 3, {200, 100, 50, 255});
    auto t = TTexture::LoadTexture("wall.png", 1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(LevelSize(t->gltex[0], 0), std::make_pair(128, 64));
    EXPECT_EQ(LevelSize(t->gltex[0], 3), std::make_pair(16, 8));
    EXPECT_EQ(LevelSize(t->gltex[0], 7), std::make_pair(1, 1));
    EXPECT_EQ(Read2D(t->gltex[0], 7).at(0), (Pixel{200, 100, 50, 255}));
}

// In a 128 x 64 strip of 32 x 32 frames, four per row, frame 6 is in row 1, column 2 (x 64 to 95,
// y 32 to 63), where red is 2 + 4 x 1 = 6.
TEST_F(TextureGLTest, FrameInsideAStripUploadsWithTheStripsRowLength) {
    WriteImage(Path("strip.png"), 128, 64, 3, [](int x, int y) {
        return Pixel{static_cast<uint8_t>(x / 32 + 4 * (y / 32)), static_cast<uint8_t>(x % 32),
                     static_cast<uint8_t>(y % 32), 255};
    });
    auto t = TTexture::LoadAnimTexture("strip.png", 1, 32, 32, 6, 1);
    ASSERT_NE(t, nullptr);
    const auto pixels = Read2D(t->gltex[0]);
    ASSERT_EQ(pixels.size(), 32u * 32u);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            ASSERT_EQ(pixels[y * 32 + x], (Pixel{6, static_cast<uint8_t>(x), static_cast<uint8_t>(y), 255}))
                << x << ", " << y;
        }
    }
    // After the upload, the unpack row length must be back at 0.
    GLint row_length = -1;
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &row_length);
    EXPECT_EQ(row_length, 0) << "later uploads are not skewed";
}

TEST_F(TextureGLTest, CubeMapFacesGoToTheirTargets) {
    // Six 4 x 4 faces side by side, with red 10 times the face index.
    WriteImage(Path("sky.png"), 6 * 4, 4, 3, [](int x, int) { return Pixel{static_cast<uint8_t>(10 * (x / 4)), 0, 0, 255}; });
    auto t = TTexture::LoadTexture("sky.png", 128);
    ASSERT_NE(t, nullptr);
    const GLenum order[] = {GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
                            GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
                            GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y};
    for (int face = 0; face < 6; ++face) {
        const auto pixels = ReadLevel(GL_TEXTURE_CUBE_MAP, t->gltex[0], order[face], 0);
        ASSERT_EQ(pixels.size(), 16u);
        // Red channel of pixel (1, 1) in the face.
        EXPECT_EQ(pixels[5][0], 10 * face) << "face " << face;
    }
}

// Three 8 x 8 frames, each with its own GL name.
TEST_F(TextureGLTest, FreeTextureDeletesItsNames) {
    auto t = TTexture::CreateTexture(8, 8, 1, 3);
    const auto names = t->gltex;
    for (auto name : names) ASSERT_TRUE(glIsTexture(name));
    t->FreeTexture();
    for (auto name : names) EXPECT_FALSE(glIsTexture(name));
    t->BackBufferToTex(0, 0);   // freed: nothing to copy into, and no GL error
}

// Clears the whole buffer to blue, then the top-left 16 x 16 to red. GL counts rows from the
// bottom, so that corner starts at kHeight - 16.
TEST_F(TextureGLTest, BackBufferToTexCopiesTheTopLeftCorner) {
    TvoxtrelGlobal::height = kHeight;
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, kHeight - 16, 16, 16);   // top-left 16 x 16
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    auto t = TTexture::CreateTexture(16, 16, 1);
    t->BackBufferToTex(0, 0);
    const auto pixels = Read2D(t->gltex[0]);
    ASSERT_EQ(pixels.size(), 256u);
    // The first and last texels are both red, so the copied 16 x 16 block came from the top-left
    // corner.
    EXPECT_EQ(pixels.front(), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(pixels.back(), (Pixel{255, 0, 0, 255}));
}

}  // namespace
}  // namespace voxtrel::test
