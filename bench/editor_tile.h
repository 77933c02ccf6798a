#pragma once
// The tile the editor benchmarks work on: 10,000 triangles over four
// untextured surfaces.

#include <cmath>
#include <string>

#include "editor/model/document.h"

namespace voxtrel::editor {

inline constexpr int kTileTriangles = 10000;
inline constexpr int kTileSurfaces = 4;

inline TrisPtr Tri(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2, float z2) {
    return T3dtris::neu(T3dvertice::neu(x0, y0, z0), T3dvertice::neu(x1, y1, z1), T3dvertice::neu(x2, y2, z2));
}

// A rolling sheet of 50 x 100 quads inside the unit cube, two triangles per
// quad, in bands over four surfaces: corners meet as grab-handle corners do,
// so the smooth normals weld every inner position. Ends with a rebuild.
inline void BuildTile() {
    T3dmesh::neu();
    for (int i = 0; i < kTileSurfaces; ++i) {
        T3dmesh::surfaces->push_back(T3dsurface::neu("s" + std::to_string(i), T3dmesh::Mesh, ""));
    }
    constexpr int kCols = 50, kRows = kTileTriangles / 2 / kCols;
    auto at = [](int c, int r, float& x, float& y, float& z) {
        x = static_cast<float>(c) / kCols - 0.5f;
        z = static_cast<float>(r) / kRows - 0.5f;
        y = 0.25f * std::sin(6.0f * x) * std::cos(4.0f * z);
    };
    for (int r = 0; r < kRows; ++r) {
        const auto& s = T3dmesh::surfaces->at(static_cast<size_t>(r * kTileSurfaces / kRows));
        for (int c = 0; c < kCols; ++c) {
            float x[4], y[4], z[4];
            at(c, r, x[0], y[0], z[0]);
            at(c + 1, r, x[1], y[1], z[1]);
            at(c, r + 1, x[2], y[2], z[2]);
            at(c + 1, r + 1, x[3], y[3], z[3]);
            s->addtris(Tri(x[0], y[0], z[0], x[2], y[2], z[2], x[1], y[1], z[1]), 0);
            s->addtris(Tri(x[1], y[1], z[1], x[2], y[2], z[2], x[3], y[3], z[3]), 0);
        }
    }
    T3dmesh::setpickmode();
}

}  // namespace voxtrel::editor
