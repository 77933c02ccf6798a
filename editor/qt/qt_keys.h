#pragma once
// Between Qt's keys and virtual-key codes (platform/key_codes.h), the codes
// of key events and menu hotkeys.

#include <QKeySequence>

class QKeyEvent;

namespace voxtrel::editor {

// 0 for keys that have no code. Keys are named by what Qt reports, which for
// digits and punctuation depends on Shift: Shift+1 is "!", which has none.
int KeyCodeFromQt(int qt_key, bool keypad, bool right_hand);
int KeyCodeFromQt(const QKeyEvent& event);
// A menu hotkey: a code with Modifier bits; empty for key 0 or a code that
// has no Qt key.
QKeySequence HotkeyToQt(int key, int modifier);

}  // namespace voxtrel::editor
