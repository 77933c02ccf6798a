/*
 * KeyState keeps a press count and a held flag per code; KeyHit reads and clears the count, and
 * the installed source lives in a function-local static pointer.
 */
#include "platform/key_source.h"

namespace voxtrel {
namespace {

bool IsKeyCode(int key) { return key >= 0 && key < KEY_CODE_LIMIT; }

KeySource*& InstalledSource() {
    static KeySource* source = nullptr;
    return source;
}

}  // namespace

void KeyState::Press(int key) {
    if (!IsKeyCode(key)) return;
    // Every press counts, so two taps between polls make KeyHit return 2.
    ++hits_[key];
    down_[key] = true;
}

void KeyState::Release(int key) {
    if (IsKeyCode(key)) down_[key] = false;
}

int KeyState::KeyHit(int key) {
    if (!IsKeyCode(key)) return 0;
    const int hits = hits_[key];
    hits_[key] = 0;
    return hits;
}

int KeyState::KeyDown(int key) const { return IsKeyCode(key) && down_[key] ? 1 : 0; }

void SetKeySource(KeySource* source) { InstalledSource() = source; }

KeySource* CurrentKeySource() { return InstalledSource(); }

}  // namespace voxtrel
