// The plain-function layer of meshes, surfaces and primitives.

#include <gtest/gtest.h>

#include "engine/api/voxtrel.h"
#include "engine/material/brush.h"
#include "engine/mesh/mesh.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel {
namespace {

using MeshFunctions = test::EngineTest;

// Each edit function returns a null MeshPtr yet still changes the mesh. Scaling the cube by 2
// doubles its width to 4, and FitMesh into a 1×1×1 box brings the height back to 1. Adding the
// cube into an empty mesh copies its single surface of 24 vertices.
TEST_F(MeshFunctions, EditsReturnTheNullMeshAndDoTheWork) {
    auto cube = CreateCube();
    EXPECT_EQ(ScaleMesh(cube, 2, 2, 2), nullptr);
    EXPECT_FLOAT_EQ(MeshWidth(cube), 4.0f);
    EXPECT_EQ(PositionMesh(cube, 1, 0, 0), nullptr);
    EXPECT_EQ(RotateMesh(cube, 0, 0, 0), nullptr);
    EXPECT_EQ(FlipMesh(cube), nullptr);
    EXPECT_EQ(PaintMesh(cube, CreateBrush(255, 0, 0)), nullptr);
    EXPECT_EQ(FitMesh(cube, 0, 0, 0, 1, 1, 1), nullptr);
    EXPECT_FLOAT_EQ(MeshHeight(cube), 1.0f);
    auto target = CreateMesh();
    EXPECT_EQ(AddMesh(cube, target), nullptr);
    EXPECT_EQ(CountSurfaces(target), 1);
    EXPECT_EQ(CountVertices(GetSurface(target, 1)), 24);
}

TEST_F(MeshFunctions, SurfaceFunctionsForwardToTheSurface) {
    auto mesh = CreateMesh();
    auto brush = CreateBrush(0, 0, 255);
    auto surf = CreateSurface(mesh, brush);
    EXPECT_EQ(FindSurface(mesh, brush), surf);
    EXPECT_EQ(AddVertex(surf, 1, 2, 3, 0.5f), 0);
    AddVertex(surf, 0, 0, 0);
    AddVertex(surf, 0, 1, 0);
    // The test expects 1 for the first triangle, whereas AddVertex gave index 0 for the first
    // vertex.
    EXPECT_EQ(AddTriangle(surf, 0, 1, 2), 1);
    EXPECT_EQ(TriangleVertex(surf, 0, 2), 2);
    VertexColor(surf, 0, 255, 0, 0);
    VertexNormal(surf, 0, 0, 0, 1);
    // The last argument selects coordinate set 1. Set 0 therefore keeps the u of 0.5 given to
    // AddVertex, while set 1 holds 0.25 and 0.75.
    VertexTexCoords(surf, 0, 0.25f, 0.75f, 0, 1);
    EXPECT_FLOAT_EQ(VertexZ(surf, 0), 3.0f);
    EXPECT_FLOAT_EQ(VertexRed(surf, 0), 255.0f);
    EXPECT_FLOAT_EQ(VertexNZ(surf, 0), 1.0f);
    EXPECT_FLOAT_EQ(VertexU(surf, 0), 0.5f);
    EXPECT_FLOAT_EQ(VertexV(surf, 0, 1), 0.75f);
    EXPECT_EQ(UpdateNormals(mesh), 0);
    // ClearSurface is expected to return 0 and leave the surface with no triangles.
    EXPECT_EQ(ClearSurface(surf, 1, 1), 0);
    EXPECT_EQ(CountTriangles(surf), 0);
}

// Every accessor and edit given an empty MeshPtr or SurfacePtr is expected to return 0, 0.0 or
// nullptr rather than reach through the pointer.
TEST_F(MeshFunctions, NullReceiversGiveZeroOrNull) {
    const MeshPtr no_mesh;
    const SurfacePtr no_surf;
    EXPECT_EQ(CopyMesh(no_mesh), nullptr);
    EXPECT_EQ(AddMesh(no_mesh, CreateMesh()), nullptr);
    EXPECT_EQ(AddMesh(CreateCube(), no_mesh), nullptr);
    EXPECT_EQ(ScaleMesh(no_mesh, 1, 1, 1), nullptr);
    EXPECT_EQ(FitMesh(no_mesh, 0, 0, 0, 1, 1, 1, 1), nullptr);
    EXPECT_EQ(CreateSurface(no_mesh), nullptr);
    EXPECT_EQ(GetSurface(no_mesh, 1), nullptr);
    EXPECT_EQ(CountSurfaces(no_mesh), 0);
    EXPECT_FLOAT_EQ(MeshDepth(no_mesh), 0.0f);
    EXPECT_EQ(UpdateNormals(no_mesh), 0);
    EXPECT_EQ(AddVertex(no_surf, 1, 1, 1), 0);
    EXPECT_EQ(AddTriangle(no_surf, 0, 1, 2), 0);
    EXPECT_EQ(PaintSurface(no_surf, CreateBrush()), 0);
    EXPECT_EQ(CountVertices(no_surf), 0);
    EXPECT_FLOAT_EQ(VertexX(no_surf, 0), 0.0f);
    EXPECT_FLOAT_EQ(VertexU(no_surf, 0, 1), 0.0f);
}

TEST_F(MeshFunctions, PrimitivesOutOfRangeAddNoEntity) {
    // Rejected segment counts must not create and list an entity, so the list count is compared
    // before and after.
    const int before = TEntity::entity_list.Count();
    EXPECT_EQ(CreateSphere(1), nullptr);
    EXPECT_EQ(CreateSphere(101), nullptr);
    EXPECT_EQ(CreateCylinder(2), nullptr);
    EXPECT_EQ(CreateCone(101), nullptr);
    EXPECT_EQ(TEntity::entity_list.Count(), before);
    auto sphere = CreateSphere(2);
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(EntityClass(sphere), "Mesh");
    EXPECT_EQ(CountSurfaces(CreateCylinder()), 2);
    // The default cylinder has two surfaces, and a cone with second argument 0 has one.
    EXPECT_EQ(CountSurfaces(CreateCone(8, 0)), 1);
}

}  // namespace
}  // namespace voxtrel
