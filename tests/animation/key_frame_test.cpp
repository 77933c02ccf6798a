// Posing bones from key tracks: the key search with its interpolation and
// extrapolation, rotations, bind poses, transitions, the bone chain in mesh
// space and hand-made poses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/animation/animation.h"
#include "engine/animation/bone.h"
#include "engine/scene/pivot.h"
#include "tests/animation/skin_fixture.h"
#include "tests/math/matrix_expect.h"

namespace voxtrel::test {
namespace {

class KeyFrameTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        mesh = AnimatedMesh(20);
        bone = Bone(*mesh, mesh, "b", 0, 0, 0);
    }
    std::shared_ptr<TMesh> mesh;
    std::shared_ptr<TBone> bone;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST_F(KeyFrameTest, PositionKeysInterpolateClampAndExtrapolateRoundTheRange) {
    // Keys at 0 and 10; the expected position is P0 + (P10 - P0) * f.
    PositionKey(*bone, 0, 0, 0, 0);
    PositionKey(*bone, 10, 10, 20, -30);
    struct Case {
        float time;
        int first, last;
        float f;
    };
    const Case cases[] = {
        {0, 0, 20, 0},       {2.5f, 0, 20, 0.25f}, {10, 0, 20, 1},     // on and between keys
        {-5, 0, 20, 0},      {25, 0, 20, 2},       {kInf, 0, 20, 2},   // clamped to the range
        {15, 0, 20, 1.5f},   {20, 0, 20, 2},                           // next key found round the range: away from P0
        {kNaN, 0, 20, 0},                                              // not a number: the first frame
        {12, 10, 20, 1},     {-3, -10, 5, 0},                          // one key in the range holds
        {500, 0, 1000, 50},  {3, 0, INT32_MAX, 0.3f},                  // frames past the tracks have no keys
    };
    for (const Case& c : cases) {
        TAnimation::AnimateMesh(*mesh, c.time, c.first, c.last);
        SCOPED_TRACE(testing::Message() << "time " << c.time << " range " << c.first << ".." << c.last);
        EXPECT_NEAR(bone->kx, 10 * c.f, 1e-4f);
        EXPECT_NEAR(bone->ky, 20 * c.f, 1e-4f);
        EXPECT_NEAR(bone->kz, -30 * c.f, 1e-4f);
        EXPECT_EQ(bone->px, bone->kx);
        EXPECT_NEAR(Translation(bone->mat, 1), 20 * c.f, 1e-4f);  // the mesh sits at the origin
    }
    EXPECT_EQ(mesh->anim_render, 1);
}

TEST_F(KeyFrameTest, RotationKeysSlerpAndSetTheAngles) {
    RotationKey(*bone, 0, InternalRotation(0, 0, 0));
    RotationKey(*bone, 10, InternalRotation(0, 90, 0));
    TAnimation::AnimateMesh(*mesh, 5, 0, 20);
    TMatrix expected = Identity();
    expected.Rotate(0, 45, 0);
    ExpectAffineNear(bone->mat, expected, 1e-5f);
    EXPECT_NEAR(bone->ry, 45, 1e-3f);
    EXPECT_NEAR(bone->rx, 0, 1e-3f);
    EXPECT_NEAR(std::hypot(bone->kqw, bone->kqy), 1.0f, 1e-5f);

    // A pitch key: rx holds the pitch negated, as an entity does.
    RotationKey(*bone, 10, InternalRotation(-30, 0, 0));
    TAnimation::AnimateMesh(*mesh, 10, 0, 20);
    EXPECT_NEAR(bone->rx, -30, 1e-3f);
    EXPECT_NEAR(bone->EntityPitch(), 30, 1e-3f);
}

TEST_F(KeyFrameTest, AKeylessBoneHoldsItsBindPose) {
    auto turned = Bone(*mesh, mesh, "turned", 1, 2, 3, InternalRotation(20, 30, 40));
    BindScale(*mesh, *turned, 2, 1, 0.5f);
    const TMatrix bind = turned->mat;
    TAnimation::AnimateMesh(*mesh, 5, 0, 20);
    ExpectAffineNear(turned->mat, bind, 1e-5f);
    ExpectAffineNear(turned->tform_mat, Identity(), 1e-5f);
    EXPECT_EQ(turned->kx, 1);
    EXPECT_EQ(turned->kz, 3);
    EXPECT_EQ(turned->sx, 2);  // its bind scale
    EXPECT_EQ(turned->sz, 0.5f);

    // A bone that has lost its key tracks does the same.
    turned->keys = nullptr;
    TAnimation::AnimateMesh(*mesh, 5, 0, 20);
    ExpectAffineNear(turned->tform_mat, Identity(), 1e-5f);
}

// The animation keeps what it read of a bone's tracks between poses: every
// way of changing them shows in the next pose.
TEST_F(KeyFrameTest, KeyEditsBetweenPosesShowInTheNextPose) {
    PositionKey(*bone, 0, 1, 0, 0);
    PositionKey(*bone, 10, 1, 0, 0);
    TAnimation::AnimateMesh(*mesh, 5, 0, 20);
    EXPECT_FLOAT_EQ(bone->px, 1);

    bone->keys->px[10] = 3;  // written in place
    TAnimation::AnimateMesh(*mesh, 5, 0, 20);
    EXPECT_FLOAT_EQ(bone->px, 2);

    // Grown tracks (the arrays move) with a key past the old end.
    for (auto* track : {&bone->keys->px, &bone->keys->py, &bone->keys->pz, &bone->keys->qw, &bone->keys->qx,
                        &bone->keys->qy, &bone->keys->qz})
        track->resize(41, 0.0f);
    bone->keys->flags.resize(41, 0);
    PositionKey(*bone, 40, 5, 0, 0);
    bone->keys->flags[10] = 0;
    TAnimation::AnimateMesh(*mesh, 20, 0, 40);
    EXPECT_FLOAT_EQ(bone->px, 3);

    // A record of its own, then one whose track was shared and written apart.
    auto other = std::make_shared<TAnimationKeys>(bone->keys->Copy());
    other->px[40] = 9;
    bone->keys = other;
    TAnimation::AnimateMesh(*mesh, 20, 0, 40);
    EXPECT_FLOAT_EQ(bone->px, 5);
    bone->keys->px = TAnimationKeys(40).px;
    TAnimation::AnimateMesh(*mesh, 20, 0, 40);
    EXPECT_FLOAT_EQ(bone->px, 0);
}

TEST_F(KeyFrameTest, TransitionStepsBlendFromTheLastPoseTowardsTheRangesFirstKeys) {
    PositionKey(*bone, 0, 0, 0, 0);
    PositionKey(*bone, 10, 10, 0, 0);
    PositionKey(*bone, 14, 30, 0, 0);
    RotationKey(*bone, 0, InternalRotation(0, 0, 0));
    RotationKey(*bone, 12, InternalRotation(0, 80, 0));
    TAnimation::AnimateMesh(*mesh, 5, 0, 20);
    const TMatrix at5 = bone->mat;
    const float kqy = bone->kqy;

    TAnimation::AnimateMesh2(*mesh, 0, 10, 20);
    ExpectAffineNear(bone->mat, at5, 1e-5f);
    TAnimation::AnimateMesh2(*mesh, 0.5f, 10, 20);
    EXPECT_NEAR(bone->px, 7.5f, 1e-5f);  // halfway from 5 to the key at 10
    TAnimation::AnimateMesh2(*mesh, 1, 10, 20);
    TMatrix at_keys = Identity();
    at_keys.Rotate(0, 80, 0);
    at_keys.grid[3][0] = 10;
    ExpectAffineNear(bone->mat, at_keys, 1e-5f);
    // Every step starts from the pose of the last AnimateMesh.
    EXPECT_NEAR(bone->kx, 5, 1e-6f);
    EXPECT_EQ(bone->kqy, kqy);
}

// Scale keys play like position keys; the scale acts in the bone's own axes,
// after its rotation, and what hangs below the bone inherits it.
TEST_F(KeyFrameTest, ScaleKeysScaleABoneInItsOwnAxesAndWhatHangsBelowIt) {
    auto child = Bone(*mesh, bone, "child", 1, 0, 0);  // one unit along the bone's x
    AddRow(*mesh, 2);                                   // vertices at (0, 0, 0) and (1, 0, 0)
    TAnimation::AddDeformedSurfaces(*mesh);
    Weight(*mesh, 0, 0, 2, 1);  // vertex 0 at the child's origin
    Weight(*mesh, 1, 0, 1, 1);  // vertex 1 on the bone
    RotationKey(*bone, 0, InternalRotation(0, 90, 0));
    ScaleKey(*bone, 0, 1, 1, 1);
    ScaleKey(*bone, 10, 3, 1, 1);
    TAnimation::AnimateMesh(*mesh, 5, 0, 20);
    EXPECT_FLOAT_EQ(bone->sx, 2);
    EXPECT_FLOAT_EQ(bone->ksx, 2);
    EXPECT_FLOAT_EQ(bone->sy, 1);
    // The bone's x axis, doubled, turned by the yaw of 90 towards +z.
    EXPECT_NEAR(child->EntityX(1), 0, 1e-5f);
    EXPECT_NEAR(child->EntityZ(1), 2, 1e-5f);
    EXPECT_NEAR(child->EntityScaleX(1), 2, 1e-5f);
    for (int v = 0; v < 2; ++v) {
        // The child's origin moved with it, and the bone's vertex went the same way (z held negated).
        const float shift = v == 0 ? -1 : 0;  // vertex 0 starts one unit short of the child's bind origin
        EXPECT_NEAR(Deformed(*mesh, v, 0), 0, 1e-5f) << v;
        EXPECT_NEAR(Deformed(*mesh, v, 2), -2 - 2 * shift, 1e-5f) << v;
    }
    // A hand-made pose keeps the scale the pose left.
    TAnimation::UpdateBones(*mesh);
    EXPECT_NEAR(child->EntityZ(1), 2, 1e-5f);
    // A transition blends the scale from the last pose's towards the range's first key.
    TAnimation::AnimateMesh2(*mesh, 0.5f, 10, 20);
    EXPECT_FLOAT_EQ(bone->sx, 2.5f);
    EXPECT_FLOAT_EQ(bone->ksx, 2);
    // Without scale keys in the range, the bind scale.
    TAnimation::AnimateMesh(*mesh, 15, 11, 20);
    EXPECT_FLOAT_EQ(bone->sx, 1);
}

TEST_F(KeyFrameTest, OnlyAnimatedMeshesArePosed) {
    PositionKey(*bone, 0, 3, 0, 0);
    auto pivot = TPivot::CreatePivot();
    pivot->anim = 1;
    mesh->anim = 0;
    for (TEntity* e : {static_cast<TEntity*>(pivot.get()), static_cast<TEntity*>(mesh.get())}) {
        TAnimation::AnimateMesh(*e, 0, 0, 20);
        TAnimation::AnimateMesh2(*e, 1, 0, 20);
        TAnimation::UpdateBones(*e);
        EXPECT_EQ(e->anim_render, 0);
    }
    EXPECT_EQ(bone->px, 0);
}

TEST_F(KeyFrameTest, AChildBoneIsPosedInMeshSpaceAndInTheWorld) {
    mesh->PositionEntity(5, 0, 0);
    auto child = Bone(*mesh, bone, "child", 0, 0, -2);
    PositionKey(*bone, 0, 0, 1, 0);
    RotationKey(*bone, 0, InternalRotation(0, 90, 0));
    TAnimation::AnimateMesh(*mesh, 0, 0, 20);
    // The child's own (0, 0, -2) turned by the parent's yaw of 90 lies along -x.
    EXPECT_NEAR(Translation(child->mat2, 0), -2, 1e-5f);
    EXPECT_NEAR(Translation(child->mat2, 1), 1, 1e-5f);
    EXPECT_NEAR(Translation(child->mat2, 2), 0, 1e-5f);
    EXPECT_NEAR(child->EntityX(1), 3, 1e-5f);
    EXPECT_NEAR(child->EntityY(1), 1, 1e-5f);
    // Skinning carries the child's bind origin (0, 0, -2) to its posed place.
    const TMatrix& t = child->tform_mat;
    EXPECT_NEAR(-2 * t.grid[2][0] + t.grid[3][0], -2, 1e-5f);
    EXPECT_NEAR(-2 * t.grid[2][1] + t.grid[3][1], 1, 1e-5f);
}

TEST_F(KeyFrameTest, UpdateBonesRebuildsThePoseThatAnimateMeshLeft) {
    mesh->PositionEntity(1, 2, 3);
    mesh->RotateEntity(10, 20, 30);
    auto child = Bone(*mesh, bone, "child", 0.5f, 1, -2, InternalRotation(5, -15, 25));
    struct Angles {
        float rx, ry, rz;
    };
    const Angles turns[] = {{0, 0, 0},     {30, 0, 0},   {0, 45, 0},   {0, 0, 60},    {-85, 10, 20},
                            {85, -120, 170}, {40, 100, -30}, {-60, -170, 90}, {12, 34, -56}};
    for (const Angles& a : turns) {
        SCOPED_TRACE(testing::Message() << a.rx << " " << a.ry << " " << a.rz);
        PositionKey(*bone, 0, 1, 2, 3);
        RotationKey(*bone, 0, InternalRotation(a.rx, a.ry, a.rz));
        PositionKey(*child, 0, 0, 1, -1);
        RotationKey(*child, 0, InternalRotation(a.rz, a.rx, a.ry));
        TAnimation::AnimateMesh(*mesh, 0, 0, 20);
        const TMatrix mat[2] = {bone->mat, child->mat};
        const TMatrix mat2[2] = {bone->mat2, child->mat2};
        const TMatrix tform[2] = {bone->tform_mat, child->tform_mat};
        TAnimation::UpdateBones(*mesh);
        int i = 0;
        for (const TBone* b : {bone.get(), child.get()}) {
            ExpectAffineNear(b->mat, mat[i], 2e-4f);
            ExpectAffineNear(b->mat2, mat2[i], 2e-4f);
            ExpectAffineNear(b->tform_mat, tform[i], 2e-4f);
            ++i;
        }
    }
}

TEST_F(KeyFrameTest, FreedBonesAreSkippedAndKeepTheirNumbers) {
    auto second = Bone(*mesh, mesh, "second", 0, 0, 0);
    PositionKey(*bone, 0, 1, 0, 0);
    PositionKey(*second, 0, 2, 0, 0);
    bone->FreeEntity();
    EXPECT_EQ(bone->keys, nullptr);
    ASSERT_EQ(mesh->bones.size(), 2u);
    TAnimation::AnimateMesh(*mesh, 0, 0, 20);
    TAnimation::AnimateMesh2(*mesh, 1, 0, 20);
    TAnimation::UpdateBones(*mesh);
    EXPECT_EQ(bone->px, 0);
    EXPECT_EQ(second->px, 2);
}

}  // namespace
}  // namespace voxtrel::test
