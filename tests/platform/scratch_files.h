/*
 * Gives each test a new directory under the system temp directory, created in SetUp and deleted
 * with everything in it in TearDown. It also writes or reads a whole file in that directory by
 * name. The working directory from SetUp is restored before the deletion, so a test may change
 * into the scratch directory.
 */
#pragma once
// A private scratch directory per test, and whole-file byte helpers.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace voxtrel::test {

using Bytes = std::vector<uint8_t>;

class ScratchDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "voxtrel-platform-XXXXXX").string();
        // mkdtemp replaces the XXXXXX inside the buffer itself, so pattern then holds the path of
        // the directory it made.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        start_dir_ = std::filesystem::current_path();
    }
    void TearDown() override {
        std::filesystem::current_path(start_dir_);
        std::filesystem::remove_all(dir_);
    }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    std::string WriteFileBytes(const std::string& name, const Bytes& bytes) const {
        std::ofstream out(Path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return Path(name);
    }

    Bytes ReadFileBytes(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string dir_;
    std::filesystem::path start_dir_;
};

}  // namespace voxtrel::test
