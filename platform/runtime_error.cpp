/*
 * Runs a program body and turns an escaping RuntimeError into its text on standard error and a
 * result of -1; any other exception passes through.
 */
#include "platform/runtime_error.h"

#include <cstdio>

namespace voxtrel {

int RunMain(const std::function<int()>& body) {
    try {
        return body();
    } catch (const RuntimeError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return -1;
    }
}

}  // namespace voxtrel
