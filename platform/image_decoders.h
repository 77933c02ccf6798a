#pragma once
// The per-format decoders behind Pixmap::Decode. Each checks its own header
// against the image limits before allocating, and gives null on any error.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace voxtrel {

class Pixmap;

bool LooksLikePng(const uint8_t* data, size_t size);
bool LooksLikeJpeg(const uint8_t* data, size_t size);
bool LooksLikeBmp(const uint8_t* data, size_t size);

std::shared_ptr<Pixmap> DecodePng(const uint8_t* data, size_t size);
// A damaged JPEG that still decodes gives its image and, in `warning`,
// libjpeg's text of the first corrupt-data warning.
std::shared_ptr<Pixmap> DecodeJpeg(const uint8_t* data, size_t size, std::string* warning = nullptr);
std::shared_ptr<Pixmap> DecodeBmp(const uint8_t* data, size_t size);
// TGA files carry no signature: whatever is not one of the others is tried as TGA.
std::shared_ptr<Pixmap> DecodeTga(const uint8_t* data, size_t size);

// True when width x height lies within kMaxImageSide and kMaxImagePixels.
bool ImageSizeAllowed(int64_t width, int64_t height);

}  // namespace voxtrel
