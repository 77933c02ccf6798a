// Canvas clicks on a tile of 10,000 triangles with the start-up grid of
// 27 handles, through the engine's own window (run it under a display, for
// instance xvfb-run -a). The view looks down at the tile as a user turns it.
//
// - BM_TriangleClick: the third corner click, the one that makes a triangle:
//   the camera pick, the new triangle and the full rebuild of the mesh.
// - BM_ThreeCornerClicks: a whole triangle, all three clicks; the first pick
//   after a rebuild also builds the new mesh's triangle tree. The counter
//   "per_click" is the mean per click.
// - BM_DeleteClick: a delete click on the tile: the pick (with the tree
//   build of the mesh it hits) and the rebuilds after the deletion.
// A click must stay within a frame at 60 Hz (16 ms). Figures are ms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/editor_tile.h"
#include "editor/app/canvas_click.h"
#include "editor/gui/fake_gui.h"
#include "editor/model/document.h"
#include "editor/model/grab_handles.h"
#include "editor/model/selection_markers.h"
#include "engine/api/voxtrel.h"
#include "engine/render/engine_state.h"
#include "engine/scene/camera.h"
#include "engine/scene/pivot.h"

namespace voxtrel::editor {
namespace {

// The canvas of the editor's start-up window.
constexpr int kCanvasWidth = 362;
constexpr int kCanvasHeight = 690;

int TriangleCount() {
    int n = 0;
    for (const DocSurfacePtr& s : *T3dmesh::surfaces) n += static_cast<int>(s->trislist.size());
    return n;
}

class OneItemBox : public SurfaceBox {
public:
    int SelectedItem() override { return 0; }
    void SelectItem(int) override {}
    int CountItems() override { return 1; }
    std::string ItemText(int) override { return "s0"; }
};

// The editor's scene over the benchmark tile, rendered once.
class Scene {
public:
    explicit Scene(benchmark::State& state) {
        ResetEngineState();
        T3dmesh::Reset();
        Tanfasspunkt::Reset();
        Tselectionsprite::Reset();
        Tvexaldo::Reset();
        try {
            Graphics3D(kCanvasWidth, kCanvasHeight, 0, 2);
        } catch (const RuntimeError& e) {
            state.SkipWithError(e.what());
            return;
        }
        view.pivot = CreatePivot();
        view.cam = CreateCamera(view.pivot);
        PositionEntity(view.cam, 0, 0, -2);
        CameraRange(view.cam, 0.1f, 30);
        RotateEntity(view.pivot, 30, 20, 0);
        RotateEntity(CreateLight(1), 25, 65, 12);
        BuildTile();
        Tselectionsprite::makethree();
        Tanfasspunkt::createfield(3);
        Tanfasspunkt::scaleall(0.05f);
        RenderWorld();
        view.density = 1;
        view.surfaces = &box_;
        ready = true;
    }
    ~Scene() {
        T3dmesh::Reset();
        Tanfasspunkt::Reset();
        Tselectionsprite::Reset();
        Tvexaldo::Reset();
        ResetEngineState();
    }

    // A click where the point shows.
    void ClickOn(float x, float y, float z, int mode) {
        CameraProject(view.cam, x, y, z);
        view.mx = ProjectedX();
        view.my = ProjectedY();
        Tvexaldo::wahl(mode, view);
    }
    // Three corners of the grid's top layer, above the tile: nothing hides them.
    void ClickCorner(int k) {
        static constexpr int kCorners[3] = {6, 8, 24};
        const Tanfasspunkt& h = *Tanfasspunkt::list.at(static_cast<size_t>(kCorners[k]));
        ClickOn(h.x, h.y, h.z, Tvexaldo::ADD_CORNER);
    }

    bool ready = false;
    ClickView view;

private:
    FakeGui gui_;
    OneItemBox box_;
};

void BM_TriangleClick(benchmark::State& state) {
    Scene scene(state);
    if (!scene.ready) return;
    for (auto _ : state) {
        state.PauseTiming();
        scene.ClickCorner(0);
        scene.ClickCorner(1);
        state.ResumeTiming();
        scene.ClickCorner(2);
    }
    state.counters["triangles_made"] = TriangleCount() - kTileTriangles;
}

void BM_ThreeCornerClicks(benchmark::State& state) {
    Scene scene(state);
    if (!scene.ready) return;
    for (auto _ : state) {
        for (int k = 0; k < 3; ++k) scene.ClickCorner(k);
    }
    state.counters["triangles_made"] = TriangleCount() - kTileTriangles;
    state.counters["per_click"] =
        benchmark::Counter(3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DeleteClick(benchmark::State& state) {
    Scene scene(state);
    if (!scene.ready) return;
    int deleted = 0;
    for (auto _ : state) {
        // A point of the tile's sheet, away from every handle.
        scene.ClickOn(0.25f, 0.25f * std::sin(1.5f) * std::cos(1.0f), 0.25f, Tvexaldo::DELETE_TRIANGLE);
        state.PauseTiming();
        deleted += kTileTriangles - TriangleCount();
        // Fill the hole again, so every click finds a triangle.
        BuildTile();
        RenderWorld();
        state.ResumeTiming();
    }
    state.counters["deleted_per_click"] = static_cast<double>(deleted) / static_cast<double>(state.iterations());
}

}  // namespace
}  // namespace voxtrel::editor

BENCHMARK(voxtrel::editor::BM_TriangleClick)->Unit(benchmark::kMillisecond);
BENCHMARK(voxtrel::editor::BM_ThreeCornerClicks)->Unit(benchmark::kMillisecond);
BENCHMARK(voxtrel::editor::BM_DeleteClick)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
