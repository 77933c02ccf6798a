// Tile files: exact bytes, round trips, the reader's tolerance and its
// refusal of damaged files, and the safe save.
#include "editor/files/tile_document.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "editor/files/surface_list.h"
#include "editor/files/tile_format.h"
#include "engine/material/texture.h"
#include "platform/filesystem.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/file_size_limit.h"

namespace voxtrel::editor::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Builds file bytes the way the format lays them out.
struct Bytes {
    // The file bytes built so far. Each method appends to them and returns *this for chaining.
    std::string b;
    // Each text line ends with CR LF.
    Bytes& Line(const std::string& text) {
        b += text + "\r\n";
        return *this;
    }
    Bytes& Int(int32_t v) {
        // Little-endian, low byte first. Negative values go through uint32_t, so -5 gives FB FF FF
        // FF.
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    // Stores the float's bit pattern as a 32-bit integer.
    Bytes& Float(float f) { return Int(std::bit_cast<int32_t>(f)); }
    Bytes& Floats(std::initializer_list<float> fs) {
        for (const float f : fs) Float(f);
        return *this;
    }
    // A surface record: SURF, name and texture lines, five placement floats, then the triangle
    // count.
    Bytes& Surface(const std::string& name, const std::string& texture, int count) {
        Line("SURF").Line(name).Line(texture).Floats({0, 0, 1, 1, 0});
        return Int(count);
    }
    // TRIS, then three corners of five floats each (x, y, z, u, v): (k,0,0), (k,1,0), (k+1,1,0)
    // with uvs (0,0), (1,0), (1,1). That makes 6 + 60 = 66 bytes.
    Bytes& Triangle(float k = 0) {
        Line("TRIS");
        return Floats({k, 0, 0, 0, 0, k, 1, 0, 1, 0, k + 1, 1, 0, 1, 1});
    }
};

class TileFileTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The default texture must exist on disk so that documents using it load a real texture.
        WriteTinyBmp(kDefaultSurfaceTexture);
    }

    // A document to lose: one surface "keep" with one triangle.
    static void StartKeptDocument() {
        StartDocument({"keep"}, kDefaultSurfaceTexture);
        Surface(0)->addtris(TriNo(5), 1);
        // Builds the engine mesh, so that StillKept's engine triangle count is 1.
        T3dmesh::setpickmode();
    }
    static bool StillKept() {
        // Checks both the document's list and the engine mesh, so a half-replaced document fails.
        return T3dmesh::surfaces->size() == 1 && Surface(0)->name == "keep" && Surface(0)->trislist.size() == 1 &&
               CountTriangles(GetSurface(T3dmesh::Mesh, 1)) == 1;
    }

    static std::string Save() {
        EXPECT_TRUE(SaveTileFile("t.tile"));
        return ReadAll("t.tile");
    }
    bool Open(const std::string& bytes) {
        WriteText("in.tile", bytes);
        // Writes the bytes to in.tile first, so every call overwrites the previous input.
        return OpenTileFile("in.tile");
    }

    // The single-message list expected after a damaged file.
    const Names problem{kTileProblem};
};

TEST_F(TileFileTest, OneSurfaceWithOneTriangleIsTheDocumentedBytes) {
    StartDocument({"a"}, kDefaultSurfaceTexture);
    Surface(0)->addtris(Tri({0.5f, 0.25f, -0.5f}, {1, 2, 3}, {-1, -2, -3}), 1);
    const std::string expected = Bytes()
                                     .Line("MESH")
                                     .Surface("a", "gfx/testtexture.bmp", 1)
                                     .Line("TRIS")
                                     .Floats({0.5f, 0.25f, -0.5f, 0, 0, 1, 2, 3, 1, 0, -1, -2, -3, 1, 1})
                                     .b;
    // 6 for MESH + 6 for SURF + 3 for "a" + 21 for the texture line + 20 float bytes + 4 for the
    // count = 60, then 66 for the triangle.
    ASSERT_EQ(expected.size(), 126u);
    EXPECT_EQ(Save(), expected);
}

TEST_F(TileFileTest, AFreshDocumentStoresNamesTheDefaultTextureAndNoTriangles) {
    WriteText("config/surfacenames.txt", "Wall\r\nFloor\r\n");
    T3dmesh::loadsurfacefile(kSurfaceNamesPath);
    // Fresh surfaces store the default texture path and a count of 0.
    EXPECT_EQ(Save(), Bytes()
                          .Line("MESH")
                          .Surface("Wall", "gfx/testtexture.bmp", 0)
                          .Surface("Floor", "gfx/testtexture.bmp", 0)
                          .b);
}

TEST_F(TileFileTest, SaveLoadSaveGivesTheSameBytesAndTheSameDocument) {
    WriteTinyBmp("tex/stone/slate.bmp", 10, 20, 30);
    StartDocument({"a", "b", "empty"}, kDefaultSurfaceTexture);
    // A fourth surface, "white", with an empty texture path.
    T3dmesh::surfaces->push_back(T3dsurface::neu("white", T3dmesh::Mesh, ""));
    const DocSurfacePtr b = Surface(1);
    b->brush = LoadBrush("tex/stone/slate.bmp");
    // These come back on the loaded texture as u_pos -0.25 (negated), u_scale 0.5 (the reciprocal)
    // and angle 30.
    b->texx = 0.25f;
    b->texsx = 2.0f;
    b->texr = 30.0f;
    for (int k = 0; k < 3; ++k) Surface(0)->addtris(TriNo(k), 1);
    b->addtris(Tri({0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0.7f, 0.8f, 0.95f}), 1);
    Surface(3)->addtris(TriNo(7), 1);
    // Sphere mode changes the uvs before the first save. The reload must then give the same bytes
    // without applying any mode.
    T3dmesh::UVMODE = MSPHERE;
    T3dmesh::setpickmode();
    const std::string first = Save();

    T3dmesh::UVMODE = MCUBE;   // loading applies no mode
    // Loads over a different document, so nothing can be left from the saved one.
    StartKeptDocument();
    ASSERT_TRUE(OpenTileFile("t.tile"));
    EXPECT_TRUE(gui_.notifications.empty());
    EXPECT_EQ(Save(), first);

    ASSERT_EQ(T3dmesh::surfaces->size(), 4u);
    EXPECT_EQ(Surface(1)->name, "b");
    EXPECT_EQ(StoredTexturePath(Surface(1)->brush), "tex/stone/slate.bmp");
    EXPECT_EQ(Surface(1)->texr, 30.0f);
    const auto slate = GetBrushTexture(Surface(1)->brush, 0);
    EXPECT_EQ(slate->u_pos, -0.25f);
    EXPECT_EQ(slate->u_scale, 0.5f);
    EXPECT_EQ(slate->angle, 30.0f);
    // The empty texture path gives no texture.
    EXPECT_EQ(GetBrushTexture(Surface(3)->brush, 0), nullptr);
    EXPECT_EQ(Surface(2)->trislist.size(), 0u);
    // Renewed at once, numbered anew, and pickable with smooth normals.
    const DocSurfacePtr a = Surface(0);
    ASSERT_EQ(a->trislist.size(), 3u);
    // Triangles are numbered from 1 within the surface and vertices from 0 across it: 3 triangles
    // have 9 vertices, the last with id 8.
    EXPECT_EQ(a->trislist[2]->id, 3);
    EXPECT_EQ(a->trislist[2]->V[2]->id, 8);
    EXPECT_EQ(a->trislist[2]->V[0]->x, 2.0f);
    EXPECT_EQ(GetSurface(T3dmesh::Mesh, 1), a->surface);
    // One engine vertex per corner, none shared.
    EXPECT_EQ(CountVertices(a->surface), 9);
    EXPECT_EQ(VertexU(a->surface, 1), a->trislist[0]->V[1]->u);
    EXPECT_FLOAT_EQ(VertexNZ(a->surface, 0), -1.0f);
    EXPECT_EQ(T3dmesh::Mesh->pick_mode, 2);
    EXPECT_EQ(T3dsurface::lasttris, nullptr);
    EXPECT_EQ(T3dmesh::getsurfacename(GetSurface(T3dmesh::Mesh, 4)), "white");
    // The loaded triangles can be removed, so their indices line up with the engine surface.
    T3dmesh::removetris(a->surface, 0);
    EXPECT_EQ(a->trislist.size(), 2u);
}

TEST_F(TileFileTest, ATextureThatIsMissingWhenOpenedIsStillNamedWhenSaved) {
    const std::string file = Bytes().Line("MESH").Surface("a", "tex/gone.bmp", 1).Triangle().b;
    ASSERT_TRUE(Open(file));
    // The missing texture leaves the brush without one, but the path is still written, so the
    // bytes round-trip.
    EXPECT_EQ(GetBrushTexture(Surface(0)->brush, 0), nullptr);
    EXPECT_EQ(Save(), file);
}

TEST_F(TileFileTest, OpeningReplacesTheOldMeshWithoutLeavingOneBehind) {
    StartKeptDocument();
    const int entities = CountEntities();
    const MeshPtr old = T3dmesh::Mesh;
    ASSERT_TRUE(Open(Bytes().Line("MESH").Surface("x", "", 0).b));
    EXPECT_NE(T3dmesh::Mesh, old);
    // The entity count is unchanged, so the old mesh was freed when the new one came in.
    EXPECT_EQ(CountEntities(), entities);
}

TEST_F(TileFileTest, TheReaderSkipsWhatLiesBetweenRecords) {
    StartKeptDocument();
    // Lines between records that are not exactly "SURF" are skipped, "SURFACE" included.
    ASSERT_TRUE(Open(Bytes()
                         .Line("MESH")
                         .Line("")
                         .Line("comment")
                         .Surface("one", "", 1)
                         .Triangle()
                         .Line("SURFACE")
                         .Surface("two", "gfx/testtexture.bmp", 0)
                         .Line("")
                         .b));
    EXPECT_TRUE(gui_.notifications.empty());
    ASSERT_EQ(T3dmesh::surfaces->size(), 2u);
    EXPECT_EQ(Surface(0)->name, "one");
    EXPECT_EQ(GetBrushTexture(Surface(0)->brush, 0), nullptr) << "an empty path gives a white brush";
    EXPECT_EQ(Surface(0)->brush->red, 1.0f);
    EXPECT_EQ(Surface(1)->name, "two");

    // A header alone is a valid tile with no surfaces.
    ASSERT_TRUE(Open(Bytes().Line("MESH").b));
    EXPECT_TRUE(T3dmesh::surfaces->empty());
}

// A tile that names many textures missing from large folders costs what
// the tile holds: each folder the search looks in is listed once on Open.
TEST_F(TileFileTest, OpeningATileNamingManyMissingTexturesListsEachFolderOnce) {
    // Sixty unrelated files make the gfx folder costly to list.
    for (int i = 0; i < 60; ++i) WriteTinyBmp("gfx/other" + std::to_string(i) + ".bmp");
    Bytes tile;
    tile.Line("MESH");
    for (int i = 0; i < 100; ++i) tile.Surface("s" + std::to_string(i), "gfx/missing" + std::to_string(i) + ".bmp", 0);
    // The upper-case path is found by a case-blind search and stored in the case it has on disk.
    tile.Surface("found", "GFX/TESTTEXTURE.BMP", 0);   // written on a case-blind system
    const uint64_t before = CaseSearchListingCount();
    ASSERT_TRUE(Open(tile.b));
    // However many textures are missing, each folder is listed at most once.
    EXPECT_LE(CaseSearchListingCount() - before, 2u) << "gfx and the working directory";
    ASSERT_EQ(T3dmesh::surfaces->size(), 101u);
    EXPECT_EQ(StoredTexturePath(Surface(100)->brush), "gfx/testtexture.bmp");
}

TEST_F(TileFileTest, AFileThatIsNoTileChangesNothingAndIsTold) {
    StartKeptDocument();
    // The header must be exactly "MESH". Each refused file leaves the document alone and adds its
    // own message.
    EXPECT_FALSE(Open(Bytes().Line("MESHX").Surface("x", "", 0).b));
    EXPECT_FALSE(Open(""));
    EXPECT_TRUE(StillKept());
    EXPECT_EQ(gui_.notifications, (Names{"Not a tile file: in.tile", "Not a tile file: in.tile"}));
    gui_.notifications.clear();
    // A file that cannot be opened gets a different message.
    EXPECT_FALSE(OpenTileFile("missing.tile"));
    EXPECT_EQ(gui_.notifications, Names{"Cannot open missing.tile"});
    EXPECT_TRUE(StillKept());
}

TEST_F(TileFileTest, DamagedSlotsAreToldAndSteppedOver) {
    // Each case runs over the kept document. triangles gives the triangles read per surface, and
    // messages counts kTileProblem notices. With a count of 0x7fffffff, every triangle present is
    // read and reaching the end gives one message. A negative count reads nothing, with no
    // message.
    const struct {
        const char* what;
        std::string bytes;
        std::vector<size_t> triangles;   // per surface read
        size_t messages;
    } cases[] = {
        {"a slot that is not TRIS", Bytes().Line("MESH").Surface("s", "", 2).Line("XXXX").Triangle().b, {1}, 1},
        // The count runs on into the next record: its "SURF" line fills a
        // slot, and its name line is then read as a line between records.
        {"count 2, one record, then SURF",
         Bytes().Line("MESH").Surface("s", "", 2).Triangle().Surface("t", "", 0).b, {1}, 1},
        {"a count past the end: one message, what was read stays",
         Bytes().Line("MESH").Surface("s", "", 0x7fffffff).Triangle().Triangle(1).b, {2}, 1},
        {"a count past the end over empty lines: one message, not one per line",
         [] {
             Bytes b;
             b.Line("MESH").Surface("s", "", 0x7fffffff).Triangle();
             // Each empty line would be a damaged slot, yet only one message may result.
             for (int i = 0; i < 450; ++i) b.Line("");
             return b.b;   // about 1,000 bytes
         }(),
         {1}, 1},
        {"many damaged slots: one message", [] {
             Bytes b;
             b.Line("MESH").Surface("s", "", 6);
             for (int i = 0; i < 5; ++i) b.Line("XXXX");
             return b.Triangle().b;
         }(), {1}, 1},
        {"a negative count reads no triangles", Bytes().Line("MESH").Surface("s", "", -5).Surface("t", "", 0).b,
         {0, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gui_.notifications.clear();
        StartKeptDocument();
        ASSERT_TRUE(Open(c.bytes));
        // Names(n, text) repeats the problem text n times.
        EXPECT_EQ(gui_.notifications, Names(c.messages, kTileProblem));
        ASSERT_EQ(T3dmesh::surfaces->size(), c.triangles.size());
        for (size_t i = 0; i < c.triangles.size(); ++i) EXPECT_EQ(Surface(static_cast<int>(i))->trislist.size(), c.triangles[i]);
    }
}

TEST_F(TileFileTest, ASurfaceOverTheTriangleLimitKeepsTheDocument) {
    Bytes big;
    // One triangle over the limit in a single surface: the file is a tile, so Open returns true,
    // but it reports the problem and keeps the old document.
    big.Line("MESH").Surface("big", "", T3dsurface::kMaxTriangles + 1);
    for (int k = 0; k <= T3dsurface::kMaxTriangles; ++k) big.Triangle();
    StartKeptDocument();
    EXPECT_TRUE(Open(big.b));
    EXPECT_EQ(gui_.notifications, problem);
    EXPECT_TRUE(StillKept());
}

// Cut a small file at every length: the reader never reads past the end and
// either keeps the document (the cut fell inside a record's numbers or
// names) or takes what was read up to a record boundary.
TEST_F(TileFileTest, ATruncatedFileKeepsTheDocumentOrGivesWhatWasRead) {
    const std::string head = Bytes().Line("MESH").b;
    const std::string s1 = Bytes().Surface("s1", "", 2).b, t1 = Bytes().Triangle().b, t2 = Bytes().Triangle(1).b;
    const std::string s2 = Bytes().Surface("s2", "", 1).b, t3 = Bytes().Triangle(2).b;
    // The document cut up below: s1 with count 2 and its two triangles, then s2 with count 1 and
    // one triangle.
    const std::string whole = head + s1 + t1 + t2 + s2 + t3;
    // Lengths at which the cut falls between whole records, with what was read by then.
    const size_t after_s1 = head.size() + s1.size(), after_t1 = after_s1 + t1.size();
    const size_t after_t2 = after_t1 + t2.size(), after_s2 = after_t2 + s2.size();
    // After s1 and after t1, fewer triangles than counted have been read, so there is one message.
    // After t2 the count is met, so there is none. After s2 its count of 1 is unmet.
    const struct {
        size_t length;
        std::vector<size_t> triangles;
        size_t messages;
    } boundaries[] = {
        {head.size(), {}, 0},          {after_s1, {0}, 1},   {after_t1, {1}, 1},
        {after_t2, {2}, 0},            {after_s2, {2, 0}, 1}, {whole.size(), {2, 1}, 0},
    };
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        gui_.notifications.clear();
        StartKeptDocument();
        const bool tile = Open(whole.substr(0, length));
        // The first four bytes, "MESH" even without its line end, make a file a tile.
        EXPECT_EQ(tile, length >= 4);
        // A cut inside a record keeps the old document with the problem message. A cut under 4
        // bytes is not a tile at all.
        if (StillKept()) {
            EXPECT_EQ(gui_.notifications, tile ? problem : Names{"Not a tile file: in.tile"});
            continue;
        }
        // Otherwise a prefix of the whole document was taken.
        ASSERT_LE(T3dmesh::surfaces->size(), 2u);
        for (const auto& s : *T3dmesh::surfaces) EXPECT_TRUE(s->name == "s1" || s->name == "s2");
        for (const std::string& m : gui_.notifications) EXPECT_EQ(m, kTileProblem);
        EXPECT_LE(gui_.notifications.size(), 1u);
    }
    for (const auto& b : boundaries) {
        SCOPED_TRACE(b.length);
        gui_.notifications.clear();
        StartKeptDocument();
        ASSERT_TRUE(Open(whole.substr(0, b.length)));
        ASSERT_EQ(T3dmesh::surfaces->size(), b.triangles.size());
        for (size_t i = 0; i < b.triangles.size(); ++i) {
            EXPECT_EQ(Surface(static_cast<int>(i))->trislist.size(), b.triangles[i]);
        }
        EXPECT_EQ(gui_.notifications.size(), b.messages);
    }
    // Inside the numbers of a triangle, of a placement, of a count: kept.
    for (const size_t cut : {after_s1 + 10, after_t1 - 1, after_s1 - 3, after_s2 - 1, after_t2 + 8}) {
        // Within t1's floats (+10 is 4 bytes past TRIS), t1's last byte, s1's count, s2's count,
        // and s2's name line without its line end.
        SCOPED_TRACE(cut);
        gui_.notifications.clear();
        StartKeptDocument();
        Open(whole.substr(0, cut));
        EXPECT_TRUE(StillKept());
        EXPECT_EQ(gui_.notifications, problem);
    }
}

TEST_F(TileFileTest, OnlyALeadingWorkingDirectoryIsTakenOffTheTexturePath) {
    // The working directory's own path repeated below it.
    const fs::path cwd = fs::current_path();
    // With cwd /tmp/x this is /tmp/x/tmp/x/c.bmp. Taking off only the leading cwd leaves
    // tmp/x/c.bmp.
    const fs::path nested = cwd / cwd.relative_path() / "c.bmp";
    WriteTinyBmp(nested.string());
    // A sibling whose name begins with cwd's name, such as /tmp/x-outside.bmp, must stay absolute,
    // so the prefix is matched by path parts, not by characters.
    const fs::path outside = cwd.parent_path() / (cwd.filename().string() + "-outside.bmp");
    WriteTinyBmp(outside.string(), 1, 2, 3);
    EXPECT_EQ(StoredTexturePath(LoadBrush(nested.string())), (cwd.relative_path() / "c.bmp").string());
    EXPECT_EQ(StoredTexturePath(LoadBrush("gfx/testtexture.bmp")), "gfx/testtexture.bmp");
    EXPECT_EQ(StoredTexturePath(LoadBrush(outside.string())), outside.string());
    // A brush without a texture stores "".
    EXPECT_EQ(StoredTexturePath(CreateBrush()), "");
    // The file sits outside the working directory, so it is removed here.
    fs::remove(outside);
}

TEST_F(TileFileTest, AFailedSaveLeavesTheOldFileAndSaysSo) {
    StartKeptDocument();
    const std::string old = Save();
    // A mode other than the usual default, so that the later save shows the permissions are
    // carried over.
    ASSERT_EQ(chmod("t.tile", 0640), 0);
    // Forty more triangles at 66 bytes each go well past the limit of the old size + 100.
    for (int k = 0; k < 40; ++k) Surface(0)->addtris(TriNo(k), 0);
    {
        voxtrel::test::FileSizeLimit limit(old.size() + 100);
        EXPECT_FALSE(SaveTileFile("t.tile"));
    }
    EXPECT_EQ(gui_.notifications, Names{"Could not save t.tile. The file on disk is unchanged."});
    EXPECT_EQ(ReadAll("t.tile"), old);
    // Only gfx, from SetUp, and t.tile remain.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2) << "no temporary file stays";

    // A successful save replaces it and keeps its permissions.
    EXPECT_NE(Save(), old);
    struct stat st {};
    ASSERT_EQ(stat("t.tile", &st), 0);
    // Masks to the permission and special bits, which must still be 0640 after the replace.
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    gui_.notifications.clear();
    // A missing folder fails with exactly one message.
    EXPECT_FALSE(SaveTileFile("no/such/folder/t.tile"));
    EXPECT_EQ(gui_.notifications.size(), 1u);
}

// Saving onto a link writes where a plain open for writing would: the file
// the link names, made when it does not exist, and the link stays a link.
TEST_F(TileFileTest, SavingThroughALinkWhoseTargetIsMissingMakesTheTarget) {
    StartKeptDocument();
    fs::create_directory("real");
    const std::string absolute = (fs::current_path() / "real" / "abs.tile").string();
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;   // link -> target, in the order made
        std::string save;
        std::string written;   // "" when the save must fail
    } cases[] = {
        {"relative to the link's folder", {{"real/rel.tile", "made.tile"}}, "real/rel.tile", "real/made.tile"},
        {"absolute", {{"abs-link.tile", absolute}}, "abs-link.tile", "real/abs.tile"},
        {"a chain", {{"chain2.tile", "real/end.tile"}, {"chain1.tile", "chain2.tile"}}, "chain1.tile", "real/end.tile"},
        {"a loop", {{"loop1.tile", "loop2.tile"}, {"loop2.tile", "loop1.tile"}}, "loop1.tile", ""},
        {"a link to itself", {{"self.tile", "self.tile"}}, "self.tile", ""},
        {"into a folder that is not there", {{"nowhere.tile", "no/such/t.tile"}}, "nowhere.tile", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gui_.notifications.clear();
        // Links are made in the listed order, so a chain's far end exists as a link before the
        // link that names it.
        for (const auto& [link, target] : c.links) fs::create_symlink(target, link);
        EXPECT_EQ(SaveTileFile(c.save), !c.written.empty());
        // Saving writes through the link and never replaces the link itself.
        for (const auto& [link, target] : c.links) EXPECT_TRUE(fs::is_symlink(link)) << link;
        if (c.written.empty()) {
            EXPECT_EQ(gui_.notifications, Names{"Could not save " + c.save + ". The file on disk is unchanged."});
        } else {
            EXPECT_TRUE(gui_.notifications.empty());
            EXPECT_EQ(ReadAll(c.written).substr(0, 6), "MESH\r\n");
        }
    }
    // Nothing but the targets and the links was made: no temporary file stays.
    std::vector<std::string> real;
    // The folder should hold the three made targets and rel.tile, which is itself a link.
    for (const auto& e : fs::directory_iterator("real")) real.push_back(e.path().filename().string());
    std::sort(real.begin(), real.end());
    EXPECT_EQ(real, (Names{"abs.tile", "end.tile", "made.tile", "rel.tile"}));
}

TEST_F(TileFileTest, SavingThroughALinkReplacesTheFileItNames) {
    StartKeptDocument();
    fs::create_directory("real");
    WriteText("real/t.tile", "old");
    fs::create_symlink("real/t.tile", "link.tile");
    EXPECT_TRUE(SaveTileFile("link.tile"));
    EXPECT_TRUE(fs::is_symlink("link.tile"));
    EXPECT_EQ(ReadAll("real/t.tile").substr(0, 6), "MESH\r\n");
}

}  // namespace
}  // namespace voxtrel::editor::test
