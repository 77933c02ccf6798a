#pragma once
// Quads for polygon tests: the rectangle corner, corner + e1, corner + e1 +
// e2, corner + e2 as two triangles whose front faces along e1 x e2.

#include "engine/mesh/surface.h"

namespace voxtrel::test {

struct Corner {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

inline void AddQuad(TSurface& surface, Corner c, Corner e1, Corner e2) {
    const int first = surface.CountVertices();
    surface.AddVertex(c.x, c.y, c.z);
    surface.AddVertex(c.x + e1.x, c.y + e1.y, c.z + e1.z);
    surface.AddVertex(c.x + e1.x + e2.x, c.y + e1.y + e2.y, c.z + e1.z + e2.z);
    surface.AddVertex(c.x + e2.x, c.y + e2.y, c.z + e2.z);
    surface.AddTriangle(first, first + 1, first + 2);
    surface.AddTriangle(first, first + 2, first + 3);
}

// A square of side 2 * half centred on (x, y, z), facing -z.
inline void AddWall(TSurface& surface, float x, float y, float z, float half) {
    AddQuad(surface, {x - half, y - half, z}, {0, 2 * half, 0}, {2 * half, 0, 0});
}

// A square of side 2 * half centred on (x, y, z), facing +y.
inline void AddFloor(TSurface& surface, float x, float y, float z, float half) {
    AddQuad(surface, {x - half, y, z - half}, {0, 0, 2 * half}, {2 * half, 0, 0});
}

}  // namespace voxtrel::test
