#include "platform/image_raster.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "platform/image.h"

namespace voxtrel {

MaskChannel::MaskChannel(uint32_t mask) {
    if (mask == 0) return;
    const int low = std::countr_zero(mask);
    const int width = std::bit_width(mask >> low);
    shift_ = low + std::max(width - 8, 0);
    narrow_ = mask >> shift_;
    for (uint32_t v = 0; v <= narrow_; ++v) scale_[v] = static_cast<uint8_t>((v * 255 + narrow_ / 2) / narrow_);
}

MaskedPixel::MaskedPixel(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha)
    : r_(red), g_(green), b_(blue), a_(alpha) {}

// Source and destination never overlap; saying so lets the compiler
// vectorise the byte shuffles.
void BgrToRgbRow(const uint8_t* __restrict src, uint8_t* __restrict out, int width) {
    for (int x = 0; x < width; ++x, src += 3, out += 3) out[0] = src[2], out[1] = src[1], out[2] = src[0];
}

void BgraToRgbRow(const uint8_t* __restrict src, uint8_t* __restrict out, int width, int channels) {
    if (channels == 3) {
        for (int x = 0; x < width; ++x, src += 4, out += 3) out[0] = src[2], out[1] = src[1], out[2] = src[0];
        return;
    }
    // A block copy streams from memory far faster than byte loads do; the
    // swap then works on a row that sits in the cache.
    std::memcpy(out, src, static_cast<size_t>(width) * 4);
    for (int x = 0; x < width; ++x, out += 4) std::swap(out[0], out[2]);
}

void OpaqueWhenAlphaUnset(Pixmap& image) {
    if (image.format != PF_RGBA8888) return;
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* p = image.PixelPtr(0, y);
        for (int x = 0; x < image.width; ++x)
            if (p[x * 4 + 3] != 0) return;
    }
    for (int y = 0; y < image.height; ++y) {
        uint8_t* p = image.PixelPtr(0, y);
        for (int x = 0; x < image.width; ++x) p[x * 4 + 3] = 255;
    }
}

}  // namespace voxtrel
