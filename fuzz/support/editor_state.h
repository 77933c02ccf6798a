#pragma once
// The editor's readers run as in the program, less the window: an engine
// run (fuzz/support/engine_run.h) with the document back at its start-up
// state and the GUI's messages recorded.

#include <string>
#include <vector>

#include "fuzz/support/engine_run.h"

namespace voxtrel::fuzz {

class EditorRun : public EngineRun {
public:
    EditorRun();
};

// Every message the editor showed the user in this run.
const std::vector<std::string>& Notifications();

}  // namespace voxtrel::fuzz
