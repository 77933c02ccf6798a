// Plain functions of meshes, surfaces and primitives. A null receiver gives
// 0 or null and does nothing.

#include "engine/api/voxtrel.h"
#include "engine/mesh/mesh.h"

namespace voxtrel {

// ---- Meshes -------------------------------------------------------------------

MeshPtr CreateMesh(const EntityPtr& parent) { return TMesh::CreateMesh(parent); }

// dynamic_pointer_cast checks the object's runtime type and, on a match, returns a pointer sharing
// ownership with entity, so the mesh lives while either is held; a null input or another kind
// gives null.
MeshPtr AsMesh(const EntityPtr& entity) { return std::dynamic_pointer_cast<TMesh>(entity); }

MeshPtr CopyMesh(const MeshPtr& mesh, const EntityPtr& parent) {
    return mesh ? mesh->CopyMesh(parent) : nullptr;
}

MeshPtr AddMesh(const MeshPtr& source, const MeshPtr& target) {
    // Only source is checked here; target is forwarded even when null, leaving that case to
    // TMesh::AddMesh.
    if (source) source->AddMesh(target);
    // Null in every case, so the result says nothing about whether the meshes were merged.
    return nullptr;
}

MeshPtr FlipMesh(const MeshPtr& mesh) {
    // The edit functions from here to PositionMesh end the same way: a null return whether or not
    // a mesh was changed.
    if (mesh) mesh->FlipMesh();
    return nullptr;
}

MeshPtr PaintMesh(const MeshPtr& mesh, const std::shared_ptr<TBrush>& brush) {
    if (mesh) mesh->PaintMesh(brush);
    return nullptr;
}

MeshPtr FitMesh(const MeshPtr& mesh, float x, float y, float z, float width, float height, float depth,
                int uniform) {
    if (mesh) mesh->FitMesh(x, y, z, width, height, depth, uniform);
    return nullptr;
}

MeshPtr ScaleMesh(const MeshPtr& mesh, float sx, float sy, float sz) {
    if (mesh) mesh->ScaleMesh(sx, sy, sz);
    return nullptr;
}

MeshPtr RotateMesh(const MeshPtr& mesh, float pitch, float yaw, float roll) {
    if (mesh) mesh->RotateMesh(pitch, yaw, roll);
    return nullptr;
}

MeshPtr PositionMesh(const MeshPtr& mesh, float px, float py, float pz) {
    if (mesh) mesh->PositionMesh(px, py, pz);
    return nullptr;
}

// A null mesh gives 0 without recomputing anything; otherwise the result is TMesh::UpdateNormals's
// own return value.
int UpdateNormals(const MeshPtr& mesh) { return mesh ? mesh->UpdateNormals() : 0; }
// A null mesh reads as 0 wide, high and deep, the same as a mesh whose extent is zero on that
// axis, so the size alone cannot tell the two apart.
float MeshWidth(const MeshPtr& mesh) { return mesh ? mesh->MeshWidth() : 0.0f; }
float MeshHeight(const MeshPtr& mesh) { return mesh ? mesh->MeshHeight() : 0.0f; }
float MeshDepth(const MeshPtr& mesh) { return mesh ? mesh->MeshDepth() : 0.0f; }

SurfacePtr CreateSurface(const MeshPtr& mesh, const std::shared_ptr<TBrush>& brush) {
    return mesh ? mesh->CreateSurface(brush) : nullptr;
}

int CountSurfaces(const MeshPtr& mesh) { return mesh ? mesh->CountSurfaces() : 0; }
// index goes through unchanged; the 1-based range check and the null for a bad index belong to
// TMesh::GetSurface.
SurfacePtr GetSurface(const MeshPtr& mesh, int index) { return mesh ? mesh->GetSurface(index) : nullptr; }

SurfacePtr FindSurface(const MeshPtr& mesh, const std::shared_ptr<TBrush>& brush) {
    return mesh ? mesh->FindSurface(brush) : nullptr;
}

// ---- Primitives -----------------------------------------------------------------

MeshPtr CreateCube(const EntityPtr& parent) { return TMesh::CreateCube(parent); }
// There is no receiver to test, and segments is not range-checked here, so the limits 2-100 and
// 3-100 are enforced inside TMesh.
MeshPtr CreateSphere(int segments, const EntityPtr& parent) { return TMesh::CreateSphere(segments, parent); }

MeshPtr CreateCylinder(int segments, int solid, const EntityPtr& parent) {
    return TMesh::CreateCylinder(segments, solid, parent);
}

MeshPtr CreateCone(int segments, int solid, const EntityPtr& parent) {
    return TMesh::CreateCone(segments, solid, parent);
}

// ---- Surfaces -------------------------------------------------------------------

int AddVertex(const SurfacePtr& surface, float x, float y, float z, float u, float v, float w) {
    // A null surface gives 0, which is also the number of a surface's first vertex, so the result
    // cannot flag the null case.
    return surface ? surface->AddVertex(x, y, z, u, v, w) : 0;
}

int AddTriangle(const SurfacePtr& surface, int v0, int v1, int v2) {
    // The three indices are forwarded in the order given, which sets the triangle's winding and so
    // which side is its front.
    return surface ? surface->AddTriangle(v0, v1, v2) : 0;
}

int ClearSurface(const SurfacePtr& surface, int clear_verts, int clear_tris) {
    return surface ? surface->ClearSurface(clear_verts, clear_tris) : 0;
}

int PaintSurface(const SurfacePtr& surface, const std::shared_ptr<TBrush>& brush) {
    return surface ? surface->PaintSurface(brush) : 0;
}

int CountVertices(const SurfacePtr& surface) { return surface ? surface->CountVertices() : 0; }
int CountTriangles(const SurfacePtr& surface) { return surface ? surface->CountTriangles() : 0; }

int TriangleVertex(const SurfacePtr& surface, int t, int corner) {
    // As with AddVertex, the 0 for a null surface is also a valid vertex number.
    return surface ? surface->TriangleVertex(t, corner) : 0;
}

int VertexCoords(const SurfacePtr& surface, int v, float x, float y, float z) {
    return surface ? surface->VertexCoords(v, x, y, z) : 0;
}

int VertexNormal(const SurfacePtr& surface, int v, float nx, float ny, float nz) {
    return surface ? surface->VertexNormal(v, nx, ny, nz) : 0;
}

int VertexColor(const SurfacePtr& surface, int v, float red, float green, float blue, float alpha) {
    return surface ? surface->VertexColor(v, red, green, blue, alpha) : 0;
}

// The texture V coordinate is named tv because v already holds the vertex number.
int VertexTexCoords(const SurfacePtr& surface, int v, float u, float tv, float w, int set) {
    return surface ? surface->VertexTexCoords(v, u, tv, w, set) : 0;
}

// The readers below give 0.0f for a null surface, the same value an out-of-range vertex number
// reads, so a 0 does not show which case occurred.
float VertexX(const SurfacePtr& surface, int v) { return surface ? surface->VertexX(v) : 0.0f; }
float VertexY(const SurfacePtr& surface, int v) { return surface ? surface->VertexY(v) : 0.0f; }
float VertexZ(const SurfacePtr& surface, int v) { return surface ? surface->VertexZ(v) : 0.0f; }
float VertexNX(const SurfacePtr& surface, int v) { return surface ? surface->VertexNX(v) : 0.0f; }
float VertexNY(const SurfacePtr& surface, int v) { return surface ? surface->VertexNY(v) : 0.0f; }
float VertexNZ(const SurfacePtr& surface, int v) { return surface ? surface->VertexNZ(v) : 0.0f; }
float VertexRed(const SurfacePtr& surface, int v) { return surface ? surface->VertexRed(v) : 0.0f; }
float VertexGreen(const SurfacePtr& surface, int v) { return surface ? surface->VertexGreen(v) : 0.0f; }
float VertexBlue(const SurfacePtr& surface, int v) { return surface ? surface->VertexBlue(v) : 0.0f; }
float VertexAlpha(const SurfacePtr& surface, int v) { return surface ? surface->VertexAlpha(v) : 0.0f; }
float VertexU(const SurfacePtr& surface, int v, int set) { return surface ? surface->VertexU(v, set) : 0.0f; }
float VertexV(const SurfacePtr& surface, int v, int set) { return surface ? surface->VertexV(v, set) : 0.0f; }
float VertexW(const SurfacePtr& surface, int v, int set) { return surface ? surface->VertexW(v, set) : 0.0f; }

}  // namespace voxtrel
