#pragma once
// Tiny image files made in memory for the loader tests: BMP and TGA by hand,
// PNG through libpng and JPEG through libjpeg.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace voxtrel::test {

using Bytes = std::vector<uint8_t>;
using Rgba = std::array<uint8_t, 4>;
using PixelSource = std::function<Rgba(int x, int y)>;

// 24- or 32-bit uncompressed BMP; rows stored bottom-up unless top_down.
Bytes MakeBmp(int w, int h, int bpp, const PixelSource& pixel, bool top_down = false);

enum class TgaKind { kColour, kGrey, kColourRle };
// bpp 24 or 32 for colour, 8 for grey (red channel). Rows bottom-up unless top_down.
Bytes MakeTga(int w, int h, TgaKind kind, int bpp, const PixelSource& pixel, bool top_down = false);

struct PngOptions {
    int color_type = 2;   // PNG_COLOR_TYPE_*
    int bit_depth = 8;
    bool interlaced = false;
    bool transparent_palette = false;   // palette type: entry 0 gets alpha 0
};
// Grey types take the red channel; palette images index by (x + y) % 4 into
// the colours of pixel(i, 0).
Bytes MakePng(int w, int h, const PngOptions& options, const PixelSource& pixel);

Bytes MakeJpeg(int w, int h, bool grey, const PixelSource& pixel);

// Rewrites a PNG's IHDR size (and its CRC) to claim another size.
void PatchPngSize(Bytes& png, uint32_t w, uint32_t h);
// Rewrites a baseline JPEG's frame header size.
void PatchJpegSize(Bytes& jpeg, uint16_t w, uint16_t h);

}  // namespace voxtrel::test
