// TGA: colour-mapped (types 1 and 9), true-colour (2 and 10) and grey (3 and
// 11) images, plain or run-length coded, stored from any of the four corners.
// The descriptor's low four bits count the alpha bits of a 16-bit pixel.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/image_decoders.h"
#include "platform/image_raster.h"

namespace voxtrel {

namespace {

// The fixed header comes before the image ID, whose length is its first byte, so the colour map
// starts at kHeader plus that length.
constexpr size_t kHeader = 18;
// With this bit set, image types 9 to 11 are run-length coded forms of types 1 to 3.
constexpr int kRleBit = 8;
enum Kind { kColourMapped = 1, kTrueColour = 2, kGrey = 3 };
// A packet's count byte holds 0 to 127 in its low seven bits, standing for 1 to 128 pixels.
constexpr int kMaxPacket = 128;

// ReadLayout fills this from the header, including the offsets of the colour map and the pixels,
// and the later steps read only this.
struct TgaLayout {
    Kind kind = kTrueColour;
    bool rle = false;
    int width = 0;
    int height = 0;
    int bpp = 0;
    int bytes = 0;   // per stored pixel
    bool alpha_bit = false;   // a 16-bit pixel's top bit is alpha
    // Descriptor bit 4 stores each row's pixels right to left; bit 5 stores the top row first,
    // otherwise the bottom row comes first.
    bool right_to_left = false;
    bool top_down = false;
    // A stored index minus this picks the palette entry.
    uint32_t map_first = 0;
    uint32_t map_length = 0;
    int map_bpp = 0;
    size_t map_at = 0;
    size_t pixels_at = 0;
};

bool IsColourDepth(int bpp) { return bpp == 15 || bpp == 16 || bpp == 24 || bpp == 32; }

bool DepthsFitKind(const TgaLayout& tga) {
    switch (tga.kind) {
        // A colour-mapped pixel is an 8- or 16-bit index, while the map entries themselves must
        // have a colour depth.
        case kColourMapped: return (tga.bpp == 8 || tga.bpp == 16) && IsColourDepth(tga.map_bpp);
        case kTrueColour: return IsColourDepth(tga.bpp);
        case kGrey: return tga.bpp == 8 || tga.bpp == 16;   // 16: grey and alpha
    }
    return false;
}

// What a header that is no TGA header either tells of the file.
constexpr const char* kUnknownFormat = "not a BMP, PNG, JPEG or TGA image";

// Why the header cannot be used; "" when it can.
std::string ReadLayout(const uint8_t* data, size_t size, TgaLayout& tga) {
    if (size < kHeader) return kUnknownFormat;
    const int map_type = data[1], type = data[2], descriptor = data[17];
    // Clearing the run-length bit makes types 9, 10 and 11 read as 1, 2 and 3.
    const int kind = type & ~kRleBit;
    if (map_type > 1 || kind < kColourMapped || kind > kGrey) return kUnknownFormat;
    if (kind == kColourMapped && map_type != 1) return kUnknownFormat;
    tga.kind = static_cast<Kind>(kind);
    tga.rle = (type & kRleBit) != 0;
    // Without a colour map the length counts as 0, so the map takes no bytes whatever its other
    // fields say.
    tga.map_first = Le16(data + 3), tga.map_length = map_type ? Le16(data + 5) : 0, tga.map_bpp = data[7];
    const int64_t width = Le16(data + 12), height = Le16(data + 14);
    tga.bpp = data[16], tga.bytes = (tga.bpp + 7) / 8;
    tga.alpha_bit = (descriptor & 15) != 0;
    tga.right_to_left = (descriptor & 0x10) != 0;
    tga.top_down = (descriptor & 0x20) != 0;
    if (!ImageSizeAllowed(width, height)) return "TGA: " + ImageSizeProblem(width, height);
    if (!DepthsFitKind(tga)) return "TGA: unsupported depth " + std::to_string(tga.bpp);
    tga.width = static_cast<int>(width), tga.height = static_cast<int>(height);
    tga.map_at = kHeader + data[0];
    // Example: ID length 0 and 256 entries of 24 bits put the pixels at 18 + 768 = 786.
    tga.pixels_at = tga.map_at + size_t{tga.map_length} * ((tga.map_bpp + 7) / 8);
    return tga.pixels_at <= size ? "" : "TGA: the file ends before its pixels";
}

// Every pixel must be there, or for run-length data could be (a packet of
// one pixel stands for up to 128), before anything is allocated.
bool DataCanHoldImage(const TgaLayout& tga, size_t size) {
    const int64_t pixels = int64_t{tga.width} * tga.height;
    const auto data = static_cast<int64_t>(size - tga.pixels_at);
    if (!tga.rle) return pixels * tga.bytes <= data;
    // Each packet needs its count byte and at least one pixel, so this is the most packets the
    // data can hold, rounded up. Example: 100 bytes of 24-bit data give 103 / 4 = 25 packets, at
    // most 3200 pixels, so a 100 by 100 image is refused.
    const int64_t packets = (data + tga.bytes) / (1 + tga.bytes);
    return pixels <= packets * kMaxPacket;
}

// Packs 16-bit pixels: 5 bits each of red, green and blue, then maybe alpha.
MaskedPixel Packed16(bool alpha) { return MaskedPixel(0x7C00, 0x03E0, 0x001F, alpha ? 0x8000 : 0); }

// Wider depths store blue first; 24-bit colours get alpha 255.
PaletteEntry ColourAt(const uint8_t* p, int bpp, const MaskedPixel& packed) {
    PaletteEntry c{};
    switch (bpp) {
        case 15:
        case 16: packed.Write(Le16(p), c.data(), 4); break;
        case 24: c = {p[2], p[1], p[0], 255}; break;
        default: c = {p[2], p[1], p[0], p[3]}; break;
    }
    return c;
}

Palette ReadPalette(const uint8_t* data, const TgaLayout& tga) {
    Palette palette;
    if (tga.kind != kColourMapped) return palette;
    // Only 16-bit entries with descriptor alpha bits take the top bit as alpha; 15-bit entries get
    // no alpha mask.
    const MaskedPixel packed = Packed16(tga.map_bpp == 16 && tga.alpha_bit);
    const int entry = (tga.map_bpp + 7) / 8;
    for (uint32_t i = 0; i < tga.map_length; ++i) palette.Add(ColourAt(data + tga.map_at + i * entry, tga.map_bpp, packed));
    return palette;
}

// For example, an 8-bit index into a 24-bit map gives RGB, while 16-bit true colour with
// descriptor alpha bits gives RGBA.
int OutputFormat(const TgaLayout& tga) {
    if (tga.kind == kGrey) return tga.bpp == 8 ? PF_I8 : PF_RGBA8888;
    const int bpp = tga.kind == kColourMapped ? tga.map_bpp : tga.bpp;
    return bpp == 32 || (bpp == 16 && tga.alpha_bit) ? PF_RGBA8888 : PF_RGB888;
}

// Hands out the stored pixels one row at a time, in file order. Run-length
// packets may run on from one row into the next.
class RowSource {
public:
    // Plain data is handed out in place, so only run-length data needs the one-row buffer.
    RowSource(const uint8_t* data, size_t size, const TgaLayout& tga)
        : p_(data + tga.pixels_at), end_(data + size), tga_(tga), row_(tga.rle ? static_cast<size_t>(tga.width) * tga.bytes : 0) {}

    // Null when run-length data ends early (plain data was checked whole).
    const uint8_t* Next() {
        // No bounds check here: DataCanHoldImage has already required all width by height pixels.
        if (!tga_.rle) {
            const uint8_t* row = p_;
            p_ += static_cast<size_t>(tga_.width) * tga_.bytes;
            return row;
        }
        for (int x = 0; x < tga_.width;) {
            // left_ carries over between calls, so a packet that runs past a row's end finishes at
            // the start of the next row.
            if (left_ == 0 && !StartPacket()) return nullptr;
            const int n = std::min(left_, tga_.width - x);
            if (!CopyPixels(row_.data() + static_cast<size_t>(x) * tga_.bytes, n)) return nullptr;
            x += n, left_ -= n;
        }
        return row_.data();
    }

private:
    bool StartPacket() {
        if (p_ >= end_) return false;
        run_ = (*p_ & 0x80) != 0;
        left_ = (*p_ & 0x7F) + 1;
        ++p_;
        if (!run_) return true;
        // A repeat packet is its count byte and one pixel value, which then fills left_ pixels.
        if (end_ - p_ < tga_.bytes) return false;
        run_value_ = p_;
        p_ += tga_.bytes;
        return true;
    }

    bool CopyPixels(uint8_t* out, int n) {
        const size_t bytes = static_cast<size_t>(n) * tga_.bytes;
        if (run_) {
            for (int i = 0; i < n; ++i) std::memcpy(out + static_cast<size_t>(i) * tga_.bytes, run_value_, tga_.bytes);
            return true;
        }
        if (static_cast<size_t>(end_ - p_) < bytes) return false;
        std::memcpy(out, p_, bytes);
        p_ += bytes;
        return true;
    }

    const uint8_t* p_;
    const uint8_t* end_;
    // Kept by reference: the layout must outlive this source, as it does in DecodePixels.
    const TgaLayout& tga_;
    std::vector<uint8_t> row_;
    int left_ = 0;
    bool run_ = false;
    const uint8_t* run_value_ = nullptr;
};

void IndexedRow(const uint8_t* src, uint8_t* out, const TgaLayout& tga, const Palette& palette, int channels) {
    for (int x = 0; x < tga.width; ++x, out += channels) {
        // 8-bit indices are single bytes and 16-bit ones little-endian; only the first channels
        // bytes of the RGBA entry are copied, 3 for RGB output.
        const uint32_t index = tga.bytes == 1 ? src[x] : Le16(src + 2 * x);
        std::memcpy(out, palette[index - tga.map_first].data(), channels);
    }
}

void GreyAlphaRow(const uint8_t* src, uint8_t* out, int width) {
    // Each grey and alpha pair spreads to RGBA, with the grey value in all three colour channels.
    for (int x = 0; x < width; ++x, src += 2, out += 4) out[0] = out[1] = out[2] = src[0], out[3] = src[1];
}

void PackedRow(const uint8_t* src, uint8_t* out, int width, const MaskedPixel& packed, int channels) {
    for (int x = 0; x < width; ++x, src += 2, out += channels) packed.Write(Le16(src), out, channels);
}

void MirrorRow(uint8_t* row, int width, int channels) {
    // Whole pixels are swapped from both ends inward, so the middle pixel of an odd width stays
    // put.
    for (int a = 0, b = width - 1; a < b; ++a, --b) std::swap_ranges(row + a * channels, row + (a + 1) * channels, row + b * channels);
}

std::shared_ptr<Pixmap> DecodePixels(const uint8_t* data, size_t size, const TgaLayout& tga, std::string* error) {
    auto image = Pixmap::Create(tga.width, tga.height, OutputFormat(tga));
    if (!image) return Refuse(error, "TGA: cannot make the image");
    const int channels = BytesPerPixel(image->format);
    const Palette palette = ReadPalette(data, tga);
    const MaskedPixel packed = Packed16(tga.alpha_bit);
    RowSource rows(data, size, tga);
    for (int r = 0; r < tga.height; ++r) {
        const uint8_t* src = rows.Next();
        if (!src) return Refuse(error, "TGA: the run-length data ends early");
        // Rows arrive in file order; unless the descriptor says top first, the first stored row is
        // the image's bottom, so r = 0 goes to row height - 1.
        uint8_t* out = image->PixelPtr(0, tga.top_down ? r : tga.height - 1 - r);
        if (tga.kind == kColourMapped) IndexedRow(src, out, tga, palette, channels);
        else if (tga.kind == kGrey && tga.bytes == 1) std::memcpy(out, src, tga.width);
        else if (tga.kind == kGrey) GreyAlphaRow(src, out, tga.width);
        else if (tga.bytes == 2) PackedRow(src, out, tga.width, packed, channels);
        else if (tga.bytes == 3) BgrToRgbRow(src, out, tga.width);
        else BgraToRgbRow(src, out, tga.width, channels);
        // Mirroring comes after conversion, so it steps over output pixels of channels bytes each.
        if (tga.right_to_left) MirrorRow(out, tga.width, channels);
    }
    OpaqueWhenAlphaUnset(*image);
    return image;
}

}  // namespace

// Both the header and the data size are checked before DecodePixels allocates the image.
std::shared_ptr<Pixmap> DecodeTga(const uint8_t* data, size_t size, std::string* error) {
    TgaLayout tga;
    if (std::string problem = ReadLayout(data, size, tga); !problem.empty()) return Refuse(error, problem);
    if (!DataCanHoldImage(tga, size)) return Refuse(error, "TGA: the file is too short for its image size");
    return DecodePixels(data, size, tga, error);
}

}  // namespace voxtrel
