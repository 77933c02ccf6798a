/*
 * Holds pixels in a shared byte vector with an offset and a row pitch, so a Window view shares the
 * storage of the image it was cut from. Create and Adopt check format and size and lay rows out at
 * an aligned pitch; Load reads the whole file and hands the bytes to Decode, which picks a decoder
 * by content and tries TGA last. Convert goes pixel by pixel through an RGBA value (with a fast
 * path for RGB to RGBA), Resize converts to RGBA and samples bilinearly, and Mask converts and
 * then rewrites alpha. Every pixel access goes through PixelPtr, which adds the offset.
 */
#include "platform/image.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/image_decoders.h"
#include "platform/stream.h"

namespace voxtrel {

namespace {

using Rgba = std::array<uint8_t, 4>;

// Grey spreads to all three channels, alpha-only reads as white, and formats without alpha read as
// opaque; the default covers PF_RGBA8888.
Rgba ReadRgba(const uint8_t* p, int format) {
    switch (format) {
        case PF_I8: return {p[0], p[0], p[0], 255};
        case PF_A8: return {255, 255, 255, p[0]};
        case PF_BGR888: return {p[2], p[1], p[0], 255};
        case PF_RGB888: return {p[0], p[1], p[2], 255};
        case PF_BGRA8888: return {p[2], p[1], p[0], p[3]};
        default: return {p[0], p[1], p[2], p[3]};
    }
}

void WriteRgba(uint8_t* p, int format, const Rgba& c) {
    switch (format) {
        // Integer average: (10, 20, 31) gives 61 / 3 = 20. Three-byte formats drop alpha.
        case PF_I8: p[0] = static_cast<uint8_t>((c[0] + c[1] + c[2]) / 3); break;
        case PF_A8: p[0] = c[3]; break;
        case PF_BGR888: p[0] = c[2], p[1] = c[1], p[2] = c[0]; break;
        case PF_RGB888: p[0] = c[0], p[1] = c[1], p[2] = c[2]; break;
        case PF_BGRA8888: p[0] = c[2], p[1] = c[1], p[2] = c[0], p[3] = c[3]; break;
        default: p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = c[3]; break;
    }
}

// Where a bilinear sample for destination index i falls in a source of n
// pixels scaled to m: pixel centres map onto pixel centres.
struct Tap {
    // Neighbouring source indices; t is the weight of i1.
    int i0, i1;
    float t;
};

Tap TapFor(int i, int n, int m) {
    // Example: n 4 to m 2, i 0 gives 0.5, so i0 0, i1 1, t 0.5. Enlarging n 2 to m 4, i 0 gives
    // -0.25, clamped to 0; at the right edge i1 is capped at n - 1.
    const float f = std::clamp((i + 0.5f) * n / m - 0.5f, 0.0f, static_cast<float>(n - 1));
    const int i0 = static_cast<int>(f);
    return {i0, std::min(i0 + 1, n - 1), f - i0};
}

uint8_t Blend(uint8_t a, uint8_t b, uint8_t c, uint8_t d, float tx, float ty) {
    const float top = a + (b - a) * tx;
    const float bottom = c + (d - c) * tx;
    // The cast truncates, so +0.5 rounds to nearest; a weighted mix of bytes stays within 0..255.
    return static_cast<uint8_t>(top + (bottom - top) * ty + 0.5f);
}

}  // namespace

bool ImageSizeAllowed(int64_t width, int64_t height) {
    // Sides are checked before the product, and int64 keeps it from overflowing: 32768 x 32768
    // passes each side but exceeds 2^28 pixels.
    return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

std::string ImageSizeProblem(int64_t width, int64_t height) {
    if (ImageSizeAllowed(width, height)) return "";
    const std::string size = " (" + std::to_string(width) + " x " + std::to_string(height) + ")";
    return width < 1 || height < 1 ? "image has no pixels" + size : "image too large" + size;
}

// Returning nullptr_t lets decoders write return Refuse(...) for any shared_ptr result.
std::nullptr_t Refuse(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return nullptr;
}

int BytesPerPixel(int format) {
    switch (format) {
        case PF_I8:
        case PF_A8: return 1;
        case PF_BGR888:
        case PF_RGB888: return 3;
        case PF_BGRA8888:
        case PF_RGBA8888: return 4;
        default: return 0;
    }
}

int Pixmap::PitchFor(int width, int format, int align) {
    align = std::max(align, 1);
    // Example: width 3 in PF_RGB888, align 4: 9 bytes round up to 12. An align below 1 means no
    // padding.
    return (width * BytesPerPixel(format) + align - 1) / align * align;
}

std::shared_ptr<Pixmap> Pixmap::Create(int width, int height, int format, int align) {
    if (BytesPerPixel(format) == 0 || !ImageSizeAllowed(width, height)) return nullptr;
    auto pixmap = std::make_shared<Pixmap>();
    pixmap->width = width;
    pixmap->height = height;
    pixmap->format = format;
    pixmap->pitch = PitchFor(width, format, align);
    pixmap->storage_ = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(pixmap->pitch) * height);
    return pixmap;
}

std::shared_ptr<Pixmap> Pixmap::Adopt(int width, int height, int format, std::vector<uint8_t> pixels) {
    if (BytesPerPixel(format) == 0 || !ImageSizeAllowed(width, height)) return nullptr;
    const int pitch = PitchFor(width, format);
    // Adopt always uses align 4, so the vector must hold the padding: 3 RGB pixels by 2 rows need
    // 24 bytes, not 18.
    if (pixels.size() != static_cast<size_t>(pitch) * height) return nullptr;
    auto pixmap = std::make_shared<Pixmap>();
    pixmap->width = width;
    pixmap->height = height;
    pixmap->format = format;
    pixmap->pitch = pitch;
    pixmap->storage_ = std::make_shared<std::vector<uint8_t>>(std::move(pixels));
    return pixmap;
}

std::shared_ptr<Pixmap> Pixmap::Load(const std::string& path, std::string* warning, std::string* error) {
    if (warning) warning->clear();
    if (error) error->clear();
    const StreamPtr file = ReadFile(path);
    // Even the largest allowed image compresses to less than this.
    constexpr int64_t kMaxFileSize = int64_t{1} << 31;
    if (!file) return Refuse(error, "cannot open the file");
    if (file->Size() == 0) return Refuse(error, "empty file");
    // The cap is checked before the whole file is allocated in memory.
    if (file->Size() > kMaxFileSize) return Refuse(error, "file too large");
    std::vector<uint8_t> bytes(static_cast<size_t>(file->Size()));
    // A short read is refused rather than decoded in part.
    if (file->ReadBytes(bytes.data(), bytes.size()) != bytes.size()) return Refuse(error, "cannot read the file");
    return Decode(bytes.data(), bytes.size(), warning, error);
}

std::shared_ptr<Pixmap> Pixmap::Decode(const uint8_t* data, size_t size, std::string* warning, std::string* error) {
    if (warning) warning->clear();
    if (error) error->clear();
    if (!data || size == 0) return Refuse(error, "no data");
    if (LooksLikePng(data, size)) return DecodePng(data, size, error);
    if (LooksLikeJpeg(data, size)) return DecodeJpeg(data, size, warning, error);
    if (LooksLikeBmp(data, size)) return DecodeBmp(data, size, error);
    return DecodeTga(data, size, error);
}

uint8_t* Pixmap::PixelPtr(int x, int y) {
    // Forwards to the const overload so both share one bounds check.
    return const_cast<uint8_t*>(std::as_const(*this).PixelPtr(x, y));
}

const uint8_t* Pixmap::PixelPtr(int x, int y) const {
    if (!storage_ || x < 0 || y < 0 || x >= width || y >= height) return nullptr;
    // offset_ is where a Window starts inside the shared storage; rows step by pitch, which may
    // exceed the visible width.
    return storage_->data() + offset_ + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * BytesPerPixel(format);
}

namespace {
// RGB to RGBA is what nearly every texture file needs (JPEG, BMP, opaque
// PNG): a plain byte loop, several times faster than the per-pixel dispatch.
void RgbToRgbaRow(const uint8_t* src, uint8_t* dst, int width) {
    for (int x = 0; x < width; ++x, src += 3, dst += 4) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        dst[3] = 255;
    }
}
}  // namespace

std::shared_ptr<Pixmap> Pixmap::Convert(int to) const {
    // An unknown target format makes Create, and so Convert, give null.
    auto out = Create(width, height, to);
    if (!out) return nullptr;
    if (format == PF_RGB888 && to == PF_RGBA8888) {
        // Rows are fetched one by one, since pitch padding or a Window's wider parent rows lie
        // between them.
        for (int y = 0; y < height; ++y) RgbToRgbaRow(PixelPtr(0, y), out->PixelPtr(0, y), width);
        return out;
    }
    const int from_bpp = BytesPerPixel(format);
    const int to_bpp = BytesPerPixel(to);
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = PixelPtr(0, y);
        uint8_t* dst = out->PixelPtr(0, y);
        for (int x = 0; x < width; ++x, src += from_bpp, dst += to_bpp) WriteRgba(dst, to, ReadRgba(src, format));
    }
    return out;
}

std::shared_ptr<Pixmap> Pixmap::Resize(int w, int h) const {
    auto out = Create(w, h, PF_RGBA8888);
    // The width check guards a pixmap that has no storage.
    if (!out || width < 1 || height < 1) return nullptr;
    // Converts only when needed; rgba refers to either the copy or this image.
    const auto src = format == PF_RGBA8888 ? nullptr : Convert(PF_RGBA8888);
    const Pixmap& rgba = src ? *src : *this;
    for (int y = 0; y < h; ++y) {
        const Tap ty = TapFor(y, height, h);
        const uint8_t* row0 = rgba.PixelPtr(0, ty.i0);
        const uint8_t* row1 = rgba.PixelPtr(0, ty.i1);
        uint8_t* dst = out->PixelPtr(0, y);
        for (int x = 0; x < w; ++x, dst += 4) {
            const Tap tx = TapFor(x, width, w);
            const uint8_t* a = row0 + tx.i0 * 4;
            const uint8_t* b = row0 + tx.i1 * 4;
            const uint8_t* c = row1 + tx.i0 * 4;
            const uint8_t* d = row1 + tx.i1 * 4;
            for (int k = 0; k < 4; ++k) dst[k] = Blend(a[k], b[k], c[k], d[k], tx.t, ty.t);
        }
    }
    return out;
}

std::shared_ptr<Pixmap> Pixmap::Mask(int r, int g, int b) const {
    auto out = Convert(PF_RGBA8888);
    if (!out) return nullptr;
    for (int y = 0; y < height; ++y) {
        uint8_t* p = out->PixelPtr(0, y);
        // Compared after conversion, so a grey image matches only when r, g and b all equal its
        // grey value; any alpha the image had is replaced.
        for (int x = 0; x < width; ++x, p += 4) p[3] = (p[0] == r && p[1] == g && p[2] == b) ? 0 : 255;
    }
    return out;
}

std::shared_ptr<Pixmap> Pixmap::Window(int x, int y, int w, int h) {
    // x > width - w avoids overflowing x + w. Writes through the window change the parent's pixels
    // too, since the storage is shared.
    if (w < 1 || h < 1 || x < 0 || y < 0 || x > width - w || y > height - h || !storage_) return nullptr;
    auto window = std::make_shared<Pixmap>();
    window->width = w;
    window->height = h;
    window->pitch = pitch;
    window->format = format;
    window->storage_ = storage_;
    // Measured from the storage start, so it includes this image's own offset and a window of a
    // window starts in the right place.
    window->offset_ = static_cast<size_t>(PixelPtr(x, y) - storage_->data());
    return window;
}

}  // namespace voxtrel
