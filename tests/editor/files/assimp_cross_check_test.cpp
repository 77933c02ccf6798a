// Exported 3DS files read back in an independent reader, Assimp's command
// line tool (`assimp info`): its meshes, in order, have our vertex and
// triangle counts. Assimp drops objects without faces, so only the surfaces
// with triangles are compared. Runs when the build found the tool.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "editor/files/export_3ds.h"
#include "tests/editor/editor_fixture.h"

namespace voxtrel::editor::test {
namespace {

using Counts = std::vector<std::pair<int, int>>;   // per mesh: vertices, faces

#ifdef VOXTREL_ASSIMP_PROGRAM
constexpr const char* kAssimp = VOXTREL_ASSIMP_PROGRAM;
#else
constexpr const char* kAssimp = nullptr;
#endif

// Runs `assimp info` and reads its mesh lines: "  0 (name): [6 / 0 / 2 | triangle]".
Counts AssimpMeshes(const std::string& path, int& status) {
    const std::string command = std::string("'") + kAssimp + "' info '" + path + "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    Counts counts;
    if (!pipe) {
        status = -1;
        return counts;
    }
    static const std::regex kMeshLine(R"(^\s+\d+ \(.*\): \[(\d+) / \d+ / (\d+) \|)");
    std::string line;
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c != '\n') {
            line.push_back(static_cast<char>(c));
            continue;
        }
        std::smatch m;
        if (std::regex_search(line, m, kMeshLine)) counts.emplace_back(std::stoi(m[1]), std::stoi(m[2]));
        line.clear();
    }
    status = pclose(pipe);
    return counts;
}

class AssimpCrossCheck : public EditorTest {
protected:
    void SetUp() override {
        if (!kAssimp) GTEST_SKIP() << "assimp (assimp-utils) was not found when the tests were configured";
        EditorTest::SetUp();
    }

    // A tile with these triangle counts per surface, on a grid so that no
    // triangle is degenerate.
    static void BuildTile(const std::vector<int>& per_surface) {
        StartDocument(std::vector<std::string>(per_surface.size(), "s"));
        for (size_t s = 0; s < per_surface.size(); ++s) {
            for (int k = 0; k < per_surface[s]; ++k) {
                const float x = static_cast<float>(k % 17) * 0.1f, y = static_cast<float>(k / 17) * 0.1f;
                const float z = static_cast<float>(s) * 0.05f;
                Surface(static_cast<int>(s))->addtris(Tri({x, y, z}, {x, y + 0.1f, z}, {x + 0.1f, y + 0.05f, z + 0.02f}), 0);
            }
        }
        T3dmesh::setpickmode();
    }

    static Counts OurNonEmptyObjects() {
        Counts counts;
        for (int i = 1; i <= CountSurfaces(T3dmesh::Mesh); ++i) {
            const auto s = GetSurface(T3dmesh::Mesh, i);
            if (CountTriangles(s) > 0) counts.emplace_back(CountVertices(s), CountTriangles(s));
        }
        return counts;
    }
};

TEST_F(AssimpCrossCheck, MeshesMatchOurNonEmptyObjectsInOrder) {
    const std::vector<std::vector<int>> tiles = {
        {1},
        {2, 0, 1},
        {0, 5, 0, 0, 3},
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},   // object names past mesh09
        {400, 0, 250},
    };
    for (size_t i = 0; i < tiles.size(); ++i) {
        SCOPED_TRACE(i);
        T3dmesh::Reset();
        BuildTile(tiles[i]);
        if (i == 4) {
            PositionEntity(T3dmesh::Mesh, 1, -2, 3);
            RotateEntity(T3dmesh::Mesh, 10, 20, 30);
        }
        const std::string path = "tile" + std::to_string(i) + ".3ds";
        ASSERT_EQ(export3ds(T3dmesh::Mesh, path, i == 2 ? "tex/bricks.jpg" : "", 13421772), 1);
        int status = 0;
        const Counts theirs = AssimpMeshes((work_.path() / path).string(), status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(theirs, OurNonEmptyObjects());
    }
}

}  // namespace
}  // namespace voxtrel::editor::test
