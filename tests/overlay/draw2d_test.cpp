/*
 * Tests the bitmap font and the 2D text layer. The font tests check the glyph bit rows, the RGBA
 * atlas built from them and the text metrics without a window. The fixture tests then draw on the
 * test window: SetUp calls Draw2D::Init with the window size and clears to a navy that reads back
 * as {0, 0, 128, 255}. They check where glyphs land top-down, that DrawText restores GL state,
 * colour and blending, rebuilding the atlas after Release, and scaling by SetViewport.
 */
#include "platform/draw2d.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "tests/support/gl_fixture.h"

namespace voxtrel {
namespace {

using test::GLTest;
using test::Rgba;

// Each glyph row is one byte with column 0 in the most significant bit, so column 3 tests 0x80 >>
// 3 = 0x10.
bool GlyphBit(unsigned char c, int col, int row) { return Draw2D::Glyph(c)[row] & (0x80 >> col); }

// Counts the set pixels of a glyph over its whole cell; zero means the character draws nothing.
int SetBits(unsigned char c) {
    int n = 0;
    for (int row = 0; row < Draw2D::kGlyphHeight; ++row) {
        for (int col = 0; col < Draw2D::kGlyphWidth; ++col) n += GlyphBit(c, col, row);
    }
    return n;
}

TEST(Draw2DFont, EveryPrintableCharacterButSpaceHasItsOwnGlyph) {
    EXPECT_EQ(SetBits(' '), 0);
    // A set of row vectors drops identical shapes, so its size shows how many distinct glyphs
    // there are.
    std::set<std::vector<uint8_t>> shapes;
    for (int c = '!'; c <= '~'; ++c) {
        EXPECT_GT(SetBits(static_cast<unsigned char>(c)), 0) << char(c);
        const uint8_t* rows = Draw2D::Glyph(static_cast<unsigned char>(c));
        shapes.emplace(rows, rows + Draw2D::kGlyphHeight);
    }
    // '~' - '!' + 1 = 126 - 33 + 1 = 94 printable characters, each with its own shape.
    EXPECT_EQ(shapes.size(), size_t('~' - '!' + 1)) << "two characters share a glyph";
}

TEST(Draw2DFont, CharactersOutsidePrintableAsciiAreBlank) {
    // Control codes, DEL and high bytes; iterating as unsigned char keeps 128 and 255 positive.
    for (unsigned char c : {0, 9, 31, 127, 128, 255}) EXPECT_EQ(SetBits(c), 0) << int(c);
}

TEST(Draw2DFont, AtlasCellsHoldTheGlyphBitsInWhite) {
    const std::vector<uint8_t> atlas = Draw2D::AtlasPixels();
    // Four bytes (RGBA) per atlas pixel.
    ASSERT_EQ(atlas.size(), size_t(Draw2D::kAtlasWidth) * Draw2D::kAtlasHeight * 4);
    std::set<std::pair<int, int>> cells;
    for (int c = Draw2D::kFirstChar; c <= Draw2D::kLastChar; ++c) {
        const auto ch = static_cast<unsigned char>(c);
        const int x0 = Draw2D::AtlasX(ch), y0 = Draw2D::AtlasY(ch);
        ASSERT_LE(x0 + Draw2D::kGlyphWidth, Draw2D::kAtlasWidth);
        ASSERT_LE(y0 + Draw2D::kGlyphHeight, Draw2D::kAtlasHeight);
        // emplace returns false when another character already uses the same cell origin.
        EXPECT_TRUE(cells.emplace(x0, y0).second) << "cells overlap at " << char(c);
        for (int row = 0; row < Draw2D::kGlyphHeight; ++row) {
            for (int col = 0; col < Draw2D::kGlyphWidth; ++col) {
                // The atlas is row-major from its top row, so cell pixel (col, row) sits at (y0 +
                // row) * kAtlasWidth + x0 + col.
                const uint8_t* p = &atlas[(size_t(y0 + row) * Draw2D::kAtlasWidth + x0 + col) * 4];
                const uint8_t want = GlyphBit(ch, col, row) ? 255 : 0;
                // A set bit is opaque white and a clear bit is fully transparent black, with all
                // four channels equal.
                ASSERT_TRUE(p[0] == want && p[1] == want && p[2] == want && p[3] == want)
                    << char(c) << " at " << col << "," << row;
            }
        }
    }
}

TEST(Draw2DFont, TextIsEightPixelsPerCharacterAndOneLineHigh) {
    EXPECT_EQ(Draw2D::TextWidth(""), 0);
    // "Entity: 3" has nine characters: 9 * 8 = 72 pixels.
    EXPECT_EQ(Draw2D::TextWidth("Entity: 3"), 72);
    EXPECT_EQ(Draw2D::TextHeight("Entity: 3"), 16);
}

// The layer's own state on the test window; pixels read top-down.
class Draw2DTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        Draw2D::Init(kWidth, kHeight);
        glClearColor(0.0f, 0.0f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // ReadPixel counts rows from the bottom as GL does, so top-down y = 0 reads GL row kHeight -
    // 1.
    Rgba TopDown(int x, int y) const { return ReadPixel(x, kHeight - 1 - y); }

    // Every pixel of the cell at (x, y) is `ink` where the glyph is set and
    // the clear colour elsewhere.
    void ExpectGlyphAt(unsigned char c, int x, int y, Rgba ink) const {
        // The 0.5 blue of the clear colour reads back as 128 within the tolerance of 1.
        const Rgba paper{0, 0, 128, 255};
        for (int row = 0; row < Draw2D::kGlyphHeight; ++row) {
            for (int col = 0; col < Draw2D::kGlyphWidth; ++col) {
                const Rgba want = GlyphBit(c, col, row) ? ink : paper;
                ASSERT_TRUE(test::Near(TopDown(x + col, y + row), want, 1))
                    << char(c) << " pixel " << col << "," << row << " is " << TopDown(x + col, y + row);
            }
        }
    }
};

TEST_F(Draw2DTest, TextLandsTopDownAtItsPosition) {
    Draw2D::DrawText("Ag", 5, 30);
    ExpectGlyphAt('A', 5, 30, {255, 255, 255, 255});
    // The second character starts one 8-pixel advance after the first: 5 + 8 = 13.
    ExpectGlyphAt('g', 13, 30, {255, 255, 255, 255});
    // The column just left of the text keeps the clear colour.
    EXPECT_TRUE(test::Near(TopDown(4, 30), {0, 0, 128, 255}, 1));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Draw2DTest, TextLeavesTheStateAsItFoundIt) {
    // A blend function other than the default makes a failure to restore it visible.
    glBlendFunc(GL_ONE, GL_ZERO);
    Draw2D::DrawText("state", 0, 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLint source = 0, binding = -1;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
    EXPECT_EQ(source, GL_ONE);
    // No texture remains bound after the atlas draw.
    EXPECT_EQ(binding, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Draw2DTest, TextTakesTheCurrentColourAndBlendsItsCells) {
    Draw2D::SetColor(255, 0, 0);
    Draw2D::DrawText("#", 0, 0);
    ExpectGlyphAt('#', 0, 0, {255, 0, 0, 255});
    Draw2D::SetColor(0, 255, 0, 0.5f);
    Draw2D::DrawText("#", 20, 0);
    // Green: 255 * 0.5 over 0 gives about 128; blue: the clear 128 weighted by 1 - 0.5 gives 64.
    ExpectGlyphAt('#', 20, 0, {0, 128, 64, 191});  // alpha: 0.5 * 0.5 + 1 * 0.5
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Draw2DTest, AtlasIsRemadeForANewContext) {
    // The first draw creates the atlas; after Release, the next draw has to create it again.
    Draw2D::DrawText("x", 0, 0);
    Draw2D::Release();
    Draw2D::Release();  // harmless twice
    glClear(GL_COLOR_BUFFER_BIT);
    Draw2D::DrawText("x", 0, 0);
    ExpectGlyphAt('x', 0, 0, {255, 255, 255, 255});
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Draw2DTest, ProjectionFollowsTheTargetSize) {
    // Half the size: every layer pixel covers two by two window pixels.
    Draw2D::SetViewport(kWidth / 2, kHeight / 2);
    // The layer is set to half the window while GL maps onto the full window, so coordinates are
    // scaled by two.
    glViewport(0, 0, kWidth, kHeight);
    Draw2D::DrawText("|", 0, 0);
    int lit = 0;
    for (int y = 0; y < 2 * Draw2D::kGlyphHeight; ++y) {
        // The clear colour has no red, so only glyph pixels read r = 255.
        for (int x = 0; x < 2 * Draw2D::kGlyphWidth; ++x) lit += TopDown(x, y).r == 255;
    }
    EXPECT_EQ(lit, 4 * SetBits('|'));
}

}  // namespace
}  // namespace voxtrel
