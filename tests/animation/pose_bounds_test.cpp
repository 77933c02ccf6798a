// The culling sphere of a posed mesh: the bounds of the vertices as the
// deformation left them, while the mesh's own bounds stay those of its
// surfaces.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/animation.h"
#include "engine/animation/bone.h"
#include "tests/animation/skin_fixture.h"

namespace voxtrel::test {
namespace {

class PoseBoundsTest : public SkinTest {
protected:
    // Four vertices at x = 0..3; the last one, at interface z 4, names no
    // bone. The bone lifts the others by 10 once posed.
    void SetUp() override {
        SkinTest::SetUp();
        mesh = AnimatedMesh(1);
        auto s = AddRow(*mesh, 4);
        s->VertexCoords(3, 3, 0, 4);
        TAnimation::AddDeformedSurfaces(*mesh);
        auto bone = Bone(*mesh, mesh, "lift", 0, 0, 0, {1, 0, 0, 0}, 1);
        PositionKey(*bone, 0, 0, 10, 0);
        for (int v = 0; v < 3; ++v) Weight(*mesh, v, 0, 1, 1);
    }
    struct Sphere {
        float x, y, z, r;
    };
    static Sphere SphereOf(TMesh& m) {
        m.GetBounds();
        Sphere s{};
        m.BoundingSphereNew(s.x, s.y, s.z, s.r);
        return s;
    }
    static void ExpectSphere(const Sphere& s, float x, float y, float z, float r) {
        EXPECT_NEAR(s.x, x, 1e-5f);
        EXPECT_NEAR(s.y, y, 1e-5f);
        EXPECT_NEAR(s.z, z, 1e-5f);
        EXPECT_NEAR(s.r, r, 1e-5f);
    }
    std::shared_ptr<TMesh> mesh;
};

TEST_F(PoseBoundsTest, APosedMeshIsCulledByItsPose) {
    const float root3 = std::sqrt(3.0f);
    ExpectSphere(SphereOf(*mesh), 1.5f, 0, 2, root3 * 2);  // not posed: the surface's bounds
    TAnimation::AnimateMesh(*mesh, 0, 0, 1);
    // The lifted vertices and the one left in place: x 0..3, y 0..10, z 0..4.
    ExpectSphere(SphereOf(*mesh), 1.5f, 5, 2, root3 * 5);
    EXPECT_FLOAT_EQ(mesh->MeshHeight(), 0);  // the mesh's own bounds are its surface's
    // In the world, under the mesh's transform, like any bounds.
    mesh->PositionEntity(100, 0, 0);
    mesh->ScaleEntity(2, 2, 2);
    ExpectSphere(SphereOf(*mesh), 103, 10, 4, root3 * 10);

    // A copy shows the same pose; a fixed radius stays fixed.
    auto copy = std::dynamic_pointer_cast<TMesh>(mesh->CopyEntity(nullptr));
    ExpectSphere(SphereOf(*copy), 103, 10, 4, root3 * 10);
    mesh->MeshCullRadius(1);
    ExpectSphere(SphereOf(*mesh), 103, 10, 4, 2);
}

TEST_F(PoseBoundsTest, SurfacesBeyondTheirCopiesCountWithTheirOwnPositions) {
    // A second surface without a deformed copy, drawn from its own positions.
    auto far = mesh->CreateSurface();
    far->AddVertex(-6, 0, 0);
    TAnimation::AnimateMesh(*mesh, 0, 0, 1);
    ExpectSphere(SphereOf(*mesh), -1.5f, 5, 2, std::sqrt(3.0f) * 5);
    // A copy that no longer holds all of its surface's vertices is not drawn
    // from: the surface's own positions count.
    mesh->GetSurface(1)->AddVertex(0, -20, 0);
    TAnimation::VertexDeform(*mesh);
    ExpectSphere(SphereOf(*mesh), -1.5f, -10, 2, std::sqrt(3.0f) * 10);
}

}  // namespace
}  // namespace voxtrel::test
