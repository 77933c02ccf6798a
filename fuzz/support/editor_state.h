#pragma once
// The editor's readers run here as in the program, less the window: the
// engine started, textures loaded without GL, the GUI's messages recorded,
// and the scratch folder as the working directory (where relative texture
// names are looked up).

#include <string>
#include <vector>

namespace voxtrel::fuzz {

// Once, from LLVMFuzzerInitialize.
void StartEditor();

// One input's run, from its start to its end: the engine and the document
// back to their start-up values, no messages recorded, and the scratch
// folder the working directory. libFuzzer's own paths may be relative, so
// the old working directory comes back at the end.
class EditorRun {
public:
    EditorRun();
    ~EditorRun();
    EditorRun(const EditorRun&) = delete;
    EditorRun& operator=(const EditorRun&) = delete;

private:
    int old_dir_;
};

// Every message the editor showed the user in this run.
const std::vector<std::string>& Notifications();

}  // namespace voxtrel::fuzz
