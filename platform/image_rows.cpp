/*
 * Start checks the format and size and fixes the pitch, NextRow grows the buffer by one zeroed
 * pitch per call up to height rows, and Finish hands the buffer to a Pixmap only once every row
 * was taken.
 */
#include "platform/image_rows.h"

#include <algorithm>

#include "platform/image.h"
#include "platform/image_decoders.h"

namespace voxtrel {

bool ImageRows::Start(int width, int height, int format, size_t data_size) {
    if (BytesPerPixel(format) == 0 || !ImageSizeAllowed(width, height)) return false;
    width_ = width;
    height_ = height;
    format_ = format;
    pitch_ = Pixmap::PitchFor(width, format);
    rows_ = 0;
    pixels_.clear();
    const size_t whole = static_cast<size_t>(pitch_) * static_cast<size_t>(height);
    const size_t plausible = data_size * kImageBytesPerFileByte + static_cast<size_t>(pitch_);
    // Example: a 1000-byte file whose header claims 4000 rows of 4000 bytes reserves 64000 + 4000
    // bytes, not 16 million.
    pixels_.reserve(std::min(whole, plausible));
    return true;
}

uint8_t* ImageRows::NextRow() {
    if (rows_ >= height_) return nullptr;
    const size_t at = static_cast<size_t>(rows_) * static_cast<size_t>(pitch_);
    pixels_.resize(at + static_cast<size_t>(pitch_));
    ++rows_;
    return pixels_.data() + at;
}

std::shared_ptr<Pixmap> ImageRows::Finish() {
    if (rows_ != height_ || height_ == 0) return nullptr;
    return Pixmap::Adopt(width_, height_, format_, std::move(pixels_));
}

}  // namespace voxtrel
