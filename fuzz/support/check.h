#pragma once
// A property of a reader that must hold for every input. A failed one
// stops the run with the reader's name and the property; libFuzzer then
// keeps the input as a crash.

#include <cstdio>
#include <cstdlib>

namespace voxtrel::fuzz {

inline void Check(bool ok, const char* reader, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "%s: %s\n", reader, what);
    std::abort();
}

}  // namespace voxtrel::fuzz
