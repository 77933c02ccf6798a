// Start-up of the tile editor to its first drawn canvas frame: the program's
// whole start-up (the window with menus, controls and texture tree, the
// engine's GL set-up, the scene, the document, the markers and the first
// grab-handle grid), then the first paint rendered, finished and flipped by
// the main loop. Run under a display (xvfb-run -a bench/bench_editor_ui_startup).
//
// The first start in the process is printed on its own (the toolkit's
// fonts, styles and the GL driver load then); the benchmark repeats the
// start warm. The baseline is the plainest window that shows a GL frame: a
// bare GL window cleared to the same colour and flipped.
//
// It starts in the editor's committed runtime folder, with the surface list,
// the default texture and the texture folder that the program ships.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QOpenGLContext>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "editor/app/start_up.h"
#include "editor/app/user_interface.h"
#include "editor/model/document.h"
#include "editor/qt/qt_gui.h"
#include "engine/api/voxtrel.h"
#include "engine/render/engine_state.h"

namespace {

using namespace voxtrel;
using namespace voxtrel::editor;
using Clock = std::chrono::steady_clock;

void ProcessEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); }

// One start of the editor, up to the first frame on screen; its teardown
// is left to the caller so that it stays outside the measurement.
std::unique_ptr<QtGui> StartEditorToFirstFrame() {
    ResetEngineState();
    auto gui = std::make_unique<QtGui>();
    StartEditor();
    for (;;) {
        const Event event = gui->WaitEvent();
        Tbedienung::HandleEvent(event);
        if (event.id != EVENT_GADGETPAINT) continue;
        glFinish();
        return gui;
    }
}

void StopEditor(std::unique_ptr<QtGui>& gui) {
    ResetEditorState();
    ResetEngineState();
    gui.reset();
    ProcessEvents();
}

void BM_EditorStartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = Clock::now();
        std::unique_ptr<QtGui> gui = StartEditorToFirstFrame();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        StopEditor(gui);
    }
}
BENCHMARK(BM_EditorStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The baseline: a GL window of the canvas's size, shown, cleared and flipped.
void BM_BareGLWindowFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = Clock::now();
        auto window = std::make_unique<QWindow>();
        window->setSurfaceType(QSurface::OpenGLSurface);
        QSurfaceFormat format;
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        format.setDepthBufferSize(24);
        window->setFormat(format);
        window->setGeometry(0, 0, 362, 690);
        window->show();
        QOpenGLContext context;
        context.setFormat(format);
        context.create();
        while (!window->isExposed()) ProcessEvents();
        context.makeCurrent(window.get());
        glClearColor(239 / 255.0f, 228 / 255.0f, 176 / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
        context.swapBuffers(window.get());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        context.doneCurrent();
        window.reset();
        ProcessEvents();
    }
}
BENCHMARK(BM_BareGLWindowFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    const auto process_start = Clock::now();
    std::filesystem::current_path(VOXTREL_EDITOR_RUNTIME_DIR);
    QApplication app(argc, argv);
    InitEngineModule();
    {
        std::unique_ptr<QtGui> gui = StartEditorToFirstFrame();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - process_start).count();
        std::printf("first start, from main() to the first frame flipped: %.1f ms\n", ms);
        StopEditor(gui);
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
