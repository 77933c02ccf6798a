/*
 * Recomputes smooth normals for this mesh's own surfaces, welding each surface on its own and
 * flagging its normal buffer.
 */
#include "engine/mesh/mesh.h"
#include "engine/mesh/normals.h"

namespace voxtrel {

int TMesh::UpdateNormals() {
    for (const auto& s : OwnSurfaces()) {
        WeldedSmoothNormals(s->no_tris, s->no_verts, s->tris.data(), s->vert_coords.data(), s->vert_norm.data());
        s->reset_vbo |= TSurface::VBO_NORMALS;
    }
    return 0;
}

}  // namespace voxtrel
