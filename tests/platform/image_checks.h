#pragma once
// Checks shared by the image loader tests: pixels of any format compared
// as RGBA, and damaged copies of a good file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/image.h"
#include "tests/platform/image_writers.h"

namespace voxtrel::test {

// A pixel of any format as RGBA (grey spreads, missing alpha reads 255).
inline Rgba PixelAt(const Pixmap& image, int x, int y) {
    const uint8_t* p = image.PixelPtr(x, y);
    switch (image.format) {
        case PF_I8: return {p[0], p[0], p[0], 255};
        case PF_A8: return {255, 255, 255, p[0]};
        case PF_BGR888: return {p[2], p[1], p[0], 255};
        case PF_RGB888: return {p[0], p[1], p[2], 255};
        case PF_BGRA8888: return {p[2], p[1], p[0], p[3]};
        default: return {p[0], p[1], p[2], p[3]};
    }
}

inline void ExpectPixels(const Pixmap& image, const PixelSource& expected, int tolerance, const std::string& what) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgba got = PixelAt(image, x, y);
            const Rgba want = expected(x, y);
            for (int k = 0; k < 4; ++k)
                ASSERT_LE(std::abs(got[k] - want[k]), tolerance) << what << " pixel " << x << "," << y << " channel " << k;
        }
    }
}

// Every prefix and every single-byte corruption of a good file decodes to
// null or a sane image; under the sanitizers this also proves no read strays
// outside the buffers. A prefix shorter than `shortest` never decodes.
inline void ExpectDamageHandled(const Bytes& file, const std::string& what, size_t shortest) {
    for (size_t n = 0; n < file.size(); ++n) {
        const auto image = Pixmap::Decode(file.data(), n);
        if (n < shortest) {
            EXPECT_EQ(image, nullptr) << what << " cut at " << n;
        }
        if (image) {
            EXPECT_NE(image->PixelPtr(image->width - 1, image->height - 1), nullptr) << what;
        }
    }
    for (size_t i = 0; i < file.size(); ++i) {
        Bytes damaged = file;
        damaged[i] ^= 0xFF;
        const auto image = Pixmap::Decode(damaged.data(), damaged.size());
        if (image) {
            EXPECT_NE(image->PixelPtr(image->width - 1, image->height - 1), nullptr) << what << " byte " << i;
        }
    }
}

inline void ExpectDamageHandled(const Bytes& file, const std::string& what) {
    ExpectDamageHandled(file, what, file.size() / 2);
}

}  // namespace voxtrel::test
