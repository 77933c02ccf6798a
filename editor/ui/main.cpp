// The tile editor: brings the engine and the user interface up, then handles
// one event per pass for as long as the program runs.

#include <QApplication>

#include "editor/io/bedienung.h"
#include "editor/ui/qt_gui.h"
#include "engine/render/engine_state.h"
#include "platform/runtime_error.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    voxtrel::editor::QtGui gui;
    return voxtrel::RunMain([]() -> int {
        using voxtrel::editor::Tbedienung;
        voxtrel::InitEngineModule();
        Tbedienung::ResetState();
        voxtrel::editor::CurrentGui().SetAppTitle(Tbedienung::kAppTitle);
        Tbedienung::Erstelle();
        Tbedienung::setgraph();
        for (;;) Tbedienung::Update();
    });
}
