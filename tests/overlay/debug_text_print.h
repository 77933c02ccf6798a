#pragma once
// Failure messages show an overlay text line as its place and its text.

#include <ostream>

#include "engine/render/debug_overlay.h"

namespace voxtrel {

inline void PrintTo(const DebugText& t, std::ostream* os) {
    *os << "(" << t.x << ", " << t.y << ") \"" << t.text << "\"";
}

}  // namespace voxtrel
