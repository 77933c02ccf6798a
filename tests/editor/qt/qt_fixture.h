#pragma once
// The Qt backend on the test's X display (run under xvfb-run, where there is
// no window manager): one QApplication per process, a fresh QtGui and fresh
// engine and editor state per test.

#include <QApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "editor/app/user_interface.h"
#include "editor/qt/qt_gui.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel::test {

// Where the tests' pictures go: an "artefacts" folder in the directory the
// tests were started in.
std::filesystem::path ArtefactDir();

class QtGuiTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    editor::QtGui& gui() { return *gui_; }
    // Lets Qt run for about ms milliseconds.
    static void Pump(int ms);
    // The next editor event, waiting up to timeout_ms; none when nothing came.
    std::optional<editor::Event> NextEvent(int timeout_ms = 2000);
    // Takes events until one with this id; none when it did not come in time.
    std::optional<editor::Event> WaitFor(int id, int timeout_ms = 5000);

private:
    std::unique_ptr<editor::QtGui> gui_;
};

}  // namespace voxtrel::test
