// A mesh's collider holder: what it gathers from the surfaces, when it
// rebuilds, and how copies share it.

#include <memory>

#include "engine/collision/col_tree.h"
#include "engine/collision/triangle_tree.h"
#include "engine/mesh/mesh.h"
#include "tests/collision/sweep_test_util.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel::test {
namespace {

using ColTreeTest = EngineTest;
using SurfacePtr = std::shared_ptr<TSurface>;

// A unit square at height y over x, z in [x0, x0 + 1] x [0, 1], facing up:
// two triangles.
void AddSquare(TSurface& s, float x0, float y) {
    const int v = s.AddVertex(x0, y, 0);
    s.AddVertex(x0, y, 1);
    s.AddVertex(x0 + 1, y, 0);
    s.AddVertex(x0 + 1, y, 1);
    s.AddTriangle(v, v + 1, v + 2);
    s.AddTriangle(v + 2, v + 1, v + 3);
}

struct Pick {
    bool hit = false;
    float time = 1.0f;
    int surface = 0, triangle = 0;
};

// A ray straight down onto (x, z) from y = 10, through the holder as
// picking uses it.
Pick PickDown(TMesh& mesh, float x, float z, const Transform3& place = Transform3{}) {
    const SweepCollider* collider = mesh.col_tree->Collider(mesh);
    SweepHit hit = NewSweepHit();
    Pick p;
    p.hit = collider->Sweep(NewLine3(x, 10, z, 0, -20, 0), 0, place, hit);
    p.time = hit.time;
    p.surface = hit.surface;
    p.triangle = hit.triangle;
    return p;
}

TEST_F(ColTreeTest, NumbersSurfacesByListPositionAndTrianglesWithinTheirSurface) {
    auto mesh = TMesh::CreateMesh();
    const SurfacePtr first = mesh->CreateSurface();
    AddSquare(*first, 0, 0);
    // Vertices but no triangles: passed over, still counted.
    const SurfacePtr idle = mesh->CreateSurface();
    idle->AddVertex(50, 50, 50);
    idle->AddVertex(51, 50, 50);
    mesh->CreateSurface();  // nothing at all
    const SurfacePtr fourth = mesh->CreateSurface();
    AddSquare(*fourth, 2, 1);
    AddSquare(*fourth, 4, 2);

    mesh->col_tree->TreeCheck(*mesh);
    const TriangleTree& tree = *mesh->col_tree->c_col_tree;
    EXPECT_EQ(tree.vertices().size(), 12u);  // 4 + 8: the idle surface adds none
    ASSERT_EQ(tree.triangles().size(), 6u);

    struct Case {
        float x, z;
        float time;
        int surface, triangle;
    };
    const Case cases[] = {
        {0.25f, 0.25f, 0.5f, 1, 0},  {0.75f, 0.75f, 0.5f, 1, 1},  {2.25f, 0.25f, 0.45f, 4, 0},
        {2.75f, 0.75f, 0.45f, 4, 1}, {4.25f, 0.25f, 0.4f, 4, 2}, {4.75f, 0.75f, 0.4f, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.z);
        const Pick p = PickDown(*mesh, c.x, c.z);
        EXPECT_TRUE(p.hit);
        EXPECT_NEAR(p.time, c.time, 1e-6f);
        EXPECT_EQ(p.surface, c.surface);
        EXPECT_EQ(p.triangle, c.triangle);
    }
    EXPECT_FALSE(PickDown(*mesh, 1.5f, 0.5f).hit);  // between the squares
}

TEST_F(ColTreeTest, FacesTheSideDrawnAsFrontAndFollowsThePlacement) {
    // The cube's faces are hit from outside only; scaled by 2 about y and
    // moved up 3, its top is at y = 5.
    auto cube = TMesh::CreateCube();
    const Transform3 place = NewTransform3(NewMat3({1, 0, 0}, {0, 2, 0}, {0, 0, 1}), {0, 3, 0});
    const Pick top = PickDown(*cube, 0.2f, 0.3f, place);
    EXPECT_TRUE(top.hit);
    EXPECT_NEAR(top.time, 0.25f, 1e-6f);

    SweepHit hit = NewSweepHit();
    const SweepCollider* collider = cube->col_tree->Collider(*cube);
    EXPECT_FALSE(collider->Sweep(NewLine3(0.2f, 0, 0.3f, 0, 20, 0), 0, Transform3{}, hit))
        << "a ray from inside meets only the backs of the faces";
}

TEST_F(ColTreeTest, BuildsOnceAndRebuildsOnlyAfterAMeshLevelChange) {
    auto mesh = TMesh::CreateMesh();
    const SurfacePtr s = mesh->CreateSurface();
    AddSquare(*s, 0, 0);
    EXPECT_TRUE(PickDown(*mesh, 0.5f, 0.25f).hit);
    const TriangleTree* built = mesh->col_tree->c_col_tree.get();
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(mesh->col_tree->reset_col_tree, 0);

    // A direct surface edit raises no flag: the collider keeps the old square.
    s->VertexCoords(0, 0, 5, 0);
    EXPECT_FALSE(PickDown(*mesh, 1.5f, 0.75f).hit);
    EXPECT_EQ(mesh->col_tree->c_col_tree.get(), built);

    // ScaleMesh does: the next check sees the square (and the moved corner)
    // doubled in x.
    mesh->ScaleMesh(2, 1, 1);
    EXPECT_EQ(mesh->col_tree->reset_col_tree, 1);
    const Pick p = PickDown(*mesh, 1.5f, 0.75f);
    EXPECT_EQ(mesh->col_tree->reset_col_tree, 0);
    EXPECT_TRUE(p.hit);
    EXPECT_EQ(mesh->col_tree->c_col_tree->vertices()[0].y, 5.0f);
}

TEST_F(ColTreeTest, CopiesShareOneHolderThatLivesAsLongAsTheLastOfThem) {
    auto source = TMesh::CreateMesh();
    AddSquare(*source->CreateSurface(), 0, 0);
    auto copy = std::dynamic_pointer_cast<TMesh>(source->CopyEntity(nullptr));
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->col_tree, source->col_tree);
    const std::weak_ptr<TColTree> holder = source->col_tree;

    // Built through the copy, used through the source; a change through
    // either marks both.
    EXPECT_TRUE(PickDown(*copy, 0.5f, 0.5f).hit);
    const TriangleTree* built = copy->col_tree->c_col_tree.get();
    EXPECT_TRUE(PickDown(*source, 0.5f, 0.5f).hit);
    EXPECT_EQ(source->col_tree->c_col_tree.get(), built);
    source->ScaleMesh(3, 1, 1);
    EXPECT_EQ(copy->col_tree->reset_col_tree, 1);

    source->FreeEntity();
    source.reset();
    ASSERT_FALSE(holder.expired());
    EXPECT_TRUE(PickDown(*copy, 2.5f, 0.5f).hit);
    copy->FreeEntity();
    copy.reset();
    EXPECT_TRUE(holder.expired());
}

TEST_F(ColTreeTest, ReachesEveryVertexOfLargeMeshes) {
    // A strip of 32,768 squares (65,536 vertices) in one surface: corners
    // numbered above 32,767. A second surface behind it starts at vertex
    // 65,536 of the collider, past any 16-bit offset.
    auto mesh = TMesh::CreateMesh();
    const SurfacePtr strip = mesh->CreateSurface();
    for (int i = 0; i < 32768; ++i) {
        strip->AddVertex(float(i), 0, 0);
        strip->AddVertex(float(i), 0, 1);
    }
    for (int i = 0; i + 1 < 32768; ++i) {
        const int v = i * 2;
        strip->AddTriangle(v, v + 1, v + 2);
        strip->AddTriangle(v + 2, v + 1, v + 3);
    }
    const SurfacePtr beyond = mesh->CreateSurface();
    AddSquare(*beyond, -5, 1);

    struct Case {
        float x, z;
        int surface, triangle;
    };
    const Case cases[] = {{32760.25f, 0.25f, 1, 65520}, {32766.75f, 0.75f, 1, 65533},
                          {-4.25f, 0.75f, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x);
        const Pick p = PickDown(*mesh, c.x, c.z);
        EXPECT_TRUE(p.hit);
        EXPECT_EQ(p.surface, c.surface);
        EXPECT_EQ(p.triangle, c.triangle);
    }
}

TEST_F(ColTreeTest, SkipsTrianglesNamingMissingVerticesButKeepsTheOthersNumbers) {
    auto mesh = TMesh::CreateMesh();
    const SurfacePtr s = mesh->CreateSurface();
    s->AddVertex(0, 0, 0);
    s->AddVertex(0, 0, 1);
    s->AddVertex(1, 0, 0);
    s->AddTriangle(0, 1, 7);
    s->AddTriangle(0, 1, 2);
    mesh->col_tree->TreeCheck(*mesh);
    EXPECT_EQ(mesh->col_tree->c_col_tree->triangles().size(), 1u);
    const Pick p = PickDown(*mesh, 0.25f, 0.25f);
    EXPECT_TRUE(p.hit);
    EXPECT_EQ(p.triangle, 1);
}

TEST_F(ColTreeTest, AMeshWithoutTrianglesGetsAnEmptyColliderNoRayHits) {
    auto mesh = TMesh::CreateMesh();
    mesh->CreateSurface()->AddVertex(0, 0, 0);
    EXPECT_FALSE(PickDown(*mesh, 0, 0).hit);
    ASSERT_NE(mesh->col_tree->c_col_tree, nullptr);
    EXPECT_EQ(mesh->col_tree->c_col_tree->CountNodes(), 1);
}

}  // namespace
}  // namespace voxtrel::test
