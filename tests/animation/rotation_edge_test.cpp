// Rotations at the edges of the slerp and of the angle reading, posed in
// groups of four bones and one by one, against the plain reference
// (pose_reference.h): straight up and down, opposite and nearly equal
// quaternions, an arc of exactly a quarter turn, quaternions that are not
// of unit length, blends that extrapolate, keys that are not numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/animation/animation.h"
#include "engine/animation/bone.h"
#include "tests/animation/pose_reference.h"
#include "tests/animation/skin_fixture.h"

namespace voxtrel::test {
namespace {

constexpr float kNaNValue = std::numeric_limits<float>::quiet_NaN();

// Equal within 1e-5 (relative above 1), or both not a number.
bool Same(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::fabs(b));
}

// Angles in degrees: within 1e-4, or both not a number.
bool SameAngle(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::fabs(a - b) <= 1e-4f;
}

struct KeyPair {
    const char* what;
    TQuaternion first, second;  // rotation keys at frames 0 and 10 (internal form)
};

TQuaternion Scaled(const TQuaternion& q, float f) { return {q.w * f, q.x * f, q.y * f, q.z * f}; }

const std::vector<KeyPair>& Pairs() {
    const TQuaternion a = InternalRotation(20, 30, 40);
    static const std::vector<KeyPair> pairs = {
        {"to straight down", InternalRotation(0, 0, 0), InternalRotation(90, 0, 0)},
        {"to straight up, turned", InternalRotation(10, 50, 0), InternalRotation(-90, 35, 0)},
        {"opposite quaternions (the same turn)", a, Scaled(a, -1)},
        {"nearly equal", a, {a.w + 0.0005f, a.x - 0.0005f, a.y, a.z}},
        {"a quarter-turn arc (cosine 0)", {1, 0, 0, 0}, {0, 1, 0, 0}},
        {"long arc (cosine below 0)", InternalRotation(0, 10, 0), InternalRotation(0, 170, 0)},
        {"not of unit length", Scaled(a, 1.5f), Scaled(InternalRotation(5, 35, 40), 1.5f)},
        {"zero quaternion", {0, 0, 0, 0}, a},
        {"a key not a number", a, {kNaNValue, 0, 0, 1}},
    };
    return pairs;
}

class RotationEdgeTest : public SkinTest {
protected:
    // One bone per key pair below the mesh (whole groups of four and a
    // rest), all with keys at frames 0 and 10 only.
    void SetUp() override {
        SkinTest::SetUp();
        mesh = AnimatedMesh(20);
        for (const KeyPair& p : Pairs()) {
            auto b = Bone(*mesh, mesh, p.what, 0.5f, 1, -0.25f);
            RotationKey(*b, 0, p.first);
            RotationKey(*b, 10, p.second);
            PositionKey(*b, 0, 0, 1, 0);
            PositionKey(*b, 10, 2, 1, 0);
        }
    }

    void ExpectSame(const PoseReference& ref) {
        for (size_t i = 0; i < ref.bones.size(); ++i) {
            const PoseReference::Bone& r = ref.bones[i];
            const TBone& b = *mesh->bones[i];
            SCOPED_TRACE(b.name);
            for (int row = 0; row < 4; ++row) {
                for (int col = 0; col < 3; ++col) {
                    EXPECT_PRED2(Same, b.mat.grid[row][col], r.mat.grid[row][col]) << row << col;
                    EXPECT_PRED2(Same, b.mat2.grid[row][col], r.mat2.grid[row][col]) << row << col;
                    EXPECT_PRED2(Same, b.tform_mat.grid[row][col], r.tform.grid[row][col]) << row << col;
                }
            }
            EXPECT_PRED2(SameAngle, b.rx, -r.pitch);
            EXPECT_PRED2(SameAngle, b.ry, r.yaw);
            EXPECT_PRED2(SameAngle, b.rz, r.roll);
            const float kq[4] = {b.kqw, b.kqx, b.kqy, b.kqz}, want[4] = {r.kq.w, r.kq.x, r.kq.y, r.kq.z};
            for (int k = 0; k < 4; ++k) EXPECT_PRED2(Same, kq[k], want[k]) << k;
        }
    }

    std::shared_ptr<TMesh> mesh;
};

TEST_F(RotationEdgeTest, KeyedPosesAndBlendsAgreeWithTheReference) {
    // 0, 10: on keys; 2.5: between; 15: the next key found round the range,
    // so the blend factor lies outside 0..1.
    PoseReference ref(*mesh);
    for (float time : {0.0f, 2.5f, 7.0f, 10.0f, 15.0f, 19.0f}) {
        SCOPED_TRACE(testing::Message() << "time " << time);
        TAnimation::AnimateMesh(*mesh, time, 0, 20);
        ref.Animate(time, 0, 20);
        ExpectSame(ref);
        for (float blend : {0.0f, 0.4f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << "blend " << blend);
            TAnimation::AnimateMesh2(*mesh, blend, 10, 20);
            ref.Blend(blend, 10, 20);
            ExpectSame(ref);
        }
    }
}

TEST_F(RotationEdgeTest, StraightUpAndDownPutTheWholeTurnIntoTheRoll) {
    TAnimation::AnimateMesh(*mesh, 10, 0, 20);
    const TBone& down = *mesh->bones[0];
    EXPECT_NEAR(down.rx, 90, 1e-4f);
    EXPECT_EQ(down.ry, 0);
    const TBone& up = *mesh->bones[1];
    EXPECT_NEAR(up.rx, -90, 1e-4f);
    EXPECT_EQ(up.ry, 0);
    // The angles rebuild the rotation: the yaw of 35 went into the roll.
    TMatrix rebuilt;
    rebuilt.LoadIdentity();
    rebuilt.Rotate(up.rx, up.ry, up.rz);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) EXPECT_NEAR(rebuilt.grid[row][col], up.mat.grid[row][col], 1e-5f) << row << col;
}

}  // namespace
}  // namespace voxtrel::test
