// The tile editor: brings the platform, the engine and the user interface up
// in that order, then handles one event per pass until an event ends the
// program (exit code 0). A runtime error ends it with its text on standard
// error and exit code -1.

#include <QApplication>

#include "editor/app/start_up.h"
#include "editor/app/user_interface.h"
#include "editor/qt/qt_gui.h"
#include "engine/render/engine_state.h"
#include "platform/runtime_error.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    voxtrel::editor::QtGui gui;
    return voxtrel::RunMain([]() -> int {
        voxtrel::InitEngineModule();
        voxtrel::editor::StartEditor();
        for (;;) voxtrel::editor::Tbedienung::Update();
    });
}
