#pragma once
// Texture tests without a GL context: a recording uploader stands in for GL,
// every test works in a fresh temporary directory (also the working
// directory), and images are written there by the test itself.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/material/texture_upload.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel::test {

using Pixel = std::array<uint8_t, 4>;   // R, G, B, A
using PixelFn = std::function<Pixel(int x, int y)>;

// Writes an image file through stb's writers: ".png" keeps alpha when
// channels is 4, ".bmp" and ".tga" as given, ".jpg" always 3 channels.
void WriteImage(const std::string& path, int width, int height, int channels, const PixelFn& pixel);
// A solid-colour image.
void WriteSolid(const std::string& path, int width, int height, int channels, Pixel colour);

struct UploadRecord {
    unsigned int name = 0;    // texture bound when the level was uploaded
    unsigned int target = 0;
    int level = 0;
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;   // row by row, top row first
    Pixel At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

struct CopyRecord {
    unsigned int name = 0;
    unsigned int bind_target = 0;
    unsigned int target = 0;
    int level = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class RecordingUploader : public TextureUploader {
public:
    unsigned int NewName(unsigned int bind_target) override;
    void Upload(unsigned int target, int level, const Pixmap& image) override;
    void Delete(unsigned int name) override { deleted.push_back(name); }
    void CopyReadBuffer(unsigned int name, unsigned int bind_target, unsigned int target, int level, int y,
                        int width, int height) override {
        copies.push_back({name, bind_target, target, level, y, width, height});
    }

    std::vector<unsigned int> bind_targets;   // per name made, in order
    std::vector<UploadRecord> uploads;
    std::vector<unsigned int> deleted;
    std::vector<CopyRecord> copies;

    // The uploads of one GL name, in order.
    std::vector<UploadRecord> UploadsOf(unsigned int name) const;

private:
    unsigned int next_name_ = 100;
    unsigned int bound_ = 0;
};

// A fresh temporary directory that is the working directory while it lives.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // Absolute, as the engine's CurrentDir sees it.
    const std::filesystem::path& path() const { return dir_; }
    std::string File(const std::string& name) const { return (dir_ / name).string(); }

private:
    std::filesystem::path dir_;
    std::filesystem::path old_cwd_;
};

class MaterialTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Path of a file in the test's directory.
    std::string Path(const std::string& name) const { return scratch_->File(name); }
    const std::filesystem::path& dir() const { return scratch_->path(); }

    std::shared_ptr<RecordingUploader> gl = std::make_shared<RecordingUploader>();
    std::vector<std::string> log;   // debug-log lines

private:
    std::unique_ptr<ScratchDir> scratch_;
};

}  // namespace voxtrel::test
