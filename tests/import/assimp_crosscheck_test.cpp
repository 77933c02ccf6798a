// Cross-checks with an independent reader: Assimp's command-line tool reads
// our test writer's B3D files with the same counts and bone names, and our
// 3DS loader reads what Assimp exports from a hand-written OBJ with the
// counts the OBJ has. Skipped when the "assimp" tool is not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

#include "engine/animation/bone.h"
#include "engine/import/b3d_loader.h"
#include "engine/import/three_ds_loader.h"
#include "engine/mesh/mesh.h"
#include "tests/import/b3d_models.h"
#include "tests/import/import_fixture.h"

namespace voxtrel::test {
namespace {

// The fixture adds to ImportTest only the check for the command-line tool and two helpers that run
// it and read numbers from its text summary.
class AssimpCrossCheck : public ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        // `command -v` exits non-zero when no "assimp" is on the search path, and skipping from
        // SetUp skips the whole test body.
        if (std::system("command -v assimp > /dev/null 2>&1") != 0) GTEST_SKIP() << "assimp is not installed";
    }
    // The tool's whole output for a command.
    static std::string Run(const std::string& command) {
        std::string out;
        // Stderr is merged into the pipe so the tool's error messages reach the text that failing
        // assertions print; pclose as the deleter closes the pipe on every return path, and a
        // failed popen gives an empty string.
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
        if (!pipe) return out;
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
        return out;
    }
    // The number after "label:" in `assimp info`'s summary.
    static int Count(const std::string& info, const std::string& label) {
        std::smatch m;
        // A missing label gives -1, which fails the following EXPECT_EQ against any real count
        // instead of throwing; for example "Vertices:    12" gives 12.
        if (!std::regex_search(info, m, std::regex(label + ":\\s+(\\d+)"))) return -1;
        return std::stoi(m[1]);
    }
};

struct Totals {
    int vertices = 0, triangles = 0, meshes = 0;
};

// Vertices, triangles and surfaces of a loaded hierarchy.
void Sum(const TEntity& e, Totals& t) {
    // Only meshes add counts, but every entity's children are still walked, so meshes below bones
    // or pivots are summed too.
    if (const auto* mesh = dynamic_cast<const TMesh*>(&e)) {
        t.vertices += mesh->CountVertices();
        t.triangles += mesh->CountTriangles();
        t.meshes += mesh->CountSurfaces();
    }
    for (const auto& child : e.child_list) Sum(*child, t);
}

TEST_F(AssimpCrossCheck, OurB3DFilesReadTheSameInAssimp) {
    struct Case {
        const char* name;
        B3DWriter model;
        int skinned_bones;  // bones with weights, which Assimp counts
    };
    // Rig weights vertices only through "arm" ("hand" and "leg" have empty weight lists), so
    // Assimp counts one bone there; Skinned weights through both "lower" and "upper".
    const Case cases[] = {{"static.b3d", StaticMesh(), 0}, {"rig.b3d", Rig(), 1}, {"skinned.b3d", Skinned(), 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(c.name, c.model.File());
        auto mesh = TModel::LoadAnimB3D(path, nullptr);
        ASSERT_NE(mesh, nullptr);
        Totals ours;
        Sum(*mesh, ours);
        const std::string info = Run("assimp info '" + path + "'");
        // The import must succeed before the counts mean anything; the summary is printed on
        // failure.
        ASSERT_NE(info.find("Importing file ...                   OK"), std::string::npos) << info;
        EXPECT_EQ(Count(info, "Vertices"), ours.vertices) << info;
        EXPECT_EQ(Count(info, "Faces"), ours.triangles) << info;
        EXPECT_EQ(Count(info, "Meshes"), ours.meshes) << info;
        EXPECT_EQ(Count(info, "Bones"), c.skinned_bones) << info;
        // Bone names are searched only in the node tree, so a name that appears elsewhere in the
        // summary cannot satisfy the check.
        const std::string hierarchy = info.substr(info.find("Node hierarchy:"));
        for (const auto& bone : mesh->bones) EXPECT_NE(hierarchy.find(bone->name), std::string::npos) << bone->name;
        // Frees the loaded hierarchy so each case starts without the previous model.
        mesh->FreeEntity();
    }
}

TEST_F(AssimpCrossCheck, A3dsFileFromAssimpReadsWithTheCountsOfItsSource) {
    // Two objects: a square of four vertices and two triangles with texture coordinates, and a
    // triangle of three vertices and one face without them.
    std::ofstream("shapes.obj") << "# a square of two triangles and a triangle, as two objects\n"
                                   "o square\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                                   "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                                   "f 1/1 2/2 3/3\nf 1/1 3/3 4/4\n"
                                   "o triangle\nv 0 0 1\nv 1 0 1\nv 0 1 1\nf 5 6 7\n";
    const std::string out = Run("assimp export shapes.obj shapes.3ds");
    // The export's output is printed if no 3DS file appears.
    ASSERT_EQ(FileType("shapes.3ds"), FILETYPE_FILE) << out;
    // The loader's stdout is captured and thrown away so it stays out of the test log.
    testing::internal::CaptureStdout();
    auto mesh = T3DSLoader::Load(dir_ + "/shapes.3ds");
    testing::internal::GetCapturedStdout();
    ASSERT_NE(mesh, nullptr);
    // Surfaces are numbered from 1, and the square comes first as in the OBJ.
    ASSERT_EQ(mesh->CountSurfaces(), 2);
    EXPECT_EQ(mesh->GetSurface(1)->CountVertices(), 4);
    EXPECT_EQ(mesh->GetSurface(1)->CountTriangles(), 2);
    EXPECT_EQ(mesh->GetSurface(2)->CountVertices(), 3);
    EXPECT_EQ(mesh->GetSurface(2)->CountTriangles(), 1);
    const std::string info = Run("assimp info shapes.3ds");
    // The totals over both surfaces must also match Assimp reading back its own export.
    EXPECT_EQ(Count(info, "Vertices"), mesh->CountVertices()) << info;
    EXPECT_EQ(Count(info, "Faces"), mesh->CountTriangles()) << info;
}

}  // namespace
}  // namespace voxtrel::test
