// The B3D loader on damaged files: its fatal errors leave nothing behind,
// every truncation ends in the loader's own result or error, and bad items
// are skipped.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>
#include <string>

#include "engine/animation/bone.h"
#include "engine/import/b3d_loader.h"
#include "engine/material/brush.h"
#include "engine/mesh/mesh.h"
#include "engine/render/global.h"
#include "engine/scene/pivot.h"
#include "platform/runtime_error.h"
#include "tests/import/import_fixture.h"

namespace voxtrel::test {
namespace {

using W = B3DWriter;

// The fixture adds to ImportTest a loader call that turns RuntimeError into its text, so each test
// can compare errors as strings.
class B3DDamageTest : public ImportTest {
protected:
    // Loads a file from a sub-folder (so the loader changes directory) and
    // returns the error text, "" when the load returned.
    std::string LoadError(const std::vector<uint8_t>& bytes, std::shared_ptr<TMesh>* out = nullptr,
                          const TEntity::Ptr& parent = nullptr) {
        // The file sits in "models/", so a load that changes directory and fails to change back
        // shows up in the CurrentDir checks.
        const std::string path = Write("models/m.b3d", bytes);
        try {
            auto mesh = TModel::LoadAnimB3D(path, parent);
            // `out` is set only when the load returns; after a throw it keeps what the caller
            // passed.
            if (out) *out = mesh;
            return "";
        } catch (const RuntimeError& e) {
            // Only RuntimeError is caught; any other exception escapes and fails the test.
            return e.what();
        }
    }
};

// A small model that uses every chunk kind.
W Full() {
    W b;
    b.Texs({{"none.bmp"}});
    b.Brus(1, {{"b", 1, 1, 1, 1, 0, 1, 0, {0}}});
    b.OpenNode("skin", {0, 1, 0});
    b.OpenMesh(0);
    // With vertex flags 1, each vertex is three position floats, three normal floats and one set
    // of two coordinates, so these 24 floats make three vertices.
    b.Vrts(1, 1, 2, {0, 0, 0, 0, 0, -1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 1, 1, 0, 0, 0, 0, -1, 1, 0});
    b.Tris(0, {0, 1, 2});
    b.Close();
    b.Anim(4);
    b.OpenNode("bone", {0, 1, 0});
    b.Bone({{0, 1}, {1, 0.5f}});
    // Flags 5 are position and rotation keys, seven floats per key (3 + 4), at frames 0 and 4 of
    // the four-frame animation.
    b.Keys(5, {{0, {0, 1, 0, 1, 0, 0, 0}}, {4, {1, 1, 0, 1, 0, 0, 0}}});
    b.OpenNode("tip");
    b.Bone({{2, 1}});
    b.Close();
    b.Close();
    b.Close();
    return b;
}

TEST_F(B3DDamageTest, FatalErrorsCarryTheirTextAndRestoreTheDirectory) {
    // Entities listed before the loads; any entity that a load leaves behind raises this count.
    const int before = Listed();
    EXPECT_THROW(TModel::LoadAnimB3D("models/none.b3d", nullptr), RuntimeError);
    try {
        TModel::LoadAnimB3D("models/none.b3d", nullptr);
    } catch (const RuntimeError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
    std::vector<uint8_t> bytes = Full().File();
    // Changing only the first byte is enough for the loader to reject the file.
    bytes[0] = 'C';
    EXPECT_EQ(LoadError(bytes), "Invalid b3d file");
    // Two bytes are too short to hold the tag the loader checks.
    EXPECT_EQ(LoadError({'B', 'B'}), "Invalid b3d file");
    EXPECT_EQ(LoadError(Full().File(100)), "Invalid b3d file version");
    // Version 100 is refused while 99 loads, so this is the only load that keeps entities.
    EXPECT_EQ(LoadError(Full().File(99)), "");
    EXPECT_EQ(CurrentDir(), dir_);
    // The entities it keeps are the mesh "skin" and the bones "bone" and "tip", which are not
    // freed here.
    EXPECT_EQ(Listed(), before + 3);  // the one good load
}

TEST_F(B3DDamageTest, EveryTruncationEndsInAResultOrAReadErrorAndLeavesNothing) {
    const std::vector<uint8_t> whole = Full().File();
    auto parent = TPivot::CreatePivot();
    const int before = Listed();
    int errors = 0;
    // Every prefix from empty to one byte short is tried, so the file is cut both at chunk edges
    // and inside values.
    for (size_t n = 0; n < whole.size(); ++n) {
        std::shared_ptr<TMesh> mesh;
        // A parent is passed so a failed or partial load must also leave no child hanging under
        // it.
        const std::string error = LoadError({whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)}, &mesh, parent);
        SCOPED_TRACE(n);
        EXPECT_EQ(CurrentDir(), dir_);
        if (!error.empty()) {
            ++errors;
            EXPECT_TRUE(error == "Invalid b3d file" || error == "Error reading from stream") << error;
            EXPECT_EQ(Listed(), before);
            EXPECT_EQ(parent->CountChildren(), 0);
            continue;
        }
        // Successful partial loads are freed, and the count must then return to `before`, so
        // freeing removes all they listed.
        if (mesh) mesh->FreeEntity();
        EXPECT_EQ(Listed(), before);
        EXPECT_EQ(parent->CountChildren(), 0);
    }
    // At least one prefix must fail, or the loop would pass with every truncation loading
    // silently.
    EXPECT_GT(errors, 0);
}

TEST_F(B3DDamageTest, ScrambledBytesNeverCrashOrLeaveAnythingBehind) {
    const std::vector<uint8_t> whole = Full().File();
    // A fixed seed makes the scrambled files the same on every run, and positions start at 12, so
    // the first 12 bytes are never changed and only success or a stream error is accepted below.
    std::mt19937 random(22);
    std::uniform_int_distribution<size_t> at(12, whole.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    const int before = Listed();
    for (int i = 0; i < kScrambles; ++i) {
        std::vector<uint8_t> bytes = whole;
        // One to four bytes change per file, cycling with i.
        for (int k = 0; k <= i % 4; ++k) bytes[at(random)] = static_cast<uint8_t>(byte(random));
        std::shared_ptr<TMesh> mesh;
        const std::string error = LoadError(bytes, &mesh);
        EXPECT_TRUE(error.empty() || error == "Error reading from stream") << i << ": " << error;
        if (mesh) mesh->FreeEntity();
        // An ASSERT stops at the first leak so the count errors do not pile up over the remaining
        // runs.
        ASSERT_EQ(Listed(), before) << i;
    }
}

// Bad items in otherwise good files: each is skipped.
TEST_F(B3DDamageTest, BadItemsAreSkipped) {
    struct Case {
        const char* what;
        std::function<void(W&)> write;  // inside the node "m", before the mesh chunk
        std::function<void(W&)> inside;  // inside the mesh, after its vertices
        std::function<void(const TMesh&)> check;
    };
    const auto vertices = [](W& b) { b.Vrts(0, 0, 0, {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0}); };
    const Case cases[] = {
        {"more than eight texture slots",
         [](W&) {},
         [](W& b) { b.Tris(0, {0, 1, 2}); },
         [](const TMesh& m) { EXPECT_EQ(m.GetSurface(1)->brush->no_texs, 8); }},
        {"triangle corners that name no vertex",
         [](W&) {},
         [](W& b) { b.Tris(-1, {0, 1, 2, 0, 1, 4, -1, 0, 1, 2, 3, 1}); },
         [](const TMesh& m) { EXPECT_EQ(m.CountTriangles(), 2); }},
        {"brush ids past the table",
         [](W&) {},
         [](W& b) { b.Tris(7, {0, 1, 2}); },
         [](const TMesh& m) { EXPECT_EQ(m.GetSurface(1)->brush->name, ""); }},
        {"negative texture-coordinate counts",
         [](W&) {},
         [](W& b) {
             // With flags 0 each vertex is three position floats, so nine floats give three
             // vertices whatever the negative counts say.
             b.Vrts(0, -1, -5, {0, 0, 0, 0, 1, 0, 1, 0, 0});
             b.Tris(-1, {0, 1, 2});
         },
         [](const TMesh& m) { EXPECT_EQ(m.CountVertices(), 3); }},
        // Walking every empty set took seconds per vertex: the test would hang.
        {"two billion texture-coordinate sets without components",
         [](W&) {},
         [](W& b) {
             // Sets with no components take no bytes, so the 3000 floats still read as 1000
             // vertices.
             b.Vrts(0, std::numeric_limits<int>::max(), 0, std::vector<float>(3 * 1000, 0.5f));
             b.Tris(-1, {0, 1, 999});
         },
         [](const TMesh& m) { EXPECT_EQ(m.CountVertices(), 1000); }},
        {"an animation with a negative frame count",
         [](W& b) { b.Anim(-5); },
         [](W& b) { b.Tris(-1, {0, 1, 2}); },
         [](const TMesh& m) { EXPECT_EQ(m.anim, 0); }},
        {"an animation longer than the frame limit",
         [](W& b) { b.Anim(TModel::kMaxFrames + 1); },
         [](W& b) { b.Tris(-1, {0, 1, 2}); },
         [](const TMesh& m) { EXPECT_EQ(m.anim, 0); }},
        {"a triangle list before any vertex list",
         [](W&) {},
         [](W&) {},
         [](const TMesh& m) { EXPECT_EQ(m.CountSurfaces(), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        W b;
        b.Texs({{"none.bmp"}});
        // Brush 1 of the table names nine texture slots; the first case expects eight kept, and
        // brush id 7 refers to a brush the table lacks.
        b.Brus(9, {{"nine", 1, 1, 1, 1, 0, 1, 0, {0, 0, 0, 0, 0, 0, 0, 0, 5}}});
        b.OpenNode("m");
        c.write(b);
        b.OpenMesh();
        // This case writes its triangles with no vertex list before them, and the negative-counts
        // case writes its own vertices in `inside`, so both skip the shared four vertices.
        if (std::string(c.what) == "a triangle list before any vertex list") {
            b.Tris(-1, {0, 1, 2});
        } else if (std::string(c.what) != "negative texture-coordinate counts") {
            vertices(b);
        }
        c.inside(b);
        b.Close();
        b.Close();
        std::shared_ptr<TMesh> mesh;
        // Each bad item must be skipped without failing the load.
        ASSERT_EQ(LoadError(b.File(), &mesh), "");
        ASSERT_NE(mesh, nullptr);
        c.check(*mesh);
    }
}

// An exporter's empty object: a mesh with no vertices and no triangles
// under a node with an animation. Playing it has nothing to deform.
TEST_F(B3DDamageTest, AnAnimatedMeshWithoutVerticesPlays) {
    W b;
    b.OpenNode("root");
    b.OpenMesh();
    b.Vrts(0, 0, 0, {});
    b.Tris(-1, {});
    b.Close();
    b.Anim(10);
    b.Close();
    std::shared_ptr<TMesh> mesh;
    ASSERT_EQ(LoadError(b.File(), &mesh), "");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->CountVertices(), 0);
    mesh->Animate(2, 1.5f, 0, 0);
    // Three world updates step the animation over a mesh with nothing to deform; the counts stay
    // zero.
    for (int i = 0; i < 3; ++i) TvoxtrelGlobal::UpdateWorld(1);
    EXPECT_EQ(mesh->CountVertices(), 0);
    EXPECT_EQ(mesh->CountTriangles(), 0);
}

TEST_F(B3DDamageTest, KeysAndWeightsThatNameNothingAreSkipped) {
    W b;
    b.OpenNode("m");
    b.OpenMesh();
    b.Vrts(0, 0, 0, {0, 0, 0, 0, 1, 0, 1, 0, 0});
    b.Tris(-1, {0, 1, 2});
    b.Close();
    // Keys under the mesh node come before any bone and are dropped.
    b.Keys(1, {{0, {5, 5, 5}}});  // no bone yet
    b.Anim(3);
    b.OpenNode("b");
    // Vertex -1 and vertex 3 (the mesh has only 0 to 2) are skipped, which leaves vertex 0 with
    // weight 0.5.
    b.Bone({{-1, 1}, {3, 1}, {0, 0.5f}});
    // Frames -1, 4 and 99 lie outside 0 to 3 of the three-frame animation; only frame 3 is kept,
    // so the flags hold one set entry out of four.
    b.Keys(1, {{-1, {1, 1, 1}}, {4, {1, 1, 1}}, {99, {1, 1, 1}}, {3, {7, 0, 0}}});
    b.Close();
    b.Close();
    std::shared_ptr<TMesh> mesh;
    ASSERT_EQ(LoadError(b.File(), &mesh), "");
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->bones.size(), 1u);
    auto bone = mesh->bones[0];
    EXPECT_EQ(bone->keys->flags, (std::vector<int>{0, 0, 0, 1}));
    EXPECT_EQ(bone->keys->px[3], 7);
    auto d = mesh->anim_surf_list.First();
    // Bones are numbered from 1, so vertex 0 takes the one bone, and vertex 1, which has no
    // weight, shows 0.
    EXPECT_EQ((*d->vert_bone1_no)[0], 1);
    EXPECT_EQ((*d->vert_weight1)[0], 1.0f);  // its one weight, 0.5, scaled to add up to 1
    EXPECT_EQ((*d->vert_bone1_no)[1], 0);
}

}  // namespace
}  // namespace voxtrel::test
