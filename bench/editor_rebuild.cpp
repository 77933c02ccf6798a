// The editor's edit cycle: one triangle added to a tile of 10,000 triangles,
// then the full rebuild of the engine mesh (three vertices per triangle, the
// texture mode, welded smooth normals, polygon picking), once per texture
// mode. The editor runs this on every click, so it must stay within one
// frame at 60 Hz (16 ms). Figures are milliseconds per edit.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "editor/io/fake_gui.h"
#include "editor/model/document.h"
#include "engine/api/voxtrel.h"
#include "engine/render/engine_state.h"

namespace voxtrel::editor {
namespace {

constexpr int kTileTriangles = 10000;
constexpr int kSurfaces = 4;

TrisPtr Tri(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2, float z2) {
    return T3dtris::neu(T3dvertice::neu(x0, y0, z0), T3dvertice::neu(x1, y1, z1), T3dvertice::neu(x2, y2, z2));
}

// A rolling sheet of 50 x 100 quads inside the unit cube, two triangles per
// quad, in bands over four surfaces: corners meet as grab-handle corners do,
// so the smooth normals weld every inner position.
void BuildTile() {
    T3dmesh::neu();
    for (int i = 0; i < kSurfaces; ++i) {
        T3dmesh::surfaces->push_back(T3dsurface::neu("s" + std::to_string(i), T3dmesh::Mesh, ""));
    }
    constexpr int kCols = 50, kRows = kTileTriangles / 2 / kCols;
    auto at = [](int c, int r, float& x, float& y, float& z) {
        x = static_cast<float>(c) / kCols - 0.5f;
        z = static_cast<float>(r) / kRows - 0.5f;
        y = 0.25f * std::sin(6.0f * x) * std::cos(4.0f * z);
    };
    for (int r = 0; r < kRows; ++r) {
        const auto& s = T3dmesh::surfaces->at(static_cast<size_t>(r * kSurfaces / kRows));
        for (int c = 0; c < kCols; ++c) {
            float x[4], y[4], z[4];
            at(c, r, x[0], y[0], z[0]);
            at(c + 1, r, x[1], y[1], z[1]);
            at(c, r + 1, x[2], y[2], z[2]);
            at(c + 1, r + 1, x[3], y[3], z[3]);
            s->addtris(Tri(x[0], y[0], z[0], x[2], y[2], z[2], x[1], y[1], z[1]), 0);
            s->addtris(Tri(x[1], y[1], z[1], x[2], y[2], z[2], x[3], y[3], z[3]), 0);
        }
    }
    T3dmesh::setpickmode();
}

void BM_AddTriangleAndRebuild(benchmark::State& state) {
    ResetEngineState();
    T3dmesh::Reset();
    FakeGui gui;
    BuildTile();
    T3dmesh::UVMODE = static_cast<int>(state.range(0));
    const DocSurfacePtr& s = T3dmesh::surfaces->front();
    for (auto _ : state) {
        s->addtris(Tri(-0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 0.5f, 0.5f), 1);
        T3dmesh::setpickmode();
        state.PauseTiming();
        s->trislist.pop_back();   // back to 10,000 for the next edit
        state.ResumeTiming();
    }
    state.counters["triangles"] = kTileTriangles + 1;
    T3dmesh::Reset();
    ResetEngineState();
}
BENCHMARK(BM_AddTriangleAndRebuild)
    ->ArgName("mode")
    ->DenseRange(MTRIS, MPLANE)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace voxtrel::editor

BENCHMARK_MAIN();
