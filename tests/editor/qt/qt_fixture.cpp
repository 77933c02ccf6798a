/*
 * Runs the Qt backend for tests. One QApplication is made on first use and kept for the whole
 * process; each test gets a new QtGui and reset editor state. The remaining helpers pump Qt's
 * event loop until editor events arrive or a deadline passes. TearDown releases the engine first,
 * while the GL context still exists, then destroys the QtGui and pumps once.
 */
#include "tests/editor/qt/qt_fixture.h"

#include <cstdlib>

#include "editor/model/document.h"
#include "engine/render/engine_state.h"

namespace voxtrel::test {
namespace {

// Taken before any test changes the working directory.
const std::filesystem::path start_dir = std::filesystem::current_path();

// argc and argv are static because QApplication keeps references to them for its whole lifetime.
QApplication& App() {
    static int argc = 1;
    static char name[] = "test_editor_qt";
    static char* argv[] = {name, nullptr};
    // Lives as long as the process: Qt allows one per process.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace

std::filesystem::path ArtefactDir() {
    // Built from start_dir, so a test that changes the working directory does not move it.
    // create_directories does nothing when the folder already exists.
    const std::filesystem::path dir = start_dir / "artefacts";
    std::filesystem::create_directories(dir);
    return dir;
}

void QtGuiTest::SetUp() {
    EngineTest::SetUp();
    // The application must exist before QtGui creates any widgets.
    App();
    gui_ = std::make_unique<editor::QtGui>();
    editor::Tbedienung::ResetState();
    editor::T3dmesh::Reset();
}

void QtGuiTest::TearDown() {
    editor::Tbedienung::ResetState();
    editor::T3dmesh::Reset();
    // The engine lets go of its GL objects while their context still exists.
    EngineTest::TearDown();
    gui_.reset();
    Pump(0);
}

// The loop is do-while, so Pump(0) still runs one pass.
void QtGuiTest::Pump(int ms) {
    QElapsedTimer clock;
    clock.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (clock.elapsed() < ms);
}

// WaitEvent is called only once something is queued, so it never blocks past the timeout.
std::optional<editor::Event> QtGuiTest::NextEvent(int timeout_ms) {
    QElapsedTimer clock;
    clock.start();
    while (!gui_->Queued()) {
        if (clock.elapsed() > timeout_ms) return std::nullopt;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return gui_->WaitEvent();
}

// Events with other ids are taken and dropped. Each NextEvent call gets the full timeout, and the
// clock is checked only between events.
std::optional<editor::Event> QtGuiTest::WaitFor(int id, int timeout_ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeout_ms) {
        const std::optional<editor::Event> event = NextEvent(timeout_ms);
        if (event && event->id == id) return event;
    }
    return std::nullopt;
}

}  // namespace voxtrel::test
