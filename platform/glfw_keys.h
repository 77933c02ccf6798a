#pragma once
// The one table from the window library's key codes (GLFW_KEY_...) to
// virtual-key codes (platform/key_codes.h).

namespace voxtrel {

class KeyState;

// The virtual-key code of a GLFW key; 0 for keys that have none (keypad
// "=", the extra keys of non-US keyboards, unknown keys).
int VirtualKeyFromGlfw(int glfw_key);

// Passes one GLFW key event (action GLFW_PRESS, GLFW_RELEASE or GLFW_REPEAT)
// on to the key state; repeats and keys without a code are dropped.
void FeedGlfwKey(KeyState& keys, int glfw_key, int action);

}  // namespace voxtrel
