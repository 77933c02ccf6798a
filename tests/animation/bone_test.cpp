// Bones and key tracks: copying them with their mesh, numbering, freeing.
#include <gtest/gtest.h>

#include "engine/animation/animation.h"
#include "engine/animation/bone.h"
#include "engine/scene/pivot.h"
#include "tests/animation/skin_fixture.h"

namespace voxtrel::test {
namespace {

class BoneTest : public SkinTest {};

TEST_F(BoneTest, KeyCopiesAreIndependent) {
    // Each track holds frames + 1 entries, frames 0 through 10; a default-built record holds one.
    TAnimationKeys keys(10);
    keys.flags[3] = TAnimationKeys::KEY_POSITION;
    keys.px[3] = 7;
    // The copy is taken before the edits below, so neither the write to px[3] nor the extra flag
    // may reach it.
    TAnimationKeys copy = keys.Copy();
    keys.px[3] = 8;
    keys.flags.push_back(1);
    EXPECT_EQ(copy.frames, 10);
    for (const auto* a : {&copy.px, &copy.py, &copy.pz, &copy.sx, &copy.sy, &copy.sz, &copy.qw, &copy.qx, &copy.qy,
                          &copy.qz})
        EXPECT_EQ(a->size(), 11u);
    EXPECT_EQ(copy.flags.size(), 11u);
    EXPECT_EQ(copy.px[3], 7);
    EXPECT_EQ(TAnimationKeys().flags.size(), 1u);
}

TEST_F(BoneTest, ACopiedMeshAnimatesItsOwnBoneChain) {
    auto mesh = AnimatedMesh(10);
    // The chain runs mesh, root, mid, tip, each bone one unit above its parent.
    auto root = Bone(*mesh, mesh, "root", 0, 1, 0);
    auto mid = Bone(*mesh, root, "mid", 0, 1, 0);
    auto tip = Bone(*mesh, mid, "tip", 0, 1, 0);
    PositionKey(*root, 0, 4, 0, 0);
    tip->HideEntity();
    tip->radius_x = 3;
    tip->EntityAlpha(0.5f);
    tip->Animate(1, 2.0f);

    // The copy gets bones of its own, in the source's order, with key records of their own that
    // hold equal tracks.
    auto copy = std::dynamic_pointer_cast<TMesh>(mesh->CopyEntity(nullptr));
    ASSERT_EQ(copy->bones.size(), 3u);
    const char* names[] = {"root", "mid", "tip"};
    for (int i = 0; i < 3; ++i) {
        const auto& b = copy->bones[static_cast<size_t>(i)];
        EXPECT_EQ(b->name, names[i]);
        EXPECT_NE(b, mesh->bones[static_cast<size_t>(i)]);
        EXPECT_EQ(b->class_name, "Bone");
        EXPECT_NE(b->keys, mesh->bones[static_cast<size_t>(i)]->keys);
        EXPECT_EQ(b->keys->px, mesh->bones[static_cast<size_t>(i)]->keys->px);
    }
    const auto& tip_copy = copy->bones[2];
    EXPECT_EQ(tip_copy->hide, 0);  // shown although the source is hidden
    // The copy's bones start with fresh display and animation state; only the bind inverse in
    // inv_mat is carried over from the source.
    EXPECT_EQ(tip_copy->brush->alpha, 1.0f);
    EXPECT_EQ(tip_copy->anim_update, 0);
    EXPECT_EQ(tip_copy->anim_speed, 0.0f);
    EXPECT_EQ(tip_copy->radius_x, 1.0f);
    EXPECT_EQ(tip_copy->inv_mat.grid[3][1], tip->inv_mat.grid[3][1]);

    // Time 0 over frames 0 to 10 hits the root's key at frame 0, so the copy's root moves to x =
    // 4.
    TAnimation::AnimateMesh(*copy, 0, 0, 10);
    EXPECT_EQ(copy->bones[0]->px, 4);
    EXPECT_EQ(root->px, 0);  // the source's bones stay where they were
}

TEST_F(BoneTest, BonesBelowOtherEntitiesAreListedDepthFirst) {
    auto mesh = AnimatedMesh();
    auto first = Bone(*mesh, mesh, "first", 0, 0, 0);
    // The pivot sits below the mesh, and a bone hung below it is still listed.
    auto pivot = TPivot::CreatePivot(mesh);
    auto hidden = Bone(*mesh, pivot, "below a pivot", 0, 0, 0);
    auto nested = Bone(*mesh, first, "nested", 0, 0, 0);
    std::vector<std::shared_ptr<TBone>> list;
    int count = 0;
    TMesh::CopyBonesList(*mesh, list, count);
    ASSERT_EQ(count, 3);
    // The list is depth first in child order: first's subtree, including nested, comes before the
    // pivot's bone.
    EXPECT_EQ(list, (std::vector<std::shared_ptr<TBone>>{first, nested, hidden}));
}

TEST_F(BoneTest, FreeingDropsTheKeysAndCopyingAKeylessBoneWorks) {
    auto mesh = AnimatedMesh();
    auto bone = Bone(*mesh, mesh, "b", 1, 2, 3);
    bone->FreeEntity();
    // A second free must leave the same state as the first.
    bone->FreeEntity();
    EXPECT_EQ(bone->keys, nullptr);
    EXPECT_FALSE(TEntity::entity_list.Contains(bone.get()));
    // Copying a freed, keyless bone still yields a bone that keeps its position and has no
    // children.
    auto copy = std::dynamic_pointer_cast<TBone>(bone->CopyEntity(nullptr));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->keys, nullptr);
    EXPECT_EQ(copy->n_px, 1);
    EXPECT_EQ(copy->CountChildren(), 0);
}

}  // namespace
}  // namespace voxtrel::test
