/*
 * EngineRun's constructor runs first, so each run then resets the document and empties the
 * recorded GUI messages, leaving only this input's messages.
 */
#include "fuzz/support/editor_state.h"

#include "editor/gui/fake_gui.h"
#include "editor/model/document.h"

namespace voxtrel::fuzz {

namespace {

editor::FakeGui& Gui() {
    static editor::FakeGui gui;   // installs itself
    return gui;
}

}  // namespace

EditorRun::EditorRun() {
    editor::T3dmesh::Reset();
    Gui().notifications.clear();
}

const std::vector<std::string>& Notifications() { return Gui().notifications; }

}  // namespace voxtrel::fuzz
