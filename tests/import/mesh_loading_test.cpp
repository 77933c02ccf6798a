// Choosing a loader by name, and flattening a loaded model into one mesh.
#include <gtest/gtest.h>

#include "engine/api/voxtrel.h"
#include "engine/mesh/mesh.h"
#include "engine/scene/pivot.h"
#include "platform/runtime_error.h"
#include "tests/import/import_fixture.h"

namespace voxtrel::test {
namespace {

// Builds one B3D model and two 3DS copies in the scratch folder, plus a parent pivot that the
// loads attach to.
class MeshLoadingTest : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        // A root node at x = 10 holds one triangle, an animation, a child carrying the one bone,
        // and a child at z = 5 holding a two-triangle quad: three triangles in all.
        B3DWriter b;
        b.OpenNode("body", {10, 0, 0});
        b.OpenMesh();
        b.Vrts(0, 0, 0, {0, 0, 0, 0, 1, 0, 1, 0, 0});
        b.Tris(-1, {0, 1, 2});
        b.Close();
        b.Anim(5);
        b.OpenNode("bone", {0, 1, 0});
        b.Bone({{0, 1}});
        b.Keys(1, {{5, {3, 3, 3}}});
        b.Close();
        b.OpenNode("part", {0, 0, 5});
        b.OpenMesh();
        b.Vrts(0, 0, 0, {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0});
        b.Tris(-1, {0, 1, 2, 0, 2, 3});
        b.Close();
        b.Close();
        b.Close();
        b3d = Write("model.b3d", b.File());
        // One triangle, with texture coordinates for its three vertices.
        ThreeDSWriter::Object o{{0, 0, 0, 0, 1, 0, 1, 1, 0}, {0, 0, 0, 0, 0, 0}, {0, 1, 2}};
        three_ds = Write("model.3ds", ExporterStyle3ds({o}));
        // The same 3DS bytes under endings in other letter cases, to show the ending is matched in
        // any case.
        for (const char* ending : {"3DS", "3Ds"}) Write(std::string("upper.") + ending, ExporterStyle3ds({o}));
        parent = TPivot::CreatePivot();
        // The parent sits at y = 100, so a model placed under it reads y = 100 in world space.
        parent->PositionEntity(0, 100, 0);
    }
    // Captures standard output during a load and keeps it in printed, so a test can check what the
    // 3DS loader wrote.
    template <class F>
    auto Quietly(F load) {
        testing::internal::CaptureStdout();
        auto result = load();
        printed = testing::internal::GetCapturedStdout();
        return result;
    }
    std::string b3d, three_ds, printed;
    std::shared_ptr<TPivot> parent;
};

TEST_F(MeshLoadingTest, LoadAnimMeshChoosesTheLoaderByName) {
    auto model = TMesh::LoadAnimMesh(b3d, parent);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetParent(), parent);
    EXPECT_EQ(model->bones.size(), 1u);
    // With argument 1 the model's y is 100, which is the parent's height.
    EXPECT_FLOAT_EQ(model->EntityY(1), 100);

    auto flat = Quietly([&] { return TMesh::LoadAnimMesh(three_ds, parent); });
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->GetParent(), nullptr);  // the 3DS loader takes no parent
    EXPECT_EQ(flat->CountTriangles(), 1);

    // The ending is read in any case; any other file is a B3D file.
    for (const char* name : {"upper.3DS", "upper.3Ds"}) {
        auto upper = Quietly([&] { return TMesh::LoadAnimMesh(dir_ + "/" + name, parent); });
        ASSERT_NE(upper, nullptr) << name;
        EXPECT_EQ(upper->GetParent(), nullptr) << name;
        EXPECT_EQ(upper->CountTriangles(), 1) << name;
    }
    // A 3DS body under the ending .3dx goes to the B3D loader, which throws.
    Write("model.3dx", ExporterStyle3ds({ThreeDSWriter::Object{{0, 0, 0, 0, 1, 0, 1, 1, 0}, {}, {0, 1, 2}}}));
    try {
        TMesh::LoadAnimMesh(dir_ + "/model.3dx", parent);
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_STREQ(e.what(), "Invalid b3d file");
    }
}

TEST_F(MeshLoadingTest, AMissingFileGivesAUnitCubeWithoutAParent) {
    // Both loaders give the same cube for a missing file; only LoadMesh keeps the parent.
    for (auto load : {&TMesh::LoadAnimMesh, &TMesh::LoadMesh}) {
        auto cube = load(dir_ + "/none.b3d", parent);
        ASSERT_NE(cube, nullptr);
        EXPECT_EQ(cube->GetParent(), load == &TMesh::LoadMesh ? parent : nullptr);
        // Six faces of two triangles each, and 2 units wide.
        EXPECT_EQ(cube->CountTriangles(), 12);
        EXPECT_FLOAT_EQ(cube->MeshWidth(), 2);
    }
}

TEST_F(MeshLoadingTest, LoadMeshFlattensTheModelAndLeavesNoTrace) {
    const int before = TEntity::entity_list.Count();
    auto mesh = TMesh::LoadMesh(b3d, parent);
    ASSERT_NE(mesh, nullptr);
    // The count grows by exactly one, so whatever the flattening builds on the way is gone from
    // the entity list.
    EXPECT_EQ(TEntity::entity_list.Count(), before + 1);
    EXPECT_EQ(mesh->GetParent(), parent);
    EXPECT_EQ(mesh->EntityClass(), "Mesh");
    EXPECT_TRUE(mesh->bones.empty());
    EXPECT_EQ(mesh->anim, 0);
    EXPECT_EQ(mesh->hide, 0);
    // One triangle from the root node plus two from the quad.
    EXPECT_EQ(mesh->CountTriangles(), 3);
    // Both meshes in the model's space, in their bind pose: the child's
    // vertex (1, 1, 0) sits at (11, 1, 5).
    EXPECT_FLOAT_EQ(mesh->MeshWidth(), 1);
    // The root's vertices span x 10 to 11 at z 0, and the quad's span x 10 to 11 at z 5, so the
    // width is 1, min_x is 10 and max_z is 5.
    mesh->GetBounds();
    EXPECT_FLOAT_EQ(mesh->min_x, 10);
    EXPECT_FLOAT_EQ(mesh->max_z, 5);
    EXPECT_FLOAT_EQ(mesh->EntityY(1), 100);

    // Called without a parent; a 3DS load through LoadMesh also adds only one entity.
    auto from_3ds = Quietly([&] { return TMesh::LoadMesh(three_ds); });
    ASSERT_NE(from_3ds, nullptr);
    EXPECT_EQ(from_3ds->CountTriangles(), 1);
    EXPECT_EQ(TEntity::entity_list.Count(), before + 2);
}

TEST_F(MeshLoadingTest, LoadMeshOfAFileThatIsNotA3dsFileIsNull) {
    // Eight bytes that are not a 3DS file: LoadMesh returns null, prints a line ending in CR LF,
    // and adds no entity.
    Write("bad.3ds", {1, 2, 3, 4, 5, 6, 7, 8});
    const int before = TEntity::entity_list.Count();
    EXPECT_EQ(Quietly([&] { return TMesh::LoadMesh(dir_ + "/bad.3ds", parent); }), nullptr);
    EXPECT_EQ(printed, "No 3DS File\r\n");
    EXPECT_EQ(TEntity::entity_list.Count(), before);
}

TEST_F(MeshLoadingTest, PlainFunctionsLoadToo) {
    // The API header's free functions give the same results as the TMesh members.
    EXPECT_EQ(LoadAnimMesh(b3d, parent)->GetParent(), parent);
    EXPECT_EQ(LoadMesh(b3d)->CountTriangles(), 3);
}

}  // namespace
}  // namespace voxtrel::test
