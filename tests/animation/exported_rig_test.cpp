// Rigs as modelling tools' exporters write them, loaded from B3D files and
// posed: weights that do not add up to 1, an armature node between the mesh
// and its bones (keyed or not), empty nodes between bones, bones scaled in
// their bind pose or by keys, an armature beside the mesh node. Whatever
// the rig, the skin follows the bones as the scene places them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/animation.h"
#include "engine/animation/bone.h"
#include "engine/mesh/mesh.h"
#include "tests/support/character_model.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel::test {
namespace {

using Writer = B3DWriter;

// The turn of `degrees` about an axis, as a file quaternion.
Quat Turn(float ax, float ay, float az, float degrees) {
    const float half = degrees * 0.00872664626f, s = std::sin(half);
    return {std::cos(half), ax * s, ay * s, az * s};
}

struct Point {
    double x = 0, y = 0, z = 0;
};

// p times the matrix, row-vector form (internal frame), in double.
Point Apply(const TMatrix& m, const Point& p) {
    const auto& g = m.grid;
    Point r;
    double* out[3] = {&r.x, &r.y, &r.z};
    for (int j = 0; j < 3; ++j) *out[j] = p.x * g[0][j] + p.y * g[1][j] + p.z * g[2][j] + g[3][j];
    return r;
}

// The point q with Apply(m, q) = p: (p - translation) solved against the
// 3x3 part by Cramer's rule.
Point Unapply(const TMatrix& m, const Point& p) {
    const auto& g = m.grid;
    const double b[3] = {p.x - g[3][0], p.y - g[3][1], p.z - g[3][2]};
    // Columns of the system q0 row0 + q1 row1 + q2 row2 = b.
    const auto det = [&](const double c0[3], const double c1[3], const double c2[3]) {
        return c0[0] * (c1[1] * c2[2] - c1[2] * c2[1]) - c1[0] * (c0[1] * c2[2] - c0[2] * c2[1]) +
               c2[0] * (c0[1] * c1[2] - c0[2] * c1[1]);
    };
    const double r0[3] = {g[0][0], g[0][1], g[0][2]}, r1[3] = {g[1][0], g[1][1], g[1][2]}, r2[3] = {g[2][0], g[2][1], g[2][2]};
    const double d = det(r0, r1, r2);
    return {det(b, r1, r2) / d, det(r0, b, r2) / d, det(r0, r1, b) / d};
}

class ExportedRigTest : public EngineTest {
protected:
    static std::shared_ptr<TMesh> Load(const Writer& b, const std::string& name) {
        const std::string path = CharacterPath("rig-" + name);
        SaveBytes(path, b.File());
        auto mesh = TMesh::LoadAnimMesh(path);
        std::filesystem::remove(path);
        return mesh;
    }

    // Position of vertex v of the first deformed surface in the interface frame.
    static Point Deformed(const TMesh& mesh, int v) {
        const float* p = &mesh.anim_surf_list.First()->vert_coords[static_cast<size_t>(v) * 3];
        return {p[0], p[1], -p[2]};
    }

    static Point Global(const TEntity& e) { return {e.EntityX(1), e.EntityY(1), e.EntityZ(1)}; }
};

void ExpectNear(const Point& a, const Point& b, double tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// A triangle at (1, 0, 0), (0, 1, 0), (0, 0, 1) as the mesh of a node.
void OpenTriangleMesh(Writer& b, const std::string& name, int frames) {
    OpenAnimatedTriangle(b, name, frames, {1, 0, 0, 0, 1, 0, 0, 0, 1});
}

TEST_F(ExportedRigTest, WeightsThatDoNotAddUpToOneAreScaledToOneOnLoad) {
    Writer b;
    OpenTriangleMesh(b, "calf", 3);
    b.OpenNode("first");
    b.Bone({{0, 1.0f}, {1, 0.7f}, {2, 0.75f}});
    b.Close();
    b.OpenNode("second");
    b.Bone({{0, 1.0f}, {1, 0.3f}, {2, 0.75f}});
    b.Close();
    b.Close();
    auto mesh = Load(b, "weights");
    ASSERT_NE(mesh, nullptr);
    const TSurface& d = *mesh->anim_surf_list.First();
    // Sums of 2 and 1.5 are scaled; 0.7 + 0.3 adds up to 1 and stays as read.
    const float want[3][2] = {{0.5f, 0.5f}, {0.7f, 0.3f}, {0.5f, 0.5f}};
    for (int v = 0; v < 3; ++v) {
        EXPECT_EQ((*d.vert_weight1)[static_cast<size_t>(v)], want[v][0]) << v;
        EXPECT_EQ((*d.vert_weight2)[static_cast<size_t>(v)], want[v][1]) << v;
    }
    // Both bones stand at the identity: the skin stays where the file put it.
    for (float time : {0.0f, 2.0f}) {
        mesh->SetAnimTime(time);
        ExpectNear(Deformed(*mesh, 0), {1, 0, 0}, 1e-6, "vertex 0");
        ExpectNear(Deformed(*mesh, 2), {0, 0, 1}, 1e-6, "vertex 2");
    }
}

TEST_F(ExportedRigTest, AVertexMovesWithItsBoneBelowATurnedArmature) {
    Writer b;
    OpenTriangleMesh(b, "body", 2);
    b.OpenNode("armature", {}, {1, 1, 1}, Turn(1, 0, 0, 90));
    b.OpenNode("bone");
    b.Bone({{0, 1}, {1, 1}, {2, 1}});
    b.Keys(1, {{1, {0, 0, 0}}, {2, {0, 1, 0}}});
    b.Close();
    b.Close();
    b.Close();
    auto mesh = Load(b, "armature");
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->bones.size(), 1u);
    const TBone& bone = *mesh->bones[0];
    mesh->SetAnimTime(1);
    const Point rest[3] = {Deformed(*mesh, 0), Deformed(*mesh, 1), Deformed(*mesh, 2)};
    const Point bone_rest = Global(bone);
    ExpectNear(rest[0], {1, 0, 0}, 1e-6, "the rest pose");
    mesh->SetAnimTime(2);
    // The key's (0, 1, 0) in the armature's axes, turned 90 degrees about x.
    const Point bone_now = Global(bone);
    const Point moved = {bone_now.x - bone_rest.x, bone_now.y - bone_rest.y, bone_now.z - bone_rest.z};
    ExpectNear(moved, {0, 0, -1}, 1e-5, "the bone");
    for (int v = 0; v < 3; ++v) {
        const Point p = Deformed(*mesh, v);
        ExpectNear({p.x - rest[v].x, p.y - rest[v].y, p.z - rest[v].z}, moved, 1e-5, "vertex " + std::to_string(v));
    }
}

TEST_F(ExportedRigTest, AKeyedArmatureIsPosedAsABoneWithoutWeights) {
    Writer b;
    OpenTriangleMesh(b, "body", 2);
    b.OpenNode("armature", {0, 0.5f, 0});
    b.Keys(4, {{0, {1, 0, 0, 0}}, {2, {Turn(0, 1, 0, 90).w, 0, Turn(0, 1, 0, 90).y, 0}}});
    b.OpenNode("bone", {1, 0, 0});
    b.Bone({{0, 1}});
    b.Close();
    b.Close();
    b.OpenNode("other");
    b.Bone({{1, 1}});
    b.Keys(1, {{0, {0, 0, 0}}});
    b.Close();
    b.Close();
    auto mesh = Load(b, "keyed");
    ASSERT_NE(mesh, nullptr);
    // Numbered in file order: the armature takes number 1.
    ASSERT_EQ(mesh->bones.size(), 3u);
    const TBone& armature = *mesh->bones[0];
    EXPECT_EQ(armature.EntityName(), "armature");
    EXPECT_EQ(armature.EntityClass(), "Bone");
    EXPECT_EQ(mesh->bones[1]->GetParent().get(), &armature);
    EXPECT_EQ((*mesh->anim_surf_list.First()->vert_bone1_no)[0], 2);
    // Its keys are its own: the bone after it keeps its one key.
    EXPECT_EQ(armature.keys->flags[2], TAnimationKeys::KEY_ROTATION);
    EXPECT_EQ(mesh->bones[2]->keys->flags[0], TAnimationKeys::KEY_POSITION);
    EXPECT_EQ(mesh->bones[2]->keys->flags[2], 0);
    mesh->SetAnimTime(2);
    // The bone, one unit along the armature's x, swung with it to +z.
    ExpectNear(Global(*mesh->bones[1]), {0, 0.5, 1}, 1e-5, "the bone");
    ExpectNear(Deformed(*mesh, 0), {0, 0, 1}, 1e-5, "vertex 0");
    ExpectNear(Deformed(*mesh, 1), {0, 1, 0}, 1e-6, "vertex 1");
}

TEST_F(ExportedRigTest, BindScaleAndScaleKeysPlaceTheBonesAndTheSkin) {
    Writer b;
    OpenTriangleMesh(b, "beast", 2);
    b.OpenNode("root", {}, {3.77f, 3.77f, 3.77f});
    b.Bone({{0, 1}});
    b.Keys(2, {{0, {3.77f, 3.77f, 3.77f}}, {2, {7.54f, 3.77f, 3.77f}}});
    b.OpenNode("leg", {0, 0.5f, 0});
    b.Bone({{1, 1}, {2, 1}});
    b.Close();
    b.Close();
    b.Close();
    auto mesh = Load(b, "scaled");
    ASSERT_NE(mesh, nullptr);
    const TBone& root = *mesh->bones[0];
    const TBone& leg = *mesh->bones[1];
    // The leg's (0, 0.5, 0) in the root's scaled axes.
    ExpectNear(Global(leg), {0, 1.885, 0}, 1e-5, "the leg at rest");
    mesh->SetAnimTime(0);
    for (int v = 0; v < 3; ++v) ExpectNear(Deformed(*mesh, v), {v == 0 ? 1.0 : 0, v == 1 ? 1.0 : 0, v == 2 ? 1.0 : 0}, 1e-5, "rest");
    mesh->SetAnimTime(1);
    EXPECT_NEAR(root.EntityScaleX(), 5.655f, 1e-5f);
    // The root doubles along x by frame 2: halfway, 1.5 times its rest width.
    ExpectNear(Deformed(*mesh, 0), {1.5, 0, 0}, 1e-5, "vertex 0");
    ExpectNear(Deformed(*mesh, 1), {0, 1, 0}, 1e-5, "vertex 1");
    ExpectNear(Global(leg), {0, 1.885, 0}, 1e-5, "the leg");
}

// ---- The skin follows the bones ----------------------------------------------

// Every deformed vertex, drawn through its mesh, lies where its weights'
// bones carry it: for each bone, the vertex's bind position taken into the
// bone's frame at load, then out of the frame the bone has now, blended by
// the weights scaled to add up to 1. Bone frames are the bone entities' own
// global matrices; nothing of the skinning's matrices is used.
class SkinFollower {
public:
    explicit SkinFollower(const TMesh& mesh) : mesh_(mesh), mesh_bind_(mesh.mat) {
        for (const auto& bone : mesh.bones) bind_.push_back(bone->mat);
    }

    // The largest distance between where a vertex is drawn and where its bones carry it.
    double WorstMiss() const {
        double worst = 0;
        auto s = mesh_.surf_list->begin();
        for (const auto& d : mesh_.anim_surf_list) {
            const TSurface& bind = **s++;
            for (int v = 0; v < d->no_verts; ++v) {
                const size_t i = static_cast<size_t>(v);
                const Point at_bind = Apply(mesh_bind_, {bind.vert_coords[i * 3], bind.vert_coords[i * 3 + 1], bind.vert_coords[i * 3 + 2]});
                const Point drawn = Apply(mesh_.mat, {d->vert_coords[i * 3], d->vert_coords[i * 3 + 1], d->vert_coords[i * 3 + 2]});
                const std::vector<int>* numbers[4] = {d->vert_bone1_no.get(), d->vert_bone2_no.get(), d->vert_bone3_no.get(), d->vert_bone4_no.get()};
                const std::vector<float>* weights[4] = {d->vert_weight1.get(), d->vert_weight2.get(), d->vert_weight3.get(), d->vert_weight4.get()};
                Point want;
                double sum = 0;
                for (int k = 0; k < 4 && (*numbers[k])[i] != 0; ++k) {
                    const auto bone = static_cast<size_t>((*numbers[k])[i] - 1);
                    if (bone >= bind_.size()) continue;  // names no bone: the skinning skips it too
                    const double w = (*weights[k])[i];
                    const Point carried = Apply(mesh_.bones[bone]->mat, Unapply(bind_[bone], at_bind));
                    want.x += w * carried.x, want.y += w * carried.y, want.z += w * carried.z;
                    sum += w;
                }
                if (sum == 0) continue;
                want = {want.x / sum, want.y / sum, want.z / sum};
                worst = std::max({worst, std::fabs(drawn.x - want.x), std::fabs(drawn.y - want.y), std::fabs(drawn.z - want.z)});
            }
        }
        return worst;
    }

private:
    const TMesh& mesh_;
    TMatrix mesh_bind_;
    std::vector<TMatrix> bind_;
};

// A hip bone with a thigh below it (an empty node between them, if asked),
// with position, rotation and scale keys; six vertices weighted to one or
// both, by weights that add up to 1 or not.
void WriteLegs(Writer& b, const Xyz& hip_scale, bool empty_node_between, bool scale_keys) {
    b.OpenNode("hip", {0.2f, 0.4f, 0}, hip_scale, Turn(0, 0, 1, 20));
    b.Bone({{0, 1}, {1, 0.6f}, {2, 0.5f}, {3, 0.25f}});
    b.Keys(1, {{0, {0.2f, 0.4f, 0}}, {4, {0.4f, 0.6f, -0.2f}}});
    b.Keys(4, {{0, {Turn(0, 0, 1, 20).w, 0, 0, Turn(0, 0, 1, 20).z}}, {4, {Turn(1, 0, 0, 60).w, Turn(1, 0, 0, 60).x, 0, 0}}});
    if (scale_keys) b.Keys(2, {{0, {hip_scale.x, hip_scale.y, hip_scale.z}}, {4, {1.5f, 0.8f, 1.2f}}});
    if (empty_node_between) b.OpenNode("knee pad", {0, 0.3f, 0.1f}, {0.7f, 1.3f, 1}, Turn(0, 1, 0, 35));
    b.OpenNode("thigh", {0, 0.5f, 0}, {1, 1, 1}, Turn(1, 0, 0, -15));
    b.Bone({{1, 0.4f}, {2, 1.0f}, {3, 0.75f}, {4, 1}, {5, 2}});
    b.Keys(4, {{0, {Turn(1, 0, 0, -15).w, Turn(1, 0, 0, -15).x, 0, 0}}, {3, {Turn(0, 1, 1, 80).w, 0, Turn(0, 1, 1, 80).y, Turn(0, 1, 1, 80).z}}});
    b.Close();
    if (empty_node_between) b.Close();
    b.Close();
}

// The armature node of a rig, when it has one.
struct Armature {
    Xyz pos, scale = {1, 1, 1};
    Quat turn;
    bool keyed = false;  // position, scale and rotation keys of its own
};

struct RigCase {
    const char* name;
    Xyz hip_scale = {1, 1, 1};
    bool empty_node_between = false;
    bool scale_keys = false;
    std::optional<Armature> armature = std::nullopt;  // a node between the mesh's node and the bones
    bool beside = false;               // the armature beside the mesh's node, both below a scene node
    bool moved_after_load = false;
};

// Six vertices on a turned mesh node, its animation, then the rig's bones
// below it (or beside it).
void WriteRig(Writer& b, const RigCase& c) {
    if (c.beside) b.OpenNode("scene", {0, 0, 1}, {1, 1, 1}, Turn(0, 0, 1, 30));
    b.OpenNode("body", {c.beside ? 0.5f : 0, 0, 0}, {1, 1, 1}, Turn(0, 1, 0, 10));
    b.OpenMesh();
    b.Vrts(0, 0, 0, {0.2f, 0.4f, 0.1f, 0.3f, 0.7f, 0, 0, 0.9f, 0.2f, 0.1f, 1.1f, -0.1f, 0.3f, 1.3f, 0, -0.2f, 1.0f, 0.3f});
    b.Tris(-1, {0, 1, 2, 3, 4, 5});
    b.Close();
    b.Anim(4);
    if (c.beside) b.Close();
    if (const auto& a = c.armature) {
        b.OpenNode("armature", a->pos, a->scale, a->turn);
        if (a->keyed) {
            b.Keys(3, {{0, {a->pos.x, a->pos.y, a->pos.z, a->scale.x, a->scale.y, a->scale.z}},
                       {4, {0.5f, 0.1f, 0, 1, 3, 2}}});
            b.Keys(4, {{1, {a->turn.w, a->turn.x, a->turn.y, a->turn.z}}, {3, {Turn(0, 1, 0, 45).w, 0, Turn(0, 1, 0, 45).y, 0}}});
        }
    }
    WriteLegs(b, c.hip_scale, c.empty_node_between, c.scale_keys);
    if (c.armature) b.Close();
    b.Close();
}

TEST_F(ExportedRigTest, TheSkinFollowsItsBonesInEveryRig) {
    const Armature turned{{0.3f, -0.1f, 0.2f}, {0.01f, 0.01f, 0.01f}, Turn(1, 0, 0, 90)};
    const RigCase cases[] = {
        {.name = "bones right below the mesh"},
        {.name = "a turned, moved and scaled armature", .hip_scale = {100, 100, 100}, .armature = turned},
        {.name = "a keyed armature", .armature = Armature{{0, 0.1f, 0}, {2, 2, 2}, {}, true}},
        {.name = "an empty node between two bones", .empty_node_between = true},
        {.name = "bones scaled in the bind pose and by keys", .hip_scale = {5, 5, 17.45f}, .scale_keys = true},
        {.name = "an armature beside the mesh's node",
         .empty_node_between = true,
         .scale_keys = true,
         .armature = Armature{{0, 0.2f, 0}, {1.5f, 1.5f, 1.5f}, Turn(1, 0, 0, -90)},
         .beside = true},
        {.name = "a model moved, turned and scaled after loading",
         .hip_scale = {2, 2, 2},
         .empty_node_between = true,
         .scale_keys = true,
         .armature = Armature{{0.3f, -0.1f, 0.2f}, {1, 1, 1}, Turn(1, 0, 0, 90)},
         .moved_after_load = true},
    };
    for (const RigCase& c : cases) {
        SCOPED_TRACE(c.name);
        Writer b;
        WriteRig(b, c);
        auto root = Load(b, "follow");
        ASSERT_NE(root, nullptr);
        auto mesh = c.beside ? std::dynamic_pointer_cast<TMesh>(root->FindChild("body")) : root;
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->anim, 1);
        const SkinFollower follower(*mesh);
        // A copy made before the first pose has its own bones in their bind
        // pose (the bones below it: an armature beside the mesh is not copied).
        auto copy = std::dynamic_pointer_cast<TMesh>(mesh->CopyEntity(nullptr));
        EXPECT_EQ(copy->bones.size(), c.beside ? 0 : mesh->bones.size());
        const SkinFollower copy_follower(*copy);
        if (c.moved_after_load) {
            root->PositionEntity(2, -1, 3);
            root->RotateEntity(10, 70, -20);
            root->ScaleEntity(1.5f, 0.5f, 2);
        }
        for (float time : {0.0f, 1.0f, 1.5f, 2.75f, 4.0f}) {
            SCOPED_TRACE(testing::Message() << "time " << time);
            mesh->SetAnimTime(time);
            copy->SetAnimTime(4 - time);
            EXPECT_LT(follower.WorstMiss(), 2e-5);
            EXPECT_LT(copy_follower.WorstMiss(), 2e-5);
            // The world update's transition poses too.
            TAnimation::AnimateMesh2(*copy, 0.5f, 2, 4);
            EXPECT_LT(copy_follower.WorstMiss(), 2e-5);
        }
        // A program's hand-made pose.
        mesh->bones.back()->TurnEntity(0, 30, 0);
        TAnimation::UpdateBones(*mesh);
        EXPECT_LT(follower.WorstMiss(), 2e-5);
    }
}

// ---- Rigs at rest --------------------------------------------------------------

// Rigs whose bones stand in their bind pose at frame 0: the skin must be
// drawn exactly where the file stores it, (1, 0, 0), (0, 1, 0), (0, 0, 1).
struct RestCase {
    const char* name;
    std::function<void(Writer&)> write;  // the file, the mesh node named "body"
};

// The triangle on a node scaled by 2, and a scene node that holds it and
// whatever the case hangs beside it.
void OpenScaledMeshInAScene(Writer& b) {
    b.OpenNode("scene");
    b.OpenNode("body", {}, {2, 2, 2});
    b.OpenMesh();
    b.Vrts(0, 0, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    b.Tris(-1, {0, 1, 2});
    b.Close();
    b.Anim(2);
    b.Close();
}

TEST_F(ExportedRigTest, RigsAtRestDrawTheSkinWhereItIsStored) {
    const Quat tilted = Turn(1, 0, 0, 20);
    const float longer = 1.001f;  // a bind quaternion of length 1.001
    const Quat stretched = {tilted.w * longer, tilted.x * longer, tilted.y * longer, tilted.z * longer};
    const RestCase cases[] = {
        {"a bone and its child beside a scaled mesh",
         [](Writer& b) {
             OpenScaledMeshInAScene(b);
             b.OpenNode("root", {0.5f, 0, 0}, {1, 1, 1}, Turn(0, 0, 1, 30));
             b.Bone({});
             b.OpenNode("child", {0, 1, 0}, {1, 1, 1}, Turn(1, 0, 0, 20));
             b.Bone({{0, 1}, {1, 1}, {2, 1}});
             b.Close();
             b.Close();
             b.Close();
         }},
        {"a keyed armature beside a scaled mesh",
         [](Writer& b) {
             OpenScaledMeshInAScene(b);
             const Quat up = Turn(1, 0, 0, 90);
             b.OpenNode("armature", {0, 0.2f, 0}, {1, 1, 1}, up);
             b.Keys(4, {{0, {up.w, up.x, up.y, up.z}}, {2, {1, 0, 0, 0}}});
             b.OpenNode("bone", {0.3f, 0, 0});
             b.Bone({{0, 1}, {1, 1}, {2, 1}});
             b.Keys(1, {{0, {0.3f, 0, 0}}, {2, {0.3f, 1, 0}}});
             b.Close();
             b.Close();
             b.Close();
         }},
        {"a bind quaternion of length 1.001, keyed to its bind rotation",
         [stretched](Writer& b) {
             OpenTriangleMesh(b, "body", 2);
             b.OpenNode("upper", {0, 0.4f, 0}, {1, 1, 1}, stretched);
             b.Bone({{0, 1}});
             b.Keys(4, {{0, {stretched.w, stretched.x, stretched.y, stretched.z}}, {2, {1, 0, 0, 0}}});
             b.OpenNode("lower", {0, 0.5f, 0});
             b.Bone({{1, 1}, {2, 1}});
             b.Close();
             b.Close();
             b.Close();
         }},
        {"weights whose sum passes the float range",
         [](Writer& b) {
             OpenTriangleMesh(b, "body", 2);
             b.OpenNode("left", {-0.5f, 0, 0});
             b.Bone({{0, 3e38f}, {1, 1}, {2, 1}});
             b.Close();
             b.OpenNode("right", {0.5f, 0, 0});
             b.Bone({{0, 3e38f}});
             b.Keys(1, {{0, {0.5f, 0, 0}}, {2, {0.5f, 1, 0}}});
             b.Close();
             b.Close();
         }},
    };
    for (const RestCase& c : cases) {
        SCOPED_TRACE(c.name);
        Writer b;
        c.write(b);
        auto root = Load(b, "rest");
        ASSERT_NE(root, nullptr);
        auto mesh = root->EntityName() == "body" ? root : std::dynamic_pointer_cast<TMesh>(root->FindChild("body"));
        ASSERT_NE(mesh, nullptr);
        mesh->SetAnimTime(0);
        for (int v = 0; v < 3; ++v) ExpectNear(Deformed(*mesh, v), {v == 0 ? 1.0 : 0, v == 1 ? 1.0 : 0, v == 2 ? 1.0 : 0}, 1e-6, "vertex " + std::to_string(v));
        // Posed away and back again.
        mesh->SetAnimTime(2);
        mesh->SetAnimTime(0);
        ExpectNear(Deformed(*mesh, 0), {1, 0, 0}, 1e-6, "vertex 0, posed again");
    }
}

}  // namespace
}  // namespace voxtrel::test
