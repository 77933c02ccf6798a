#pragma once
// An image that a decoder fills row by row, top to bottom. Its memory grows
// with the rows that actually arrive, not with the size the file's header
// claims: a few header bytes that promise a huge image cost nothing until
// their pixels do, and a file that breaks off is refused having cost only
// what it held.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace voxtrel {

class Pixmap;

class ImageRows {
public:
    // False for a size beyond the image limits or an unknown format.
    // `data_size`, the size of the file being decoded, sets how much is put
    // aside at once: as much as an ordinary file of that size holds.
    bool Start(int width, int height, int format, size_t data_size);

    // Room for the next row: pitch() bytes, zeroed, valid until the next
    // call. Null once every row has been handed out.
    uint8_t* NextRow();

    int pitch() const { return pitch_; }

    // The finished image; null unless every row was handed out.
    std::shared_ptr<Pixmap> Finish();

private:
    int width_ = 0;
    int height_ = 0;
    int format_ = 0;
    int pitch_ = 0;
    int rows_ = 0;
    std::vector<uint8_t> pixels_;
};

// Bytes put aside per byte of file before rows arrive: more than photos and
// ordinary PNGs decompress to, so that those are never copied as they grow.
inline constexpr size_t kImageBytesPerFileByte = 64;

}  // namespace voxtrel
