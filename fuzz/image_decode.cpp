// Image files as the texture loader takes them: whatever the bytes, Decode
// gives null or an image that lies within the limits and whose every pixel
// can be read. Built four times (image_png, image_jpeg, image_bmp,
// image_tga), each with its own corpus, so a run stays with one format.

#include <cstdint>
#include <cstdlib>

#include "platform/image.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// Reads every byte of every row, so a short buffer shows as an overflow.
unsigned SumPixels(const voxtrel::Pixmap& image) {
    const int row_bytes = image.width * voxtrel::BytesPerPixel(image.format);
    unsigned sum = 0;
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = image.PixelPtr(0, y);
        for (int i = 0; i < row_bytes; ++i) sum += row[i];
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace voxtrel;
    const auto image = Pixmap::Decode(data, size);
    if (!image) return 0;
    const int bpp = BytesPerPixel(image->format);
    Check(image->format == PF_I8 || image->format == PF_RGB888 || image->format == PF_RGBA8888);
    Check(image->width >= 1 && image->height >= 1 && image->width <= kMaxImageSide && image->height <= kMaxImageSide);
    Check(int64_t{image->width} * image->height <= kMaxImagePixels);
    Check(image->pitch >= image->width * bpp);
    volatile unsigned sink = SumPixels(*image);
    (void)sink;
    return 0;
}
