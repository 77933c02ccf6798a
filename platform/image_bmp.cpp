// BMP: the OS/2 header (12 bytes) and the Windows ones (40, 52, 56, 108 and
// 124 bytes); 1, 4 and 8 bits through a palette, 16 and 32 bits through bit
// masks, 24 bits; RLE8 and RLE4; rows bottom-up or top-down. The pixels
// start where the file header says: editors put colour profiles or gaps
// between the headers and the pixels.

#include <algorithm>
#include <array>
#include <string>

#include "platform/image.h"
#include "platform/image_decoders.h"
#include "platform/image_raster.h"

namespace voxtrel {

namespace {

constexpr size_t kFileHeader = 14;
constexpr uint32_t kCoreHeader = 12;   // OS/2: 16-bit sizes, 3-byte palette entries
constexpr uint32_t kInfoHeader = 40;

enum Compression : uint32_t { kPlain = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

// Run-length data may leave most of an image undefined, so a tiny file can
// claim a huge one; no real encoder comes near this many pixels per byte.
constexpr int64_t kMaxRlePixelsPerByte = 256;

struct BmpLayout {
    int width = 0;
    int height = 0;
    bool top_down = false;
    int bpp = 0;
    uint32_t compression = kPlain;
    uint32_t colours_used = 0;
    size_t palette_at = 0;
    size_t palette_entry = 4;
    size_t pixels_at = 0;
    std::array<uint32_t, 4> masks{};   // R, G, B, A
};

bool IsKnownHeaderSize(uint32_t size) {
    return size == kCoreHeader || size == kInfoHeader || size == 52 || size == 56 || size == 108 || size == 124;
}

// Why the sizes are refused; "" when they are allowed.
std::string ReadSizes(const uint8_t* data, uint32_t header, BmpLayout& bmp) {
    int64_t width = 0, height = 0;
    if (header == kCoreHeader) {
        width = Le16(data + 18), height = Le16(data + 20), bmp.bpp = static_cast<int>(Le16(data + 24));
        bmp.palette_entry = 3;
    } else {
        width = static_cast<int32_t>(Le32(data + 18));
        height = static_cast<int32_t>(Le32(data + 22));
        bmp.bpp = static_cast<int>(Le16(data + 28));
        bmp.compression = Le32(data + 30);
        bmp.colours_used = Le32(data + 46);
    }
    bmp.top_down = height < 0;
    height = height < 0 ? -height : height;
    if (!ImageSizeAllowed(width, height)) return ImageSizeProblem(width, height);
    bmp.width = static_cast<int>(width), bmp.height = static_cast<int>(height);
    return "";
}

// Bit fields come in the header from 52 bytes on (alpha from 56); a 40-byte
// header is followed by three masks, or four for the alpha variant.
bool ReadMasks(const uint8_t* data, size_t size, uint32_t header, BmpLayout& bmp) {
    const bool fields = bmp.compression == kBitFields || bmp.compression == kAlphaBitFields;
    const int in_header = header == kInfoHeader ? 0 : header == 52 ? 3 : header >= 56 ? 4 : 0;
    const int after_header = header == kInfoHeader && fields ? (bmp.compression == kAlphaBitFields ? 4 : 3) : 0;
    bmp.palette_at = kFileHeader + header + 4 * after_header;
    if (bmp.palette_at > size) return false;
    if (fields) {
        for (int i = 0; i < std::max(in_header, after_header); ++i) bmp.masks[i] = Le32(data + 54 + 4 * i);
    }
    if (bmp.masks[0] | bmp.masks[1] | bmp.masks[2]) return true;
    // Without bit fields 16 bits are 5-5-5, and 32 bits are blue, green, red
    // and a fourth byte that is nominally unused but where writers put alpha.
    bmp.masks = bmp.bpp == 16 ? std::array<uint32_t, 4>{0x7C00, 0x03E0, 0x001F, 0}
                              : std::array<uint32_t, 4>{0xFF0000, 0xFF00, 0xFF, 0xFF000000u};
    return true;
}

bool DepthFitsCompression(const BmpLayout& bmp) {
    switch (bmp.compression) {
        case kPlain: return bmp.bpp == 1 || bmp.bpp == 4 || bmp.bpp == 8 || bmp.bpp == 16 || bmp.bpp == 24 || bmp.bpp == 32;
        case kRle8: return bmp.bpp == 8;
        case kRle4: return bmp.bpp == 4;
        case kBitFields:
        case kAlphaBitFields: return bmp.bpp == 16 || bmp.bpp == 32;
        default: return false;   // embedded JPEG or PNG, or unknown
    }
}

// Why the headers cannot be used; "" when they can.
std::string ReadLayout(const uint8_t* data, size_t size, BmpLayout& bmp) {
    if (size < kFileHeader + 4) return "the file ends in its header";
    const uint32_t header = Le32(data + kFileHeader);
    if (!IsKnownHeaderSize(header)) return "unknown header size " + std::to_string(header);
    if (kFileHeader + header > size) return "the file ends in its header";
    if (std::string problem = ReadSizes(data, header, bmp); !problem.empty()) return problem;
    if (!ReadMasks(data, size, header, bmp)) return "the file ends in its bit masks";
    if (!DepthFitsCompression(bmp) || (header == kCoreHeader && bmp.compression != kPlain)) {
        return "unsupported depth " + std::to_string(bmp.bpp) + " with compression " + std::to_string(bmp.compression);
    }
    bmp.pixels_at = Le32(data + 10);
    if (bmp.pixels_at < bmp.palette_at || bmp.pixels_at > size) return "the pixel data lies outside the file";
    return "";
}

// Entries that would run into the pixel data are missing, not misread.
Palette ReadPalette(const uint8_t* data, const BmpLayout& bmp) {
    Palette palette;
    if (bmp.bpp > 8) return palette;
    const uint32_t full = 1u << bmp.bpp;
    const uint32_t wanted = bmp.colours_used && bmp.colours_used < full ? bmp.colours_used : full;
    const size_t room = (bmp.pixels_at - bmp.palette_at) / bmp.palette_entry;
    const uint8_t* p = data + bmp.palette_at;
    for (size_t i = 0; i < std::min<size_t>(wanted, room); ++i, p += bmp.palette_entry) palette.Add({p[2], p[1], p[0], 255});
    return palette;
}

int ImageRow(const BmpLayout& bmp, int file_row) { return bmp.top_down ? file_row : bmp.height - 1 - file_row; }

void PutColour(uint8_t* out, const PaletteEntry& c, int channels) {
    out[0] = c[0], out[1] = c[1], out[2] = c[2];
    if (channels == 4) out[3] = 255;
}

// --- Uncompressed rows ---

void IndexedRow(const uint8_t* src, uint8_t* out, int width, int bpp, const Palette& palette, int channels) {
    const int per_byte = 8 / bpp;
    const uint32_t mask = (1u << bpp) - 1;
    for (int x = 0; x < width; ++x, out += channels) {
        const int shift = 8 - bpp * (x % per_byte + 1);
        PutColour(out, palette[(src[x / per_byte] >> shift) & mask], channels);
    }
}

void MaskedRow(const uint8_t* src, uint8_t* out, int width, int bpp, const MaskedPixel& fields, int channels) {
    const int step = bpp / 8;
    for (int x = 0; x < width; ++x, src += step, out += channels)
        fields.Write(bpp == 16 ? Le16(src) : Le32(src), out, channels);
}

// The byte order most 32-bit files use: blue, green, red, then alpha or nothing.
bool IsBgra(const BmpLayout& bmp) {
    return bmp.bpp == 32 && bmp.masks[0] == 0xFF0000 && bmp.masks[1] == 0xFF00 && bmp.masks[2] == 0xFF &&
           (bmp.masks[3] == 0 || bmp.masks[3] == 0xFF000000u);
}

std::shared_ptr<Pixmap> DecodeRows(const uint8_t* data, size_t size, const BmpLayout& bmp, std::string* error) {
    const int64_t stride = (int64_t{bmp.width} * bmp.bpp + 31) / 32 * 4;
    const int64_t last_row = (int64_t{bmp.width} * bmp.bpp + 7) / 8;   // its padding may be cut off
    if (static_cast<int64_t>(bmp.pixels_at) + stride * (bmp.height - 1) + last_row > static_cast<int64_t>(size)) {
        return Refuse(error, "BMP: the file ends before its last row");
    }
    const bool alpha = (bmp.bpp == 16 || bmp.bpp == 32) && bmp.masks[3] != 0;
    const int channels = alpha ? 4 : 3;
    auto image = Pixmap::Create(bmp.width, bmp.height, alpha ? PF_RGBA8888 : PF_RGB888);
    if (!image) return Refuse(error, "BMP: cannot make the image");
    const Palette palette = ReadPalette(data, bmp);
    const MaskedPixel fields(bmp.masks[0], bmp.masks[1], bmp.masks[2], bmp.masks[3]);
    for (int r = 0; r < bmp.height; ++r) {
        const uint8_t* src = data + bmp.pixels_at + r * stride;
        uint8_t* out = image->PixelPtr(0, ImageRow(bmp, r));
        if (bmp.bpp <= 8) IndexedRow(src, out, bmp.width, bmp.bpp, palette, channels);
        else if (bmp.bpp == 24) BgrToRgbRow(src, out, bmp.width);
        else if (IsBgra(bmp)) BgraToRgbRow(src, out, bmp.width, channels);
        else MaskedRow(src, out, bmp.width, bmp.bpp, fields, channels);
    }
    if (alpha) OpaqueWhenAlphaUnset(*image);
    return image;
}

// --- Run-length data ---

struct RleOutcome {
    bool complete = false;   // false: the data ends before the image does
    bool skipped = false;    // some pixels were jumped over and have no colour
};

// Walks RLE8 or RLE4 data and calls put(x, file_row, index) for every pixel
// inside the image. Runs that go past the end of a row are cut there.
template <class Put>
RleOutcome WalkRle(const uint8_t* p, const uint8_t* end, const BmpLayout& bmp, Put put) {
    const bool nibbles = bmp.compression == kRle4;
    const auto nibble = [](uint8_t byte, int i) { return i % 2 ? byte & 15 : byte >> 4; };
    int x = 0, row = 0;
    bool skipped = false;
    while (row < bmp.height) {
        if (end - p < 2) return {row == bmp.height - 1 && x == bmp.width, skipped};
        const int count = p[0], code = p[1];
        p += 2;
        if (count > 0) {   // a run of one index, or of two alternating nibbles
            const int n = std::min(count, bmp.width - x);
            for (int i = 0; i < n; ++i) put(x + i, row, nibbles ? nibble(static_cast<uint8_t>(code), i) : code);
            x += n;
        } else if (code == 0) {   // end of line
            skipped |= x < bmp.width;
            x = 0, ++row;
        } else if (code == 1) {   // end of bitmap
            return {true, skipped || row < bmp.height - 1 || x < bmp.width};
        } else if (code == 2) {   // jump right and on
            if (end - p < 2) return {false, skipped};
            skipped |= p[0] || p[1];
            x = std::min(x + p[0], bmp.width), row += p[1];
            p += 2;
        } else {   // `code` indices as they are, padded to an even byte count
            const int bytes = nibbles ? (code + 1) / 2 : code;
            if (end - p < bytes) return {false, skipped};
            const int n = std::min(code, bmp.width - x);
            for (int i = 0; i < n; ++i) put(x + i, row, nibbles ? nibble(p[i / 2], i) : p[i]);
            x += n;
            p += std::min<ptrdiff_t>(bytes + bytes % 2, end - p);
        }
    }
    return {true, skipped};
}

// Pixels the data jumps over come out transparent, so such images are RGBA.
std::shared_ptr<Pixmap> DecodeRle(const uint8_t* data, size_t size, const BmpLayout& bmp, std::string* error) {
    if (int64_t{bmp.width} * bmp.height > kMaxRlePixelsPerByte * static_cast<int64_t>(size)) {
        return Refuse(error, "BMP: the file is too short for its image size");
    }
    const uint8_t* start = data + bmp.pixels_at;
    const uint8_t* end = data + size;
    const RleOutcome outcome = WalkRle(start, end, bmp, [](int, int, int) {});
    if (!outcome.complete) return Refuse(error, "BMP: the run-length data ends early");
    const int channels = outcome.skipped ? 4 : 3;
    auto image = Pixmap::Create(bmp.width, bmp.height, outcome.skipped ? PF_RGBA8888 : PF_RGB888);
    if (!image) return Refuse(error, "BMP: cannot make the image");
    const Palette palette = ReadPalette(data, bmp);
    WalkRle(start, end, bmp, [&](int x, int row, int index) {
        PutColour(image->PixelPtr(x, ImageRow(bmp, row)), palette[index], channels);
    });
    return image;
}

}  // namespace

bool LooksLikeBmp(const uint8_t* data, size_t size) { return size >= 2 && data[0] == 'B' && data[1] == 'M'; }

std::shared_ptr<Pixmap> DecodeBmp(const uint8_t* data, size_t size, std::string* error) {
    BmpLayout bmp;
    if (std::string problem = ReadLayout(data, size, bmp); !problem.empty()) return Refuse(error, "BMP: " + problem);
    if (bmp.compression == kRle8 || bmp.compression == kRle4) return DecodeRle(data, size, bmp, error);
    return DecodeRows(data, size, bmp, error);
}

}  // namespace voxtrel
