#pragma once
// The editor's start-up, up to its first pass of the main loop: the
// editor's globals at their start values, the title, the window and scene
// (Tbedienung::Erstelle) and the first grab-handle grid. The engine's module
// must be up and a GUI backend installed. A texture folder that cannot be
// read ends it with a runtime error.

namespace voxtrel::editor {

void StartEditor();

// Every editor global back to its start value; frees nothing (the engine's
// own reset takes entities out of the world).
void ResetEditorState();

}  // namespace voxtrel::editor
