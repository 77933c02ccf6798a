#pragma once
// One triangle of the tile document: three corners of its own, in winding
// order, and the engine triangle made for it by the last renewal.

#include <array>
#include <memory>

#include "editor/model/position.h"
#include "editor/model/texture_modes.h"

namespace voxtrel {
class TSurface;
}

namespace voxtrel::editor {

// T3dtris: one triangle of the document.
class T3dtris {
public:
    static constexpr int MTRIS = editor::MTRIS;
    static constexpr int MCUBE = editor::MCUBE;
    static constexpr int MCUBE2 = editor::MCUBE2;
    static constexpr int MSPHERE = editor::MSPHERE;
    static constexpr int MZYLINDER = editor::MZYLINDER;
    static constexpr int MPLANE = editor::MPLANE;

    std::array<VerticePtr, 3> V;   // never shared with another triangle
    int id = 0;                    // 1-based engine triangle number; 0 before the first renewal

    // Takes the corners themselves (not copies) and gives them the default
    // coordinates (0, 0), (1, 0), (1, 1).
    static std::shared_ptr<T3dtris> neu(VerticePtr a, VerticePtr b, VerticePtr c);
    // Reverses the winding, so the triangle faces the other way.
    int turn();
    // Appends three vertices and the triangle to the engine surface and
    // remembers their numbers.
    int renew(const std::shared_ptr<TSurface>& surface);
    // Gives the corners the mode's coordinates (an unknown mode keeps the
    // stored ones) and writes them to the engine vertices of the last renewal.
    int Update(int mode, const std::shared_ptr<TSurface>& surface);

    TrianglePositions Positions() const;
};

using TrisPtr = std::shared_ptr<T3dtris>;

}  // namespace voxtrel::editor
