// The surface-name list file and the two lookups between names and surfaces.
#include "editor/files/surface_list.h"

#include <gtest/gtest.h>

#include "editor/model/document.h"
#include "tests/editor/editor_fixture.h"

namespace voxtrel::editor::test {
namespace {

using Names = std::vector<std::string>;

class SurfaceListTest : public EditorTest {
protected:
    static Names DocumentNames() {
        Names names;
        // Names in document order, taken from the shared T3dmesh::surfaces list.
        for (const auto& s : *T3dmesh::surfaces) names.push_back(s->name);
        return names;
    }
};

TEST_F(SurfaceListTest, LineEndingsAndFinalLines) {
    // Both CR LF and LF end a line. A last line end adds no name, but an empty line before it adds
    // "". An empty file gives one empty name. Spaces and tabs are kept, and a NUL ends a line as a
    // line end does.
    const struct {
        const char* what;
        std::string bytes;
        Names names;
    } cases[] = {
        {"CR LF", "a\r\nb\r\nc\r\n", {"a", "b", "c"}},
        {"LF", "a\nb\nc\n", {"a", "b", "c"}},
        {"no final line end", "a\r\nb\r\nc", {"a", "b", "c"}},
        {"a final empty line", "a\r\nb\r\nc\r\n\r\n", {"a", "b", "c", ""}},
        {"an empty file", "", {""}},
        {"names kept exactly", " Wall \r\n\r\nx\ty\n", {" Wall ", "", "x\ty"}},
        {"a NUL ends a line", std::string("a\0b\n", 4), {"a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText("config/surfacenames.txt", c.bytes);
        // The file is written with '/' and read back through a backslash path, which must find the
        // same file.
        const SurfaceNames read = ReadSurfaceNames("config\\surfacenames.txt");
        EXPECT_TRUE(read.readable);
        EXPECT_EQ(read.names, c.names);
        // The loader must make exactly the names the reader returns.
        T3dmesh::loadsurfacefile("config\\surfacenames.txt");
        EXPECT_EQ(DocumentNames(), c.names);
    }
    EXPECT_TRUE(gui_.notifications.empty());
}

TEST_F(SurfaceListTest, EachNameGetsAnEmptyEngineSurfaceWithTheSharedDefaultTexture) {
    WriteText("config/surfacenames.txt", "a\r\nb\r\nc\r\n");
    WriteTinyBmp("gfx/testtexture.bmp");
    ::testing::internal::CaptureStdout();
    // The loader prints each name and then its texture path, each followed by CR LF.
    T3dmesh::loadsurfacefile(kSurfaceNamesPath);
    const std::string out = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(out,
              "a\r\nBrushTexturepath: gfx/testtexture.bmp\r\n"
              "b\r\nBrushTexturepath: gfx/testtexture.bmp\r\n"
              "c\r\nBrushTexturepath: gfx/testtexture.bmp\r\n");
    ASSERT_EQ(CountSurfaces(T3dmesh::Mesh), 3);
    const auto texture = GetBrushTexture(Surface(0)->brush, 0);
    ASSERT_NE(texture, nullptr);
    for (int i = 0; i < 3; ++i) {
        // Engine surfaces are numbered from 1, so engine surface i + 1 is document surface i.
        EXPECT_EQ(GetSurface(T3dmesh::Mesh, i + 1), Surface(i)->surface);
        EXPECT_EQ(CountVertices(Surface(i)->surface), 0);
        EXPECT_EQ(GetBrushTexture(Surface(i)->brush, 0), texture);
        // The engine surface's own brush carries the same texture as the document brush.
        EXPECT_EQ(GetBrushTexture(GetSurfaceBrush(Surface(i)->surface), 0), texture);
    }
}

TEST_F(SurfaceListTest, AnUnreadableListTellsOnceAndActsAsAnEmptyOne) {
    // A missing file and a folder are both unreadable.
    for (const char* path : {"config\\missing.txt", "config"}) {
        SCOPED_TRACE(path);
        std::filesystem::create_directories("config");
        gui_.notifications.clear();
        const SurfaceNames read = ReadSurfaceNames(path);
        EXPECT_FALSE(read.readable);
        // An unreadable list gives one empty name, just as an empty file does.
        EXPECT_EQ(read.names, Names{""});
        EXPECT_TRUE(gui_.notifications.empty()) << "reading alone tells nobody (the combo box reads too)";

        T3dmesh::loadsurfacefile(path);
        // Only the loader notifies, once per load, with the path at the end.
        EXPECT_EQ(gui_.notifications, Names{std::string("Surfaceliste nicht lesbar: ") + path});
        EXPECT_EQ(DocumentNames(), Names{""});
        // The single empty name still gets one surface.
        EXPECT_EQ(CountSurfaces(T3dmesh::Mesh), 1);
    }
}

TEST_F(SurfaceListTest, LookupByNameIsExactAndTakesTheFirst) {
    StartDocument({"Wall", "floor", "Wall"});
    // The match is exact and case-sensitive. With "Wall" listed twice, the first one wins.
    EXPECT_EQ(T3dmesh::getsurfacebyname("Wall"), Surface(0));
    EXPECT_EQ(T3dmesh::getsurfacebyname("floor"), Surface(1));
    EXPECT_TRUE(gui_.notifications.empty());

    EXPECT_EQ(T3dmesh::getsurfacebyname("wall"), nullptr);
    EXPECT_EQ(gui_.notifications, Names{"Surface nicht in Liste. Gesuchtes Surface: wall"});
}

TEST_F(SurfaceListTest, LookupByEngineSurface) {
    StartDocument({"a", "b"});
    EXPECT_EQ(T3dmesh::getsurfacename(Surface(1)->surface), "b");
    T3dmesh::setpickmode();   // the names follow their surfaces into the new mesh
    // After the rebuild, engine surface 1 of the new mesh still maps to "a".
    EXPECT_EQ(T3dmesh::getsurfacename(GetSurface(T3dmesh::Mesh, 1)), "a");
    EXPECT_TRUE(gui_.notifications.empty());

    const MeshPtr other = CreateMesh();
    // A surface of another mesh is not in the list: the result is "" and there is one message
    // without a name.
    EXPECT_EQ(T3dmesh::getsurfacename(CreateSurface(other)), "");
    EXPECT_EQ(gui_.notifications, Names{"Surface nicht in Liste."});
}

TEST_F(SurfaceListTest, LookupsBeforeAnyListRecreateItAndSaySo) {
    // With no list yet, a lookup first recreates it and says so, then fails the search. The two
    // messages come in that order.
    EXPECT_EQ(T3dmesh::getsurfacebyname("a"), nullptr);
    EXPECT_EQ(gui_.notifications, (Names{"Surfaceliste musste neu erstellt werden. Gesuchtes Surface: a",
                                         "Surface nicht in Liste. Gesuchtes Surface: a"}));
    ASSERT_NE(T3dmesh::surfaces, nullptr);

    // Clearing the list again shows that getsurfacename takes the same path, with messages that
    // carry no name.
    T3dmesh::surfaces.reset();
    gui_.notifications.clear();
    EXPECT_EQ(T3dmesh::getsurfacename(nullptr), "");
    EXPECT_EQ(gui_.notifications, (Names{"Surfaceliste musste neu erstellt werden.", "Surface nicht in Liste."}));
}

}  // namespace
}  // namespace voxtrel::editor::test
