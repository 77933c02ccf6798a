// Loading a 1024 x 1024 JPEG into a texture with the default filter (colour
// + mip-maps), whole and split into its three costs: the JPEG decode, our
// conversion and power-of-two / mip-map resizing, and the GL upload of every
// level. Our own share (conversion + resizing) should stay below the decode.
// Also the decode of large BMP and TGA files, plain and run-length coded.
//
// Needs an X display (run under xvfb-run -a).

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/material/texture.h"
#include "engine/material/texture_filter.h"
#include "engine/material/texture_image.h"
#include "engine/material/texture_upload.h"
#include "engine/render/engine_state.h"
#include "platform/image.h"

namespace {

using namespace voxtrel;

constexpr int kSide = 1024;

// A photo-like image: smooth gradients with fine detail, so the decoder does
// real work on every block. With four channels the alpha is a gradient too.
std::vector<uint8_t> PhotoPixels(int side, int channels) {
    std::vector<uint8_t> pixels(static_cast<size_t>(side) * side * channels);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * side + x) * channels];
            const double wave = std::sin(x * 0.05) * std::cos(y * 0.03);
            p[0] = static_cast<uint8_t>((x * 255) / side);
            p[1] = static_cast<uint8_t>(127 + 120 * wave);
            p[2] = static_cast<uint8_t>(((x ^ y) * 7) & 0xFF);
            if (channels == 4) p[3] = static_cast<uint8_t>((y * 255) / side);
        }
    }
    return pixels;
}

std::string WriteTestJpeg() {
    const auto path = (std::filesystem::temp_directory_path() / "voxtrel-bench-1024.jpg").string();
    stbi_write_jpg(path.c_str(), kSide, kSide, 3, PhotoPixels(kSide, 3).data(), 90);
    return path;
}

const std::string& TestJpeg() {
    static const std::string path = WriteTestJpeg();
    return path;
}

// A hidden window whose context stays current for the whole run.
bool EnsureContext() {
    static GLFWwindow* window = [] {
        if (!glfwInit()) return static_cast<GLFWwindow*>(nullptr);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
        GLFWwindow* w = glfwCreateWindow(64, 64, "bench", nullptr, nullptr);
        if (!w) return w;
        glfwMakeContextCurrent(w);
        glewExperimental = GL_TRUE;
        glewInit();
        return w;
    }();
    return window != nullptr;
}

// Large BMP and TGA files in memory, as a common writer lays them out: BMP
// 24-bit, or 32-bit with bit-field masks and a V4 header, rows bottom-up;
// TGA 32-bit, run-length coded or not.
constexpr int kLargeSide = 2048;

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

enum class LargeFile { kBmp24, kBmp32, kTga32, kTga32Rle };

std::vector<uint8_t> EncodeLarge(LargeFile kind) {
    std::vector<uint8_t> out;
    const int channels = kind == LargeFile::kBmp24 ? 3 : 4;
    const auto pixels = PhotoPixels(kLargeSide, channels);
    if (kind == LargeFile::kBmp24 || kind == LargeFile::kBmp32) {
        stbi_write_bmp_to_func(AppendBytes, &out, kLargeSide, kLargeSide, channels, pixels.data());
        return out;
    }
    stbi_write_tga_with_rle = kind == LargeFile::kTga32Rle ? 1 : 0;
    stbi_write_tga_to_func(AppendBytes, &out, kLargeSide, kLargeSide, channels, pixels.data());
    return out;
}

void BM_DecodeLarge(benchmark::State& state, LargeFile kind) {
    const auto file = EncodeLarge(kind);
    for (auto _ : state) {
        auto image = Pixmap::Decode(file.data(), file.size());
        if (!image) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(image);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLargeSide * kLargeSide);
}
BENCHMARK_CAPTURE(BM_DecodeLarge, bmp24, LargeFile::kBmp24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeLarge, bmp32_bitfields, LargeFile::kBmp32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeLarge, tga32, LargeFile::kTga32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeLarge, tga32_rle, LargeFile::kTga32Rle)->Unit(benchmark::kMillisecond);

// Stands in for GL where only the CPU side is measured.
class NullUploader : public TextureUploader {
public:
    unsigned int NewName(unsigned int) override { return 1; }
    void Upload(unsigned int, int, const Pixmap& image) override { benchmark::DoNotOptimize(image.PixelPtr(0, 0)); }
    void Delete(unsigned int) override {}
    void CopyReadBuffer(unsigned int, unsigned int, unsigned int, int, int, int, int) override {}
};

void BM_Decode(benchmark::State& state) {
    for (auto _ : state) {
        auto image = Pixmap::Load(TestJpeg());
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);

// RGB -> RGBA and the mip-map chain's resizes, as a load does them.
void BM_ConvertAndResize(benchmark::State& state) {
    const auto decoded = Pixmap::Load(TestJpeg());
    NullUploader uploader;
    for (auto _ : state) {
        auto rgba = PrepareTextureImage(decoded, TTextureFilter::kDefaultFilterFlags);
        auto frame = rgba->Window(0, 0, rgba->width, rgba->height);
        auto up = UploadFrame(uploader, GL_TEXTURE_2D, frame, true);
        benchmark::DoNotOptimize(up);
    }
}
BENCHMARK(BM_ConvertAndResize)->Unit(benchmark::kMillisecond);

// glTexImage2D of all eleven levels, from images prepared beforehand.
void BM_UploadWithMipmaps(benchmark::State& state) {
    if (!EnsureContext()) {
        state.SkipWithError("no GL context (run under xvfb-run -a)");
        return;
    }
    std::vector<std::shared_ptr<Pixmap>> levels{Pixmap::Load(TestJpeg())->Convert(PF_RGBA8888)};
    while (levels.back()->width > 1) {
        const int side = levels.back()->width / 2;
        levels.push_back(levels.back()->Resize(side, side));
    }
    GLTextureUploader gl;
    for (auto _ : state) {
        const unsigned int name = gl.NewName(GL_TEXTURE_2D);
        for (size_t i = 0; i < levels.size(); ++i) gl.Upload(GL_TEXTURE_2D, static_cast<int>(i), *levels[i]);
        glFinish();
        gl.Delete(name);
    }
}
BENCHMARK(BM_UploadWithMipmaps)->Unit(benchmark::kMillisecond);

// The whole LoadTexture, default filter on; freed after each load so the
// cache never answers.
void BM_LoadTexture(benchmark::State& state) {
    if (!EnsureContext()) {
        state.SkipWithError("no GL context (run under xvfb-run -a)");
        return;
    }
    ResetEngineState();
    TTextureFilter::AddDefaultFilter();
    for (auto _ : state) {
        auto texture = TTexture::LoadTexture(TestJpeg(), 1);
        if (!texture) {
            state.SkipWithError("load failed");
            break;
        }
        glFinish();
        texture->FreeTexture();
    }
    ResetEngineState();
}
BENCHMARK(BM_LoadTexture)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
