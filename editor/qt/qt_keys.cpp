/*
 * Translates between Qt's key identifiers and the editor's virtual-key codes in both directions:
 * key events become codes, and menu hotkeys become Qt key sequences. Letters, digits and function
 * keys are mapped by arithmetic over runs of consecutive values; all other keys go through the
 * tables. Event translation checks the keypad table only when Qt flags the keypad, then the
 * modifier table, then the named table. Hotkey translation searches only the runs and the named
 * table.
 */
#include "editor/qt/qt_keys.h"

#include <QKeyEvent>

#include "editor/gui/gui.h"
#include "platform/key_codes.h"

namespace voxtrel::editor {
namespace {

struct KeyPair {
    int code;
    Qt::Key qt;
};

// Keys outside the letter, digit and function-key runs. Where one code has
// two Qt keys the first is the one hotkeys use.
constexpr KeyPair kNamedKeys[] = {
    {KEY_BACKSPACE, Qt::Key_Backspace},  {KEY_TAB, Qt::Key_Tab},
    {KEY_TAB, Qt::Key_Backtab},          {KEY_ENTER, Qt::Key_Return},
    {KEY_ENTER, Qt::Key_Enter},          {KEY_PAUSE, Qt::Key_Pause},
    {KEY_CAPSLOCK, Qt::Key_CapsLock},    {KEY_ESCAPE, Qt::Key_Escape},
    {KEY_SPACE, Qt::Key_Space},          {KEY_PAGEUP, Qt::Key_PageUp},
    {KEY_PAGEDOWN, Qt::Key_PageDown},    {KEY_END, Qt::Key_End},
    {KEY_HOME, Qt::Key_Home},            {KEY_LEFT, Qt::Key_Left},
    {KEY_UP, Qt::Key_Up},                {KEY_RIGHT, Qt::Key_Right},
    {KEY_DOWN, Qt::Key_Down},            {KEY_PRINTSCREEN, Qt::Key_Print},
    {KEY_INSERT, Qt::Key_Insert},        {KEY_DELETE, Qt::Key_Delete},
    {KEY_MENU, Qt::Key_Menu},            {KEY_NUMLOCK, Qt::Key_NumLock},
    {KEY_SCROLLLOCK, Qt::Key_ScrollLock}, {KEY_SEMICOLON, Qt::Key_Semicolon},
    {KEY_EQUALS, Qt::Key_Equal},         {KEY_COMMA, Qt::Key_Comma},
    {KEY_MINUS, Qt::Key_Minus},          {KEY_PERIOD, Qt::Key_Period},
    {KEY_SLASH, Qt::Key_Slash},          {KEY_TILDE, Qt::Key_QuoteLeft},
    {KEY_OPENBRACKET, Qt::Key_BracketLeft}, {KEY_BACKSLASH, Qt::Key_Backslash},
    {KEY_CLOSEBRACKET, Qt::Key_BracketRight}, {KEY_QUOTES, Qt::Key_Apostrophe},
};

// The keypad's operators, told apart from the main keyboard's by the keypad flag.
constexpr KeyPair kKeypadKeys[] = {
    {KEY_NUMMULTIPLY, Qt::Key_Asterisk}, {KEY_NUMADD, Qt::Key_Plus},     {KEY_NUMSUBTRACT, Qt::Key_Minus},
    {KEY_NUMDECIMAL, Qt::Key_Period},    {KEY_NUMDIVIDE, Qt::Key_Slash}, {KEY_ENTER, Qt::Key_Enter},
};

// Left-hand and right-hand codes of the modifier keys.
struct SidedKey {
    Qt::Key qt;
    int left, right;
};
constexpr SidedKey kSidedKeys[] = {
    {Qt::Key_Shift, KEY_LSHIFT, KEY_RSHIFT},
    {Qt::Key_Control, KEY_LCONTROL, KEY_RCONTROL},
    {Qt::Key_Alt, KEY_LALT, KEY_RALT},
    {Qt::Key_AltGr, KEY_RALT, KEY_RALT},
    {Qt::Key_Meta, KEY_LSYS, KEY_RSYS},
    {Qt::Key_Super_L, KEY_LSYS, KEY_LSYS},
    {Qt::Key_Super_R, KEY_RSYS, KEY_RSYS},
};

// F1 to F24 are treated as one run of consecutive values, both in Qt and in the editor's codes.
constexpr int kFunctionKeys = 24;

// Linear search that returns the first matching code, or 0 when the Qt key is in no entry.
int Find(const auto& table, int qt_key) {
    for (const KeyPair& k : table) {
        if (k.qt == qt_key) return k.code;
    }
    return 0;
}

// X names the two hands' modifier keys with neighbouring key symbols, the
// left-hand one odd (Shift_L 0xffe1, Shift_R 0xffe2, ... Super_R 0xffec).
bool RightHandKeySymbol(quint32 symbol) { return symbol >= 0xffe1 && symbol <= 0xffee && symbol % 2 == 0; }

}  // namespace

int KeyCodeFromQt(int qt_key, bool keypad, bool right_hand) {
    // Relies on Qt's letter keys and the codes both following ASCII order. For example, Key_C is 2
    // past Key_A and gives 'C'.
    if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) return 'A' + (qt_key - Qt::Key_A);
    // Keypad digits get their own run. For example, Key_7 with the keypad flag gives KEY_NUM0 + 7.
    if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) return (keypad ? KEY_NUM0 : '0') + (qt_key - Qt::Key_0);
    if (qt_key >= Qt::Key_F1 && qt_key < Qt::Key_F1 + kFunctionKeys) return KEY_F1 + (qt_key - Qt::Key_F1);
    if (keypad) {
        // Checked before the named table so that a keypad minus gives KEY_NUMSUBTRACT rather than
        // KEY_MINUS.
        if (const int code = Find(kKeypadKeys, qt_key)) return code;
    }
    for (const SidedKey& k : kSidedKeys) {
        // The hand only matters for rows with two different codes. AltGr and the Super keys give
        // the same code either way.
        if (k.qt == qt_key) return right_hand ? k.right : k.left;
    }
    return Find(kNamedKeys, qt_key);
}

int KeyCodeFromQt(const QKeyEvent& event) {
    // The hand is read from the native key symbol. For example, Shift_R (0xffe2) is even, so
    // Key_Shift gives KEY_RSHIFT.
    return KeyCodeFromQt(event.key(), event.modifiers() & Qt::KeypadModifier,
                         RightHandKeySymbol(event.nativeVirtualKey()));
}

QKeySequence HotkeyToQt(int key, int modifier) {
    int qt_key = 0;
    if (key >= 'A' && key <= 'Z') qt_key = Qt::Key_A + (key - 'A');
    else if (key >= '0' && key <= '9') qt_key = Qt::Key_0 + (key - '0');
    else if (key >= KEY_F1 && key < KEY_F1 + kFunctionKeys) qt_key = Qt::Key_F1 + (key - KEY_F1);
    else {
        // The first entry with this code wins, so KEY_ENTER becomes Key_Return and KEY_TAB becomes
        // Key_Tab.
        for (const KeyPair& k : kNamedKeys) {
            if (k.code == key) {
                qt_key = k.qt;
                break;
            }
        }
    }
    if (qt_key == 0) return {};
    Qt::KeyboardModifiers mods;
    // Only the Shift, Control and Alt bits are carried over; any other bits are ignored.
    if (modifier & MODIFIER_SHIFT) mods |= Qt::ShiftModifier;
    if (modifier & MODIFIER_CONTROL) mods |= Qt::ControlModifier;
    if (modifier & MODIFIER_ALT) mods |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(qt_key)));
}

}  // namespace voxtrel::editor
