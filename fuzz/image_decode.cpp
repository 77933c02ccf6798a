// Image files as the texture loader takes them: whatever the bytes, Decode
// gives null or an image that lies within the limits and whose every pixel
// can be addressed. Built four times (image_png, image_jpeg, image_bmp,
// image_tga), each with its own corpus, so a run stays with one format.

#include <sanitizer/asan_interface.h>

#include <cstdint>
#include <cstdlib>

#include "platform/image.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// Every byte of every row must be addressable: a short buffer shows here.
// (Asking the sanitizer is far cheaper than reading each byte.)
bool RowsAddressable(const voxtrel::Pixmap& image) {
    const size_t row_bytes = static_cast<size_t>(image.width) * voxtrel::BytesPerPixel(image.format);
    for (int y = 0; y < image.height; ++y) {
        if (__asan_region_is_poisoned(const_cast<uint8_t*>(image.PixelPtr(0, y)), row_bytes)) return false;
    }
    return true;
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
    Check(RowsAddressable(*image));
    return 0;
}
