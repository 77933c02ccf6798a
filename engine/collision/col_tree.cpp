#include "engine/collision/col_tree.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/collision/triangle_tree.h"
#include "engine/mesh/mesh.h"
#include "engine/mesh/surface.h"

namespace voxtrel {
namespace {

// Appends one surface in the collider's terms: corners in the order
// AddTriangle received them (the surface stores them back to front) and
// positions in the interface frame (the surface holds z negated). Corner
// numbers stay within the surface; the geometry places them after the
// vertices of the surfaces added before, so no offset can wrap.
void AddSurface(MeshGeometry& geometry, const TSurface& surface, int number) {
    const int no_tris = std::min<int>(surface.no_tris, static_cast<int>(surface.tris.size() / 3));
    const int no_verts =
        std::min<int>(surface.no_verts, static_cast<int>(surface.vert_coords.size() / 3));
    if (no_tris <= 0 || no_verts <= 0) return;

    std::vector<uint16_t> indices(surface.tris.begin(), surface.tris.begin() + no_tris * 3);
    for (int t = 0; t < no_tris; ++t) std::swap(indices[t * 3], indices[t * 3 + 2]);
    std::vector<float> coords(surface.vert_coords.begin(),
                              surface.vert_coords.begin() + no_verts * 3);
    for (int v = 0; v < no_verts; ++v) coords[v * 3 + 2] = -coords[v * 3 + 2];
    AddGeometrySurface(geometry, no_tris, no_verts, indices, coords, number);
}

}  // namespace

TColTree::TColTree() = default;
TColTree::~TColTree() = default;

int TColTree::TreeCheck(const TMesh& mesh) {
    if (reset_col_tree == 1) {
        c_col_tree.reset();
        reset_col_tree = 0;
    } else if (c_col_tree) {
        return 0;
    }
    MeshGeometry geometry = NewMeshGeometry();
    for (int i = 1; i <= mesh.CountSurfaces(); ++i) {
        // Every surface keeps its list position as its number, added or not.
        if (const auto surface = mesh.GetSurface(i)) AddSurface(geometry, *surface, i);
    }
    c_col_tree = NewTriangleTree(geometry);
    return 0;
}

const SweepCollider* TColTree::Collider(const TMesh& mesh) {
    TreeCheck(mesh);
    return c_col_tree.get();
}

}  // namespace voxtrel
