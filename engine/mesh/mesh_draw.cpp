// A mesh's Update is its drawing for the current camera, which lives with
// the render pass (materials, texture units, the buffer step of
// TSurface::PrepareBuffersForDraw, one glDrawElements per surface).

#include "engine/mesh/mesh.h"
#include "engine/render/mesh_draw.h"
#include "engine/render/render_pass.h"

namespace voxtrel {

void TMesh::Update() { DrawMesh(*this); }

int TMesh::Alpha() { return MeshAlpha(*this); }

}  // namespace voxtrel
