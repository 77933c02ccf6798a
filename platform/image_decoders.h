#pragma once
// The per-format decoders behind Pixmap::Decode. Each checks its own header
// against the image limits before allocating, and gives null on any error,
// with a short text of what was wrong in `error` when one is given (see
// Refuse), so that a person is told why a file did not load.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace voxtrel {

class Pixmap;

bool LooksLikePng(const uint8_t* data, size_t size);
bool LooksLikeJpeg(const uint8_t* data, size_t size);
bool LooksLikeBmp(const uint8_t* data, size_t size);

std::shared_ptr<Pixmap> DecodePng(const uint8_t* data, size_t size, std::string* error = nullptr);
// A damaged JPEG that still decodes gives its image and, in `warning`,
// libjpeg's text of the first corrupt-data warning.
std::shared_ptr<Pixmap> DecodeJpeg(const uint8_t* data, size_t size, std::string* warning = nullptr,
                                   std::string* error = nullptr);
std::shared_ptr<Pixmap> DecodeBmp(const uint8_t* data, size_t size, std::string* error = nullptr);
// TGA files carry no signature: whatever is not one of the others is tried
// as TGA, so a header that is no TGA header either is an unknown format.
std::shared_ptr<Pixmap> DecodeTga(const uint8_t* data, size_t size, std::string* error = nullptr);

// True when width x height lies within kMaxImageSide and kMaxImagePixels.
bool ImageSizeAllowed(int64_t width, int64_t height);
// Why an image of width x height is not allowed ("image too large (...)",
// "image has no pixels (...)"); "" when it is.
std::string ImageSizeProblem(int64_t width, int64_t height);
// How a decoder gives up: null, with the reason in `error` when one is
// given. Decoders start their reasons with the format ("PNG: ...").
std::nullptr_t Refuse(std::string* error, const std::string& reason);

}  // namespace voxtrel
