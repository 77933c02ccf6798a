// The B3D loader on files written by the test writer: static meshes with
// brushes and textures, node hierarchies with keys, skinned meshes, appended
// sequences, and the nesting, weight and surface rules.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/bone.h"
#include "engine/import/b3d_loader.h"
#include "engine/material/brush.h"
#include "engine/material/texture.h"
#include "engine/mesh/mesh.h"
#include "engine/scene/pivot.h"
#include "tests/import/b3d_models.h"
#include "tests/import/import_fixture.h"

namespace voxtrel::test {
namespace {

using W = B3DWriter;

class B3DTest : public ImportTest {
protected:
    std::shared_ptr<TMesh> Load(const W& file, const std::string& name = "model.b3d",
                                const TEntity::Ptr& parent = nullptr) {
        return TModel::LoadAnimB3D(Write(name, file.File()), parent);
    }
    static std::shared_ptr<TBone> BoneOf(const TMesh& mesh, int number) {
        return mesh.bones.at(static_cast<size_t>(number - 1));
    }
};

TEST_F(B3DTest, AStaticMeshWithBrushesAndATexture) {
    WriteBmp(dir_ + "/wall.bmp", 255, 0, 0);
    auto mesh = Load(StaticMesh());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->EntityName(), "box");
    EXPECT_EQ(mesh->EntityClass(), "Mesh");
    EXPECT_FLOAT_EQ(mesh->EntityX(), 1);
    EXPECT_FLOAT_EQ(mesh->EntityZ(), 3);
    EXPECT_EQ(mesh->anim, 0);
    ASSERT_EQ(mesh->CountSurfaces(), 2);
    // Each surface holds the span of the vertex list its triangles use.
    auto first = mesh->GetSurface(1), second = mesh->GetSurface(2);
    EXPECT_EQ(first->CountVertices(), 3);
    EXPECT_EQ(second->CountVertices(), 3);
    EXPECT_EQ(second->TriangleVertex(0, 0), 0);
    EXPECT_FLOAT_EQ(second->VertexX(2), 1);
    EXPECT_FLOAT_EQ(second->VertexY(2), 0);
    EXPECT_FLOAT_EQ(second->VertexZ(2), 1);  // the file's frame is the interface frame
    EXPECT_FLOAT_EQ(first->VertexNZ(0), -1);
    EXPECT_NEAR(first->VertexGreen(0), 127.5f, 1e-3f);
    EXPECT_FLOAT_EQ(first->VertexAlpha(0), 1);
    EXPECT_FLOAT_EQ(second->VertexAlpha(2), 0.5f);
    EXPECT_FLOAT_EQ(first->VertexU(0), 0);
    EXPECT_FLOAT_EQ(first->VertexV(0), 1);

    const TBrush& red = *first->brush;
    EXPECT_EQ(red.name, "red");
    EXPECT_FLOAT_EQ(red.green, 0);
    EXPECT_FLOAT_EQ(red.alpha, 0.5f);
    EXPECT_FLOAT_EQ(red.shine, 0.2f);
    EXPECT_EQ(red.fx, 4);
    EXPECT_EQ(red.no_texs, 1);
    ASSERT_NE(red.tex[0], nullptr);
    const TTexture& t = *red.tex[0];
    EXPECT_EQ(t.flags & 0xFFFF, 9);
    EXPECT_EQ(t.coords, 1);
    EXPECT_EQ(t.blend, 3);
    EXPECT_FLOAT_EQ(t.u_pos, 0.5f);
    EXPECT_FLOAT_EQ(t.v_scale, 4);
    EXPECT_NEAR(t.angle, 90, 1e-4f);
    EXPECT_EQ(second->brush->name, "green");
    EXPECT_EQ(second->brush->tex[0], nullptr);
}

TEST_F(B3DTest, TriangleListsWithOneBrushMakeOneSurfaceAndMissingNormalsAreSmoothed) {
    W b;
    b.OpenNode("quad");
    b.OpenMesh();
    b.Vrts(0, 0, 0, {0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0});
    b.Tris(-1, {0, 1, 2});
    b.Tris(-1, {0, 2, 3});
    b.Close();
    b.Close();
    auto mesh = Load(b);
    ASSERT_EQ(mesh->CountSurfaces(), 1);
    auto s = mesh->GetSurface(1);
    EXPECT_EQ(s->CountTriangles(), 2);
    for (int v = 0; v < 4; ++v) {
        EXPECT_NEAR(s->VertexNZ(v), -1, 1e-6f) << v;  // clockwise seen from -z
        EXPECT_NEAR(s->VertexNX(v), 0, 1e-6f) << v;
    }
}

TEST_F(B3DTest, ANodeHierarchyWithKeysPlays) {
    auto mesh = Load(Rig());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->anim, 1);
    EXPECT_EQ(mesh->anim_seqs_last[0], 10);
    ASSERT_EQ(mesh->CountChildren(), 2);
    ASSERT_EQ(mesh->bones.size(), 3u);
    const char* names[] = {"arm", "hand", "leg"};
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(BoneOf(*mesh, n)->EntityName(), names[n - 1]);
        EXPECT_EQ(BoneOf(*mesh, n)->EntityClass(), "Bone");
        EXPECT_TRUE(TEntity::entity_list.Contains(BoneOf(*mesh, n).get()));
    }
    auto arm = BoneOf(*mesh, 1), hand = BoneOf(*mesh, 2), leg = BoneOf(*mesh, 3);
    EXPECT_EQ(arm->GetParent(), mesh);
    EXPECT_EQ(hand->GetParent(), arm);
    EXPECT_EQ(leg->GetParent(), mesh);
    EXPECT_EQ(arm->keys->frames, 10);

    mesh->SetAnimTime(5);
    EXPECT_NEAR(arm->EntityX(1), 2, 1e-5f);
    EXPECT_NEAR(arm->EntityY(1), 1, 1e-5f);
    EXPECT_NEAR(arm->EntityYaw(1), 45, 1e-3f);
    EXPECT_NEAR(arm->EntityScaleX(1), 2, 1e-5f);  // its one scale key holds
    // The hand's (0, 0, 2) doubled by the arm's scale and turned by its yaw of 45 towards -x.
    EXPECT_NEAR(hand->EntityX(1), 2 - 2 * std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(hand->EntityZ(1), 2 * std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(leg->EntityY(1), -1, 1e-5f);  // keyless: its bind pose
    mesh->SetAnimTime(10);
    EXPECT_NEAR(arm->EntityX(1), 4, 1e-5f);
    EXPECT_NEAR(arm->EntityYaw(1), 90, 1e-3f);
}

TEST_F(B3DTest, ASkinnedMeshDeformsByItsTwoBones) {
    auto mesh = Load(Skinned());
    ASSERT_EQ(mesh->anim_surf_list.Count(), 1);
    auto d = mesh->anim_surf_list.First();
    EXPECT_EQ((*d->vert_bone1_no)[1], 1);
    EXPECT_EQ((*d->vert_bone2_no)[1], 2);
    EXPECT_EQ((*d->vert_bone1_no)[3], 2);
    EXPECT_EQ(d->vert_bone1_no->size(), 5u);  // vertex count + 1
    struct Expect {
        float time;
        float xyz[4][3];  // interface frame
    };
    const Expect cases[] = {
        {0, {{0, 0, 1}, {0, 2, 1}, {1, 0, 0}, {1, 2, 1}}},
        // lower moved by 2 in x; upper turned by a yaw of 90 about its pivot.
        {10, {{2, 0, 1}, {1.5f, 2, 0.5f}, {3, 0, 0}, {1, 2, 1}}},
    };
    for (const Expect& c : cases) {
        mesh->SetAnimTime(c.time);
        for (int v = 0; v < 4; ++v) {
            const float* p = &d->vert_coords[static_cast<size_t>(v) * 3];
            EXPECT_NEAR(p[0], c.xyz[v][0], 1e-5f) << "time " << c.time << " vertex " << v;
            EXPECT_NEAR(p[1], c.xyz[v][1], 1e-5f) << "time " << c.time << " vertex " << v;
            EXPECT_NEAR(-p[2], c.xyz[v][2], 1e-5f) << "time " << c.time << " vertex " << v;
        }
    }
}

TEST_F(B3DTest, LoadAnimSeqAppendsTheFramesOfAnotherFile) {
    const auto rig = [](int frames, float reach) {
        W b;
        b.OpenNode("body");
        b.OpenMesh();
        b.Vrts(0, 0, 0, {0, 0, 0, 0, 1, 0, 1, 0, 0});
        b.Tris(-1, {0, 1, 2});
        b.Close();
        b.Anim(frames);
        b.OpenNode("arm");
        b.Bone({});
        b.Keys(1, {{0, {0, 0, 0}}, {frames, {reach, 0, 0}}});
        b.Close();
        b.Close();
        return b;
    };
    auto mesh = Load(rig(30, 3), "walk.b3d");
    const int listed = Listed();
    Write("run.b3d", rig(20, 40).File());
    EXPECT_EQ(mesh->LoadAnimSeq("run.b3d"), 1);
    EXPECT_EQ(mesh->anim_seqs_first[1], 30);
    EXPECT_EQ(mesh->anim_seqs_last[1], 50);
    EXPECT_EQ(mesh->anim_seqs_last[0], 50);
    auto arm = BoneOf(*mesh, 1);
    EXPECT_EQ(arm->keys->frames, 50);
    EXPECT_EQ(arm->keys->px.size(), 51u);
    EXPECT_EQ(Listed(), listed);  // the second model is gone again
    mesh->SetAnimTime(10, 1);
    EXPECT_NEAR(arm->EntityX(1), 20, 1e-4f);
    // Frame 30 now holds the second file's frame 0.
    mesh->SetAnimTime(40, 0);
    EXPECT_NEAR(arm->EntityX(1), 20, 1e-4f);

    EXPECT_EQ(mesh->LoadAnimSeq("missing.b3d"), 0);
    Write("still.b3d", StaticMesh().File());
    EXPECT_EQ(mesh->LoadAnimSeq("still.b3d"), 0);
    EXPECT_EQ(mesh->no_seqs, 1);
    EXPECT_EQ(Listed(), listed);
}

TEST_F(B3DTest, NodesNestByTheirLengths) {
    W b;
    b.OpenNode("root");
    b.OpenNode("first");
    b.OpenNode("third");
    b.OpenMesh();
    b.Close();
    b.Close();
    b.Close();
    b.OpenNode("second");
    b.OpenMesh();
    b.Close();
    b.Close();
    b.Close();
    b.OpenNode("another top-level node");  // not part of the model
    b.OpenMesh();
    b.Close();
    b.Close();
    const int before = Listed();
    auto root = Load(b);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->EntityName(), "root");
    EXPECT_EQ(root->EntityClass(), "Mesh");  // a node holding only nodes: an empty mesh
    ASSERT_EQ(root->CountChildren(), 2);
    EXPECT_EQ(root->GetChild(1)->EntityName(), "first");
    EXPECT_EQ(root->GetChild(2)->EntityName(), "second");
    ASSERT_EQ(root->GetChild(1)->CountChildren(), 1);
    EXPECT_EQ(root->GetChild(1)->GetChild(1)->EntityName(), "third");
    EXPECT_EQ(Listed(), before + 4);
}

TEST_F(B3DTest, NestingStopsAtTheLevelTable) {
    W b;
    for (int level = 0; level < TModel::kMaxNodeLevels + 3; ++level) b.OpenNode("n" + std::to_string(level));
    b.OpenMesh();
    b.Close();
    for (int level = 0; level < TModel::kMaxNodeLevels + 3; ++level) b.Close();
    const int before = Listed();
    auto root = Load(b);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Listed(), before + TModel::kMaxNodeLevels);
    EXPECT_EQ(TEntity::CountAllChildren(*root), TModel::kMaxNodeLevels - 1);
}

TEST_F(B3DTest, TheRootHangsBelowTheCallersParentOnce) {
    W b;
    b.OpenNode("holder");  // followed by a texture chunk: no entity of its own
    b.Texs({});
    b.OpenNode("model");
    b.OpenMesh();
    b.Close();
    b.Close();
    b.Close();
    auto parent = TPivot::CreatePivot();
    parent->PositionEntity(5, 0, 0);
    auto mesh = Load(b, "model.b3d", parent);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->EntityName(), "model");
    EXPECT_EQ(mesh->GetParent(), parent);
    EXPECT_EQ(parent->CountChildren(), 1);
    EXPECT_FLOAT_EQ(mesh->EntityX(1), 5);
}

TEST_F(B3DTest, BonesAndWhatHangsBelowThemStandInTheWorldAfterLoading) {
    W b;
    b.OpenNode("body", {10, 0, 0});
    b.OpenMesh();
    b.Vrts(0, 0, 0, {0, 0, 0, 0, 1, 0, 1, 0, 0});
    b.Tris(-1, {0, 1, 2});
    b.Close();
    b.Anim(1);
    b.OpenNode("hand", {0, 1, 0}, {1, 1, 1}, {kH, 0, kH, 0});
    b.Bone({{0, 1}});
    b.OpenNode("sword", {0, 0, 1});
    b.OpenMesh();
    b.Vrts(0, 0, 0, {0, 0, 0, 0, 1, 0, 1, 0, 0});
    b.Tris(-1, {0, 1, 2});
    b.Close();
    b.Close();
    b.Close();
    b.Close();
    auto mesh = Load(b);
    auto hand = BoneOf(*mesh, 1);
    auto sword = hand->GetChild(1);
    EXPECT_NEAR(hand->EntityX(1), 10, 1e-5f);
    EXPECT_NEAR(hand->EntityYaw(1), 90, 1e-3f);
    // The sword's (0, 0, 1) turned by the hand's yaw of 90 points along -x.
    EXPECT_NEAR(sword->EntityX(1), 9, 1e-5f);
    EXPECT_NEAR(sword->EntityY(1), 1, 1e-5f);
    // Skinning starts from the bind pose, in the mesh's own space.
    EXPECT_NEAR(hand->mat2.grid[3][0], 0, 1e-6f);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(hand->tform_mat.grid[i][j], i == j ? 1 : 0, 1e-6f);
    mesh->SetAnimTime(0);  // posing keeps it all where it stood
    EXPECT_NEAR(sword->EntityX(1), 9, 1e-5f);
    EXPECT_NEAR(hand->EntityX(1), 10, 1e-5f);
}

TEST_F(B3DTest, ANodesAnglesDescribeTheRotationOfItsMatrix) {
    W b;
    // A turn about (1, 2, 3) by 50 degrees.
    const float half = 25.0f * 0.017453292f, n = std::sqrt(14.0f);
    const float s = std::sin(half) / n;
    b.OpenNode("turned", {1, 2, 3}, {1, 1, 1}, {std::cos(half), s, 2 * s, 3 * s});
    b.OpenMesh();
    b.Close();
    b.Close();
    auto mesh = Load(b);
    const TMatrix loaded = mesh->mat;
    // Rebuilding the matrix from the entity's fields keeps the rotation.
    mesh->PositionEntity(1, 2, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(mesh->mat.grid[i][j], loaded.grid[i][j], 2e-4f) << i << j;
}

// Keys belong to the node they follow. Before any mesh such a node gets no
// entity and its keys go nowhere; a node that becomes an empty mesh drops
// them too, and neither gives them to the bone read before it.
TEST_F(B3DTest, KeysBelongToTheNodeTheyFollow) {
    W b;
    b.OpenNode("scene");
    b.Keys(1, {{0, {5, 5, 5}}});
    OpenAnimatedTriangle(b, "body", 3);
    b.OpenNode("arm");
    b.Bone({{0, 1}});
    b.Keys(1, {{0, {1, 0, 0}}});
    b.Close();
    b.OpenNode("prop");
    b.Anim(3);
    b.Keys(1, {{0, {9, 9, 9}}});
    b.Close();
    b.Close();
    b.Close();
    auto mesh = Load(b);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->EntityName(), "body");
    ASSERT_EQ(mesh->bones.size(), 1u);
    EXPECT_EQ(mesh->bones[0]->keys->px[0], 1);
    EXPECT_EQ(mesh->bones[0]->keys->py[0], 0);
    auto prop = mesh->FindChild("prop");
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->EntityClass(), "Mesh");
}

TEST_F(B3DTest, FiveWeightsKeepTheFourStrongestInOrder) {
    W b;
    OpenAnimatedTriangle(b, "skin", 1);
    const float weights[] = {0.1f, 0.3f, 0.2f, 0.3f, 0.05f, 0.0f};
    for (float weight : weights) {
        b.OpenNode("bone");
        b.Bone({{1, weight}, {7, 1}});  // vertex 7 is no vertex
        b.Close();
    }
    b.Close();
    auto mesh = Load(b);
    auto d = mesh->anim_surf_list.First();
    const int bones[] = {(*d->vert_bone1_no)[1], (*d->vert_bone2_no)[1], (*d->vert_bone3_no)[1],
                         (*d->vert_bone4_no)[1]};
    const float w[] = {(*d->vert_weight1)[1], (*d->vert_weight2)[1], (*d->vert_weight3)[1], (*d->vert_weight4)[1]};
    EXPECT_EQ(std::vector<int>(bones, bones + 4), (std::vector<int>{2, 4, 3, 1}));
    // The four kept (0.3, 0.3, 0.2, 0.1) are scaled to add up to 1.
    const float kept[] = {0.3f, 0.3f, 0.2f, 0.1f};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(w[k], kept[k] / 0.9f, 1e-6f) << k;
    EXPECT_EQ((*d->vert_bone1_no)[0], 0);
}

// Two meshes whose triangle lists take overlapping spans of their vertex
// lists, and bones whose weights fall inside, on the edges of and outside
// those spans (the second mesh has a bone before its animation, which has no
// deformed surface to reach yet). Every surface must hold what taking each
// weight in file order gives, wherever its span lies among the others'.
TEST_F(B3DTest, WeightsReachEverySurfaceWhoseSpanHoldsTheirVertex) {
    struct Weights {
        int mesh;  // 0 or 1
        std::vector<W::Weight> weights;
    };
    const std::vector<std::vector<std::pair<int, int>>> spans = {
        {{0, 9}, {5, 30}, {20, 39}, {12, 14}, {0, 39}, {31, 31}},
        {{10, 19}, {0, 4}, {3, 15}},
    };
    const std::vector<Weights> bones = {
        {0, {{0, 0.5f}, {5, 0.25f}, {9, 0.5f}, {10, 1.0f}}},
        {0, {{14, 0.5f}, {30, 0.75f}, {31, 0.5f}, {39, 0.25f}, {40, 1.0f}, {-1, 1.0f}}},
        {0, {{9, 0.5f}, {12, 0.5f}, {20, 0.125f}, {21, 0.5f}}},
        {0, {{9, 0.75f}, {12, 0.5f}, {13, 0.5f}, {31, 0.5f}}},
        {0, {{9, 0.5f}, {12, 0.25f}, {0, 0.5f}, {1000, 0.5f}}},
        {0, {{9, 0.625f}, {12, 1.0f}, {25, 0.5f}}},
        {1, {{3, 0.5f}}},  // before the second mesh's animation: reaches nothing
        {1, {{3, 0.5f}, {4, 0.5f}, {10, 0.25f}, {15, 0.5f}, {19, 0.5f}, {20, 1.0f}}},
        {1, {{3, 0.75f}, {15, 0.25f}, {0, 0.5f}}},
    };
    W b;
    b.OpenNode("root");
    b.OpenMesh();
    b.Close();
    for (int m = 0; m < 2; ++m) {
        b.OpenNode("skin" + std::to_string(m));
        b.OpenMesh();
        std::vector<float> xyz;
        for (int v = 0; v < 40; ++v) xyz.insert(xyz.end(), {static_cast<float>(v), static_cast<float>(v % 3), 0});
        b.Vrts(0, 0, 0, xyz);
        int brush = 0;
        // Brush numbers that change from list to list keep the lists apart.
        for (const auto& [lo, hi] : spans[m]) b.Tris(brush ^= 1, {lo, hi, (lo + hi) / 2});
        b.Close();
        for (size_t i = 0; i < bones.size(); ++i) {
            if (bones[i].mesh != m) continue;
            if (m == 1 && i == 7) b.Anim(1);
            if (m == 0 && i == 0) b.Anim(1);
            b.OpenNode("bone" + std::to_string(i));
            b.Bone(bones[i].weights);
            b.Close();
        }
        b.Close();
    }
    b.Close();
    auto root = Load(b);
    ASSERT_NE(root, nullptr);

    for (int m = 0; m < 2; ++m) {
        SCOPED_TRACE("mesh " + std::to_string(m));
        auto mesh = std::dynamic_pointer_cast<TMesh>(root->GetChild(m + 1));
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->anim_surf_list.Count(), static_cast<int>(spans[m].size()));
        int s = 0;
        for (const auto& d : mesh->anim_surf_list) {
            const auto [lo, hi] = spans[m][static_cast<size_t>(s++)];
            ASSERT_EQ(d->vmin, lo);
            ASSERT_EQ(d->vmax, hi);
            // What taking each weight in turn gives: strongest first, a later
            // equal weight after the earlier one, four kept.
            std::vector<std::vector<std::pair<float, int>>> expected(static_cast<size_t>(hi - lo + 1));
            for (size_t i = 0; i < bones.size(); ++i) {
                if (bones[i].mesh != m || i == 6) continue;
                for (const W::Weight& w : bones[i].weights) {
                    if (w.vertex < lo || w.vertex > hi) continue;
                    auto& slots = expected[static_cast<size_t>(w.vertex - lo)];
                    size_t k = 0;
                    while (k < slots.size() && !(slots[k].first < w.weight)) ++k;
                    slots.insert(slots.begin() + static_cast<std::ptrdiff_t>(k), {w.weight, static_cast<int>(i) + 1});
                    if (slots.size() > 4) slots.pop_back();
                }
            }
            const std::vector<int>* got[4] = {d->vert_bone1_no.get(), d->vert_bone2_no.get(), d->vert_bone3_no.get(),
                                              d->vert_bone4_no.get()};
            for (int v = 0; v <= hi - lo; ++v) {
                const auto& slots = expected[static_cast<size_t>(v)];
                for (size_t k = 0; k < 4; ++k) {
                    const int bone = k < slots.size() ? slots[k].second : 0;
                    EXPECT_EQ((*got[k])[static_cast<size_t>(v)], bone) << "span " << lo << ".." << hi << ", vertex "
                                                                         << lo + v << ", slot " << k + 1;
                }
            }
        }
    }
}

TEST_F(B3DTest, UnknownBytesOutsideChunkEntriesAreSkipped) {
    // (Inside a chunk of entries, anything before the next tag is entries.)
    W b;
    b.w.Text("junk!");
    b.OpenNode("box");
    b.w.Text("XYZW1234");
    b.OpenMesh();
    b.w.Text("MES");  // almost a tag
    b.Vrts(0, 0, 0, {0, 0, 0, 0, 1, 0, 1, 0, 0});
    b.Tris(-1, {0, 1, 2});
    b.Close();
    b.Close();
    auto mesh = Load(b);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->CountTriangles(), 1);
}

// An exporter's own chunks right after node headers (a pivot chunk of
// length 0) change nothing: a node becomes what the next known chunk makes
// it. The rig: a mesh, a plain node below it, an armature turned 90 degrees
// about x with keys, and a keyed bone that weights the mesh.
W LayeredRig(bool exporter_chunks) {
    const auto exporter_chunk = [&](W& b) {
        if (!exporter_chunks) return;
        b.Open("PIVO");
        b.Close();
    };
    W b;
    b.OpenNode("scene");
    exporter_chunk(b);
    b.OpenMesh();
    b.Vrts(0, 0, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    b.Tris(-1, {0, 1, 2});
    b.Close();
    b.Anim(2);
    b.OpenNode("plain", {0, 0.5f, 0});
    exporter_chunk(b);
    const float half = std::sqrt(0.5f);
    b.OpenNode("armature", {0.2f, 0, 0}, {1, 1, 1}, {half, half, 0, 0});
    exporter_chunk(b);
    b.Keys(4, {{0, {half, half, 0, 0}}, {2, {1, 0, 0, 0}}});
    b.OpenNode("bone", {0, 1, 0});
    exporter_chunk(b);
    b.Bone({{0, 1}, {1, 1}, {2, 1}});
    b.Keys(1, {{0, {0, 1, 0}}, {2, {0, 1, 0.5f}}});
    b.Close();
    b.Close();
    b.Close();
    b.Close();
    return b;
}

// Each entity's class and name, its children in brackets.
std::string Shape(const TEntity& e) {
    std::string s = e.EntityClass() + " " + e.EntityName() + " [";
    for (const auto& child : e.child_list) s += Shape(*child) + " ";
    return s + "]";
}

TEST_F(B3DTest, ChunksOfOtherTagsAfterANodeLeaveItWhatItIs) {
    auto plain = Load(LayeredRig(false), "plain.b3d");
    auto marked = Load(LayeredRig(true), "marked.b3d");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(Shape(*plain), "Mesh scene [Mesh plain [Bone armature [Bone bone [] ] ] ]");
    EXPECT_EQ(Shape(*marked), Shape(*plain));
    ASSERT_EQ(marked->bones.size(), 2u);
    for (float time : {0.0f, 0.5f, 1.0f, 2.0f}) {
        SCOPED_TRACE(time);
        plain->SetAnimTime(time);
        marked->SetAnimTime(time);
        EXPECT_EQ(marked->anim_surf_list.First()->vert_coords, plain->anim_surf_list.First()->vert_coords);
        for (size_t i = 0; i < 2; ++i) {
            const TBone& a = *plain->bones[i];
            const TBone& b = *marked->bones[i];
            EXPECT_EQ(b.EntityX(1), a.EntityX(1));
            EXPECT_EQ(b.EntityY(1), a.EntityY(1));
            EXPECT_EQ(b.EntityZ(1), a.EntityZ(1));
        }
    }
}

TEST_F(B3DTest, SurfacesIndexVerticesPast65536) {
    W b;
    b.OpenNode("big");
    b.OpenMesh();
    std::vector<float> xyz;
    const int n = 70000;
    for (int i = 0; i < n; ++i) xyz.insert(xyz.end(), {static_cast<float>(i), 0, 0});
    b.Vrts(0, 0, 0, xyz);
    b.Tris(0, {0, 1, 2});
    b.Tris(1, {n - 3, n - 2, n - 1});     // a second surface high up the list
    b.Tris(2, {0, 1, 2, n - 3, n - 2, n - 1});  // one surface too wide for 16 bits
    b.Close();
    b.Close();
    auto mesh = Load(b);
    ASSERT_EQ(mesh->CountSurfaces(), 4);
    const float first_x[] = {0, n - 3, 0, n - 3};
    for (int i = 1; i <= 4; ++i) {
        auto s = mesh->GetSurface(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(s->CountVertices(), 3);
        EXPECT_EQ(s->CountTriangles(), 1);
        EXPECT_EQ(s->VertexX(s->TriangleVertex(0, 0)), first_x[i - 1]);
    }
    EXPECT_EQ(mesh->GetSurface(3)->brush->name, mesh->GetSurface(4)->brush->name);
}

TEST_F(B3DTest, ARootThatIsNotAMeshLeavesNothing) {
    W b;
    b.OpenNode("lonely bone");
    b.Bone({});
    b.OpenNode("child");
    b.OpenMesh();
    b.Close();
    b.Close();
    b.Close();
    const int before = Listed();
    EXPECT_EQ(Load(b), nullptr);
    EXPECT_EQ(Listed(), before);
}

// A small file that names many textures missing from a large folder costs
// what the file holds: the folder is listed once for the whole load.
TEST_F(B3DTest, ManyMissingTexturesListTheModelsFolderOnce) {
    for (int i = 0; i < 60; ++i) Write("models/other" + std::to_string(i) + ".dat", {});
    WriteBmp(dir_ + "/models/wall.bmp", 255, 0, 0);
    W b;
    b.Open("TEXS");
    for (int i = 0; i < 131; ++i) {
        b.w.CString((i % 2 ? "tex\\missing" : "missing") + std::to_string(i) + ".png");
        b.w.I32(1), b.w.I32(2);
        for (float v : {0.0f, 0.0f, 1.0f, 1.0f, 0.0f}) b.w.F32(v);
    }
    b.w.CString("WALL.BMP");   // written on a case-blind system
    b.w.I32(1), b.w.I32(2);
    for (float v : {0.0f, 0.0f, 1.0f, 1.0f, 0.0f}) b.w.F32(v);
    b.Close();
    b.OpenNode("m");
    b.OpenMesh();
    b.Vrts(0, 0, 0, {0, 0, 0, 0, 1, 0, 1, 0, 0});
    b.Tris(-1, {0, 1, 2});
    b.Close();
    b.Close();
    const uint64_t before = CaseSearchListingCount();
    ASSERT_NE(Load(b, "models/model.b3d"), nullptr);
    EXPECT_EQ(CaseSearchListingCount() - before, 1u);
    ASSERT_EQ(TTexture::tex_list.Count(), 1);
    EXPECT_EQ(TTexture::tex_list.First()->file, "wall.bmp");
}

TEST_F(B3DTest, TrimVertsKeepsTheUsedSpan) {
    TSurface s;
    for (int i = 0; i < 6; ++i) s.AddVertex(static_cast<float>(i), 0, 0);
    s.AddTriangle(2, 3, 4);
    s.vmin = 2, s.vmax = 4;
    TModel::TrimVerts(s);
    EXPECT_EQ(s.no_verts, 3);
    EXPECT_EQ(s.TriangleVertex(0, 0), 0);
    EXPECT_EQ(s.VertexX(2), 4);
    TSurface empty;
    empty.AddVertex(1, 1, 1);
    TModel::TrimVerts(empty);  // no triangles: nothing to trim
    EXPECT_EQ(empty.no_verts, 1);
}

}  // namespace
}  // namespace voxtrel::test
