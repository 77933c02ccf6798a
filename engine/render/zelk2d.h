#pragma once
// The bridge between the engine's 3D state and the 2D drawing layer
// (platform/draw2d.h), which share one GL context. After GraphicsInit the
// 2D layer's state waits as one saved level on GL's attribute and matrix
// stacks; BeginQuarn2D brings it back and EndQuarn2D saves it again and
// re-applies the engine's 3D state. A frame with an overlay therefore reads:
//
//     RenderWorld(); BeginQuarn2D(); Text(0, 0, "hello"); EndQuarn2D();
//
// Calls must alternate, starting after GraphicsInit: a second BeginQuarn2D
// pops an empty stack (GL reports an underflow and ignores it), a second
// EndQuarn2D leaves two saved levels.

#include <string_view>

namespace voxtrel {

class TZelk2D {
public:
    // Restores the 2D layer's state from the saved level.
    static int BeginQuarn2D();
    // Saves the 2D layer's state and sets the engine's 3D state, with 2D
    // texturing off.
    static int EndQuarn2D();
    // Draws white text at (x, y), top-left, in the 2D layer's font and
    // projection; changes only lighting, blending, 2D texturing and the
    // current colour (and, with vertex buffers, selects texture unit 0).
    static int Text(int x, int y, std::string_view text);
};

}  // namespace voxtrel
