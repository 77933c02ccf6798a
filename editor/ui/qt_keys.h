#pragma once
// Between Qt's keys and the editor's key codes (editor/io/gui.h KeyCode).

#include <QKeySequence>

namespace voxtrel::editor {

// 0 for keys that have no code; keypad digits are told apart by keypad.
int KeyCodeFromQt(int qt_key, bool keypad);
// A menu hotkey: key code with Modifier bits; empty for key 0 or a code
// that has no Qt key.
QKeySequence HotkeyToQt(int key, int modifier);

}  // namespace voxtrel::editor
