#pragma once
// Images in memory (pixmaps): load BMP, PNG, JPEG and TGA files in their own
// pixel format, create, convert, resize, colour-mask, and take sub-rectangles.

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

int BytesPerPixel(int format);

class Pixmap {
public:
    int width = 0;
    int height = 0;
    int pitch = 0;   // bytes per row
    int format = PF_RGBA8888;

    // A new blank image (pixels zero); pitch = width * bytes per pixel rounded up to `align`.
    static std::shared_ptr<Pixmap> Create(int width, int height, int format = PF_RGBA8888, int align = 4);
    // Decodes a BMP, PNG, JPEG or TGA file; null when it cannot be opened or decoded.
    static std::shared_ptr<Pixmap> Load(const std::string& path);

    uint8_t* PixelPtr(int x, int y);
    const uint8_t* PixelPtr(int x, int y) const;

    std::shared_ptr<Pixmap> Convert(int format) const;           // only PF_RGBA8888 is required
    std::shared_ptr<Pixmap> Resize(int w, int h) const;          // RGBA result, bilinear
    std::shared_ptr<Pixmap> Mask(int r, int g, int b) const;     // RGBA result, that colour gets alpha 0
    // Shares this image's pixels and pitch (keeps the parent alive).
    std::shared_ptr<Pixmap> Window(int x, int y, int w, int h);

private:
    std::shared_ptr<std::vector<uint8_t>> storage_;
    size_t offset_ = 0;
};

}  // namespace voxtrel
