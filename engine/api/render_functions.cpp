/*
 * Forwards the 2D layer's begin, end and text calls to TZelk2D's static functions, unchanged.
 */
#include "engine/api/voxtrel.h"

#include "engine/render/zelk2d.h"

namespace voxtrel {

int BeginQuarn2D() { return TZelk2D::BeginQuarn2D(); }

int EndQuarn2D() { return TZelk2D::EndQuarn2D(); }

int Text(int x, int y, const std::string& text) { return TZelk2D::Text(x, y, text); }

}  // namespace voxtrel
