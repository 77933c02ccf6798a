#pragma once
// Images in memory (pixmaps): load BMP, PNG, JPEG and TGA files in their own
// pixel format, create, convert, resize, colour-mask, and take sub-rectangles.
//
// Loading never trusts a file: malformed, truncated or oversized images
// (more than kMaxImageSide per side or kMaxImagePixels pixels) give null,
// except a damaged JPEG, which decodes as far as its data goes (see Load).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace voxtrel {

// Pixel formats, with their byte order in memory.
enum PixelFormat : int {
    PF_I8 = 1,      // grey
    PF_A8 = 2,      // alpha
    PF_BGR888 = 3,
    PF_RGB888 = 4,
    PF_BGRA8888 = 5,
    PF_RGBA8888 = 6,  // bytes R, G, B, A
};

inline constexpr int kMaxImageSide = 32768;
inline constexpr int64_t kMaxImagePixels = int64_t{1} << 28;

// 0 for an unknown format.
int BytesPerPixel(int format);

class Pixmap {
public:
    int width = 0;
    int height = 0;
    int pitch = 0;   // bytes per row
    int format = PF_RGBA8888;

    // A new blank image (pixels zero); pitch = width * bytes per pixel rounded
    // up to `align`. Null for sizes below 1 or above the limits, or an unknown format.
    static std::shared_ptr<Pixmap> Create(int width, int height, int format = PF_RGBA8888, int align = 4);
    // An image over pixels already filled in, laid out as Create lays them out
    // (align 4). Null when the size is not allowed or `pixels` does not hold
    // exactly its rows.
    static std::shared_ptr<Pixmap> Adopt(int width, int height, int format, std::vector<uint8_t> pixels);
    // The row pitch Create gives; 0 for an unknown format.
    static int PitchFor(int width, int format, int align = 4);
    // Decodes a BMP, PNG, JPEG or TGA file (recognised by content, not by
    // extension); null when it cannot be opened or decoded.
    // Formats: grey PNG/JPEG/TGA -> PF_I8; colour without alpha -> PF_RGB888;
    // with alpha (also grey with alpha, or a PNG palette with transparency) -> PF_RGBA8888.
    // A damaged JPEG decodes as far as its data goes (the rest grey), as
    // other viewers show it; `warning` then receives the decoder's text of
    // the damage, and "" for an image without damage.
    // On null, `error` receives why, for a person to read: the file's own
    // trouble ("cannot open the file", "empty file"), or the decoder's,
    // after the format it was taken for ("PNG: IDAT: CRC error", "BMP:
    // image too large (100000 x 4)"), or "not a BMP, PNG, JPEG or TGA
    // image"; "" when an image comes back.
    static std::shared_ptr<Pixmap> Load(const std::string& path, std::string* warning = nullptr,
                                        std::string* error = nullptr);
    static std::shared_ptr<Pixmap> Decode(const uint8_t* data, size_t size, std::string* warning = nullptr,
                                          std::string* error = nullptr);

    // Null outside the image.
    uint8_t* PixelPtr(int x, int y);
    const uint8_t* PixelPtr(int x, int y) const;

    std::shared_ptr<Pixmap> Convert(int format) const;           // null for an unknown format
    std::shared_ptr<Pixmap> Resize(int w, int h) const;          // RGBA result, bilinear
    std::shared_ptr<Pixmap> Mask(int r, int g, int b) const;     // RGBA result, that colour gets alpha 0
    // Shares this image's pixels and pitch (keeps the pixels alive); null when
    // the rectangle is empty or does not lie wholly inside this image.
    std::shared_ptr<Pixmap> Window(int x, int y, int w, int h);

private:
    std::shared_ptr<std::vector<uint8_t>> storage_;
    size_t offset_ = 0;
};

}  // namespace voxtrel
