// BMP and TGA in every layout real files use, written here with known
// pixels; and, where Debian's gdk-pixbuf-tests is installed, its BMP and TGA
// reference files against their reference PNGs.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/image.h"
#include "tests/platform/image_checks.h"
#include "tests/platform/image_writers.h"

namespace voxtrel::test {
namespace {

using Masks = std::array<uint32_t, 4>;

// Only the low byte is kept, so the pattern formulas wrap instead of clamping: Channel(-46) is
// 210.
uint8_t Channel(int v) { return static_cast<uint8_t>(v & 0xFF); }

// Many colours, every alpha different.
Rgba Photo(int x, int y) { return {Channel(20 + x * 37), Channel(200 - y * 41), Channel(90 + x * y * 13), Channel(15 + x * 29 + y * 61)}; }
// The Photo colours with alpha forced to 255, for layouts that carry no alpha.
Rgba Opaque(int x, int y) {
    Rgba c = Photo(x, y);
    c[3] = 255;
    return c;
}
// The Photo colours with alpha 0 everywhere. The "alpha-never-set" cases expect these to decode as
// Opaque, so an alpha channel that is all zero is read as fully opaque.
Rgba Unset(int x, int y) {
    Rgba c = Photo(x, y);
    c[3] = 0;
    return c;
}
// A two-colour checkerboard, enough for a 1-bit palette.
Rgba TwoColours(int x, int y) { return (x + y) % 2 ? Rgba{250, 240, 10, 255} : Rgba{5, 60, 130, 255}; }
// (x*3 + y*5) % 16 chooses among 16 colours, so a 4-bit palette can hold every pixel.
Rgba SixteenColours(int x, int y) { return Opaque((x * 3 + y * 5) % 16, 0); }
// Runs of equal pixels next to single ones, for the run-length coders.
Rgba Runs(int x, int y) { return x < 4 ? SixteenColours(y % 2, 0) : SixteenColours(x, y); }
// All three channels are equal, which lets a greyscale TGA decode to PF_I8 and match exactly.
Rgba Grey(int x, int y) {
    const uint8_t g = Channel(10 + x * 45 + y * 70);
    return {g, g, g, 255};
}
// Grey carrying Photo's varying alpha, for 16-bit grey TGAs that store grey plus alpha.
Rgba GreyAlpha(int x, int y) {
    Rgba c = Grey(x, y);
    c[3] = Photo(x, y)[3];
    return c;
}

// What a channel of mask m reads back as; without an alpha mask, 255.
PixelSource Quantized(PixelSource pixel, Masks masks) {
    return [=](int x, int y) {
        Rgba c = pixel(x, y);
        for (int k = 0; k < 4; ++k) {
            if (masks[k] == 0) {
                if (k == 3) c[k] = 255;
                continue;
            }
            // max is the largest value the field can hold, its mask shifted down: 0x7C00 >> 10 is
            // 31. Fields wider than a byte, such as the 10-bit masks, are left exact, and that
            // case gets a tolerance of 1 instead.
            const uint32_t max = masks[k] >> std::countr_zero(masks[k]);
            if (max > 255) continue;
            // Round to the field and back, as the decoder scales it. With 200 and max 31: (200*31
            // + 127)/255 = 24, then (24*255 + 15)/31 = 197.
            const uint32_t v = (c[k] * max + 127) / 255;
            c[k] = static_cast<uint8_t>((v * 255 + max / 2) / max);
        }
        return c;
    };
}

// Each array lists the red, green, blue and alpha masks in that order, matching the channel index
// k in Quantized; a zero alpha mask means the layout has no alpha.
constexpr Masks k555{0x7C00, 0x03E0, 0x001F, 0};
constexpr Masks k1555{0x7C00, 0x03E0, 0x001F, 0x8000};
constexpr Masks k565{0xF800, 0x07E0, 0x001F, 0};
constexpr Masks k4444{0x0F00, 0x00F0, 0x000F, 0xF000};
constexpr Masks kBgra{0xFF0000, 0xFF00, 0xFF, 0xFF000000u};
constexpr Masks kBgr{0xFF0000, 0xFF00, 0xFF, 0};
constexpr Masks kRgb{0xFF, 0xFF00, 0xFF0000, 0};
// Red sits in the top byte and alpha in the low byte.
constexpr Masks kRgba{0xFF000000u, 0xFF0000, 0xFF00, 0xFF};   // as Photoshop writes them
constexpr Masks k10bit{0x3FF00000, 0xFFC00, 0x3FF, 0};

// An encoded file together with what decoding must give; tolerance is the largest per-channel
// difference ExpectPixels allows.
struct DecodeCase {
    const char* name;
    Bytes file;
    int format;
    int width, height;
    PixelSource expected;
    int tolerance = 0;
};

// Header size 12 is the OS/2 core header, and 52, 56, 108 and 124 are the later info headers.
// Compression 1 and 2 are RLE8 and RLE4, 3 is bit fields, and 6 is alpha bit fields. gap puts
// extra bytes before the pixel data. A layout with an alpha mask is expected to decode to
// PF_RGBA8888; any other layout decodes to PF_RGB888.
std::vector<DecodeCase> BmpCases() {
    return {
        {"os2-1bit", MakeBmp(9, 3, {.header = 12, .bpp = 1}, TwoColours), PF_RGB888, 9, 3, TwoColours},
        {"os2-4bit", MakeBmp(5, 3, {.header = 12, .bpp = 4}, SixteenColours), PF_RGB888, 5, 3, SixteenColours},
        {"os2-8bit", MakeBmp(5, 3, {.header = 12, .bpp = 8}, Opaque), PF_RGB888, 5, 3, Opaque},
        {"os2-24bit", MakeBmp(5, 3, {.header = 12}, Opaque), PF_RGB888, 5, 3, Opaque},
        {"1bit", MakeBmp(9, 3, {.bpp = 1}, TwoColours), PF_RGB888, 9, 3, TwoColours},
        {"4bit-top-down", MakeBmp(5, 3, {.bpp = 4, .top_down = true}, SixteenColours), PF_RGB888, 5, 3, SixteenColours},
        {"8bit", MakeBmp(5, 3, {.bpp = 8}, Opaque), PF_RGB888, 5, 3, Opaque},
        {"16bit-555", MakeBmp(5, 3, {.bpp = 16}, Opaque), PF_RGB888, 5, 3, Quantized(Opaque, k555)},
        {"16bit-565-top-down", MakeBmp(5, 3, {.bpp = 16, .compression = 3, .masks = k565, .top_down = true}, Opaque),
         PF_RGB888, 5, 3, Quantized(Opaque, k565)},
        {"16bit-4444-alpha", MakeBmp(5, 3, {.header = 56, .bpp = 16, .compression = 3, .masks = k4444}, Photo),
         PF_RGBA8888, 5, 3, Quantized(Photo, k4444)},
        {"32bit-masks-in-rgb-order", MakeBmp(5, 3, {.bpp = 32, .compression = 3, .masks = kRgb}, Opaque), PF_RGB888, 5, 3, Opaque},
        {"32bit-10-bit-masks", MakeBmp(5, 3, {.bpp = 32, .compression = 3, .masks = k10bit}, Opaque), PF_RGB888, 5, 3, Opaque, 1},
        {"32bit-alpha-bit-fields", MakeBmp(5, 3, {.bpp = 32, .compression = 6, .masks = kBgra}, Photo), PF_RGBA8888, 5, 3, Photo},
        {"v3-52", MakeBmp(5, 3, {.header = 52, .bpp = 32, .compression = 3, .masks = kBgr}, Opaque), PF_RGB888, 5, 3, Opaque},
        {"v3-56-alpha-in-low-byte", MakeBmp(5, 3, {.header = 56, .bpp = 32, .compression = 3, .masks = kRgba}, Photo),
         PF_RGBA8888, 5, 3, Photo},
        {"v4-gap-before-pixels", MakeBmp(5, 3, {.header = 108, .bpp = 32, .compression = 3, .masks = kBgra, .gap = 20}, Photo),
         PF_RGBA8888, 5, 3, Photo},
        {"v4-alpha-never-set", MakeBmp(5, 3, {.header = 108, .bpp = 32, .compression = 3, .masks = kBgra}, Unset),
         PF_RGBA8888, 5, 3, Opaque},
        {"v5-profile-after-palette", MakeBmp(5, 3, {.header = 124, .bpp = 8, .gap = 64}, Opaque), PF_RGB888, 5, 3, Opaque},
        {"v5-24bit-top-down", MakeBmp(5, 3, {.header = 124, .top_down = true, .gap = 3}, Opaque), PF_RGB888, 5, 3, Opaque},
        {"rle8", MakeBmp(11, 4, {.bpp = 8, .compression = 1}, Runs), PF_RGB888, 11, 4, Runs},
        {"rle4", MakeBmp(11, 4, {.bpp = 4, .compression = 2}, Runs), PF_RGB888, 11, 4, Runs},
        {"rle8-v5-top-down", MakeBmp(11, 4, {.header = 124, .bpp = 8, .compression = 1, .top_down = true, .gap = 10}, Runs),
         PF_RGB888, 11, 4, Runs},
    };
}

// Type 1 is colour-mapped, 3 greyscale, and 9, 10 and 11 are their run-length forms; type 2
// truecolour is the default. map_first starts the palette at a later entry index, and the
// right_to_left and top_down flags cover all four origins.
std::vector<DecodeCase> TgaCases() {
    return {
        {"map8-24", MakeTga(5, 3, {.type = 1, .bpp = 8}, Opaque), PF_RGB888, 5, 3, Opaque},
        {"map8-32", MakeTga(5, 3, {.type = 1, .bpp = 8, .map_bpp = 32}, Photo), PF_RGBA8888, 5, 3, Photo},
        {"map8-15", MakeTga(5, 3, {.type = 1, .bpp = 8, .map_bpp = 15}, Opaque), PF_RGB888, 5, 3, Quantized(Opaque, k555)},
        {"map8-16-alpha-bit", MakeTga(5, 3, {.type = 1, .bpp = 8, .map_bpp = 16, .alpha_bits = 1}, Photo), PF_RGBA8888, 5, 3,
         Quantized(Photo, k1555)},
        {"map8-first-entry-10", MakeTga(5, 3, {.type = 1, .bpp = 8, .map_first = 10}, Opaque), PF_RGB888, 5, 3, Opaque},
        {"map16-first-entry-300", MakeTga(5, 3, {.type = 1, .bpp = 16, .map_first = 300}, Opaque), PF_RGB888, 5, 3, Opaque},
        {"map8-rle-right-to-left", MakeTga(5, 3, {.type = 9, .bpp = 8, .right_to_left = true}, Runs), PF_RGB888, 5, 3, Runs},
        {"15bit", MakeTga(5, 3, {.bpp = 15}, Photo), PF_RGB888, 5, 3, Quantized(Photo, k555)},
        {"16bit-no-alpha-bits", MakeTga(5, 3, {.bpp = 16}, Photo), PF_RGB888, 5, 3, Quantized(Photo, k555)},
        {"16bit-alpha-bit", MakeTga(5, 3, {.bpp = 16, .alpha_bits = 1}, Photo), PF_RGBA8888, 5, 3, Quantized(Photo, k1555)},
        {"24bit-bottom-left", MakeTga(5, 3, {}, Opaque), PF_RGB888, 5, 3, Opaque},
        {"24bit-bottom-right", MakeTga(5, 3, {.right_to_left = true}, Opaque), PF_RGB888, 5, 3, Opaque},
        {"24bit-top-left", MakeTga(5, 3, {.top_down = true}, Opaque), PF_RGB888, 5, 3, Opaque},
        {"24bit-top-right", MakeTga(5, 3, {.right_to_left = true, .top_down = true}, Opaque), PF_RGB888, 5, 3, Opaque},
        {"32bit-with-id", MakeTga(5, 3, {.bpp = 32, .id_length = 7}, Photo), PF_RGBA8888, 5, 3, Photo},
        {"32bit-alpha-never-set", MakeTga(5, 3, {.bpp = 32, .alpha_bits = 0}, Unset), PF_RGBA8888, 5, 3, Opaque},
        {"grey8-top-right", MakeTga(5, 3, {.type = 3, .bpp = 8, .right_to_left = true, .top_down = true}, Grey), PF_I8, 5, 3, Grey},
        {"grey16", MakeTga(5, 3, {.type = 3, .bpp = 16}, GreyAlpha), PF_RGBA8888, 5, 3, GreyAlpha},
        {"rle16-alpha-bit", MakeTga(7, 3, {.type = 10, .bpp = 16, .alpha_bits = 1}, Runs), PF_RGBA8888, 7, 3, Quantized(Runs, k1555)},
        {"rle24-bottom-right", MakeTga(7, 3, {.type = 10, .right_to_left = true}, Runs), PF_RGB888, 7, 3, Runs},
        {"rle32-top-right", MakeTga(7, 3, {.type = 10, .bpp = 32, .right_to_left = true, .top_down = true}, Runs), PF_RGBA8888,
         7, 3, Runs},
        {"rle-grey8", MakeTga(7, 3, {.type = 11, .bpp = 8}, Grey), PF_I8, 7, 3, Grey},
        {"rle-grey16-top-left", MakeTga(7, 3, {.type = 11, .bpp = 16, .top_down = true}, GreyAlpha), PF_RGBA8888, 7, 3, GreyAlpha},
    };
}

void ExpectDecodes(const DecodeCase& c, const std::string& what) {
    // Decodes from memory; the size checks are ASSERTs so ExpectPixels never walks an image of the
    // wrong size.
    const auto image = Pixmap::Decode(c.file.data(), c.file.size());
    ASSERT_NE(image, nullptr) << what;
    EXPECT_EQ(image->format, c.format) << what;
    ASSERT_EQ(image->width, c.width) << what;
    ASSERT_EQ(image->height, c.height) << what;
    ExpectPixels(*image, c.expected, c.tolerance, what);
}

TEST(BmpDecodeTest, EveryLayoutGivesItsPixels) {
    for (const DecodeCase& c : BmpCases()) ExpectDecodes(c, std::string("bmp ") + c.name);
}

TEST(TgaDecodeTest, EveryLayoutGivesItsPixels) {
    for (const DecodeCase& c : TgaCases()) ExpectDecodes(c, std::string("tga ") + c.name);
}

// Every well-formed file from both lists is also handed to ExpectDamageHandled under its label.
TEST(BmpTgaDecodeTest, DamagedFilesNeverMisbehave) {
    for (const DecodeCase& c : BmpCases()) ExpectDamageHandled(c.file, std::string("bmp ") + c.name);
    for (const DecodeCase& c : TgaCases()) ExpectDamageHandled(c.file, std::string("tga ") + c.name);
}

// --- Run-length escapes, written by hand ---

const std::vector<Rgba> kRlePalette = {{200, 0, 0, 255}, {0, 150, 0, 255}, {0, 0, 100, 255}};

struct RleCase {
    const char* name;
    // A BMP compression value, which also decides the bits per pixel given to MakeBmpAround below.
    int compression;   // 1 RLE8, 2 RLE4
    // The raw pixel stream that MakeBmpAround wraps, using kRlePalette as the palette.
    Bytes stream;
    std::vector<int> expected;   // palette indices of the 4 x 3 image, top row first; -1: jumped over
};

// Pairs are (count, index) runs. Escapes are 0,0 end of line, 0,1 end of bitmap, 0,2,dx,dy a jump,
// and 0,n a literal span padded to an even byte count. Rows are stored bottom-up, so the first row
// decoded is the last expected row. Trace of the first case: 2,1 gives 1,1 and end of line jumps
// the rest; 4,2 fills the middle row; the span 0,1,2 (plus its pad byte) and then 1,1 fill the top
// row.
std::vector<RleCase> RleCases() {
    return {
        {"end-of-line-early",
         1,
         {2, 1, 0, 0, /**/ 4, 2, 0, 0, /**/ 0, 3, 0, 1, 2, 0, 1, 1, 0, 1},
         {0, 1, 2, 1, /**/ 2, 2, 2, 2, /**/ 1, 1, -1, -1}},
        {"delta-right",
         1,
         {4, 0, 0, 0, /**/ 0, 2, 1, 0, 3, 2, 0, 0, /**/ 4, 1, 0, 1},
         {1, 1, 1, 1, /**/ -1, 2, 2, 2, /**/ 0, 0, 0, 0}},
        {"delta-up-then-end-of-bitmap",
         1,
         {0, 2, 2, 1, 2, 1, 0, 1},
         {-1, -1, -1, -1, /**/ -1, -1, 1, 1, /**/ -1, -1, -1, -1}},
        // Runs wider than the row are cut at its end; the data may stop right
        // after the last pixel.
        {"overlong-runs-and-no-end-marker",
         1,
         {10, 1, 0, 0, /**/ 0, 5, 0, 1, 2, 0, 1, 0, 0, 0, /**/ 4, 2},
         {2, 2, 2, 2, /**/ 0, 1, 2, 0, /**/ 1, 1, 1, 1}},
        {"rle4-nibble-runs-and-odd-span",
         2,
         {4, 0x12, 0, 0, /**/ 0, 3, 0x01, 0x20, 1, 0x20, 0, 0, /**/ 3, 0x22, 0, 1},
         {2, 2, 2, -1, /**/ 0, 1, 2, 2, /**/ 1, 2, 1, 2}},
    };
}

TEST(BmpDecodeTest, RunLengthEscapesPlacePixelsAndLeaveJumpedOnesTransparent) {
    for (const RleCase& c : RleCases()) {
        // RLE8 data needs 8 bits per pixel and RLE4 data needs 4.
        const Bytes file = MakeBmpAround(4, 3, {.bpp = c.compression == 1 ? 8 : 4, .compression = c.compression}, kRlePalette, c.stream);
        // Any jumped pixel means the result must carry alpha, so the expected format switches to
        // PF_RGBA8888 and jumped pixels compare as {0,0,0,0}.
        const bool jumps = std::count(c.expected.begin(), c.expected.end(), -1) > 0;
        ExpectDecodes({c.name, file, jumps ? PF_RGBA8888 : PF_RGB888, 4, 3,
                       [&](int x, int y) {
                           const int index = c.expected[y * 4 + x];
                           return index < 0 ? Rgba{0, 0, 0, 0} : kRlePalette[index];
                       }},
                      c.name);
        ExpectDamageHandled(file, c.name);
    }
}

// The limit on what run-length data may claim leaves room for the densest
// data an encoder writes: TGA run packets of 128 pixels, BMP runs of 255.
TEST(BmpTgaDecodeTest, DensestRunLengthDataStillDecodes) {
    const auto flat = [](int, int) { return Rgba{1, 2, 3, 255}; };
    // The widths are whole multiples of the run lengths named above: 256 is 2 × 128 TGA pixels and
    // 510 is 2 × 255 BMP pixels.
    const DecodeCase cases[] = {
        {"tga", MakeTga(256, 64, {.type = 10}, flat), PF_RGB888, 256, 64, flat},
        {"bmp", MakeBmp(510, 64, {.bpp = 8, .compression = 1}, flat), PF_RGB888, 510, 64, flat},
    };
    for (const DecodeCase& c : cases) ExpectDecodes(c, c.name);
}

// --- Refused files ---

auto Set32(size_t at, uint32_t v) {
    // Each of these three returns an editor for Edited that writes a little-endian value at a byte
    // offset.
    return [=](Bytes& b) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
}
auto Set16(size_t at, uint16_t v) {
    return [=](Bytes& b) { b[at] = static_cast<uint8_t>(v), b[at + 1] = static_cast<uint8_t>(v >> 8); };
}
auto Set8(size_t at, uint8_t v) {
    return [=](Bytes& b) { b[at] = v; };
}

// The BMP offsets used below are: 10 for the pixel data start, 14 for the info header size and 30
// for compression. The TGA offsets are: 1 for the colour map type, 2 for the image type, 7 for the
// map entry size, 12 and 14 for width and height, and 16 for pixel depth.
std::vector<std::pair<const char*, Bytes>> BadBmpAndTgaFiles() {
    const Bytes bmp = MakeBmp(5, 3, {.bpp = 8}, Opaque);
    const Bytes v5 = MakeBmp(5, 3, {.header = 124, .bpp = 32, .compression = 3, .masks = kBgra}, Photo);
    const Bytes rle = MakeBmp(11, 4, {.bpp = 8, .compression = 1}, Runs);
    const Bytes tga = MakeTga(5, 3, {.type = 1, .bpp = 8}, Opaque);
    const Bytes tga_rle = MakeTga(7, 3, {.type = 10}, Runs);
    // Within the size limits, but far more pixels than the data could hold:
    // nothing but end-of-bitmap, and a few run packets.
    const Bytes rle_huge = MakeBmpAround(30000, 1600, {.bpp = 8, .compression = 1}, kRlePalette, {0, 1});
    // 32768 × 8192 is 268,435,456 pixels claimed, while the run data was written for 7 × 3.
    const Bytes tga_huge = Edited(Edited(tga_rle, Set16(12, 32768)), Set16(14, 8192));
    return {
        {"bmp-unknown-header-size", Edited(bmp, Set32(14, 20))},
        {"bmp-header-past-end", Cut(v5, 100)},
        {"bmp-embedded-jpeg", Edited(bmp, Set32(30, 4))},
        {"bmp-rle8-at-24-bits", Edited(MakeBmp(5, 3, {}, Opaque), Set32(30, 1))},
        {"bmp-rle4-at-8-bits", Edited(rle, Set32(30, 2))},
        {"bmp-bit-fields-at-8-bits", Edited(bmp, Set32(30, 3))},
        {"bmp-pixels-inside-header", Edited(bmp, Set32(10, 30))},
        {"bmp-pixels-inside-masks", Edited(MakeBmp(5, 3, {.bpp = 16, .compression = 3, .masks = k565}, Opaque), Set32(10, 60))},
        {"bmp-v5-pixels-cut", Cut(v5, v5.size() - 1)},
        {"bmp-rle-stream-cut", Cut(rle, rle.size() - 6)},
        {"bmp-rle-ends-after-first-row", MakeBmpAround(4, 3, {.bpp = 8, .compression = 1}, kRlePalette, {4, 1, 0, 0})},
        {"bmp-rle-delta-cut", MakeBmpAround(4, 3, {.bpp = 8, .compression = 1}, kRlePalette, {4, 1, 0, 0, 0, 2, 1})},
        {"bmp-rle-span-cut", MakeBmpAround(4, 3, {.bpp = 8, .compression = 1}, kRlePalette, {4, 1, 0, 0, 0, 4, 1, 2})},
        {"bmp-rle-claims-huge-image", rle_huge},
        {"tga-no-image", Edited(tga, Set8(2, 0))},
        {"tga-type-4", Edited(tga, Set8(2, 4))},
        {"tga-type-32", Edited(tga, Set8(2, 32))},
        {"tga-map-type-2", Edited(tga, Set8(1, 2))},
        {"tga-colour-mapped-without-map", Edited(MakeTga(5, 3, {}, Opaque), Set8(2, 1))},
        {"tga-index-24-bits", Edited(tga, Set8(16, 24))},
        {"tga-map-entries-8-bits", Edited(tga, Set8(7, 8))},
        {"tga-colour-12-bits", Edited(MakeTga(5, 3, {}, Opaque), Set8(16, 12))},
        {"tga-grey-24-bits", Edited(MakeTga(5, 3, {.type = 3, .bpp = 8}, Grey), Set8(16, 24))},
        {"tga-rle-raw-packet-cut", Cut(tga_rle, tga_rle.size() - 1)},
        {"tga-rle-claims-huge-image", tga_huge},
    };
}

TEST(BmpTgaDecodeTest, MalformedFilesGiveNull) {
    // Each damaged file must be refused with nullptr.
    for (const auto& [name, bytes] : BadBmpAndTgaFiles())
        EXPECT_EQ(Pixmap::Decode(bytes.data(), bytes.size()), nullptr) << name;
}

// --- gdk-pixbuf's reference files ---

const std::filesystem::path kGdkPixbufImages = "/usr/libexec/installed-tests/gdk-pixbuf/test-images";

bool IsBmpOrTga(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    // Lower-casing lets ".BMP" and ".TGA" files through as well.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".bmp" || ext == ".tga";
}

std::vector<std::filesystem::path> BmpAndTgaFilesIn(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (entry.is_regular_file() && IsBmpOrTga(entry.path())) files.push_back(entry.path());
    // Sorting fixes the order of the files, so failures are reported in the same order on every
    // run.
    std::sort(files.begin(), files.end());
    return files;
}

// Under a fully transparent pixel the colour does not show.
void ExpectSameImage(const Pixmap& got, const Pixmap& reference, const std::string& what) {
    ASSERT_EQ(got.width, reference.width) << what;
    ASSERT_EQ(got.height, reference.height) << what;
    for (int y = 0; y < got.height; ++y) {
        for (int x = 0; x < got.width; ++x) {
            const Rgba a = PixelAt(got, x, y), b = PixelAt(reference, x, y);
            // When both pixels are fully transparent only alpha is compared (k starts at 3);
            // otherwise all four channels must agree within 1.
            const int channels = a[3] == 0 && b[3] == 0 ? 1 : 4;
            for (int k = 4 - channels; k < 4; ++k)
                ASSERT_LE(std::abs(a[k] - b[k]), 1) << what << " pixel " << x << "," << y << " channel " << k;
        }
    }
}

TEST(BmpTgaDecodeTest, GdkPixbufReferenceFilesMatchTheirPngs) {
    if (!std::filesystem::is_directory(kGdkPixbufImages / "reftests")) GTEST_SKIP() << "gdk-pixbuf-tests is not installed";
    int compared = 0;
    for (const auto& path : BmpAndTgaFilesIn(kGdkPixbufImages / "reftests")) {
        const auto image = Pixmap::Load(path.string());
        // Each reference lies beside its image, named as the image path plus ".ref.png".
        const auto reference = Pixmap::Load(path.string() + ".ref.png");
        ASSERT_NE(reference, nullptr) << path;
        ASSERT_NE(image, nullptr) << path;
        ExpectSameImage(*image, *reference, path.filename().string());
        ++compared;
    }
    // The minimum count keeps the test from passing while comparing few or no files.
    EXPECT_GE(compared, 40);
}

TEST(BmpTgaDecodeTest, GdkPixbufBrokenFilesAreRefusedOrSane) {
    if (!std::filesystem::is_directory(kGdkPixbufImages / "fail")) GTEST_SKIP() << "gdk-pixbuf-tests is not installed";
    // Files under "fail" must be refused. Files under "randomly-modified" may load or not, but any
    // image that loads must give a pointer for its bottom-right pixel.
    for (const auto& path : BmpAndTgaFilesIn(kGdkPixbufImages / "fail")) EXPECT_EQ(Pixmap::Load(path.string()), nullptr) << path;
    for (const auto& path : BmpAndTgaFilesIn(kGdkPixbufImages / "randomly-modified")) {
        const auto image = Pixmap::Load(path.string());
        if (image) {
            EXPECT_NE(image->PixelPtr(image->width - 1, image->height - 1), nullptr) << path;
        }
    }
}

}  // namespace
}  // namespace voxtrel::test
