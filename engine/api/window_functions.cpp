// Plain functions of the engine's own window: showing frames, its events and
// polled input. Without that window (a program drawing on its own canvas)
// they do nothing and read 0, except the keys, which come from whichever key
// source is installed.
#include "engine/api/voxtrel.h"

#include "engine/render/global.h"
#include "platform/gl_window.h"
#include "platform/key_source.h"

namespace voxtrel {

int Flip(int sync) {
    if (GLWindow* window = TvoxtrelGlobal::Window()) window->Flip(sync);
    return 0;
}

int WindowClosed() {
    const GLWindow* window = TvoxtrelGlobal::Window();
    return window && window->CloseRequested() ? 1 : 0;
}

int KeyHit(int key) {
    KeySource* keys = CurrentKeySource();
    return keys ? keys->KeyHit(key) : 0;
}

int KeyDown(int key) {
    const KeySource* keys = CurrentKeySource();
    return keys ? keys->KeyDown(key) : 0;
}

int MouseX() {
    const GLWindow* window = TvoxtrelGlobal::Window();
    return window ? window->MouseX() : 0;
}

int MouseY() {
    const GLWindow* window = TvoxtrelGlobal::Window();
    return window ? window->MouseY() : 0;
}

}  // namespace voxtrel
