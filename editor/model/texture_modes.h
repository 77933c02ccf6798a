#pragma once
// The six texture-coordinate projections. Each works on one triangle's three
// corner positions alone, so a triangle's coordinates never depend on its
// neighbours, its surface or the order of the rebuild.

#include <array>
#include <optional>

namespace voxtrel::editor {

// Mode numbers, as the Texturemode menu sets them.
enum TextureMode : int {
    MTRIS = 0,
    MCUBE = 1,
    MCUBE2 = 2,
    MSPHERE = 3,
    MZYLINDER = 4,
    MPLANE = 5,
};

struct CornerPosition {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct CornerUV {
    float u = 0.0f, v = 0.0f;
    bool operator==(const CornerUV&) const = default;
};

using TrianglePositions = std::array<CornerPosition, 3>;
using TriangleUVs = std::array<CornerUV, 3>;

// The coordinates that mode gives the corners, or nothing when the corners
// keep the ones they have: an unknown mode, or a planar projection whose
// extents tie (no plane to choose).
std::optional<TriangleUVs> TextureModeUV(int mode, const TrianglePositions& p);

}  // namespace voxtrel::editor
