// Poses of loaded characters and their copies against the plain reference
// (pose_reference.h): deformed vertices, skinning and global matrices and
// the bones' local fields, at many times, through blends and through the
// world update, within 1e-5.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/animation/animation.h"
#include "engine/animation/bone.h"
#include "engine/mesh/mesh.h"
#include "engine/render/global.h"
#include "tests/animation/pose_reference.h"
#include "tests/support/character_model.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel::test {
namespace {

constexpr float kTolerance = 1e-5f;

bool Close(float a, float b) { return std::fabs(a - b) <= kTolerance * std::max(1.0f, std::fabs(b)); }

// Ten bones below an armature node: a spine with a head, two arms (one
// below an empty node), a leg; keys every frame, every third or fifth frame,
// rotation only, none at all; a bone scaled in its bind pose, one with scale
// keys.
CharacterShape MixedCharacter() {
    CharacterShape shape;
    shape.frames = 24;
    shape.two_surfaces = true;
    shape.unweighted_some = true;
    shape.armature = true;
    const int parents[10] = {-1, 0, 1, 2, 1, 4, 1, 6, 0, 8};
    for (int i = 0; i < 10; ++i) {
        CharacterBone b;
        b.parent = parents[i];
        b.sides = 5 + i % 3;
        b.rings = 3;
        shape.bones.push_back(b);
    }
    shape.bones[2].position_step = 3;
    shape.bones[2].scale = {1.4f, 0.9f, 1.1f};  // and so its children
    shape.bones[3].position_step = 0;  // rotation only
    shape.bones[4].rotation_step = 5;
    shape.bones[4].scale_keys = true;
    shape.bones[6].node_above = true;  // its chain to the mesh runs through a node that is no bone
    shape.bones[7].position_step = shape.bones[7].rotation_step = 0;  // no keys: the bind pose
    shape.bones[9].position_step = 4, shape.bones[9].rotation_step = 6;
    return shape;
}

class PoseComparisonTest : public EngineTest {
protected:
    static std::shared_ptr<TMesh> Load(const CharacterShape& shape, const std::string& name) {
        return LoadCharacter(shape, "pose-" + name);
    }

    static std::shared_ptr<TMesh> Copy(const std::shared_ptr<TMesh>& mesh) {
        return std::dynamic_pointer_cast<TMesh>(mesh->CopyEntity(nullptr));
    }

    // The engine's pose of `mesh` against the reference's.
    static void ExpectSamePose(const TMesh& mesh, const PoseReference& ref) {
        int surface = 0, wrong = 0;
        for (const auto& d : mesh.anim_surf_list) {
            const std::vector<float>& want = ref.positions[static_cast<size_t>(surface)];
            ASSERT_EQ(d->vert_coords.size(), want.size());
            for (size_t i = 0; i < want.size(); ++i) {
                if (Close(d->vert_coords[i], want[i])) continue;
                if (++wrong <= 5)
                    ADD_FAILURE() << "surface " << surface << " vertex " << i / 3 << " axis " << i % 3 << ": "
                                  << d->vert_coords[i] << " != " << want[i];
            }
            ++surface;
        }
        EXPECT_EQ(surface, static_cast<int>(ref.positions.size()));
        EXPECT_EQ(wrong, 0);
        for (size_t i = 0; i < ref.bones.size(); ++i) {
            const PoseReference::Bone& r = ref.bones[i];
            if (!r.entity) continue;
            const TBone& b = *mesh.bones[i];
            SCOPED_TRACE(b.name);
            for (int row = 0; row < 4; ++row) {
                for (int col = 0; col < 3; ++col) {
                    EXPECT_PRED2(Close, b.tform_mat.grid[row][col], r.tform.grid[row][col]) << row << col;
                    EXPECT_PRED2(Close, b.mat2.grid[row][col], r.mat2.grid[row][col]) << row << col;
                    EXPECT_PRED2(Close, b.mat.grid[row][col], r.mat.grid[row][col]) << row << col;
                }
            }
            EXPECT_PRED2(Close, b.px, r.p[0]);
            EXPECT_PRED2(Close, b.py, r.p[1]);
            EXPECT_PRED2(Close, b.pz, r.p[2]);
            EXPECT_PRED2(Close, b.sx, r.s[0]);
            EXPECT_PRED2(Close, b.sy, r.s[1]);
            EXPECT_NEAR(b.rx, -r.pitch, 1e-4f);
            EXPECT_NEAR(b.ry, r.yaw, 1e-4f);
            EXPECT_NEAR(b.rz, r.roll, 1e-4f);
            EXPECT_PRED2(Close, b.kx, r.k[0]);
            EXPECT_PRED2(Close, b.kqw, r.kq.w);
            EXPECT_PRED2(Close, b.kqz, r.kq.z);
        }
    }
};

// How far the pose moved the vertices from their bind positions.
float LargestMove(const TMesh& mesh) {
    float largest = 0;
    auto s = mesh.surf_list->begin();
    for (const auto& d : mesh.anim_surf_list) {
        for (size_t i = 0; i < d->vert_coords.size(); ++i)
            largest = std::max(largest, std::fabs(d->vert_coords[i] - (*s)->vert_coords[i]));
        ++s;
    }
    return largest;
}

constexpr float kNaNTime = std::numeric_limits<float>::quiet_NaN();

TEST_F(PoseComparisonTest, KeyFramesAndBlendsOfACharacterAndItsCopies) {
    const CharacterShape shape = MixedCharacter();
    auto source = Load(shape, "mixed");
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->bones.size(), shape.bones.size());
    ASSERT_EQ(source->anim_surf_list.Count(), 2);
    EXPECT_EQ(dynamic_cast<TBone*>(source->bones[6]->parent), nullptr);  // below the empty node
    auto copy = Copy(source);
    auto copy_of_copy = Copy(copy);
    struct Case {
        float time;
        int first, last;
    };
    const Case cases[] = {
        {0, 0, 24},   {0.5f, 0, 24}, {7.25f, 0, 24}, {9, 0, 24},  {23.9f, 0, 24}, {24, 0, 24},
        {-3, 0, 24},  {40, 0, 24},   {kNaNTime, 0, 24},  {11.5f, 5, 17},  // keys found round the range
        {16.75f, 5, 17}, {3, 8, 8},  {12, 20, 40},                    // one frame; past the tracks
    };
    PoseReference ref_source(*source), ref_copy(*copy), ref_copy2(*copy_of_copy);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "time " << c.time << " in " << c.first << ".." << c.last);
        TAnimation::AnimateMesh(*source, c.time, c.first, c.last);
        ref_source.Animate(c.time, c.first, c.last);
        // The copies at other times: each keeps its own pose.
        TAnimation::AnimateMesh(*copy, c.time + 3, c.first, c.last);
        ref_copy.Animate(c.time + 3, c.first, c.last);
        TAnimation::AnimateMesh(*copy_of_copy, 24 - c.time, 0, 24);
        ref_copy2.Animate(24 - c.time, 0, 24);
        ExpectSamePose(*source, ref_source);
        ExpectSamePose(*copy, ref_copy);
        ExpectSamePose(*copy_of_copy, ref_copy2);
        EXPECT_GT(LargestMove(*source), 0.01f);
        for (float blend : {0.0f, 0.3f, 1.0f}) {
            TAnimation::AnimateMesh2(*copy, blend, 12, 24);
            ref_copy.Blend(blend, 12, 24);
            ExpectSamePose(*copy, ref_copy);
        }
        ExpectSamePose(*source, ref_source);
    }
}

TEST_F(PoseComparisonTest, PlaybackOfACrowdThroughTheWorldUpdate) {
    auto source = Load(Humanoid(40, 60, 1479, 1896), "crowd");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->bones.size(), 40u);
    EXPECT_EQ(source->CountVertices(), 1479);
    EXPECT_EQ(source->CountTriangles(), 1896);
    ASSERT_EQ(source->ExtractAnimSeq(10, 40), 1);
    std::vector<std::shared_ptr<TMesh>> crowd{source};
    for (int i = 0; i < 4; ++i) crowd.push_back(Copy(crowd.back()));
    const int modes[5] = {1, 2, 3, 1, 2};
    std::vector<PoseReference> refs;
    for (size_t i = 0; i < crowd.size(); ++i) {
        crowd[i]->Animate(modes[i], 0.6f + 0.35f * static_cast<float>(i), i == 4 ? 1 : 0);
        crowd[i]->anim_time += 7.0f * static_cast<float>(i);
        refs.emplace_back(*crowd[i]);
    }
    for (int step = 0; step < 90; ++step) {
        std::vector<float> times;
        std::vector<bool> playing;
        for (const auto& m : crowd) times.push_back(m->anim_time), playing.push_back(m->anim_update == 1);
        TvoxtrelGlobal::UpdateWorld(1.0f);
        for (size_t i = 0; i < crowd.size(); ++i) {
            const TMesh& m = *crowd[i];
            if (!playing[i]) continue;
            const auto seq = static_cast<size_t>(m.anim_seq);
            refs[i].Animate(times[i], m.anim_seqs_first[seq], m.anim_seqs_last[seq]);
            SCOPED_TRACE(testing::Message() << "step " << step << " mesh " << i);
            ExpectSamePose(m, refs[i]);
            if (HasFailure()) return;
        }
    }
}

// Bone numbers and weights are public arrays a program may write between
// two world updates: the next update reads what they hold, for a mesh and
// a copy that share them and for a copy given arrays of its own.
TEST_F(PoseComparisonTest, WeightsWrittenBetweenWorldUpdatesAreRead) {
    auto source = Load(MixedCharacter(), "weights");
    auto copy = Copy(source);
    std::vector<std::shared_ptr<TMesh>> meshes{source, copy};
    for (const auto& m : meshes) m->Animate(1, 0.75f);
    const auto step = [&](int times) {
        for (int i = 0; i < times; ++i) {
            std::vector<PoseReference> refs;
            std::vector<float> at;
            for (const auto& m : meshes) refs.emplace_back(*m), at.push_back(m->anim_time);
            TvoxtrelGlobal::UpdateWorld(1.0f);
            for (size_t k = 0; k < meshes.size(); ++k) {
                refs[k].Animate(at[k], 0, 24);
                SCOPED_TRACE(testing::Message() << "mesh " << k);
                ExpectSamePose(*meshes[k], refs[k]);
            }
        }
    };
    step(2);
    TSurface& shared = *source->anim_surf_list.First();
    (*shared.vert_weight1)[3] = 0.25f;        // in place, seen by both
    (*shared.vert_bone2_no)[4] = 3;            // another bone
    (*shared.vert_bone1_no)[6] = 0;            // no bone: the vertex stays put
    (*shared.vert_bone3_no)[10] = 99;          // no such bone: skipped
    (*shared.vert_bone1_no)[11] = 2, (*shared.vert_bone2_no)[11] = 5, (*shared.vert_bone3_no)[11] = 7;
    (*shared.vert_bone4_no)[11] = 1, (*shared.vert_weight4)[11] = 0.5f;  // four weights
    step(1);
    // The copy takes a weight array of its own; the source keeps the shared one.
    TSurface& own = *copy->anim_surf_list.First();
    own.vert_weight1 = std::make_shared<std::vector<float>>(*own.vert_weight1);
    for (float& w : *own.vert_weight1) w *= 0.5f;
    step(2);
    EXPECT_NE(own.vert_weight1, shared.vert_weight1);
}

TEST_F(PoseComparisonTest, ACopyThatTakesANewSequenceLeavesItsSourcesTracks) {
    const CharacterShape shape = MixedCharacter();
    auto source = Load(shape, "source");
    auto copy = Copy(source);
    for (size_t i = 0; i < shape.bones.size(); ++i)
        EXPECT_TRUE(copy->bones[i]->keys->qw.SharesWith(source->bones[i]->keys->qw)) << i;
    CharacterShape more = shape;
    more.frames = 10;
    const std::string path = CharacterPath("pose-more");
    SaveBytes(path, CharacterFile(more));
    ASSERT_EQ(copy->LoadAnimSeq(path), 1);
    std::filesystem::remove(path);
    EXPECT_EQ(copy->bones[0]->keys->frames, 34);
    EXPECT_EQ(source->bones[0]->keys->frames, 24);
    EXPECT_EQ(source->bones[0]->keys->px.size(), 25u);
    EXPECT_FALSE(copy->bones[0]->keys->qw.SharesWith(source->bones[0]->keys->qw));
    PoseReference ref_source(*source), ref_copy(*copy);
    for (float t : {5.0f, 23.5f}) {
        TAnimation::AnimateMesh(*source, t, 0, 24);
        ref_source.Animate(t, 0, 24);
        ExpectSamePose(*source, ref_source);
    }
    TAnimation::AnimateMesh(*copy, 30, 24, 34);
    ref_copy.Animate(30, 24, 34);
    ExpectSamePose(*copy, ref_copy);
}

}  // namespace
}  // namespace voxtrel::test
