#pragma once
// The 2D drawing layer: pixel drawing over the engine's GL context, for text
// and overlays on top of the rendered 3D view.
//
// The layer has a GL state of its own: a pixel projection with y down and
// the origin at the top-left; no depth test, lighting, culling, fog or
// blending (drawing calls blend for themselves). Init puts that state on a
// freshly made context; the engine's GL set-up then saves it on GL's stacks
// and starts its 3D state from it, and the 2D bridge brings it back for a
// while (BeginQuarn2D ... EndQuarn2D). Drawing calls assume the layer's
// state is current.
//
// Text uses a built-in 8 x 16 console font (printable ASCII) held in one
// texture per context, made on first use. Glyphs take GL's current colour,
// which SetColor sets, so a caller may also set it with glColor directly.

#include <cstdint>
#include <string_view>
#include <vector>

namespace voxtrel {

class Draw2D {
public:
    static constexpr int kGlyphWidth = 8;
    static constexpr int kGlyphHeight = 16;
    static constexpr int kFirstChar = 32;   // ' '
    static constexpr int kLastChar = 126;   // '~'
    // The atlas lays the glyphs out 16 to a row.
    static constexpr int kAtlasColumns = 16;
    static constexpr int kAtlasWidth = 128;
    static constexpr int kAtlasHeight = 128;

    // Puts the layer's whole state on the current context for a target of
    // width x height pixels: viewport, projection, capabilities, texture
    // environment, colour white. Call once per context, after it is made
    // current and before the engine's GL set-up saves the state. Forgets the
    // atlas of an earlier context.
    static void Init(int width, int height);
    // Viewport and pixel projection for a target of width x height, origin
    // top-left, y down; leaves the model-view matrix current.
    static void SetViewport(int width, int height);

    // Colour channels 0-255, alpha 0-1; becomes GL's current colour.
    static void SetColor(int red, int green, int blue, float alpha = 1.0f);

    // Draws text with its top-left corner at (x, y) in the current colour.
    // Characters outside printable ASCII advance like a space. Draws on
    // texture unit 0, which must be the active unit, with alpha blending;
    // leaves the GL state as it found it.
    static void DrawText(std::string_view text, float x, float y);
    static int TextWidth(std::string_view text);
    static int TextHeight(std::string_view text);

    // One glyph's 16 rows, top first, bit 7 the leftmost pixel; a blank
    // glyph for characters without one.
    static const uint8_t* Glyph(unsigned char c);
    // The atlas image: RGBA, kAtlasWidth x kAtlasHeight, white where a glyph
    // pixel is set (alpha 255), transparent black elsewhere.
    static std::vector<uint8_t> AtlasPixels();
    // Top-left texel of a character's cell in the atlas.
    static int AtlasX(unsigned char c);
    static int AtlasY(unsigned char c);

    // Deletes the atlas texture; the context that made it must be current.
    static void Release();
    // Forgets the atlas without GL calls (its context is gone or going).
    static void ResetState();

private:
    static unsigned AtlasTexture();
};

}  // namespace voxtrel
