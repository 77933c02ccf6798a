/*
 * Writes a solid-colour 2 x 2 BMP through stb_image_write: four RGB triples, three bytes each, and
 * a failed write fails the calling test.
 */
#include "tests/import/import_fixture.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace voxtrel::test {

void WriteBmp(const std::string& path, uint8_t r, uint8_t g, uint8_t b) {
    const uint8_t pixels[12] = {r, g, b, r, g, b, r, g, b, r, g, b};
    ASSERT_TRUE(stbi_write_bmp(path.c_str(), 2, 2, 3, pixels)) << path;
}

}  // namespace voxtrel::test
