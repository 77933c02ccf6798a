// The editor's edit cycle: one triangle added to a tile of 10,000 triangles,
// then the full rebuild of the engine mesh (three vertices per triangle, the
// texture mode, welded smooth normals, polygon picking), once per texture
// mode. The editor runs this on every click, so it must stay within one
// frame at 60 Hz (16 ms). Figures are milliseconds per edit.

#include <benchmark/benchmark.h>

#include "bench/editor_tile.h"
#include "editor/gui/fake_gui.h"
#include "editor/model/document.h"
#include "engine/render/engine_state.h"

namespace voxtrel::editor {
namespace {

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
