#pragma once
// Small image fixtures written by the tests themselves.

#include <functional>
#include <string>

#include "tests/support/gl_fixture.h"

namespace voxtrel::test {

// A 24-bit BMP file of w x h pixels (row 0 at the top).
void WriteBmp(const std::string& path, int w, int h, const std::function<Rgba(int, int)>& pixel);

}  // namespace voxtrel::test
