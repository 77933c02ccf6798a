#pragma once
// How the document and the files tell the person at the editor something (a
// full surface, a damaged file, a surface the list lacks). They only say it;
// the GUI layer decides how it is shown: installing a GUI backend
// (editor/gui/gui.h) makes every message one of its message boxes. Until then
// the text goes to standard error.

#include <string>

namespace voxtrel::editor {

// Shows the text and returns once the user has seen it (a box is modal).
void Notify(const std::string& text);

// Who shows the messages; null goes back to standard error.
using MessageSink = void (*)(const std::string& text);
void SetMessageSink(MessageSink sink);

}  // namespace voxtrel::editor
