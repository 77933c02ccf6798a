// Both vertex loops of the deformation: the baseline one every x86-64 runs
// and the one with fused multiply-adds that a processor with them takes.
// Each must place a character's vertices as the plain reference does, and
// the two must agree with each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/animation.h"
#include "engine/animation/skin_layout.h"
#include "engine/mesh/mesh.h"
#include "tests/animation/pose_reference.h"
#include "tests/support/character_model.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel::test {
namespace {

bool Close(float a, float b) { return std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::fabs(b)); }

class SkinLoopTest : public EngineTest, public ::testing::WithParamInterface<anim::SkinLoop> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        anim::SetSkinLoop(GetParam());
    }
    void TearDown() override {
        anim::SetSkinLoop(anim::SkinLoop::kBest);
        EngineTest::TearDown();
    }
};

// Vertices with one to four weights (and some with none) in every group of
// the layout, odd and even counts of each, at many times.
TEST_P(SkinLoopTest, PlacesEveryGroupAsTheReference) {
    for (int weights : {1, 2, 4}) {
        SCOPED_TRACE(weights);
        CharacterShape shape = Humanoid(12, 20, 301, 400);
        shape.max_weights = weights;
        shape.unweighted_some = true;
        auto mesh = LoadCharacter(shape, "skin-loop");
        ASSERT_NE(mesh, nullptr);
        PoseReference ref(*mesh);
        for (float time : {0.0f, 3.5f, 11.25f, 19.9f}) {
            TAnimation::AnimateMesh(*mesh, time, 0, 20);
            ref.Animate(time, 0, 20);
            size_t surface = 0;
            int wrong = 0;
            for (const auto& d : mesh->anim_surf_list) {
                const std::vector<float>& want = ref.positions[surface++];
                ASSERT_EQ(d->vert_coords.size(), want.size());
                for (size_t i = 0; i < want.size(); ++i) wrong += Close(d->vert_coords[i], want[i]) ? 0 : 1;
            }
            EXPECT_EQ(wrong, 0) << "time " << time;
        }
        mesh->FreeEntity();
    }
}

INSTANTIATE_TEST_SUITE_P(Loops, SkinLoopTest, ::testing::Values(anim::SkinLoop::kBaseline, anim::SkinLoop::kBest),
                         [](const auto& info) { return info.param == anim::SkinLoop::kBest ? "Best" : "Baseline"; });

// The two loops' positions and pose bounds side by side.
class SkinLoopsAgreeTest : public EngineTest {};

TEST_F(SkinLoopsAgreeTest, SamePositionsAndBoundsWithinRounding) {
    CharacterShape shape = Humanoid(20, 30, 777, 900);
    shape.two_surfaces = true;
    auto mesh = LoadCharacter(shape, "skin-loops");
    ASSERT_NE(mesh, nullptr);
    for (float time : {1.0f, 17.3f}) {
        anim::SetSkinLoop(anim::SkinLoop::kBaseline);
        TAnimation::AnimateMesh(*mesh, time, 0, 30);
        std::vector<std::vector<float>> baseline;
        for (const auto& d : mesh->anim_surf_list) baseline.push_back(d->vert_coords);
        const std::vector<float> lo(mesh->pose_min, mesh->pose_min + 3), hi(mesh->pose_max, mesh->pose_max + 3);
        anim::SetSkinLoop(anim::SkinLoop::kBest);
        TAnimation::AnimateMesh(*mesh, time, 0, 30);
        size_t surface = 0;
        for (const auto& d : mesh->anim_surf_list) {
            ASSERT_EQ(d->vert_coords.size(), baseline[surface].size());
            for (size_t i = 0; i < d->vert_coords.size(); ++i)
                ASSERT_PRED2(Close, d->vert_coords[i], baseline[surface][i]) << "vertex " << i / 3;
            ++surface;
        }
        for (int a = 0; a < 3; ++a) {
            EXPECT_PRED2(Close, mesh->pose_min[a], lo[static_cast<size_t>(a)]);
            EXPECT_PRED2(Close, mesh->pose_max[a], hi[static_cast<size_t>(a)]);
        }
    }
}

}  // namespace
}  // namespace voxtrel::test
