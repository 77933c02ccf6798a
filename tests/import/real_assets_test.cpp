// Models and textures as other tools write them, tried as a new user would:
// a JPEG whose data ends early, an upper-case ".3DS", texture names in
// another letter case; and tiny B3D files that once cost far more than they
// hold, each bounded by what the file holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/animation/bone.h"
#include "engine/api/voxtrel.h"
#include "engine/import/b3d_loader.h"
#include "engine/material/brush.h"
#include "engine/material/debug_log.h"
#include "engine/material/texture.h"
#include "engine/mesh/mesh.h"
#include "engine/render/engine_state.h"
#include "tests/import/allocation_peak.h"
#include "tests/import/b3d_models.h"
#include "tests/import/import_fixture.h"
#include "tests/platform/image_writers.h"

namespace voxtrel::test {
namespace {

using W = B3DWriter;

class RealAssetsTest : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        Restart();
    }
    // A fresh engine whose debug log goes to `log`.
    void Restart() {
        ResetEngineState();
        SetTextureUploader(std::make_shared<NamingUploader>());
        log.clear();
        SetDebugLogHook([this](const std::string& line) { log.push_back(line); });
    }
    // LoadMesh or LoadAnimMesh of a file in the scratch folder, with what the
    // 3DS loader prints kept out of the test's output.
    MeshPtr Load(const std::string& name, bool animated = true) {
        testing::internal::CaptureStdout();
        MeshPtr mesh = animated ? TMesh::LoadAnimMesh(dir_ + "/" + name) : TMesh::LoadMesh(dir_ + "/" + name);
        testing::internal::GetCapturedStdout();
        return mesh;
    }
    std::vector<std::string> log;
};

// The texture in slot 0 of a loaded model's first surface.
std::shared_ptr<TTexture> FirstTexture(const MeshPtr& mesh) {
    if (!mesh || mesh->CountSurfaces() < 1 || !mesh->GetSurface(1)->brush) return nullptr;
    return mesh->GetSurface(1)->brush->tex[0];
}

// A B3D model whose one triangle is painted with a brush of one texture.
std::vector<uint8_t> TexturedB3d(const std::string& texture) {
    W b;
    b.Texs({{texture}});
    b.Brus(1, {{"skin", 1, 1, 1, 1, 0, 1, 0, {0}}});
    b.OpenNode("m");
    b.OpenMesh();
    b.Vrts(0, 1, 2, {0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1});
    b.Tris(0, {0, 1, 2});
    b.Close();
    b.Close();
    return b.File();
}

std::vector<uint8_t> Textured3ds(const std::string& texture) {
    const ThreeDSWriter::Object quad{{0, 0, 2, 0, 1, 2, 1, 1, 2, 1, 0, 2}, {0, 0, 0, -1, 1, -1, 1, 0}, {0, 1, 2, 0, 2, 3}};
    return ExporterStyle3ds({quad, quad}, texture);
}

Rgba Red(int, int) { return {200, 0, 0, 255}; }

// A JPEG whose last segment, its scan data, is cut short and followed by the
// end marker, as older tools wrote them: 16 x 32, of which the lower part of
// the coded data is missing.
void WriteCutShortJpeg(const std::string& path) {
    const Bytes whole = MakeJpeg(16, 32, false, Red);
    SaveBytes(path, CutScanData(whole, (whole.size() - JpegScanDataStart(whole)) / 2));
}

TEST_F(RealAssetsTest, FilesOtherToolsWriteLoad) {
    struct Row {
        const char* what;
        std::function<void()> write;  // into the scratch folder
        std::function<void()> check;
    };
    const Row rows[] = {
        {"a JPEG texture whose last segment is cut short decodes, with one log line",
         [this] {
             WriteCutShortJpeg(dir_ + "/skin.jpg");
             Write("jpeg.b3d", TexturedB3d("skin.jpg"));
         },
         [this] {
             const auto texture = FirstTexture(Load("jpeg.b3d"));
             ASSERT_NE(texture, nullptr);
             EXPECT_EQ(texture->width, 16);
             EXPECT_EQ(texture->height, 32);
             ASSERT_EQ(log.size(), 1u);
             EXPECT_EQ(log[0], "WARNING: Damaged texture: skin.jpg (Corrupt JPEG data: premature end of data segment)");
         }},
        {"an upper-case .3DS loads as its lower-case copy does",
         [this] {
             WriteBmp(dir_ + "/wall.bmp", 0, 0, 255);
             Write("granate.3ds", Textured3ds("wall.bmp"));
             Write("Granate.3DS", Textured3ds("wall.bmp"));
         },
         [this] {
             const MeshPtr lower = Load("granate.3ds", false), upper = Load("Granate.3DS", false);
             ASSERT_NE(upper, nullptr);
             EXPECT_EQ(upper->CountSurfaces(), lower->CountSurfaces());
             EXPECT_EQ(upper->CountTriangles(), 4);
             EXPECT_EQ(upper->CountVertices(), lower->CountVertices());
             ASSERT_NE(FirstTexture(upper), nullptr);
             EXPECT_EQ(FirstTexture(upper), FirstTexture(lower));
         }},
        {"a B3D model naming MP5SIL.BMP for mp5sil.bmp",
         [this] {
             WriteBmp(dir_ + "/mp5sil.bmp", 255, 0, 0);
             Write("mp5.b3d", TexturedB3d("MP5SIL.BMP"));
         },
         [this] {
             const auto texture = FirstTexture(Load("mp5.b3d"));
             ASSERT_NE(texture, nullptr);
             EXPECT_EQ(texture->file, "mp5sil.bmp");
             EXPECT_TRUE(log.empty());
         }},
        {"a 3DS model naming IMAGE1.JPG for IMAGE1.jpg",
         [this] {
             SaveBytes(dir_ + "/IMAGE1.jpg", MakeJpeg(8, 8, false, Red));
             Write("image.3ds", Textured3ds("IMAGE1.JPG"));
         },
         [this] {
             const auto texture = FirstTexture(Load("image.3ds"));
             ASSERT_NE(texture, nullptr);
             EXPECT_EQ(texture->file, "IMAGE1.jpg");
             EXPECT_TRUE(log.empty());
         }},
        {"a model in a folder naming Skins\\ARM.BMP for skins/arm.bmp",
         [this] {
             std::filesystem::create_directories(dir_ + "/Models/skins");
             WriteBmp(dir_ + "/Models/skins/arm.bmp", 255, 0, 0);
             Write("Models/arm.b3d", TexturedB3d("Skins\\ARM.BMP"));
         },
         [this] {
             const auto texture = FirstTexture(Load("Models/arm.b3d"));
             ASSERT_NE(texture, nullptr);
             EXPECT_EQ(texture->file, "skins/arm.bmp");
             EXPECT_EQ(texture->TextureName(), dir_ + "/Models/skins/arm.bmp");
         }},
        {"the exact name wins; else the byte-wise smallest match",
         [this] {
             WriteBmp(dir_ + "/a.bmp", 255, 0, 0);
             WriteBmp(dir_ + "/A.BMP", 0, 0, 255);
             WriteBmp(dir_ + "/twin.bmp", 255, 0, 0);
             WriteBmp(dir_ + "/TWIN.bmp", 0, 0, 255);
             Write("exact.b3d", TexturedB3d("A.BMP"));
             Write("twin.b3d", TexturedB3d("Twin.BMP"));
         },
         [this] {
             EXPECT_EQ(FirstTexture(Load("exact.b3d"))->file, "A.BMP");
             EXPECT_EQ(FirstTexture(Load("twin.b3d"))->file, "TWIN.bmp");
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::filesystem::current_path(dir_);
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) std::filesystem::remove_all(entry);
        Restart();
        row.write();
        row.check();
    }
}

// Each costly pattern loads (or is refused) within a few megabytes; its
// time is in bench/model_load.cpp.
TEST_F(RealAssetsTest, TinyHostileB3dFilesCostWhatTheyHold) {
    constexpr size_t kMostBytes = 16u << 20;
    {
        const AllocationPeak counted;
        const std::vector<char> megabyte(1u << 20);
        ASSERT_GE(counted.Bytes(), megabyte.size()) << "the counter sees what operator new hands out";
    }
    for (const NamedFile& file : CostlyB3dFiles()) {
        SCOPED_TRACE(file.name);
        const std::string path = Write("costly.b3d", file.bytes);
        const AllocationPeak peak;
        MeshPtr mesh = TModel::LoadAnimB3D(path, nullptr);
        mesh->FreeEntity();
        mesh.reset();
        EXPECT_LE(peak.Bytes(), kMostBytes) << file.bytes.size() << " bytes";
    }
}

TEST_F(RealAssetsTest, ABoneGetsKeyArraysForEveryFrameOnlyWhenItHasKeys) {
    const MeshPtr mesh = TModel::LoadAnimB3D(Write("rig.b3d", Rig().File()), nullptr);
    ASSERT_EQ(mesh->bones.size(), 3u);
    const auto& arm = *mesh->bones[0]->keys;
    const auto& leg = *mesh->bones[2]->keys;
    EXPECT_EQ(arm.frames, 10);
    EXPECT_EQ(arm.HeldFrames(), 11);
    EXPECT_EQ(leg.frames, 10);
    EXPECT_EQ(leg.HeldFrames(), 1);
    EXPECT_EQ(leg.flags, std::vector<int>{0});
}

// An ANIM is refused when its frames + 1 times the BONE chunks after it pass
// kKeyFramesPerFileByte per byte of the file; the bones stay, keyless.
TEST_F(RealAssetsTest, AnAnimationLongerThanTheFileCanHoldIsSkipped) {
    const auto file = [](int frames) {
        W b;
        b.OpenNode("m");
        b.OpenMesh();
        SmallMesh(b, 3);
        b.Tris(-1, {0, 1, 2});
        b.Close();
        b.Anim(frames);
        for (const char* name : {"a", "b"}) {
            b.OpenNode(name);
            b.Bone({{0, 1}});
            b.Keys(1, {{1, {1, 0, 0}}});
            b.Close();
        }
        b.Close();
        return b.File();
    };
    const int64_t size = static_cast<int64_t>(file(0).size());
    const int longest = static_cast<int>(TModel::kKeyFramesPerFileByte * size / 2 - 1);
    for (const int frames : {longest, longest + 1}) {
        SCOPED_TRACE(frames);
        const MeshPtr mesh = TModel::LoadAnimB3D(Write("anim.b3d", file(frames)), nullptr);
        const bool kept = frames == longest;
        EXPECT_EQ(mesh->anim, kept ? 1 : 0);
        EXPECT_EQ(mesh->anim_seqs_last[0], kept ? frames : 0);
        ASSERT_EQ(mesh->bones.size(), 2u);
        EXPECT_EQ(mesh->bones[1]->keys->HeldFrames(), kept ? frames + 1 : 1);
        mesh->FreeEntity();
    }
    const MeshPtr empty_bones = TModel::LoadAnimB3D(Write("bones.b3d", LongAnimationOfEmptyBones(998)), nullptr);
    EXPECT_EQ(empty_bones->anim, 0);
}

TEST_F(RealAssetsTest, SurfacesOfEmptyTriangleListsHoldNoVertices) {
    const MeshPtr mesh = TModel::LoadAnimB3D(Write("empty.b3d", ManyTriangleLists(3000, true)), nullptr);
    ASSERT_GT(mesh->CountSurfaces(), 10);
    for (int i = 1; i <= mesh->CountSurfaces(); ++i) {
        EXPECT_EQ(mesh->GetSurface(i)->CountVertices(), 0) << i;
        EXPECT_EQ(mesh->GetSurface(i)->CountTriangles(), 0) << i;
    }
}

// The normals of a load are those of a weld of the whole mesh at the end of
// every triangle list without normals: here, a weld of every surface.
TEST_F(RealAssetsTest, NormalsAreThoseOfAWholeMeshWeldAfterEachTriangleList) {
    W mixed;
    mixed.OpenNode("m");
    mixed.OpenMesh();
    // Vertices with normals first: their surface gets welded by a later list.
    mixed.Vrts(1, 0, 0, {0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1});
    mixed.Tris(0, {0, 1, 2});
    mixed.Brus(0, {});
    SmallMesh(mixed, 50);
    for (int i = 0; i < 20; ++i) {
        mixed.Tris(i % 3, {i, i + 3, i + 1, i + 1, i + 3, i + 4});
        if (i % 4) mixed.Brus(0, {});
    }
    mixed.Close();
    mixed.Close();
    for (const auto& [what, bytes] : {std::pair{"mixed", mixed.File()},
                                      std::pair{"many lists", ManyTriangleLists(10 * 1024, false)}}) {
        SCOPED_TRACE(what);
        const MeshPtr mesh = TModel::LoadAnimB3D(Write("lists.b3d", bytes), nullptr);
        ASSERT_GT(mesh->CountSurfaces(), 5);
        std::vector<std::vector<float>> loaded;
        for (int i = 1; i <= mesh->CountSurfaces(); ++i) loaded.push_back(mesh->GetSurface(i)->vert_norm);
        mesh->UpdateNormals();
        for (int i = 1; i <= mesh->CountSurfaces(); ++i)
            EXPECT_EQ(loaded[static_cast<size_t>(i - 1)], mesh->GetSurface(i)->vert_norm) << "surface " << i;
        mesh->FreeEntity();
    }
}

TEST_F(RealAssetsTest, ARepeatedAnimationAddsNoSecondDeformedCopy) {
    const MeshPtr mesh = TModel::LoadAnimB3D(Write("anims.b3d", RepeatedAnimations(5)), nullptr);
    EXPECT_EQ(mesh->anim, 1);
    EXPECT_EQ(mesh->anim_surf_list.Count(), mesh->CountSurfaces());
}

}  // namespace
}  // namespace voxtrel::test
