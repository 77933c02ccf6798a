// A skinned mesh posed by the world update is drawn where its bones put it,
// from client arrays and from vertex buffers alike.
#include <gtest/gtest.h>

#include "engine/animation/animation.h"
#include "engine/animation/bone.h"
#include "engine/render/global.h"
#include "tests/render/render_fixture.h"

namespace voxtrel::test {
namespace {

class AnimatedMeshTest : public RenderTest {};

// Gives the first surface of mesh one bone, with every vertex wholly on it,
// and a two-frame animation whose keys the caller sets.
std::shared_ptr<TBone> RigToOneBone(const std::shared_ptr<TMesh>& mesh) {
    mesh->anim = 1;
    mesh->anim_seqs_last[0] = 1;
    TAnimation::AddDeformedSurfaces(*mesh);
    auto deformed = mesh->anim_surf_list.First();
    for (int v = 0; v < deformed->no_verts; ++v) {
        (*deformed->vert_bone1_no)[static_cast<size_t>(v)] = 1;
        (*deformed->vert_weight1)[static_cast<size_t>(v)] = 1;
    }
    auto bone = std::make_shared<TBone>();
    bone->keys = std::make_shared<TAnimationKeys>(1);
    bone->AddParent(mesh);
    bone->EntityListAdd(TEntity::entity_list);
    mesh->bones.push_back(bone);
    return bone;
}

TEST_F(AnimatedMeshTest, TheDrawingFollowsEachPose) {
    for (int vbo : {0, 1}) {
        SCOPED_TRACE(vbo);
        TvoxtrelGlobal::vbo_enabled = vbo;
        auto mesh = Quad(0, 0, 5, 1, 255, 0, 0);
        for (int i = 0; i < (vbo ? 140 : 0); ++i) AddQuad(*mesh->GetSurface(1), 0, 0, 0, 1);  // 250+ triangles
        auto bone = RigToOneBone(mesh);
        for (int f : {0, 1}) {
            bone->keys->flags[static_cast<size_t>(f)] = TAnimationKeys::KEY_POSITION;
            bone->keys->px[static_cast<size_t>(f)] = f == 0 ? -2.0f : 2.0f;
        }

        Render();  // not posed yet: the quad's own positions
        EXPECT_TRUE(NearRgb(Centre(), {255, 0, 0, 255})) << Centre();
        mesh->Animate(1, 1.0f);
        TvoxtrelGlobal::UpdateWorld(1);
        Render();
        EXPECT_TRUE(NearRgb(ReadPixel(19, 32), {255, 0, 0, 255})) << ReadPixel(19, 32);
        EXPECT_FALSE(NearRgb(Centre(), {255, 0, 0, 255})) << Centre();
        TvoxtrelGlobal::UpdateWorld(1);
        Render();
        EXPECT_TRUE(NearRgb(ReadPixel(45, 32), {255, 0, 0, 255})) << ReadPixel(45, 32);
        EXPECT_FALSE(NearRgb(ReadPixel(19, 32), {255, 0, 0, 255})) << ReadPixel(19, 32);
        mesh->FreeEntity();
    }
}

// The quad's bind pose lies beyond the right edge of the view, wholly
// outside it with its culling sphere; its pose moves it half into view.
TEST_F(AnimatedMeshTest, APoseThatLeavesTheBindSphereIsCulledByThePose) {
    auto mesh = Quad(8, 0, 5, 1, 255, 0, 0);
    auto bone = RigToOneBone(mesh);
    bone->keys->flags[0] = TAnimationKeys::KEY_POSITION;
    bone->keys->px[0] = -4.0f;  // x from 7..9 to 3..5: the view ends at x = 5 here

    const auto red = [&] { return NearRgb(ReadPixel(55, 32), {255, 0, 0, 255}); };
    Render();
    EXPECT_FALSE(red());
    mesh->Animate(1, 1.0f);
    TvoxtrelGlobal::UpdateWorld(1);
    Render();
    EXPECT_TRUE(red()) << ReadPixel(55, 32);
}

}  // namespace
}  // namespace voxtrel::test
