// A canvas click to the redrawn frame, in the editor program as it runs: a
// mouse press and release reach the canvas window through Qt, the main loop
// handles them (the camera pick, and on a third corner the new triangle and
// the rebuild of the whole mesh), the next redraw request is handled (the
// render pass over the tile and the grid, the buffer swap) and the frame is
// finished. On a tile of 10,000 triangles, the view turned to look down at
// it. Run under a display (xvfb-run -a bench/bench_editor_ui_click_frame).
//
// - BM_CornerClickToFrame: a click that adds a corner (pick, marker, frame).
// - BM_TriangleClickToFrame: the third corner: pick, triangle, rebuild, frame.
// - BM_FrameOnly: the redraw alone, the floor under both.
// In the program a timer tick asks for the redraw; it comes up to one tick
// (16.7 ms) after the click, which these figures leave out.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "bench/editor_tile.h"
#include "editor/app/canvas_click.h"
#include "editor/app/start_up.h"
#include "editor/app/user_interface.h"
#include "editor/model/document.h"
#include "editor/model/grab_handles.h"
#include "editor/qt/canvas_window.h"
#include "editor/qt/qt_gui.h"
#include "engine/api/voxtrel.h"
#include "engine/render/engine_state.h"

namespace voxtrel::editor {
namespace {

// The editor started on the benchmark tile, with its surface chosen.
class Session {
public:
    explicit Session(benchmark::State& state) : gui_(std::make_unique<QtGui>()) {
        ResetEngineState();
        try {
            StartEditor();
        } catch (const RuntimeError& e) {
            state.SkipWithError(e.what());
            return;
        }
        BuildTile();
        // The combo box offers the tile's surfaces, so a triangle has somewhere to go.
        gui_->AddGadgetItem(Tbedienung::texBox, "s0");
        gui_->SelectGadgetItem(Tbedienung::texBox, gui_->CountGadgetItems(Tbedienung::texBox) - 1);
        RotateEntity(Tbedienung::Worldpivot, 30, 20, 0);
        Frame();
        ready = true;
    }
    ~Session() {
        ResetEditorState();
        ResetEngineState();
        gui_.reset();
        QCoreApplication::processEvents();
    }

    // The redraw a tick asks for, handled by the main loop, and finished.
    void Frame() {
        gui_->RedrawGadget(Tbedienung::can);
        for (;;) {
            const Event event = gui_->WaitEvent();
            Tbedienung::HandleEvent(event);
            if (event.id == EVENT_GADGETPAINT) break;
        }
        glFinish();
    }

    // A left click on the canvas where the handle shows, through Qt, and
    // the main loop up to the handled release.
    void Click(int handle) {
        const Tanfasspunkt& h = *Tanfasspunkt::list.at(static_cast<size_t>(handle));
        CameraProject(Tbedienung::cam, h.x, h.y, h.z);
        CanvasWindow* canvas = gui_->Canvas(Tbedienung::can);
        const QWidget* view = gui_->Widget(Tbedienung::can);
        const QPointF local(ProjectedX() / canvas->devicePixelRatio(), ProjectedY() / canvas->devicePixelRatio());
        const QPointF global = local + QPointF(view->mapToGlobal(QPoint(0, 0)));
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, local, global, Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(canvas, &event);
        }
        for (;;) {
            const Event event = gui_->WaitEvent();
            Tbedienung::HandleEvent(event);
            if (event.id == EVENT_MOUSEUP) break;
        }
    }

    bool ready = false;

private:
    std::unique_ptr<QtGui> gui_;
};

// The grid's top layer, above the tile: nothing hides these handles.
constexpr int kCorners[3] = {6, 8, 24};

int Triangles() {
    int n = 0;
    for (const DocSurfacePtr& s : *T3dmesh::surfaces) n += static_cast<int>(s->trislist.size());
    return n;
}

void BM_CornerClickToFrame(benchmark::State& state) {
    Session session(state);
    if (!session.ready) return;
    for (auto _ : state) {
        session.Click(kCorners[0]);
        session.Frame();
        state.PauseTiming();
        session.Click(kCorners[1]);   // two corners make no triangle: start over
        session.Click(kCorners[2]);
        session.Frame();
        state.ResumeTiming();
    }
    state.counters["triangles"] = Triangles();
}
BENCHMARK(BM_CornerClickToFrame)->Unit(benchmark::kMillisecond);

void BM_TriangleClickToFrame(benchmark::State& state) {
    Session session(state);
    if (!session.ready) return;
    for (auto _ : state) {
        state.PauseTiming();
        session.Click(kCorners[0]);
        session.Click(kCorners[1]);
        session.Frame();
        state.ResumeTiming();
        session.Click(kCorners[2]);
        session.Frame();
    }
    state.counters["triangles"] = Triangles();
}
BENCHMARK(BM_TriangleClickToFrame)->Unit(benchmark::kMillisecond);

void BM_FrameOnly(benchmark::State& state) {
    Session session(state);
    if (!session.ready) return;
    for (auto _ : state) session.Frame();
}
BENCHMARK(BM_FrameOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace voxtrel::editor

int main(int argc, char** argv) {
    std::filesystem::current_path(VOXTREL_EDITOR_RUNTIME_DIR);
    QApplication app(argc, argv);
    voxtrel::InitEngineModule();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
