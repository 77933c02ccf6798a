#pragma once
// Engine and editor output on standard output.

#include <string>

namespace voxtrel {

// Writes text and a line end (CR LF, the system's text line end) to standard
// output and flushes it, so lines interleave correctly with other output.
void Print(const std::string& text);

}  // namespace voxtrel
