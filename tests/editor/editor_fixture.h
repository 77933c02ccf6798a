#pragma once
// The editor's document tests: a fresh engine and document, the recording
// GUI, a private working directory, and textures that load without GL.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/gui/fake_gui.h"
#include "editor/model/document.h"
#include "engine/api/voxtrel.h"
#include "engine/material/texture_upload.h"
#include "engine/mesh/mesh.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/no_gl_uploader.h"

namespace voxtrel::editor::test {

using voxtrel::test::NoGLUploader;

// A whole file's bytes; "" when it cannot be read.
inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh temporary directory that is the working directory while it lives.
class WorkDir {
public:
    WorkDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "voxtrel-editor-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(pattern);
        dir_ = std::filesystem::current_path();
    }
    ~WorkDir() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;

    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path dir_, old_;
};

class EditorTest : public voxtrel::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        T3dmesh::Reset();
        SetTextureUploader(std::make_shared<NoGLUploader>());
    }
    void TearDown() override {
        T3dmesh::Reset();
        SetTextureUploader(nullptr);
        EngineTest::TearDown();
    }

    // Writes a file below the working directory, folders included.
    static void WriteText(const std::string& path, const std::string& bytes) {
        const std::filesystem::path p(path);
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }

    // A 2 x 2 24-bit BMP of one colour.
    static void WriteTinyBmp(const std::string& path, uint8_t r = 200, uint8_t g = 100, uint8_t b = 50) {
        std::string f = "BM";
        auto put32 = [&f](uint32_t v) {
            for (int i = 0; i < 4; ++i) f.push_back(static_cast<char>(v >> (8 * i)));
        };
        auto put16 = [&f](uint16_t v) {
            f.push_back(static_cast<char>(v));
            f.push_back(static_cast<char>(v >> 8));
        };
        put32(70);
        put32(0);
        put32(54);
        put32(40);
        put32(2);
        put32(2);
        put16(1);
        put16(24);
        put32(0);
        put32(16);
        put32(2835);
        put32(2835);
        put32(0);
        put32(0);
        for (int row = 0; row < 2; ++row) {
            for (int x = 0; x < 2; ++x) f += {static_cast<char>(b), static_cast<char>(g), static_cast<char>(r)};
            f += std::string(2, '\0');
        }
        WriteText(path, f);
    }

    // A document with surfaces of these names, as the surface-name list
    // would make it; untextured unless a texture path is given.
    static void StartDocument(const std::vector<std::string>& names, const std::string& texture = "") {
        T3dmesh::neu();
        for (const auto& n : names) T3dmesh::surfaces->push_back(T3dsurface::neu(n, T3dmesh::Mesh, texture));
    }
    static DocSurfacePtr Surface(int i) { return T3dmesh::surfaces->at(static_cast<size_t>(i)); }

    static TrisPtr Tri(CornerPosition a, CornerPosition b, CornerPosition c) {
        return T3dtris::neu(T3dvertice::neu(a.x, a.y, a.z), T3dvertice::neu(b.x, b.y, b.z),
                            T3dvertice::neu(c.x, c.y, c.z));
    }
    // A small triangle of its own, told apart by k.
    static TrisPtr TriNo(int k) {
        const float x = static_cast<float>(k);
        return Tri({x, 0, 0}, {x, 1, 0}, {x + 1, 1, 0});
    }

    static int CountEntities() { return TEntity::entity_list.Count(); }

    WorkDir work_;
    FakeGui gui_;
};

}  // namespace voxtrel::editor::test
