/*
 * One scratch folder per process, made on first use by a function-local static and removed by its
 * destructor at exit; inputs are written into it, files are read whole, and every failure aborts
 * with a message.
 */
#include "fuzz/support/scratch_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace voxtrel::fuzz {

namespace {

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz scratch files: %s\n", what.c_str());
    std::abort();
}

std::filesystem::path RamDiskOrTemp() {
    std::error_code ec;
    // The error_code overload turns a failed check into false, falling back to the temp folder
    // instead of throwing.
    if (std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

class Scratch {
public:
    Scratch() {
        std::string pattern = (RamDiskOrTemp() / "voxtrel-fuzz-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so pattern then names the made folder.
        if (!mkdtemp(pattern.data())) Fail("cannot make " + pattern);
        dir_ = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

}  // namespace

const std::string& ScratchDir() {
    static const Scratch scratch;
    return scratch.dir();
}

std::string WriteScratchFile(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = ScratchDir() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) Fail("cannot write " + path);
    // With size 0 fwrite is skipped and an empty file is left.
    const bool ok = (size == 0 || std::fwrite(data, 1, size, f) == size);
    // fclose runs before the abort either way, and a failed close counts as a short write.
    if (std::fclose(f) != 0 || !ok) Fail("short write to " + path);
    return path;
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace voxtrel::fuzz
