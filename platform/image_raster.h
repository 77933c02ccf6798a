#pragma once
// Pixel helpers shared by the BMP and TGA decoders: little-endian fields,
// bit-field channels scaled to 8 bits, palettes, and the rule for alpha
// channels that a writer left unset.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace voxtrel {

class Pixmap;

inline uint32_t Le16(const uint8_t* p) { return p[0] | p[1] << 8; }
inline uint32_t Le32(const uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }

// One channel of a packed pixel, given by its bit mask, scaled to 0..255
// (a 5-bit 31 gives 255). A channel wider than 8 bits keeps its top 8 bits;
// a zero mask gives 0.
class MaskChannel {
public:
    explicit MaskChannel(uint32_t mask = 0);
    bool present() const { return narrow_ != 0; }
    uint8_t operator()(uint32_t pixel) const { return scale_[(pixel >> shift_) & narrow_]; }

private:
    int shift_ = 0;
    uint32_t narrow_ = 0;   // the mask after the shift; at most 255
    std::array<uint8_t, 256> scale_{};
};

// A packed pixel's four channels; alpha reads 255 when it has no mask.
class MaskedPixel {
public:
    MaskedPixel(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha);
    bool has_alpha() const { return a_.present(); }
    // Writes R, G, B and, when `channels` is 4, A.
    void Write(uint32_t pixel, uint8_t* out, int channels) const {
        out[0] = r_(pixel), out[1] = g_(pixel), out[2] = b_(pixel);
        if (channels == 4) out[3] = a_.present() ? a_(pixel) : 255;
    }

private:
    MaskChannel r_, g_, b_, a_;
};

using PaletteEntry = std::array<uint8_t, 4>;   // R, G, B, A

// Index -> colour; indices the file gave no colour for read as transparent black.
class Palette {
public:
    void Add(const PaletteEntry& colour) { entries_.push_back(colour); }
    size_t size() const { return entries_.size(); }
    const PaletteEntry& operator[](uint32_t index) const { return index < entries_.size() ? entries_[index] : kNone; }

private:
    static constexpr PaletteEntry kNone{0, 0, 0, 0};
    std::vector<PaletteEntry> entries_;
};

// Blue-green-red(-alpha) bytes to red-green-blue; with `channels` 4 the
// fourth byte is kept as alpha, with 3 it is dropped.
void BgrToRgbRow(const uint8_t* src, uint8_t* out, int width);
void BgraToRgbRow(const uint8_t* src, uint8_t* out, int width, int channels);

// Writers that have no use for alpha often leave the fourth byte zero: an
// image whose alpha is zero everywhere is meant to be opaque. Only for RGBA.
void OpaqueWhenAlphaUnset(Pixmap& image);

}  // namespace voxtrel
