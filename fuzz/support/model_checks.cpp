/*
 * Walks an entity and its children; for each mesh it checks every surface's counts and triangle
 * indices, reads all vertex data and the mesh size through the plain API, and runs one line pick,
 * aborting on the first failed check.
 */
#include "fuzz/support/model_checks.h"

#include "engine/api/voxtrel.h"
#include "engine/mesh/mesh.h"
#include "fuzz/support/check.h"

namespace voxtrel::fuzz {

namespace {

void Check(bool ok, const char* what) { voxtrel::fuzz::Check(ok, "loaded model", what); }

// Reads every vertex number through the plain functions, so a short array
// shows as an overflow.
float SumVertices(const SurfacePtr& s) {
    float sum = 0;
    for (int v = 0; v < CountVertices(s); ++v) {
        sum += VertexX(s, v) + VertexY(s, v) + VertexZ(s, v) + VertexNX(s, v) + VertexNY(s, v) + VertexNZ(s, v);
        sum += VertexRed(s, v) + VertexGreen(s, v) + VertexBlue(s, v) + VertexAlpha(s, v);
        sum += VertexU(s, v, 0) + VertexV(s, v, 0) + VertexU(s, v, 1) + VertexV(s, v, 1);
    }
    return sum;
}

void CheckSurface(const SurfacePtr& s) {
    const int vertices = CountVertices(s);
    Check(vertices >= 0 && CountTriangles(s) >= 0, "counts are not negative");
    for (int t = 0; t < CountTriangles(s); ++t) {
        for (int c = 0; c < 3; ++c) {
            const int v = TriangleVertex(s, t, c);
            // With 3 vertices, indices 0 to 2 pass and 3 or -1 aborts.
            Check(v >= 0 && v < vertices, "a triangle names a vertex of its surface");
        }
    }
    // Volatile keeps the reads from being dropped as unused.
    volatile float sink = SumVertices(s);
    (void)sink;
}

void CheckMesh(const MeshPtr& mesh) {
    // Surface indices run from 1 to the count inclusive.
    for (int i = 1; i <= CountSurfaces(mesh); ++i) CheckSurface(GetSurface(mesh, i));
    volatile float sink = MeshWidth(mesh) + MeshHeight(mesh) + MeshDepth(mesh);
    (void)sink;
    // A pick builds the mesh's triangle tree over whatever numbers it holds.
    EntityPickMode(mesh, 2);
    LinePick(-1000, -999, -998, 2000, 1999, 1998);
    EntityPickMode(mesh, 0);
}

}  // namespace

void CheckModel(const EntityPtr& entity) {
    // Entities that are not meshes skip the mesh checks but still have their children walked, at
    // any depth.
    if (const auto mesh = std::dynamic_pointer_cast<TMesh>(entity)) CheckMesh(mesh);
    for (int i = 1; i <= CountChildren(entity); ++i) CheckModel(GetChild(entity, i));
}

int CountEntities() { return TEntity::entity_list.Count(); }

}  // namespace voxtrel::fuzz
