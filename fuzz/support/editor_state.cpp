#include "fuzz/support/editor_state.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "editor/io/fake_gui.h"
#include "editor/model/document.h"
#include "engine/render/engine_state.h"
#include "fuzz/support/scratch_file.h"
#include "tests/support/no_gl_uploader.h"

namespace voxtrel::fuzz {

namespace {

editor::FakeGui& Gui() {
    static editor::FakeGui gui;   // installs itself
    return gui;
}

[[noreturn]] void Fail(const char* what) {
    std::perror(what);
    std::abort();
}

}  // namespace

void StartEditor() { InitEngineModule(); }

EditorRun::EditorRun() : old_dir_(open(".", O_RDONLY | O_DIRECTORY)) {
    if (old_dir_ < 0 || chdir(ScratchDir().c_str()) != 0) Fail("cannot enter the scratch folder");
    editor::T3dmesh::Reset();
    ResetEngineState();   // also puts the GL uploader back
    SetTextureUploader(std::make_shared<test::NoGLUploader>());
    Gui().notifications.clear();
}

EditorRun::~EditorRun() {
    if (fchdir(old_dir_) != 0) Fail("cannot go back to the working directory");
    close(old_dir_);
}

const std::vector<std::string>& Notifications() { return Gui().notifications; }

}  // namespace voxtrel::fuzz
