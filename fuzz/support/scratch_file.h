#pragma once
// The targets whose readers take a path get their input as a file: one
// scratch folder per fuzz process, on the RAM disk where there is one, so
// millions of small writes cost no disk.

#include <cstddef>
#include <cstdint>
#include <string>

namespace voxtrel::fuzz {

// Made on first use, removed when the process ends; an absolute path.
const std::string& ScratchDir();

// Writes the bytes to ScratchDir()/name, replacing the file; returns its path.
// Aborts when it cannot: a target that silently read nothing would fuzz nothing.
std::string WriteScratchFile(const std::string& name, const uint8_t* data, size_t size);

// The whole of a file; aborts when it cannot be read.
std::string ReadWholeFile(const std::string& path);

}  // namespace voxtrel::fuzz
