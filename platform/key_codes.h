#pragma once
// Virtual-key codes: the numbers by which polled keyboard input names keys
// (KeyHit, KeyDown). They follow the Windows numbering, which programs and the
// debug overlay write as plain numbers: keypad digits 96-105, keypad
// operators 106-111.
//
// Letters are their upper-case codes: KEY_A..KEY_Z are 'A'..'Z' (65..90),
// and the digits of the main keyboard KEY_0..KEY_9 are '0'..'9' (48..57). A
// lower-case character is another key: 'c' is 99, the keypad's 3
// (KEY_NUM0 + 3), so KeyHit('c') never sees the C key.

namespace voxtrel {

inline constexpr int KEY_BACKSPACE = 8;
inline constexpr int KEY_TAB = 9;
inline constexpr int KEY_ENTER = 13;  // both Enter keys
inline constexpr int KEY_PAUSE = 19;
inline constexpr int KEY_CAPSLOCK = 20;
inline constexpr int KEY_ESCAPE = 27;
inline constexpr int KEY_SPACE = 32;
inline constexpr int KEY_PAGEUP = 33;
inline constexpr int KEY_PAGEDOWN = 34;
inline constexpr int KEY_END = 35;
inline constexpr int KEY_HOME = 36;
inline constexpr int KEY_LEFT = 37;
inline constexpr int KEY_UP = 38;
inline constexpr int KEY_RIGHT = 39;
inline constexpr int KEY_DOWN = 40;
inline constexpr int KEY_PRINTSCREEN = 44;
inline constexpr int KEY_INSERT = 45;
inline constexpr int KEY_DELETE = 46;

// The main keyboard's digits, then the letters.
inline constexpr int KEY_0 = '0';
inline constexpr int KEY_1 = '1';
inline constexpr int KEY_2 = '2';
inline constexpr int KEY_3 = '3';
inline constexpr int KEY_4 = '4';
inline constexpr int KEY_5 = '5';
inline constexpr int KEY_6 = '6';
inline constexpr int KEY_7 = '7';
inline constexpr int KEY_8 = '8';
inline constexpr int KEY_9 = '9';
inline constexpr int KEY_A = 'A';
inline constexpr int KEY_B = 'B';
inline constexpr int KEY_C = 'C';
inline constexpr int KEY_D = 'D';
inline constexpr int KEY_E = 'E';
inline constexpr int KEY_F = 'F';
inline constexpr int KEY_G = 'G';
inline constexpr int KEY_H = 'H';
inline constexpr int KEY_I = 'I';
inline constexpr int KEY_J = 'J';
inline constexpr int KEY_K = 'K';
inline constexpr int KEY_L = 'L';
inline constexpr int KEY_M = 'M';
inline constexpr int KEY_N = 'N';
inline constexpr int KEY_O = 'O';
inline constexpr int KEY_P = 'P';
inline constexpr int KEY_Q = 'Q';
inline constexpr int KEY_R = 'R';
inline constexpr int KEY_S = 'S';
inline constexpr int KEY_T = 'T';
inline constexpr int KEY_U = 'U';
inline constexpr int KEY_V = 'V';
inline constexpr int KEY_W = 'W';
inline constexpr int KEY_X = 'X';
inline constexpr int KEY_Y = 'Y';
inline constexpr int KEY_Z = 'Z';

inline constexpr int KEY_LSYS = 91;  // left and right system ("Windows") keys
inline constexpr int KEY_RSYS = 92;
inline constexpr int KEY_MENU = 93;  // the context-menu key

// Keypad digits are KEY_NUM0 + 0..9.
inline constexpr int KEY_NUM0 = 96;
inline constexpr int KEY_NUMMULTIPLY = 106;
inline constexpr int KEY_NUMADD = 107;
inline constexpr int KEY_NUMSUBTRACT = 109;
inline constexpr int KEY_NUMDECIMAL = 110;
inline constexpr int KEY_NUMDIVIDE = 111;

// Function keys are KEY_F1 + 0..23; the first twelve by name.
inline constexpr int KEY_F1 = 112;
inline constexpr int KEY_F2 = 113;
inline constexpr int KEY_F3 = 114;
inline constexpr int KEY_F4 = 115;
inline constexpr int KEY_F5 = 116;
inline constexpr int KEY_F6 = 117;
inline constexpr int KEY_F7 = 118;
inline constexpr int KEY_F8 = 119;
inline constexpr int KEY_F9 = 120;
inline constexpr int KEY_F10 = 121;
inline constexpr int KEY_F11 = 122;
inline constexpr int KEY_F12 = 123;

inline constexpr int KEY_NUMLOCK = 144;
inline constexpr int KEY_SCROLLLOCK = 145;
inline constexpr int KEY_LSHIFT = 160;
inline constexpr int KEY_RSHIFT = 161;
inline constexpr int KEY_LCONTROL = 162;
inline constexpr int KEY_RCONTROL = 163;
inline constexpr int KEY_LALT = 164;
inline constexpr int KEY_RALT = 165;

// Punctuation, named by the US layout's unshifted character.
inline constexpr int KEY_SEMICOLON = 186;
inline constexpr int KEY_EQUALS = 187;
inline constexpr int KEY_COMMA = 188;
inline constexpr int KEY_MINUS = 189;
inline constexpr int KEY_PERIOD = 190;
inline constexpr int KEY_SLASH = 191;
inline constexpr int KEY_TILDE = 192;
inline constexpr int KEY_OPENBRACKET = 219;
inline constexpr int KEY_BACKSLASH = 220;
inline constexpr int KEY_CLOSEBRACKET = 221;
inline constexpr int KEY_QUOTES = 222;

// Every code lies below this.
inline constexpr int KEY_CODE_LIMIT = 256;

}  // namespace voxtrel
