/*
 * Helpers for the material tests: image files written with stb's writers, an uploader that records
 * names, uploads, copies and deletions in place of GL, and a scratch directory that serves as the
 * working directory for one test. MaterialTest's SetUp installs these after the engine fixture,
 * and TearDown undoes them.
 */
#include "tests/material/material_fixture.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>


#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "engine/material/debug_log.h"
#include "platform/image.h"

namespace voxtrel::test {

// Pixels are gathered row by row, top row first, taking only the first `channels` bytes of each
// RGBA Pixel.
void WriteImage(const std::string& path, int width, int height, int channels, const PixelFn& pixel) {
    std::vector<uint8_t> data;
    data.reserve(static_cast<size_t>(width) * height * channels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Pixel p = pixel(x, y);
            data.insert(data.end(), p.begin(), p.begin() + channels);
        }
    }
    // The writer is chosen by the path's last four characters. Any other extension leaves ok at 0
    // and fails the assertion.
    const std::string ext = path.substr(path.size() - 4);
    int ok = 0;
    if (ext == ".png") ok = stbi_write_png(path.c_str(), width, height, channels, data.data(), width * channels);
    if (ext == ".bmp") ok = stbi_write_bmp(path.c_str(), width, height, channels, data.data());
    if (ext == ".tga") ok = stbi_write_tga(path.c_str(), width, height, channels, data.data());
    if (ext == ".jpg") ok = stbi_write_jpg(path.c_str(), width, height, channels, data.data(), 95);
    ASSERT_TRUE(ok) << "could not write " << path;
}

void WriteSolid(const std::string& path, int width, int height, int channels, Pixel colour) {
    WriteImage(path, width, height, channels, [colour](int, int) { return colour; });
}

// Names are handed out from 100 upward. The new name becomes the bound one, so the next Uploads
// are recorded against it.
unsigned int RecordingUploader::NewName(unsigned int bind_target) {
    bind_targets.push_back(bind_target);
    bound_ = next_name_++;
    return bound_;
}

// Each level is copied as four bytes per pixel, starting from PixelPtr's row start, and tagged
// with the most recently made name.
void RecordingUploader::Upload(unsigned int target, int level, const Pixmap& image) {
    UploadRecord r{bound_, target, level, image.width, image.height, {}};
    r.pixels.reserve(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* p = image.PixelPtr(0, y);
        for (int x = 0; x < image.width; ++x, p += 4) r.pixels.push_back({p[0], p[1], p[2], p[3]});
    }
    uploads.push_back(std::move(r));
}

std::vector<UploadRecord> RecordingUploader::UploadsOf(unsigned int name) const {
    std::vector<UploadRecord> out;
    for (const auto& u : uploads) {
        if (u.name == name) out.push_back(u);
    }
    return out;
}

// mkdtemp fills in the XXXXXX part. The old directory is saved before the switch, and dir_ is read
// back from current_path so it matches the working directory the process reports.
ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "voxtrel-material-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(pattern);
    dir_ = std::filesystem::current_path();
}

// The error_code overloads keep the destructor from throwing. The working directory is restored
// before the scratch directory is removed.
ScratchDir::~ScratchDir() {
    std::error_code ec;
    std::filesystem::current_path(old_cwd_, ec);
    std::filesystem::remove_all(dir_, ec);
}

void MaterialTest::SetUp() {
    EngineTest::SetUp();
    scratch_ = std::make_unique<ScratchDir>();
    SetTextureUploader(gl);
    SetDebugLogHook([this](const std::string& line) { log.push_back(line); });
}

// The engine is torn down while the scratch directory is still the working directory. Only
// afterwards is the directory removed.
void MaterialTest::TearDown() {
    EngineTest::TearDown();
    scratch_.reset();
}

}  // namespace voxtrel::test
