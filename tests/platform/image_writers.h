#pragma once
// Tiny image files made in memory for the loader tests: BMP and TGA by hand,
// PNG through libpng and JPEG through libjpeg.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace voxtrel::test {

using Bytes = std::vector<uint8_t>;
using Rgba = std::array<uint8_t, 4>;
using PixelSource = std::function<Rgba(int x, int y)>;

struct BmpOptions {
    int header = 40;           // info header bytes: 12, 40, 52, 56, 108 or 124
    int bpp = 24;              // 1, 4, 8 (palette), 16, 24 or 32
    int compression = 0;       // 0 none, 1 RLE8, 2 RLE4, 3 bit fields, 6 bit fields with alpha
    std::array<uint32_t, 4> masks{};   // R, G, B, A; the A mask only where the layout holds one
    bool top_down = false;
    int gap = 0;               // bytes between the palette and the pixels, as a colour profile leaves
};
// The palette holds the image's colours in order of first appearance (the
// 12-byte header gets 3-byte entries). 16 and 32 bits without bit fields are
// 5-5-5 and B, G, R, A bytes. Run-length rows end with end-of-line, the image
// with end-of-bitmap.
Bytes MakeBmp(int w, int h, const BmpOptions& options, const PixelSource& pixel);
// The same headers, masks and palette around pixel data given as it is.
Bytes MakeBmpAround(int w, int h, const BmpOptions& options, const std::vector<Rgba>& palette, const Bytes& pixels);

struct TgaOptions {
    int type = 2;              // 1, 2, 3 plain; 9, 10, 11 run-length coded
    int bpp = 24;              // indices 8 or 16; colour 15, 16, 24 or 32; grey 8 or 16 (with alpha)
    int map_bpp = 24;          // colour-map entries: 15, 16, 24 or 32
    int alpha_bits = -1;       // in the descriptor; -1: 8 for 32-bit colour and 16-bit grey, else 0
    bool right_to_left = false;
    bool top_down = false;
    int id_length = 0;
    int map_first = 0;         // index of the first colour-map entry
};
// Colour maps hold the image's colours in order of first appearance. A
// 15/16-bit pixel's top bit is set for alpha >= 128. Run-length packets run
// across rows.
Bytes MakeTga(int w, int h, const TgaOptions& options, const PixelSource& pixel);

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

struct JpegOptions {
    bool grey = false;
    bool cmyk = false;          // the four channels of each pixel as C, M, Y, K, with an Adobe marker
    bool progressive = false;
    bool arithmetic = false;    // arithmetic coding in place of Huffman tables
    int restart_rows = 0;       // a restart marker every this many rows of blocks
    int quality = 100;
};
Bytes MakeJpeg(int w, int h, const JpegOptions& options, const PixelSource& pixel);

// Rewrites a PNG's IHDR size (and its CRC) to claim another size.
void PatchPngSize(Bytes& png, uint32_t w, uint32_t h);
// Rewrites a baseline JPEG's frame header size.
void PatchJpegSize(Bytes& jpeg, uint16_t w, uint16_t h);
// Where a JPEG's first scan data starts (after its scan header); 0 without one.
size_t JpegScanDataStart(const Bytes& jpeg);
// The JPEG with the first `kept` bytes of its scan data and then its end
// marker: a last segment cut short, as older tools left files.
Bytes CutScanData(const Bytes& jpeg, size_t kept);

// Damaged copies of a file for the refusal tests: the first n bytes, or the
// bytes as edit(Bytes&) leaves them.
inline Bytes Cut(Bytes b, size_t n) {
    b.resize(std::min(n, b.size()));
    return b;
}
template <class Edit>
Bytes Edited(Bytes b, Edit edit) {
    edit(b);
    return b;
}

}  // namespace voxtrel::test
