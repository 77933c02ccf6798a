#pragma once
// Errors that no engine code handles: only main() catches them, prints the
// text to standard error and exits with -1 (see RunMain).

#include <functional>
#include <stdexcept>
#include <string>

namespace voxtrel {

// A failure the program cannot recover from (an unreadable texture folder,
// a broken B3D file, a file that ends early).
class RuntimeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reading a number past the end of a stream.
class StreamReadError : public RuntimeError {
public:
    StreamReadError() : RuntimeError("Error reading from stream") {}
};

// Runs a program body the way every executable of the system does: a
// RuntimeError that escapes prints its text to standard error and gives -1.
int RunMain(const std::function<int()>& body);

}  // namespace voxtrel
