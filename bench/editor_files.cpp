// Tile files of 10,000 triangles: the Save command's whole file step (write
// beside the old file, flush to disk, rename), the bare write of the bytes,
// and the Open command (read, then the new engine mesh with smooth normals
// and picking). Files go to the system's temporary folder. Figures are
// milliseconds per file.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/editor_tile.h"
#include "editor/files/tile_document.h"
#include "editor/gui/fake_gui.h"
#include "engine/render/engine_state.h"
#include "platform/stream.h"

namespace voxtrel::editor {
namespace {

// A private folder and the tile, for one benchmark.
class TileFixture {
public:
    TileFixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "voxtrel-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
        ResetEngineState();
        T3dmesh::Reset();
        BuildTile();
    }
    ~TileFixture() {
        T3dmesh::Reset();
        ResetEngineState();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TileFixture(const TileFixture&) = delete;
    TileFixture& operator=(const TileFixture&) = delete;

    std::string Path() const { return (dir_ / "bench.tile").string(); }

private:
    std::filesystem::path dir_;
    FakeGui gui_;
};

void Report(benchmark::State& state, const std::string& path) {
    state.counters["triangles"] = kTileTriangles;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

void BM_SaveTileFile(benchmark::State& state) {
    TileFixture tile;
    for (auto _ : state) {
        if (!SaveTileFile(tile.Path())) state.SkipWithError("save failed");
    }
    Report(state, tile.Path());
}
BENCHMARK(BM_SaveTileFile)->Unit(benchmark::kMillisecond);

void BM_WriteTileBytes(benchmark::State& state) {
    TileFixture tile;
    for (auto _ : state) {
        const StreamPtr out = WriteFile(tile.Path());
        T3dmesh::save(*out);
        out->Close();
    }
    Report(state, tile.Path());
}
BENCHMARK(BM_WriteTileBytes)->Unit(benchmark::kMillisecond);

void BM_OpenTileFile(benchmark::State& state) {
    TileFixture tile;
    SaveTileFile(tile.Path());
    for (auto _ : state) {
        if (!OpenTileFile(tile.Path())) state.SkipWithError("open failed");
    }
    Report(state, tile.Path());
}
BENCHMARK(BM_OpenTileFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace voxtrel::editor

BENCHMARK_MAIN();
