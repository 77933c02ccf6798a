#pragma once
// Loader tests: a fresh scratch directory that is the working directory, a
// texture uploader that hands out names without GL, and small helpers to
// write a model file and count what a load left in the engine.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/material/texture_upload.h"
#include "engine/scene/entity.h"
#include "platform/filesystem.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/model_files.h"

namespace voxtrel::test {

// How many randomly damaged copies of a model the damage tests load.
constexpr int kScrambles = 300;

class NamingUploader : public TextureUploader {
public:
    unsigned int NewName(unsigned int) override { return next_++; }
    void Upload(unsigned int, int, const Pixmap&) override {}
    void Delete(unsigned int) override {}
    void CopyReadBuffer(unsigned int, unsigned int, unsigned int, int, int, int, int) override {}

private:
    unsigned int next_ = 1;
};

class ImportTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "voxtrel-import-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        old_cwd_ = std::filesystem::current_path();
        std::filesystem::current_path(pattern);
        dir_ = CurrentDir();
        SetTextureUploader(std::make_shared<NamingUploader>());
    }
    void TearDown() override {
        SetTextureUploader(nullptr);
        EngineTest::TearDown();
        std::error_code ec;
        std::filesystem::current_path(old_cwd_, ec);
        std::filesystem::remove_all(dir_, ec);
    }

    // Writes bytes to a file of the scratch directory; returns its path.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        const std::string path = dir_ + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        SaveBytes(path, bytes);
        return path;
    }
    static int Listed() { return TEntity::entity_list.Count(); }

    std::string dir_;

private:
    std::filesystem::path old_cwd_;
};

// A solid 2 x 2 24-bit BMP.
void WriteBmp(const std::string& path, uint8_t r, uint8_t g, uint8_t b);

}  // namespace voxtrel::test
