// The 3DS loader on files from the test writer: the exporter's layout,
// materials and texture maps, and damaged files.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/import/three_ds_loader.h"
#include "engine/material/brush.h"
#include "engine/material/debug_log.h"
#include "engine/material/texture.h"
#include "engine/mesh/mesh.h"
#include "tests/import/import_fixture.h"

namespace voxtrel::test {
namespace {

using Object = ThreeDSWriter::Object;

class ThreeDSTest : public ImportTest {
protected:
    // Loads the bytes and keeps what the loader printed.
    std::shared_ptr<TMesh> Load(const std::vector<uint8_t>& bytes, const std::string& name = "model.3ds") {
        const std::string path = Write(name, bytes);
        testing::internal::CaptureStdout();
        auto mesh = T3DSLoader::Load(path);
        printed = testing::internal::GetCapturedStdout();
        return mesh;
    }
    // A main chunk around an editor chunk that `body` fills.
    static std::vector<uint8_t> Wrapped(const std::function<void(ThreeDSWriter&)>& body) {
        ThreeDSWriter f;
        f.Open(0x4D4D);
        f.Open(0x3D3D);
        body(f);
        f.Close();
        f.Close();
        return f.Bytes();
    }
    std::string printed;
};

const Object kTriangle{{0, 0, 0, 0, 1, 0, 1, 1, 0}, {0, 0, 0, -1, 1, -1}, {0, 1, 2}};
const Object kQuad{{0, 0, 2, 0, 1, 2, 1, 1, 2, 1, 0, 2}, {0, 0, 0, -1, 1, -1, 1, 0}, {0, 1, 2, 0, 2, 3}};

TEST_F(ThreeDSTest, AnExporterFileGivesOneSurfacePerObject) {
    auto mesh = Load(ExporterStyle3ds({kTriangle, kQuad}));
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(TEntity::entity_list.Contains(mesh.get()));
    EXPECT_EQ(mesh->GetParent(), nullptr);
    ASSERT_EQ(mesh->CountSurfaces(), 2);
    auto quad = mesh->GetSurface(2);
    EXPECT_EQ(mesh->GetSurface(1)->CountTriangles(), 1);
    EXPECT_EQ(quad->CountVertices(), 4);
    EXPECT_EQ(quad->CountTriangles(), 2);
    EXPECT_FLOAT_EQ(quad->VertexZ(2), 2);  // as stored: the exporter's y
    EXPECT_FLOAT_EQ(quad->VertexV(1), 1);  // the stored -v negated again
    EXPECT_FLOAT_EQ(quad->VertexU(2, 1), 1);
    EXPECT_EQ(quad->TriangleVertex(1, 1), 2);  // corners in stored order
    EXPECT_NEAR(quad->VertexNZ(0), -1, 1e-6f);  // normals computed: clockwise seen from -z
    EXPECT_EQ(quad->brush->name, "Material");
    // "Material" per object, then the last surface's index entries (three
    // per triangle of capacity) and vertex count. (One triangle: capacity 2.)
    EXPECT_EQ(printed, "Material\r\nMaterial\r\n" + std::to_string(quad->tris.size()) + "\r\n4\r\n");
}

TEST_F(ThreeDSTest, FilesThatAreNotWhole3dsFilesGiveNothing) {
    std::vector<uint8_t> bytes = ExporterStyle3ds({kTriangle});
    const int before = Listed();
    for (size_t n : {size_t{0}, size_t{3}, size_t{6}, bytes.size() / 2, bytes.size() - 1}) {
        EXPECT_EQ(Load({bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)}), nullptr) << n;
        EXPECT_EQ(printed, "No 3DS File\r\n") << n;
    }
    bytes.push_back(0);
    EXPECT_EQ(Load(bytes), nullptr);
    bytes.pop_back();
    bytes[0] = 0x4C;
    EXPECT_EQ(Load(bytes), nullptr);
    EXPECT_EQ(Listed(), before);
    EXPECT_EQ(T3DSLoader::Load(dir_ + "/none.3ds"), nullptr);  // silently
}

TEST_F(ThreeDSTest, EachFaceMaterialGroupPaintsItsOwnObject) {
    auto mesh = Load(Wrapped([](ThreeDSWriter& f) {
        f.WriteMaterial("Red");
        f.WriteMaterial("Blue");
        Object first = kTriangle, second = kTriangle;
        first.material = "Red";
        second.material = "Blue";
        f.WriteObject("a", first);
        f.WriteObject("b", second);
        Object third = kTriangle;
        third.material = "Nobody";
        f.WriteObject("c", third);
        // A second group that lists no face takes none from the first.
        Object fourth = kTriangle;
        fourth.groups = {{"Red", {0}}, {"Blue", {}}};
        f.WriteObject("d", fourth);
    }));
    ASSERT_EQ(mesh->CountSurfaces(), 4);
    EXPECT_EQ(mesh->GetSurface(1)->brush->name, "Red");
    EXPECT_EQ(mesh->GetSurface(2)->brush->name, "Blue");
    EXPECT_EQ(mesh->GetSurface(3)->brush->name, "");
    EXPECT_EQ(mesh->GetSurface(4)->brush->name, "Red");
    EXPECT_EQ(printed.substr(0, 30), "Red\r\nBlue\r\nNobody\r\nRed\r\nBlue\r\n");
}

// Faces of one object in several materials' groups, as modelling tools
// write them: each material's faces get a surface of their own, with the
// vertices they use; faces in no group share one without a material.
TEST_F(ThreeDSTest, EachMaterialOfAnObjectGetsItsOwnSurface) {
    WriteBmp(dir_ + "/wood.bmp", 200, 120, 40);
    auto mesh = Load(Wrapped([](ThreeDSWriter& f) {
        f.WriteMaterial("tex", "wood.bmp");
        f.WriteMaterial("red");
        Object o;
        o.xyz = {0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 2, 0, 0};
        o.uv = {0, 0, 0, -1, 1, -1, 1, 0, 2, 0};
        o.faces = {0, 1, 2, 0, 2, 3, 3, 2, 4};
        // Listed out of face order: the surfaces follow each material's first face.
        o.groups = {{"red", {1}}, {"tex", {0}}};
        f.WriteObject("box", o);
    }));
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->CountSurfaces(), 3);
    struct Want {
        const char* brush;
        bool textured;
        std::vector<float> corners;  // x, y of each corner in stored order
    };
    const Want want[] = {{"tex", true, {0, 0, 0, 1, 1, 1}}, {"red", false, {0, 0, 1, 1, 1, 0}}, {"", false, {1, 0, 1, 1, 2, 0}}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TSurface& s = *mesh->GetSurface(i + 1);
        EXPECT_EQ(s.brush->name, want[i].brush);
        EXPECT_EQ(s.brush->tex[0] != nullptr, want[i].textured);
        ASSERT_EQ(s.CountTriangles(), 1);
        EXPECT_EQ(s.CountVertices(), 3);
        for (int c = 0; c < 3; ++c) {
            const int v = s.TriangleVertex(0, c);
            EXPECT_EQ(s.VertexX(v), want[i].corners[static_cast<size_t>(c) * 2]);
            EXPECT_EQ(s.VertexY(v), want[i].corners[static_cast<size_t>(c) * 2 + 1]);
            // Texture coordinates travel with their vertices (u = x here, v = y).
            EXPECT_EQ(s.VertexU(v), s.VertexX(v));
            EXPECT_EQ(s.VertexV(v, 1), s.VertexY(v));
        }
    }
    // The last surface's counts close the output.
    EXPECT_TRUE(printed.ends_with("\n" + std::to_string(mesh->GetSurface(3)->tris.size()) + "\r\n3\r\n")) << printed;
}

TEST_F(ThreeDSTest, TextureMapsGoToTheirSlotsWithTheirPlacement) {
    std::filesystem::create_directories(dir_ + "/sub");
    WriteBmp(dir_ + "/sub/first.bmp", 255, 0, 0);
    WriteBmp(dir_ + "/sub/second.bmp", 0, 255, 0);
    auto mesh = Load(Wrapped([](ThreeDSWriter& f) {
                         f.Open(0xAFFF);
                         f.StringChunk(0xA000, "Mat");
                         f.Open(0xA200);
                         f.StringChunk(0xA300, "first.bmp");  // relative to the model's folder
                         f.FloatChunk(0xA354, 2);
                         f.FloatChunk(0xA356, 3);
                         f.FloatChunk(0xA358, 0.25f);
                         f.FloatChunk(0xA35A, 0.5f);
                         f.FloatChunk(0xA35C, 30);
                         f.Close();
                         f.Open(0xA33A);
                         f.StringChunk(0xA300, "second.bmp");
                         f.Close();
                         f.Open(0xA33A);
                         f.StringChunk(0xA300, "missing.bmp");
                         f.FloatChunk(0xA354, 9);  // to the map's own empty texture
                         f.Close();
                         f.Close();
                         Object o = kTriangle;
                         o.material = "Mat";
                         f.WriteObject("a", o);
                     }),
                     "sub/model.3ds");
    EXPECT_EQ(CurrentDir(), dir_);
    const TBrush& brush = *mesh->GetSurface(1)->brush;
    ASSERT_NE(brush.tex[0], nullptr);
    ASSERT_NE(brush.tex[1], nullptr);
    EXPECT_NE(brush.tex[0]->file.find("first.bmp"), std::string::npos);
    EXPECT_NE(brush.tex[1]->file.find("second.bmp"), std::string::npos);
    EXPECT_EQ(brush.tex[0]->flags & TEX_MASKED, TEX_MASKED);
    EXPECT_FLOAT_EQ(brush.tex[0]->u_scale, 2);
    EXPECT_FLOAT_EQ(brush.tex[0]->v_scale, 3);
    EXPECT_FLOAT_EQ(brush.tex[0]->u_pos, 0.25f);
    EXPECT_FLOAT_EQ(brush.tex[0]->v_pos, 0.5f);
    EXPECT_FLOAT_EQ(brush.tex[0]->angle, 30);
    EXPECT_FLOAT_EQ(brush.tex[1]->u_scale, 1);
    EXPECT_EQ(printed.substr(0, 34), "first.bmp\r\nsecond.bmp\r\nmissing.bmp");
}

// A map that is not beside the model leaves the model white: the debug log
// says why, as a texture load does. A map found, in any letter case, is
// not named there.
TEST_F(ThreeDSTest, AMapThatIsNotThereIsNamedOnTheDebugLog) {
    std::vector<std::string> log;
    SetDebugLogHook([&log](const std::string& line) { log.push_back(line); });
    const std::vector<uint8_t> bytes = Wrapped([](ThreeDSWriter& f) {
        f.WriteMaterial("Mat", "t.bmp");
        Object o = kTriangle;
        o.material = "Mat";
        f.WriteObject("a", o);
    });
    struct Case {
        const char* beside;  // the file next to the model, or none
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {nullptr, {"ERROR: Cannot find texture: t.bmp"}},
        {"t.bmp", {}},
        {"T.BMP", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beside ? c.beside : "none");
        std::filesystem::remove_all(dir_ + "/m");
        if (c.beside) {
            std::filesystem::create_directories(dir_ + "/m");
            WriteBmp(dir_ + "/m/" + c.beside, 255, 0, 0);
        }
        log.clear();
        auto mesh = Load(bytes, "m/model.3ds");
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(log, c.lines);
        EXPECT_EQ(mesh->GetSurface(1)->brush->tex[0] != nullptr, c.beside != nullptr);
        EXPECT_TRUE(printed.starts_with("t.bmp\r\nMat\r\n")) << "the map's name stays on standard output";
        mesh->FreeEntity();
    }
}

// A group takes the first material that bears its name when it is read,
// also where materials share a name or a material is named twice.
TEST_F(ThreeDSTest, AGroupTakesTheFirstMaterialOfItsName) {
    for (const char* map : {"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp"}) WriteBmp(dir_ + "/" + map, 0, 0, 255);
    const auto material = [](ThreeDSWriter& f, std::vector<std::string> names, const std::string& map) {
        f.Open(0xAFFF);
        for (const std::string& name : names) f.StringChunk(0xA000, name);
        f.Open(0xA200);
        f.StringChunk(0xA300, map);
        f.Close();
        f.Close();
    };
    struct Want {
        std::string group;
        const char* map;  // of the material it takes; none for no material
    };
    const Want want[] = {{"dup", "a.bmp"}, {"moved", "b.bmp"}, {"kept", "c.bmp"},
                         {"gone", "d.bmp"}, {"", "e.bmp"},     {"nobody", nullptr}};
    auto mesh = Load(Wrapped([&](ThreeDSWriter& f) {
        material(f, {"dup"}, "a.bmp");
        material(f, {"dup", "moved"}, "b.bmp");   // renamed: "dup" stays the first's
        material(f, {"gone", "kept"}, "c.bmp");   // renamed: "gone" is free again...
        material(f, {"gone"}, "d.bmp");           // ...for this one
        material(f, {}, "e.bmp");                 // unnamed: the name ""
        for (const Want& w : want) {
            Object o = kTriangle;
            o.groups = {{w.group, {0}}};
            f.WriteObject(w.group, o);
        }
    }));
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->CountSurfaces(), static_cast<int>(std::size(want)));
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(want[i].group);
        const auto& tex = mesh->GetSurface(static_cast<int>(i) + 1)->brush->tex[0];
        if (!want[i].map) {
            EXPECT_EQ(tex, nullptr);
            continue;
        }
        ASSERT_NE(tex, nullptr);
        EXPECT_TRUE(tex->file.ends_with(want[i].map)) << tex->file;
    }
}

// A small file that names many maps missing from a large folder costs what
// the file holds: the folder is listed once for the whole load.
TEST_F(ThreeDSTest, ManyMissingMapsListTheModelsFolderOnce) {
    for (int i = 0; i < 60; ++i) Write("models/other" + std::to_string(i) + ".dat", {});
    WriteBmp(dir_ + "/models/first.bmp", 255, 0, 0);
    const std::vector<uint8_t> bytes = Wrapped([](ThreeDSWriter& f) {
        for (int i = 0; i < 145; ++i) f.WriteMaterial("M" + std::to_string(i), "missing" + std::to_string(i) + ".bmp");
        f.WriteMaterial("Found", "FIRST.BMP");   // written on a case-blind system
    });
    const uint64_t before = CaseSearchListingCount();
    ASSERT_NE(Load(bytes, "models/model.3ds"), nullptr);
    EXPECT_EQ(CaseSearchListingCount() - before, 1u);
    ASSERT_EQ(TTexture::tex_list.Count(), 1);
    EXPECT_EQ(TTexture::tex_list.First()->file, "first.bmp");
}

TEST_F(ThreeDSTest, ScrambledBytesNeverCrashOrLeaveAnythingBehind) {
    std::vector<uint8_t> whole = Wrapped([](ThreeDSWriter& f) {
        f.WriteMaterial("Mat", "none.bmp", "none2.bmp");
        Object o = kQuad;
        o.material = "Mat";
        f.WriteObject("a", o);
        f.WriteObject("b", kTriangle);
    });
    std::mt19937 random(23);
    std::uniform_int_distribution<size_t> at(6, whole.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    const int before = Listed();
    for (int i = 0; i < kScrambles; ++i) {
        std::vector<uint8_t> bytes = whole;
        for (int k = 0; k <= i % 4; ++k) bytes[at(random)] = static_cast<uint8_t>(byte(random));
        if (auto mesh = Load(bytes)) mesh->FreeEntity();
        ASSERT_EQ(Listed(), before) << i;
        ASSERT_EQ(CurrentDir(), dir_) << i;
    }
}

TEST_F(ThreeDSTest, DamagedContentIsSkippedOrEndsTheWalk) {
    struct Case {
        const char* what;
        std::function<void(ThreeDSWriter&)> body;
        int surfaces, triangles;
        std::string printed;
    };
    const Case cases[] = {
        {"unknown chunks", [](ThreeDSWriter& f) {
             f.Empty(0x4700);
             f.WriteObject("a", kTriangle);
             f.Open(0xB000);
             f.w.I32(42);
             f.Close();
         }, 1, 1, "Material\r\n6\r\n3\r\n"},
        {"lists and names before their owners", [](ThreeDSWriter& f) {
             f.Open(0x4110);
             f.w.U16(1), f.w.F32(0), f.w.F32(0), f.w.F32(0);
             f.Close();
             f.StringChunk(0xA000, "orphan");
             f.StringChunk(0xA300, "orphan.bmp");
             f.FloatChunk(0xA354, 2);
             f.StringChunk(0x4130, "Material");
             f.WriteObject("a", kTriangle);
         }, 1, 1, "Material\r\n6\r\n3\r\n"},
        {"faces and texture coordinates past the vertices", [](ThreeDSWriter& f) {
             Object o = kTriangle;
             o.faces = {0, 1, 2, 0, 1, 3, 3, 3, 3};
             o.uv.insert(o.uv.end(), {5, 5, 6, 6});
             f.WriteObject("a", o);
         }, 1, 1, "Material\r\n6\r\n3\r\n"},
        {"a chunk shorter than its header", [](ThreeDSWriter& f) {
             f.WriteObject("a", kTriangle);
             f.w.U16(0x4000), f.w.I32(2);
             f.WriteObject("b", kTriangle);
         }, 1, 1, "Material\r\n6\r\n3\r\n"},
        {"a list that runs past the end", [](ThreeDSWriter& f) {
             f.WriteObject("a", kTriangle);
             f.Open(0x4000);
             f.w.CString("b");
             f.Open(0x4100);
             f.w.U16(0x4110), f.w.I32(100), f.w.U16(40), f.w.F32(1);
             f.Close();
             f.Close();
         }, 2, 1, "Material\r\n0\r\n0\r\n"},
        {"no object", [](ThreeDSWriter&) {}, 0, 0, "0\r\n0\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto mesh = Load(Wrapped(c.body));
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->CountSurfaces(), c.surfaces);
        EXPECT_EQ(mesh->CountTriangles(), c.triangles);
        EXPECT_EQ(printed, c.printed);
        mesh->FreeEntity();
    }
}

}  // namespace
}  // namespace voxtrel::test
