/*
 * Tests the image loader and the Pixmap type. Small BMP, PNG, JPEG and TGA files are built in
 * memory, written to a scratch directory, loaded back and compared pixel by pixel as RGBA. The
 * same pixel functions (x, y) → RGBA drive both the writer and the expected result, so one
 * function defines each case from both ends. Truncated and edited copies of good files must give
 * null with a reason prefixed by their format. Separate tests cover the pixel formats, row pitch,
 * conversion, bilinear resize, colour masking and windows that share a parent's pixels.
 */
#include "platform/image.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cctype>
#include <map>
#include <string>
#include <utility>

#include "tests/platform/image_checks.h"
#include "tests/platform/image_writers.h"
#include "tests/platform/scratch_files.h"

namespace voxtrel::test {
namespace {

// Every channel depends on x and/or y, so a swapped channel, a mirrored row or a wrong column
// shows up. Values wrap modulo 256 through the cast; for example (2,1) gives {170, 120, 47, 200}.
Rgba Colour(int x, int y) {
    return {static_cast<uint8_t>(10 + x * 80), static_cast<uint8_t>(20 + y * 100), static_cast<uint8_t>(30 + x * 7 + y * 3),
            static_cast<uint8_t>(40 + x * 50 + y * 60)};
}
// One value in all three colour channels; for example (1,1) gives 15 + 60 + 90 = 165.
Rgba GreyRamp(int x, int y) {
    const auto g = static_cast<uint8_t>(15 + x * 60 + y * 90);
    return {g, g, g, 255};
}
Rgba Solid(int x, int y) {
    Rgba c = Colour(x, y);
    c[3] = 255;
    return c;
}
// Paired with the bmp32-zero-alpha-is-opaque case, which writes these pixels but expects Solid's
// alpha of 255.
Rgba ZeroAlpha(int x, int y) {
    Rgba c = Colour(x, y);
    c[3] = 0;
    return c;
}
Rgba Flat(int, int) { return {200, 100, 50, 255}; }
Rgba FlatGrey(int, int) { return {90, 90, 90, 255}; }
// Index (x+y)%4 picks one of Colour(0..3, 0). This matches the PNG writer, which stores that index
// and builds its four palette entries from pixel(i, 0).
Rgba Palette(int x, int y) { return Colour((x + y) % 4, 0); }
// Only index 0 has an alpha entry (0) in the written tRNS chunk; PNG treats the other entries as
// opaque, so they read 255.
Rgba TransparentPalette(int x, int y) {
    Rgba c = Solid((x + y) % 4, 0);
    c[3] = (x + y) % 4 == 0 ? 0 : 255;
    return c;
}
// Alternates 0 and 255, the only values that survive 1-bit scaling unchanged.
Rgba BlackOrWhite(int x, int y) { return (x + y) % 2 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255}; }
Rgba GreyWithAlpha(int x, int y) {
    Rgba c = GreyRamp(x, y);
    c[3] = Colour(x, y)[3];
    return c;
}

// One good file and what loading it must give: the expected pixel format constant, the size, and a
// per-channel tolerance (nonzero only for lossy JPEG).
struct LoadCase {
    const char* name;
    Bytes file;
    int format;
    int width, height;
    PixelSource expected;
    int tolerance = 0;
};

std::vector<LoadCase> LoadCases() {
    PngOptions grey{.color_type = PNG_COLOR_TYPE_GRAY};
    PngOptions grey16{.color_type = PNG_COLOR_TYPE_GRAY, .bit_depth = 16};
    PngOptions grey1{.color_type = PNG_COLOR_TYPE_GRAY, .bit_depth = 1};
    PngOptions grey_alpha{.color_type = PNG_COLOR_TYPE_GRAY_ALPHA};
    PngOptions rgb{.color_type = PNG_COLOR_TYPE_RGB};
    PngOptions rgb16{.color_type = PNG_COLOR_TYPE_RGB, .bit_depth = 16};
    PngOptions rgba{.color_type = PNG_COLOR_TYPE_RGBA};
    PngOptions interlaced{.color_type = PNG_COLOR_TYPE_RGB, .interlaced = true};
    // Four palette entries fit in 2 bits per index.
    PngOptions palette{.color_type = PNG_COLOR_TYPE_PALETTE, .bit_depth = 2};
    PngOptions palette_trns{.color_type = PNG_COLOR_TYPE_PALETTE, .transparent_palette = true};
    PngOptions interlaced_grey_alpha{.color_type = PNG_COLOR_TYPE_GRAY_ALPHA, .interlaced = true};
    PngOptions interlaced_palette_trns{.color_type = PNG_COLOR_TYPE_PALETTE, .bit_depth = 4,
                                       .interlaced = true, .transparent_palette = true};
    // A PNG is expected to load as I8, RGB888 or RGBA8888 depending on whether it has colour and
    // any alpha. 16-bit and 1-bit samples come back as 8-bit. A palette becomes RGB888, or
    // RGBA8888 when it carries tRNS.
    return {
        {"bmp24", MakeBmp(3, 2, {}, Solid), PF_RGB888, 3, 2, Solid},
        {"bmp24-top-down", MakeBmp(3, 2, {.top_down = true}, Solid), PF_RGB888, 3, 2, Solid},
        {"bmp32", MakeBmp(3, 2, {.bpp = 32}, Colour), PF_RGBA8888, 3, 2, Colour},
        {"bmp32-zero-alpha-is-opaque", MakeBmp(3, 2, {.bpp = 32}, ZeroAlpha), PF_RGBA8888, 3, 2, Solid},
        {"png-grey", MakePng(3, 2, grey, GreyRamp), PF_I8, 3, 2, GreyRamp},
        {"png-grey16", MakePng(3, 2, grey16, GreyRamp), PF_I8, 3, 2, GreyRamp},
        {"png-grey1", MakePng(5, 2, grey1, BlackOrWhite), PF_I8, 5, 2, BlackOrWhite},
        {"png-grey-alpha", MakePng(3, 2, grey_alpha, GreyWithAlpha), PF_RGBA8888, 3, 2, GreyWithAlpha},
        {"png-rgb", MakePng(3, 2, rgb, Solid), PF_RGB888, 3, 2, Solid},
        {"png-rgb16", MakePng(3, 2, rgb16, Solid), PF_RGB888, 3, 2, Solid},
        {"png-rgba", MakePng(3, 2, rgba, Colour), PF_RGBA8888, 3, 2, Colour},
        {"png-interlaced", MakePng(9, 9, interlaced, Solid), PF_RGB888, 9, 9, Solid},
        // Passes left empty by a small size are skipped.
        {"png-interlaced-1x1", MakePng(1, 1, interlaced, Solid), PF_RGB888, 1, 1, Solid},
        {"png-interlaced-grey-alpha", MakePng(5, 7, interlaced_grey_alpha, GreyWithAlpha), PF_RGBA8888, 5, 7,
         GreyWithAlpha},
        {"png-interlaced-palette-transparent", MakePng(6, 3, interlaced_palette_trns, Solid), PF_RGBA8888, 6, 3,
         TransparentPalette},
        {"png-palette", MakePng(3, 2, palette, Colour), PF_RGB888, 3, 2, [](int x, int y) { Rgba c = Palette(x, y); c[3] = 255; return c; }},
        {"png-palette-transparent", MakePng(3, 2, palette_trns, Solid), PF_RGBA8888, 3, 2, TransparentPalette},
        {"jpeg-grey", MakeJpeg(8, 8, true, FlatGrey), PF_I8, 8, 8, FlatGrey, 2},
        {"jpeg-rgb", MakeJpeg(16, 8, false, Flat), PF_RGB888, 16, 8, Flat, 3},
        {"tga24", MakeTga(3, 2, {}, Solid), PF_RGB888, 3, 2, Solid},
        {"tga24-top-down", MakeTga(3, 2, {.top_down = true}, Solid), PF_RGB888, 3, 2, Solid},
        {"tga32", MakeTga(3, 2, {.bpp = 32}, Colour), PF_RGBA8888, 3, 2, Colour},
        {"tga-grey", MakeTga(3, 2, {.type = 3, .bpp = 8}, GreyRamp), PF_I8, 3, 2, GreyRamp},
        {"tga-rle", MakeTga(4, 3, {.type = 10}, [](int x, int y) { return y == 1 ? Flat(x, y) : Solid(x % 3, y % 2); }),
         PF_RGB888, 4, 3, [](int x, int y) { return y == 1 ? Flat(x, y) : Solid(x % 3, y % 2); }},
    };
}

class ImageLoadTest : public ScratchDirTest {};

// The name is used as "<name>.img" for every case, so the loader has to recognise the format from
// the bytes, not from the extension.
TEST_F(ImageLoadTest, EachFormatLoadsInItsOwnPixelFormat) {
    for (const LoadCase& c : LoadCases()) {
        const auto image = Pixmap::Load(WriteFileBytes(std::string(c.name) + ".img", c.file));
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(image->format, c.format) << c.name;
        EXPECT_EQ(image->width, c.width) << c.name;
        EXPECT_EQ(image->height, c.height) << c.name;
        // Rows may be padded, so pitch is only bounded below by the packed row size.
        EXPECT_GE(image->pitch, c.width * BytesPerPixel(c.format)) << c.name;
        ExpectPixels(*image, c.expected, c.tolerance, c.name);
    }
}

TEST_F(ImageLoadTest, PathWithBackslashesLoads) {
    std::filesystem::create_directory(Path("gfx"));
    WriteFileBytes("gfx/t.bmp", MakeBmp(1, 1, {}, Solid));
    // The separators inside the path are backslashes, and the load must still find the file.
    EXPECT_NE(Pixmap::Load(dir_ + "\\gfx\\t.bmp"), nullptr);
}

// Offsets in the edits are header fields. BMP: 10 pixel-data offset, 18 width, 22 height, 28 bits
// per pixel. TGA: 0 id length, 1 colour-map type, 5–6 map length, 7 map entry size, 12 width, 14
// height, 16 bits per pixel. PNG: the 33 bytes are the signature plus the IHDR chunk.
std::vector<std::pair<const char*, Bytes>> BadFiles() {
    const Bytes bmp = MakeBmp(4, 4, {}, Solid);
    const Bytes png = MakePng(8, 8, PngOptions{}, Solid);
    const Bytes jpeg = MakeJpeg(16, 16, false, Solid);
    const Bytes tga = MakeTga(4, 4, {}, Solid);
    const Bytes rle = MakeTga(4, 4, {.type = 10}, Solid);
    // Writes v little-endian at byte `at`, as BMP stores its fields.
    const auto set32 = [](size_t at, uint32_t v) {
        return [=](Bytes& b) {
            for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
        };
    };
    const auto set16 = [](size_t at, uint16_t v) {
        return [=](Bytes& b) { b[at] = static_cast<uint8_t>(v), b[at + 1] = static_cast<uint8_t>(v >> 8); };
    };
    return {
        {"empty", {}},
        {"garbage", Bytes(64, 0xA5)},
        {"bmp-magic-only", {'B', 'M'}},
        {"bmp-header-only", Cut(bmp, 54)},
        {"bmp-missing-last-row-byte", Cut(bmp, bmp.size() - 1)},
        {"bmp-huge-width", Edited(bmp, set32(18, 100000))},
        {"bmp-too-many-pixels", Edited(Edited(bmp, set32(18, 32768)), set32(22, 16385))},
        {"bmp-negative-width", Edited(bmp, set32(18, static_cast<uint32_t>(-4)))},
        {"bmp-zero-bpp", Edited(bmp, set16(28, 0))},
        {"bmp-offset-past-end", Edited(bmp, set32(10, 100000))},
        {"png-signature-only", Cut(png, 8)},
        {"png-half", Cut(png, png.size() / 2)},
        {"png-no-image-data", Cut(png, 33)},
        {"png-huge-width", Edited(png, [](Bytes& b) { PatchPngSize(b, 100000, 8); })},
        {"png-too-many-pixels", Edited(png, [](Bytes& b) { PatchPngSize(b, 32768, 16385); })},
        {"png-bad-crc", Edited(png, [](Bytes& b) { b[43] ^= 0xFF; })},
        {"jpeg-soi-only", Cut(jpeg, 3)},
        {"jpeg-header-only", Cut(jpeg, 330)},
        // No scan data at all: nothing but libjpeg's grey.
        {"jpeg-scan-header-only", Cut(jpeg, JpegScanDataStart(jpeg))},
        {"jpeg-scan-header-then-end-marker", CutScanData(jpeg, 0)},
        {"jpeg-huge", Edited(jpeg, [](Bytes& b) { PatchJpegSize(b, 60000, 60000); })},
        {"jpeg-too-many-pixels", Edited(jpeg, [](Bytes& b) { PatchJpegSize(b, 30000, 30000); })},
        {"tga-header-only", Cut(tga, 18)},
        {"tga-missing-last-byte", Cut(tga, tga.size() - 1)},
        {"tga-huge", Edited(Edited(tga, set16(12, 65535)), set16(14, 65535))},
        {"tga-zero-width", Edited(tga, set16(12, 0))},
        {"tga-zero-bpp", Edited(tga, [](Bytes& b) { b[16] = 0; })},
        {"tga-id-past-end", Edited(tga, [](Bytes& b) { b[0] = 255; })},
        {"tga-colour-map-past-end", Edited(tga, [](Bytes& b) { b[1] = 1, b[5] = 0xFF, b[6] = 0xFF, b[7] = 24; })},
        {"tga-rle-truncated", Cut(rle, rle.size() - 2)},
    };
}

// Besides every bad file, a directory and a path that does not exist must also load as null.
TEST_F(ImageLoadTest, BadFilesGiveNull) {
    for (const auto& [name, bytes] : BadFiles()) {
        EXPECT_EQ(Pixmap::Load(WriteFileBytes(std::string(name) + ".img", bytes)), nullptr) << name;
    }
    std::filesystem::create_directory(Path("folder"));
    EXPECT_EQ(Pixmap::Load(Path("folder")), nullptr);
    EXPECT_EQ(Pixmap::Load(Path("missing.png")), nullptr);
}

// A person is told why a file gave no image: the file's own trouble, the
// decoder's text after the format it was taken for, or an unknown format.
TEST_F(ImageLoadTest, FailuresSayWhy) {
    std::filesystem::create_directory(Path("folder"));
    const std::string text = "not an image at all";
    const std::pair<std::string, std::string> cases[] = {
        {Path("missing.png"), "cannot open the file"},
        {Path("folder"), "cannot open the file"},
        {WriteFileBytes("empty.img", {}), "empty file"},
        {WriteFileBytes("text.png", Bytes(text.begin(), text.end())), "not a BMP, PNG, JPEG or TGA image"},
    };
    for (const auto& [path, reason] : cases) {
        // Seeding the string shows that Load overwrites it rather than appending or leaving it
        // alone.
        std::string error = "left over";
        // The second argument is the warning output, unused here; the third receives the failure
        // reason.
        EXPECT_EQ(Pixmap::Load(path, nullptr, &error), nullptr) << path;
        EXPECT_EQ(error, reason) << path;
    }
    // Every bad file is refused with a reason after its format; some exactly.
    const std::map<std::string, std::string> exactly = {
        {"empty", "no data"},
        {"garbage", "not a BMP, PNG, JPEG or TGA image"},
        {"bmp-huge-width", "BMP: image too large (100000 x 4)"},
        {"bmp-negative-width", "BMP: image has no pixels (-4 x 4)"},
        {"png-half", "PNG: the file ends early"},
        {"png-huge-width", "PNG: Invalid IHDR data"},   // libpng's text
        {"jpeg-header-only", "JPEG: Invalid JPEG file structure: missing SOS marker"},   // libjpeg's
        {"jpeg-scan-header-only", "JPEG: no scan data"},
        {"tga-rle-truncated", "TGA: the run-length data ends early"},
    };
    for (const auto& [name, bytes] : BadFiles()) {
        std::string error = "left over";
        EXPECT_EQ(Pixmap::Decode(bytes.data(), bytes.size(), nullptr, &error), nullptr) << name;
        // The expected prefix is the case name up to its first '-', upper-cased: "tga-zero-bpp"
        // gives "TGA: ". "empty" and "garbage" have no '-' but are both listed in `exactly`.
        std::string format = std::string(name).substr(0, std::string(name).find('-'));
        for (char& c : format) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (const auto it = exactly.find(name); it != exactly.end()) EXPECT_EQ(error, it->second);
        else EXPECT_TRUE(error.starts_with(format + ": ")) << name << ": " << error;
    }
    // A successful decode must clear the error string to empty.
    const Bytes whole = MakePng(2, 2, PngOptions{}, Solid);
    std::string error = "left over";
    EXPECT_NE(Pixmap::Decode(whole.data(), whole.size(), nullptr, &error), nullptr);
    EXPECT_EQ(error, "");
}

// Runs each good file through ExpectDamageHandled: every prefix, and each byte flipped in turn.
TEST(ImageDecodeTest, DamagedFilesNeverMisbehave) {
    for (const LoadCase& c : LoadCases()) {
        // A JPEG decodes from its first byte of scan data on (see below);
        // any other file only whole.
        const Bytes& f = c.file;
        // Only the JPEGs start with 0xFF (their start-of-image marker). One byte of scan data is
        // already enough for a JPEG to decode; the other formats need at least half the file.
        const size_t shortest = f[0] == 0xFF ? JpegScanDataStart(f) + 1 : f.size() / 2;
        ExpectDamageHandled(f, c.name, shortest);
    }
}

// A JPEG whose data ends early decodes as far as its data goes, as other
// viewers show it: the missing tail comes out grey, and the decoder tells
// what was wrong.
TEST_F(ImageLoadTest, DamagedJpegDecodesAsFarAsItsDataGoes) {
    const Bytes whole = MakeJpeg(32, 64, false, Solid);
    const size_t scan = JpegScanDataStart(whole);
    // Bytes of scan data: everything after the scan header, less the 2-byte end-of-image marker.
    const size_t data = whole.size() - 2 - scan;
    struct Case {
        const char* name;
        Bytes file;
        const char* warning;
        bool top_whole;  // the first rows of blocks decode as written
    };
    const Case cases[] = {
        {"whole", whole, "", true},
        {"last segment cut short", CutScanData(whole, data / 2), "Corrupt JPEG data: premature end of data segment", true},
        {"file cut short", Cut(whole, scan + data / 2), "Premature end of JPEG file", true},
        {"one byte of scan data", Cut(whole, scan + 1), "Premature end of JPEG file", false},
    };
    // The fill that damaged JPEG output is expected to show where data ran out.
    const Rgba grey{128, 128, 128, 255};
    for (const Case& c : cases) {
        std::string warning = "left over";
        const auto image = Pixmap::Load(WriteFileBytes(std::string(c.name) + ".jpg", c.file), &warning);
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(warning, c.warning) << c.name;
        ASSERT_EQ(image->width, 32);
        ASSERT_EQ(image->height, 64);
        // A non-empty expected warning marks the file as damaged.
        const bool damaged = c.warning[0] != 0;
        for (int x = 0; x < 32; ++x) {
            if (c.top_whole) {
                // Compared against a fresh decode of the undamaged file, not against Solid,
                // because JPEG is lossy.
                EXPECT_EQ(PixelAt(*image, x, 0), PixelAt(*Pixmap::Decode(whole.data(), whole.size()), x, 0)) << c.name;
            }
            // The bottom row is grey exactly when data was lost, so an intact file must not decode
            // to this grey there.
            EXPECT_EQ(PixelAt(*image, x, 63) == grey, damaged) << c.name << " " << PixelAt(*image, x, 63)[0];
        }
    }
}

// Pitch is the packed row size rounded up to `align`: 3 RGB888 pixels are 9 bytes, giving 12 at
// align 4 and 9 at align 1. 5 I8 pixels give 8 at align 4, and 5 at align 0.
TEST(PixmapTest, CreateGivesZeroedAlignedRows) {
    struct Case {
        int w, h, format, align, pitch;
    };
    for (const Case& c : {Case{3, 2, PF_RGBA8888, 4, 12}, Case{3, 2, PF_RGB888, 4, 12}, Case{3, 2, PF_RGB888, 1, 9},
                          Case{5, 1, PF_I8, 4, 8}, Case{5, 1, PF_A8, 0, 5}}) {
        const auto image = Pixmap::Create(c.w, c.h, c.format, c.align);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->pitch, c.pitch);
        EXPECT_EQ(image->format, c.format);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) EXPECT_EQ(*image->PixelPtr(x, y), 0);
    }
    // Zero or negative sides, the format 7 and a side over kMaxImageSide are refused.
    EXPECT_EQ(Pixmap::Create(0, 1), nullptr);
    EXPECT_EQ(Pixmap::Create(1, -1), nullptr);
    EXPECT_EQ(Pixmap::Create(1, 1, 7), nullptr);
    EXPECT_EQ(Pixmap::Create(kMaxImageSide + 1, 1), nullptr);
}

TEST(PixmapTest, PixelPtrIsNullOutsideTheImage) {
    const auto image = Pixmap::Create(3, 2);
    // The default format has 4 bytes per pixel and a 12-byte pitch here: (2,1) lies 1 row (12)
    // plus 2 pixels (8) after (0,0).
    EXPECT_EQ(image->PixelPtr(2, 1) - image->PixelPtr(0, 0), 12 + 8);
    EXPECT_EQ(image->PixelPtr(3, 0), nullptr);
    EXPECT_EQ(image->PixelPtr(0, 2), nullptr);
    EXPECT_EQ(image->PixelPtr(-1, 0), nullptr);
}

TEST(PixmapTest, ConvertGivesRgbaFromEveryFormat) {
    struct Case {
        int format;
        Bytes pixel;
        Rgba rgba;
    };
    const Case cases[] = {
        {PF_I8, {77}, {77, 77, 77, 255}},          {PF_A8, {9}, {255, 255, 255, 9}},
        {PF_BGR888, {1, 2, 3}, {3, 2, 1, 255}},    {PF_RGB888, {1, 2, 3}, {1, 2, 3, 255}},
        {PF_BGRA8888, {1, 2, 3, 4}, {3, 2, 1, 4}}, {PF_RGBA8888, {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        const auto image = Pixmap::Create(2, 1, c.format);
        // Only pixel (1,0) is set, and (0,0) stays zero.
        std::copy(c.pixel.begin(), c.pixel.end(), image->PixelPtr(1, 0));
        const auto rgba = image->Convert(PF_RGBA8888);
        ASSERT_NE(rgba, nullptr);
        EXPECT_EQ(rgba->format, PF_RGBA8888);
        EXPECT_EQ(PixelAt(*rgba, 1, 0), c.rgba) << c.format;
        // Convert gives new storage, not a view of the source.
        EXPECT_NE(rgba->PixelPtr(0, 0), image->PixelPtr(0, 0));
    }
    // Format 0 is refused as a conversion target.
    EXPECT_EQ(Pixmap::Create(1, 1)->Convert(0), nullptr);
}

TEST(PixmapTest, ResizeIsBilinearBetweenPixelCentres) {
    const auto line = Pixmap::Create(2, 1, PF_RGB888);
    const uint8_t right[3] = {200, 100, 50};
    std::copy(right, right + 3, line->PixelPtr(1, 0));
    const auto wide = line->Resize(4, 1);
    ASSERT_NE(wide, nullptr);
    // Resizing an RGB888 image gives RGBA8888.
    EXPECT_EQ(wide->format, PF_RGBA8888);
    EXPECT_EQ(PixelAt(*wide, 0, 0), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(PixelAt(*wide, 1, 0), (Rgba{50, 25, 13, 255}));
    EXPECT_EQ(PixelAt(*wide, 2, 0), (Rgba{150, 75, 38, 255}));
    EXPECT_EQ(PixelAt(*wide, 3, 0), (Rgba{200, 100, 50, 255}));

    const auto square = Pixmap::Create(2, 2);
    for (int i = 0; i < 4; ++i) *square->PixelPtr(i % 2, i / 2) = static_cast<uint8_t>(i * 40);
    // Each byte i holds i × 40; the single output centre falls midway between all four source
    // centres.
    EXPECT_EQ(*square->Resize(1, 1)->PixelPtr(0, 0), 60);   // the mean of 0, 40, 80, 120
    const auto same = square->Resize(2, 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(*same->PixelPtr(i % 2, i / 2), i * 40);
    EXPECT_EQ(square->Resize(0, 4), nullptr);
}

// Pixels that match take RGBA 0,0,0,0. Every other pixel gets alpha 255, whatever its alpha was,
// as pixels 1 (alpha 10) and 2 (alpha 0) show.
TEST(PixmapTest, MaskClearsOnlyTheGivenColour) {
    const auto image = Pixmap::Create(3, 1, PF_RGBA8888);
    const uint8_t pixels[12] = {0, 0, 0, 200, 0, 0, 1, 10, 255, 255, 255, 0};
    std::copy(pixels, pixels + 12, image->PixelPtr(0, 0));
    const auto masked = image->Mask(0, 0, 0);
    EXPECT_EQ(PixelAt(*masked, 0, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(PixelAt(*masked, 1, 0), (Rgba{0, 0, 1, 255}));
    EXPECT_EQ(PixelAt(*masked, 2, 0), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(PixelAt(*image, 0, 0)[3], 200);   // the source is left alone

    // A source without alpha is masked into RGBA8888.
    const auto rgb = Pixmap::Create(1, 1, PF_RGB888)->Mask(0, 0, 0);
    EXPECT_EQ(rgb->format, PF_RGBA8888);
    EXPECT_EQ(PixelAt(*rgb, 0, 0)[3], 0);
}

TEST(PixmapTest, WindowSharesPixelsAndPitch) {
    auto parent = Pixmap::Create(8, 4);
    // The window covers parent columns 2–5 and rows 1–2, so window (x, y) is parent (x+2, y+1).
    const auto window = parent->Window(2, 1, 4, 2);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->pitch, parent->pitch);
    EXPECT_EQ(window->PixelPtr(0, 0), parent->PixelPtr(2, 1));
    window->PixelPtr(3, 1)[0] = 99;
    EXPECT_EQ(parent->PixelPtr(5, 2)[0], 99);

    // Inner (2,0) is window (3,1), which is parent (5,2).
    const auto inner = window->Window(1, 1, 3, 1);   // offsets add up
    EXPECT_EQ(inner->PixelPtr(2, 0), parent->PixelPtr(5, 2));
    EXPECT_EQ(window->PixelPtr(4, 0), nullptr);      // clipped to its own size

    // Converting or resizing a window reads only its rectangle.
    EXPECT_EQ(window->Convert(PF_RGBA8888)->PixelPtr(3, 1)[0], 99);

    parent.reset();   // the window keeps the pixels alive
    EXPECT_EQ(inner->PixelPtr(2, 0)[0], 99);

    const auto again = Pixmap::Create(8, 4);
    // Windows that reach past the right or bottom edge, start at a negative offset or have zero
    // width are refused; the full extent is allowed.
    EXPECT_EQ(again->Window(5, 0, 4, 1), nullptr);
    EXPECT_EQ(again->Window(0, 3, 1, 2), nullptr);
    EXPECT_EQ(again->Window(-1, 0, 1, 1), nullptr);
    EXPECT_EQ(again->Window(0, 0, 0, 1), nullptr);
    EXPECT_NE(again->Window(0, 0, 8, 4), nullptr);
}

}  // namespace
}  // namespace voxtrel::test
