// BMP and TGA through stb_image. stb_image reads past the end of a short
// buffer as zeros instead of failing, so the size of the pixel data is
// checked here first and short files are refused.

#include <cstring>

#include "platform/image.h"
#include "platform/image_decoders.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 32768
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace voxtrel {

namespace {

static_assert(STBI_MAX_DIMENSIONS == kMaxImageSide);

uint32_t Le16(const uint8_t* p) { return p[0] | p[1] << 8; }
uint32_t Le32(const uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }

bool IsBmp(const uint8_t* data, size_t size) { return size >= 2 && data[0] == 'B' && data[1] == 'M'; }

// Uncompressed and bit-field BMPs must hold every row; stb_image decodes
// neither RLE nor embedded PNG/JPEG, so it refuses those itself.
bool BmpComplete(const uint8_t* data, size_t size) {
    if (size < 30) return false;
    const uint32_t offset = Le32(data + 10);
    const uint32_t header = Le32(data + 14);
    int64_t width = 0, height = 0, bpp = 0;
    if (header == 12) {
        width = Le16(data + 18), height = Le16(data + 20), bpp = Le16(data + 24);
    } else {
        width = static_cast<int32_t>(Le32(data + 18));
        height = static_cast<int32_t>(Le32(data + 22));
        bpp = Le16(data + 28);
    }
    height = height < 0 ? -height : height;
    if (!ImageSizeAllowed(width, height) || bpp < 1 || bpp > 32) return false;
    const int64_t row = (width * bpp + 31) / 32 * 4;
    return static_cast<int64_t>(offset) + row * height <= static_cast<int64_t>(size);
}

// TGA header: id length, colour-map type, image type, colour-map layout (5),
// origin (4), width, height, bits per pixel, descriptor.
constexpr size_t kTgaHeader = 18;

bool TgaRleComplete(const uint8_t* p, const uint8_t* end, int64_t pixels, int bytes) {
    for (int64_t done = 0; done < pixels;) {
        if (p >= end) return false;
        const int count = (*p & 0x7F) + 1;
        const int64_t data = (*p & 0x80) ? bytes : int64_t{count} * bytes;
        ++p;
        if (end - p < data) return false;
        p += data;
        done += count;
    }
    return true;
}

bool TgaComplete(const uint8_t* data, size_t size) {
    if (size < kTgaHeader) return false;
    const int64_t width = Le16(data + 12), height = Le16(data + 14);
    const int bpp = data[16];
    if (!ImageSizeAllowed(width, height) || bpp < 1) return false;
    const int64_t map_bytes = data[1] ? int64_t{Le16(data + 5)} * ((data[7] + 7) / 8) : 0;
    const int64_t start = kTgaHeader + data[0] + map_bytes;
    if (start > static_cast<int64_t>(size)) return false;
    const int bytes = (bpp + 7) / 8;
    if (data[2] >= 8) return TgaRleComplete(data + start, data + size, width * height, bytes);
    return start + width * height * bytes <= static_cast<int64_t>(size);
}

// stb_image gives 1 (grey), 2 (grey, alpha), 3 (RGB) or 4 (RGBA) channels.
std::shared_ptr<Pixmap> FromStb(const uint8_t* pixels, int width, int height, int channels) {
    const int format = channels == 1 ? PF_I8 : channels == 3 ? PF_RGB888 : PF_RGBA8888;
    auto image = Pixmap::Create(width, height, format);
    if (!image) return nullptr;
    const int bpp = BytesPerPixel(format);
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = pixels + static_cast<size_t>(y) * width * channels;
        uint8_t* dst = image->PixelPtr(0, y);
        if (channels != 2) {
            std::memcpy(dst, src, static_cast<size_t>(width) * bpp);
            continue;
        }
        for (int x = 0; x < width; ++x, src += 2, dst += 4) dst[0] = dst[1] = dst[2] = src[0], dst[3] = src[1];
    }
    return image;
}

}  // namespace

std::shared_ptr<Pixmap> DecodeBmpOrTga(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(INT32_MAX)) return nullptr;
    // These checks also hold the size within the limits before stb_image allocates.
    if (!(IsBmp(data, size) ? BmpComplete(data, size) : TgaComplete(data, size))) return nullptr;
    int width = 0, height = 0, channels = 0;
    const int length = static_cast<int>(size);
    stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 0);
    if (!pixels) return nullptr;
    auto image = FromStb(pixels, width, height, channels);
    stbi_image_free(pixels);
    return image;
}

}  // namespace voxtrel
