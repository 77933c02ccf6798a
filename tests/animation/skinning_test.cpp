// Deforming vertices by weighted bones, rescaling weights, and the bounds a
// deformation keeps when surfaces and their copies disagree.
#include <gtest/gtest.h>

#include <vector>

#include "engine/animation/animation.h"
#include "engine/animation/bone.h"
#include "tests/animation/skin_fixture.h"

namespace voxtrel::test {
namespace {

class SkinningTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        mesh = AnimatedMesh();
        surface = AddRow(*mesh, 4);
        surface->VertexCoords(1, 2, 4, -6);  // internal (2, 4, 6)
        TAnimation::AddDeformedSurfaces(*mesh);
        // Three bones with hand-set skinning matrices: the identity, a move
        // by (10, 0, 0) and a move by (0, 100, 0).
        const float moves[3][3] = {{0, 0, 0}, {10, 0, 0}, {0, 100, 0}};
        for (const auto& m : moves) {
            auto b = Bone(*mesh, mesh, "b", 0, 0, 0);
            b->tform_mat.LoadIdentity();
            for (int a = 0; a < 3; ++a) b->tform_mat.grid[3][a] = m[a];
        }
    }
    // Vertex 1's bind position is (2, 4, 6) in the internal frame.
    void ExpectVertex1(float x, float y, float z) {
        EXPECT_NEAR(Deformed(*mesh, 1, 0), x, 1e-5f);
        EXPECT_NEAR(Deformed(*mesh, 1, 1), y, 1e-5f);
        EXPECT_NEAR(Deformed(*mesh, 1, 2), z, 1e-5f);
    }
    std::shared_ptr<TMesh> mesh;
    std::shared_ptr<TSurface> surface;
};

TEST_F(SkinningTest, WeightedBonesMoveTheBindPosition) {
    struct Slot {
        int bone;
        float weight;
    };
    struct Case {
        const char* what;
        Slot slots[4];
        float x, y, z;
    };
    const Case cases[] = {
        {"one bone, weight 1", {{2, 1}}, 12, 4, 6},
        {"half weight on the identity", {{1, 0.5f}}, 1, 2, 3},
        {"two bones", {{2, 0.75f}, {3, 0.25f}}, 9.5f, 29, 6},
        {"a zero number ends the list", {{3, 1}, {0, 0}, {2, 1}}, 2, 104, 6},
        {"a number past the bones is skipped", {{9, 1}, {2, 1}}, 12, 4, 6},
        {"a negative number is skipped", {{-1, 1}, {3, 0.5f}}, 1, 52, 3},
        {"no usable weight keeps the place", {{4, 1}}, 7, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int k = 0; k < 4; ++k) Weight(*mesh, 1, k, c.slots[k].bone, c.slots[k].weight);
        auto d = mesh->anim_surf_list.First();
        d->vert_coords[3] = d->vert_coords[4] = d->vert_coords[5] = 7;
        d->reset_vbo = 0;
        TAnimation::VertexDeform(*mesh);
        ExpectVertex1(c.x, c.y, c.z);
        EXPECT_EQ(d->reset_vbo & TSurface::VBO_COORDS, TSurface::VBO_COORDS);
    }
}

TEST_F(SkinningTest, VerticesWithoutBonesAndFreedBonesLeaveThePositionAlone) {
    auto d = mesh->anim_surf_list.First();
    d->vert_coords[0] = 5;  // vertex 0 names no bone
    Weight(*mesh, 1, 0, 2, 1);
    mesh->bones[1]->FreeEntity();
    TAnimation::VertexDeform(*mesh);
    EXPECT_EQ(Deformed(*mesh, 0, 0), 5);
    ExpectVertex1(2, 4, 6);  // the copy of the bind position, untouched
}

TEST_F(SkinningTest, ReadsOnlyWhatTheSurfaceAndItsCopyBothHold) {
    for (int v = 0; v < 4; ++v) Weight(*mesh, v, 0, 2, 1);
    // The surface grows past its copy: the copy's count bounds the loop.
    for (int i = 0; i < 100; ++i) surface->AddVertex(1, 1, 1);
    TAnimation::VertexDeform(*mesh);
    ExpectVertex1(12, 4, 6);
    // The surface is cleared: nothing is read from it.
    surface->ClearSurface();
    TAnimation::VertexDeform(*mesh);
    ExpectVertex1(12, 4, 6);
    // Bone arrays shorter than the vertex count bound it too.
    surface->AddVertex(0, 0, 0);
    surface->AddVertex(3, 3, -3);
    mesh->anim_surf_list.First()->vert_weight3->resize(1);
    TAnimation::VertexDeform(*mesh);
    ExpectVertex1(12, 4, 6);
    EXPECT_EQ(Deformed(*mesh, 0, 0), 10);
}

TEST_F(SkinningTest, NormaliseWeightsRescalesSumsOutsideTheTolerance) {
    struct Case {
        float w[4];
        float first_after;
    };
    const Case cases[] = {
        {{0.25f, 0.25f, 0, 0}, 0.5f}, {{1.5f, 0.5f, 0, 0}, 0.75f},    // rescaled to 1
        {{0.5f, 0.5f, 0.005f, 0}, 0.5f}, {{0.99f, 0, 0, 0}, 0.99f},   // within 0.99..1.01
        {{0, 0, 0, 0}, 0},                                           // a zero sum stays
    };
    for (const Case& c : cases) {
        for (int k = 0; k < 4; ++k) Weight(*mesh, 2, k, k + 1, c.w[k]);
        TAnimation::NormaliseWeights(*mesh);
        EXPECT_FLOAT_EQ((*mesh->anim_surf_list.First()->vert_weight1)[2], c.first_after) << c.w[0];
    }
}

}  // namespace
}  // namespace voxtrel::test
