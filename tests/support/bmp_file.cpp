/*
 * Builds a whole uncompressed 24-bit BMP in memory, a 54-byte header followed by bottom-up pixel
 * rows, and writes it to disk in one call.
 */
#include "tests/support/bmp_file.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace voxtrel::test {

void WriteBmp(const std::string& path, int w, int h, const std::function<Rgba(int, int)>& pixel) {
    // Each row is padded up to a multiple of 4 bytes: w = 5 gives 15 bytes, rounded to 16.
    const int row = (w * 3 + 3) & ~3;
    const uint32_t image = static_cast<uint32_t>(row * h);
    std::vector<uint8_t> bytes(54 + image, 0);
    auto put32 = [&bytes](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    bytes[0] = 'B', bytes[1] = 'M';
    put32(2, static_cast<uint32_t>(bytes.size()));
    put32(10, 54);
    // 40 is the size of the info header that follows the 14-byte file header.
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));
    bytes[26] = 1;
    bytes[28] = 24;
    put32(34, image);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgba c = pixel(x, h - 1 - y);  // stored bottom-up
            const size_t at = 54 + static_cast<size_t>(y) * row + x * 3;
            // BMP stores blue, green, red; alpha is dropped.
            bytes[at] = c.b, bytes[at + 1] = c.g, bytes[at + 2] = c.r;
        }
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace voxtrel::test
