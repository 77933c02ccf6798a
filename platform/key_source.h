#pragma once
// Polled keyboard input by virtual-key code (platform/key_codes.h).
//
// The engine reads keys from one installed KeySource. The engine's own window
// installs the KeyState that its key events feed (Graphics3D does this); a
// program that draws on a canvas of its own feeds a KeyState from its
// toolkit's key events and installs it; tests install a fake. With no source
// installed every key reads as neither hit nor held.
//
// Everything here runs on the thread that handles the window's events.

#include <array>

#include "platform/key_codes.h"

namespace voxtrel {

class KeySource {
public:
    virtual ~KeySource() = default;
    // How often the key went down since the previous KeyHit of that key; the
    // query starts that key's count again at 0. Auto-repeat is no hit.
    virtual int KeyHit(int key) = 0;
    // 1 while the key is held, else 0.
    virtual int KeyDown(int key) const = 0;
};

// The key state that a window's key events feed. Codes outside 0 to
// KEY_CODE_LIMIT - 1 are ignored and read 0.
class KeyState final : public KeySource {
public:
    // The key went down; auto-repeat must not be passed on as a press.
    void Press(int key);
    void Release(int key);

    int KeyHit(int key) override;
    int KeyDown(int key) const override;

private:
    std::array<int, KEY_CODE_LIMIT> hits_{};
    std::array<bool, KEY_CODE_LIMIT> down_{};
};

// The source the engine reads from now on; null uninstalls. Not owned: whoever
// installs a source uninstalls it before the source goes away.
void SetKeySource(KeySource* source);
KeySource* CurrentKeySource();

}  // namespace voxtrel
