/*
 * Writes one line of text to standard output, ending it with CR LF, then flushes.
 */
#include "platform/print.h"

#include <cstdio>

namespace voxtrel {

void Print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputs("\r\n", stdout);
    std::fflush(stdout);
}

}  // namespace voxtrel
