/*
 * Translates between Qt key values and the editor's key codes in both directions: letters, digits
 * and F1 to F12 by their offset within a contiguous run, every other key through one shared table.
 * KeyCodeFromQt reads a pressed key, and HotkeyToQt builds a menu shortcut from a code and its
 * modifier bits.
 */
#include "editor/ui/qt_keys.h"

#include <iterator>

#include "editor/io/gui.h"

namespace voxtrel::editor {
namespace {

// One code can stand for two Qt keys (Tab and Backtab, Return and Enter); the reverse lookup takes
// whichever pair is listed first.
struct KeyPair {
    int code;
    Qt::Key qt;
};

// Keys outside the letter, digit and function-key runs.
constexpr KeyPair kNamedKeys[] = {
    {KEY_BACKSPACE, Qt::Key_Backspace}, {KEY_TAB, Qt::Key_Tab},        {KEY_TAB, Qt::Key_Backtab},
    {KEY_ENTER, Qt::Key_Return},        {KEY_ENTER, Qt::Key_Enter},    {KEY_SHIFT, Qt::Key_Shift},
    {KEY_CONTROL, Qt::Key_Control},     {KEY_ALT, Qt::Key_Alt},        {KEY_ESCAPE, Qt::Key_Escape},
    {KEY_SPACE, Qt::Key_Space},         {KEY_PAGEUP, Qt::Key_PageUp},  {KEY_PAGEDOWN, Qt::Key_PageDown},
    {KEY_END, Qt::Key_End},             {KEY_HOME, Qt::Key_Home},      {KEY_LEFT, Qt::Key_Left},
    {KEY_UP, Qt::Key_Up},               {KEY_RIGHT, Qt::Key_Right},    {KEY_DOWN, Qt::Key_Down},
    {KEY_INSERT, Qt::Key_Insert},       {KEY_DELETE, Qt::Key_Delete},
};

constexpr int kFunctionKeys = 12;

}  // namespace

int KeyCodeFromQt(int qt_key, bool keypad) {
    if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) return KEY_A + (qt_key - Qt::Key_A);
    // With keypad set, Qt::Key_5 gives KEY_NUM0 + 5 instead of KEY_0 + 5.
    if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) return (keypad ? KEY_NUM0 : KEY_0) + (qt_key - Qt::Key_0);
    if (qt_key >= Qt::Key_F1 && qt_key < Qt::Key_F1 + kFunctionKeys) return KEY_F1 + (qt_key - Qt::Key_F1);
    for (const KeyPair& k : kNamedKeys) {
        if (k.qt == qt_key) return k.code;
    }
    return 0;
}

QKeySequence HotkeyToQt(int key, int modifier) {
    int qt_key = 0;
    // Keypad digit codes fall outside these runs, so they convert only if the table lists them.
    if (key >= KEY_A && key < KEY_A + 26) qt_key = Qt::Key_A + (key - KEY_A);
    else if (key >= KEY_0 && key < KEY_0 + 10) qt_key = Qt::Key_0 + (key - KEY_0);
    else if (key >= KEY_F1 && key < KEY_F1 + kFunctionKeys) qt_key = Qt::Key_F1 + (key - KEY_F1);
    else {
        for (const KeyPair& k : kNamedKeys) {
            if (k.code == key) {
                qt_key = k.qt;
                break;
            }
        }
    }
    // No run or table entry matched, so the hotkey stays empty.
    if (qt_key == 0) return {};
    Qt::KeyboardModifiers mods;
    if (modifier & MODIFIER_SHIFT) mods |= Qt::ShiftModifier;
    if (modifier & MODIFIER_CONTROL) mods |= Qt::ControlModifier;
    if (modifier & MODIFIER_ALT) mods |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(qt_key)));
}

}  // namespace voxtrel::editor
