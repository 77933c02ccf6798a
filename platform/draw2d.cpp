/*
 * Sets the layer's GL state and draws text with it. Glyph bitmaps from the font table are expanded
 * into an RGBA atlas, uploaded to one texture on the first DrawText, and each printable character
 * becomes one textured quad in GL's current colour. The texture name is state shared by all calls:
 * Init and ResetState forget it without GL calls, Release deletes it, and the next DrawText
 * uploads a new one.
 */
#include "platform/draw2d.h"

#include <GL/glew.h>

#include <algorithm>
#include <iterator>

namespace voxtrel {
namespace {

constexpr uint8_t kFont[][Draw2D::kGlyphHeight] = {
#include "platform/font8x16.inc"
};
// One glyph per character from 32 to 126, so the table must hold 95 entries.
static_assert(std::size(kFont) == Draw2D::kLastChar - Draw2D::kFirstChar + 1);

constexpr uint8_t kBlankGlyph[Draw2D::kGlyphHeight] = {};

// One texture name per context; 0 until the first text is drawn.
GLuint atlas_texture = 0;

bool HasGlyph(unsigned char c) { return c >= Draw2D::kFirstChar && c <= Draw2D::kLastChar; }

GLuint UploadAtlas() {
    const std::vector<uint8_t> pixels = Draw2D::AtlasPixels();
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Nearest texels at whole-pixel positions keep the glyphs crisp.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The caller's unpack settings may be anything; the atlas rows are tight.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // Alignment 4 fits because each RGBA row is 128 * 4 = 512 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Draw2D::kAtlasWidth, Draw2D::kAtlasHeight, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels.data());
    glPopClientAttrib();
    return name;
}

}  // namespace

void Draw2D::Init(int width, int height) {
    // Zeroed without deleting, so the first DrawText on this context uploads a fresh atlas.
    atlas_texture = 0;
    SetViewport(width, height);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    for (GLenum cap : {GL_DEPTH_TEST, GL_LIGHTING, GL_CULL_FACE, GL_FOG, GL_SCISSOR_TEST, GL_ALPHA_TEST,
                       GL_NORMALIZE, GL_TEXTURE_2D}) {
        glDisable(cap);
    }
    for (GLenum array : {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY}) {
        glDisableClientState(array);
    }
    // Off here, as the engine's 3D state starts from this one.
    glDisable(GL_BLEND);
    // Set although blending is off, so enabling GL_BLEND alone gives alpha blending.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    SetColor(255, 255, 255);
}

void Draw2D::SetViewport(int width, int height) {
    // A minimised target still gets a valid projection.
    width = std::max(width, 1);
    height = std::max(height, 1);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is height and top is 0, flipping y: for height 480, y 0 is the top edge and y 480 the
    // bottom.
    glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
}

void Draw2D::SetColor(int red, int green, int blue, float alpha) {
    constexpr float kScale = 1.0f / 255.0f;
    glColor4f(red * kScale, green * kScale, blue * kScale, alpha);
}

void Draw2D::DrawText(std::string_view text, float x, float y) {
    // Whatever the text needs is put back afterwards: the layer's state is
    // saved into the engine's at EndQuarn2D, and blending left on there
    // would tint every later frame.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT);
    glEnable(GL_BLEND);  // keeps the cells around the glyphs see-through
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, AtlasTexture());
    // One cell in texture units: du = 8 / 128 = 0.0625, dv = 16 / 128 = 0.125.
    constexpr float du = float(kGlyphWidth) / kAtlasWidth;
    constexpr float dv = float(kGlyphHeight) / kAtlasHeight;
    // All glyphs go into one GL_QUADS batch.
    glBegin(GL_QUADS);
    for (unsigned char c : text) {
        // Spaces and bytes without a glyph emit no quad but still advance x by 8.
        if (HasGlyph(c) && c != ' ') {
            const float u = float(AtlasX(c)) / kAtlasWidth;
            const float v = float(AtlasY(c)) / kAtlasHeight;
            // Atlas row 0 is uploaded first, so v grows downward like screen y and glyphs are not
            // flipped.
            glTexCoord2f(u, v);
            glVertex2f(x, y);
            glTexCoord2f(u, v + dv);
            glVertex2f(x, y + kGlyphHeight);
            glTexCoord2f(u + du, v + dv);
            glVertex2f(x + kGlyphWidth, y + kGlyphHeight);
            glTexCoord2f(u + du, v);
            glVertex2f(x + kGlyphWidth, y);
        }
        x += kGlyphWidth;
    }
    glEnd();
    glPopAttrib();
}

// Every byte counts 8 pixels, as in DrawText's advance: "abc" is 24.
int Draw2D::TextWidth(std::string_view text) { return int(text.size()) * kGlyphWidth; }

int Draw2D::TextHeight(std::string_view) { return kGlyphHeight; }

const uint8_t* Draw2D::Glyph(unsigned char c) { return HasGlyph(c) ? kFont[c - kFirstChar] : kBlankGlyph; }

int Draw2D::AtlasX(unsigned char c) {
    // For 'A' (65) the index is 33: column 33 % 16 = 1 gives x 8, row 33 / 16 = 2 gives y 32.
    return HasGlyph(c) ? (c - kFirstChar) % kAtlasColumns * kGlyphWidth : 0;
}

int Draw2D::AtlasY(unsigned char c) {
    return HasGlyph(c) ? (c - kFirstChar) / kAtlasColumns * kGlyphHeight : 0;
}

std::vector<uint8_t> Draw2D::AtlasPixels() {
    // 128 * 128 * 4 = 65536 bytes, zero so unset pixels stay transparent black.
    std::vector<uint8_t> pixels(size_t(kAtlasWidth) * kAtlasHeight * 4, 0);
    for (int c = kFirstChar; c <= kLastChar; ++c) {
        const uint8_t* rows = Glyph(static_cast<unsigned char>(c));
        for (int row = 0; row < kGlyphHeight; ++row) {
            for (int col = 0; col < kGlyphWidth; ++col) {
                // 0x80 >> col tests bit 7 for the leftmost column down to bit 0 for column 7.
                if (!(rows[row] & (0x80 >> col))) continue;
                const size_t at = (size_t(AtlasY(c) + row) * kAtlasWidth + AtlasX(c) + col) * 4;
                std::fill_n(pixels.begin() + at, 4, uint8_t{255});
            }
        }
    }
    return pixels;
}

unsigned Draw2D::AtlasTexture() {
    // 0 marks no atlas, as glGenTextures never returns 0 as a name.
    if (atlas_texture == 0) atlas_texture = UploadAtlas();
    return atlas_texture;
}

void Draw2D::Release() {
    if (atlas_texture != 0) glDeleteTextures(1, &atlas_texture);
    atlas_texture = 0;
}

void Draw2D::ResetState() { atlas_texture = 0; }

}  // namespace voxtrel
