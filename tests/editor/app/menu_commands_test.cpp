// The menu commands and "set Texture" on the fake GUI with the whole editor
// started: what each does to the document and the view, what it asks, and
// what the user is told when it cannot be done.

#include <GL/glew.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/files/tile_document.h"
#include "editor/model/texture_modes.h"
#include "engine/mesh/mesh.h"
#include "platform/stream.h"
#include "tests/editor/app/editor_session.h"

namespace voxtrel::editor::test {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using Menus = EditorSession;

// The one warning the confirm box gives before the document is dropped; tests compare the whole
// list of questions asked with it, so an extra or missing box fails them.
const Names kLoseAll{"All data will be lost."};

// Reads a whole file as raw bytes for exact comparison; a file that cannot be opened reads as an
// empty string rather than raising an error.
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(Menus, NewAsksFirstAndThenEmptiesEverySurface) {
    MakeFrontTriangle();
    // The queued 0 is Cancel for the first box; the second New finds no answer queued and, as the
    // checks below require, goes on and clears the document.
    gui_.confirm_answers = {0};
    Menu(B::MENU_NEW);
    EXPECT_EQ(gui_.confirmations, kLoseAll);
    EXPECT_EQ(CountTriangles(), 1u) << "Cancel keeps the document";

    Menu(B::MENU_NEW);
    // OK removes every triangle while the surface list still holds ten entries.
    EXPECT_EQ(CountTriangles(), 0u);
    EXPECT_EQ(T3dmesh::surfaces->size(), 10u) << "the names stay";
}

TEST_F(Menus, SaveOpenAndExportGoThroughTheirRequesters) {
    MakeFrontTriangle();
    const std::string tile = (work_.path() / "one.tile").string();
    // One file answer is used per requester and requests are recorded in order, so the indices
    // below count Save, Open, the second Save and Export in turn.
    gui_.file_answers = {tile};
    Menu(B::MENU_SAVE);
    ASSERT_EQ(gui_.file_requests.size(), 1u);
    EXPECT_EQ(gui_.file_requests[0].title, "Select tile file to save");
    EXPECT_EQ(gui_.file_requests[0].filter, "Tile Files:tile;All Files:*");
    EXPECT_TRUE(gui_.file_requests[0].save);
    EXPECT_TRUE(gui_.confirmations.empty()) << "saving asks nothing";
    const std::string saved = Bytes(tile);
    ASSERT_EQ(saved.substr(0, 6), "MESH\r\n");

    Menu(B::MENU_NEW);
    gui_.file_answers = {tile};
    Menu(B::MENU_OPEN);
    // New and Open each ask the lose-all question while Save asked none, so exactly two identical
    // entries are expected.
    EXPECT_EQ(gui_.confirmations, (Names{kLoseAll[0], kLoseAll[0]}));
    ASSERT_EQ(gui_.file_requests.size(), 2u);
    EXPECT_EQ(gui_.file_requests[1].title, "Select tile file to open");
    EXPECT_EQ(gui_.file_requests[1].filter, "Tile Files:tile;All Files:*");
    EXPECT_FALSE(gui_.file_requests[1].save);
    EXPECT_EQ(CountTriangles(), 1u);
    // Saving the reopened document under another name must give the first file's bytes again, so
    // opening and saving lose nothing for this document.
    const std::string again = (work_.path() / "again.tile").string();
    gui_.file_answers = {again};
    Menu(B::MENU_SAVE);
    EXPECT_EQ(Bytes(again), saved);

    const std::string mesh = (work_.path() / "one.3ds").string();
    gui_.file_answers = {mesh};
    Menu(B::MENU_SAVE3DS);
    ASSERT_EQ(gui_.file_requests.size(), 4u);
    EXPECT_EQ(gui_.file_requests[3].title, "Select 3DS file to export");
    EXPECT_EQ(gui_.file_requests[3].filter, "3DS Mesh:3ds;All Files:*");
    EXPECT_TRUE(gui_.file_requests[3].save);
    const std::string exported = Bytes(mesh);
    ASSERT_GE(exported.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(exported[0]), 0x4D);   // the main chunk, 0x4D4D
    EXPECT_EQ(static_cast<unsigned char>(exported[1]), 0x4D);
    EXPECT_TRUE(gui_.notifications.empty());
}

// Typed without an extension, the file gets the filter's, so that the Open
// requester's filter shows it.
TEST_F(Menus, NamesTypedWithoutAnExtensionAreSavedWithTheFiltersOne) {
    MakeFrontTriangle();
    // Bare relative names resolve against the process's current directory, which is also where
    // Bytes and fs::exists look below.
    gui_.file_answers = {"castle", "castle"};
    Menu(B::MENU_SAVE);
    Menu(B::MENU_SAVE3DS);
    EXPECT_TRUE(gui_.notifications.empty());
    EXPECT_EQ(Bytes("castle.tile").substr(0, 6), "MESH\r\n");
    EXPECT_EQ(Bytes("castle.3ds").substr(0, 2), "\x4D\x4D");
    EXPECT_FALSE(fs::exists("castle"));
}

TEST_F(Menus, CancelledBoxesAndRequestersChangeNothing) {
    MakeFrontTriangle();
    // Only the first box takes the Cancel; the second Open's box finds no queued answer and goes
    // on to its requester.
    gui_.confirm_answers = {0};
    Menu(B::MENU_OPEN);
    EXPECT_TRUE(gui_.file_requests.empty()) << "Cancel on the box asks for no file";
    Menu(B::MENU_OPEN);   // OK, then the requester is cancelled
    Menu(B::MENU_SAVE);
    Menu(B::MENU_SAVE3DS);
    // The second Open, Save and Export each showed a requester; Save and Export ask no box first.
    EXPECT_EQ(gui_.file_requests.size(), 3u);
    EXPECT_EQ(CountTriangles(), 1u);
    EXPECT_TRUE(gui_.notifications.empty());
}

TEST_F(Menus, FailedOpenSaveAndExportAreToldAndLeaveTheDocument) {
    MakeFrontTriangle();
    // The document as a tile file would hold it.
    const auto doc = [this] {
        // Each call overwrites this file with the live document written by the same save routine,
        // so unchanged below means byte-identical output.
        const fs::path path = work_.path() / "snapshot.tile";
        const StreamPtr out = WriteFile(path.string());
        T3dmesh::save(*out);
        out->Close();
        return Bytes(path);
    };
    const std::string before = doc();
    const std::string note = (work_.path() / "note.txt").string();
    // A text file without the tile header, a header followed by cut-off data, and a path under
    // folders that do not exist, so it can be neither read nor written.
    std::ofstream(note) << "no tile\n";
    const std::string damaged = (work_.path() / "damaged.tile").string();
    std::ofstream(damaged, std::ios::binary) << "MESH\r\nSURF\r\nWall\r\n";
    const std::string nowhere = (work_.path() / "no" / "such" / "folder").string();

    struct Case {
        const char* what;
        int tag;
        std::string path;
        std::string told;
    };
    const Case cases[] = {
        {"open: no tile", B::MENU_OPEN, note, "Not a tile file: " + note},
        {"open: missing", B::MENU_OPEN, nowhere + "/x.tile", "Cannot open " + nowhere + "/x.tile"},
        {"open: damaged", B::MENU_OPEN, damaged, "problem in infile"},
        {"save", B::MENU_SAVE, nowhere + "/x.tile", "Could not save " + nowhere + "/x.tile. The file on disk is unchanged."},
        {"export", B::MENU_SAVE3DS, nowhere + "/x.3ds", "Could not export " + nowhere + "/x.3ds: the file cannot be written."},
    };
    // Each case clears earlier notifications, expects exactly one message, and checks that the
    // document still serialises as it did before the first case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gui_.notifications.clear();
        gui_.file_answers = {c.path};
        Menu(c.tag);
        EXPECT_EQ(gui_.notifications, Names{c.told});
        EXPECT_EQ(doc(), before);
    }
    // Failed saves and exports create none of the missing folders.
    EXPECT_FALSE(fs::exists(nowhere));
}

TEST_F(Menus, TheViewCommandsSwitchWireframesAndTheTextureModes) {
    GLint mode[2] = {};
    Menu(B::MENU_WIREFRAMES);
    EXPECT_EQ(B::Wireframes, 1);
    // GL_POLYGON_MODE fills both ints with the front and back modes; only the front one is
    // checked.
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_LINE);
    Menu(B::MENU_WIREFRAMES);
    EXPECT_EQ(B::Wireframes, 0);
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_FILL);

    MakeFrontTriangle();
    // The list ends with Tris so the checks after the loop see the coordinates the triangle was
    // made with.
    const struct {
        int tag, mode;
    } modes[] = {{B::MENU_TEXMODECUBE, MCUBE},       {B::MENU_TEXMODECUBE2, MCUBE2},
                 {B::MENU_TEXMODEPLANAR, MPLANE},    {B::MENU_TEXMODESPHERE, MSPHERE},
                 {B::MENU_TEXMODECYLINDER, MZYLINDER}, {B::MENU_TEXMODETRIS, MTRIS}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.tag);
        const auto old_mesh = T3dmesh::Mesh;
        Menu(m.tag);
        EXPECT_EQ(T3dmesh::UVMODE, m.mode);
        EXPECT_NE(T3dmesh::Mesh, old_mesh) << "the mesh is rebuilt in the new mode";
    }
    // Back in Tris mode the corners have the coordinates they were made with.
    const T3dtris& t = *T3dmesh::surfaces->at(0)->trislist.at(0);
    EXPECT_EQ(t.V[1]->u, 1.0f);
    EXPECT_EQ(t.V[2]->v, 1.0f);
    Menu(104);   // no such item: nothing
    EXPECT_EQ(T3dmesh::UVMODE, MTRIS);
}

TEST_F(Menus, AboutShowsTheCreditsAndThenTheControls) {
    // The credits text is not fixed here, only that it comes first, is non-empty and fits on one
    // line.
    Menu(B::MENU_ABOUT);
    ASSERT_EQ(gui_.notifications.size(), 2u);
    EXPECT_FALSE(gui_.notifications[0].empty());
    EXPECT_EQ(gui_.notifications[0].find('\n'), std::string::npos) << "one line";
    EXPECT_EQ(gui_.notifications[1], "Controlls: Up/down/left/right/A/Z - Move, T-Turn, 1-9 Points");
}

TEST_F(Menus, SetTextureGivesTheSelectedSurfaceTheChosenImage) {
    T3dmesh::surfaces->at(1)->missing_texture = "tex/gone.bmp";   // as a tile opened without it
    gui_.SelectGadgetItem(B::texBox, 1);
    gui_.SelectTreeViewNode(TreeNode("bricks.jpg"));
    Press(B::texbtn);
    EXPECT_TRUE(gui_.notifications.empty());
    const DocSurfacePtr s = T3dmesh::surfaces->at(1);
    // The stored path is relative, the tree path below its root prefixed with tex/, while the
    // failure messages in the next test name the absolute folder.
    EXPECT_EQ(StoredTexturePath(s->brush), "tex/bricks.jpg");
    // Choosing an image clears the record of the texture the opened tile named but lacked.
    EXPECT_EQ(s->missing_texture, "");
    EXPECT_EQ(GetBrushTexture(GetSurfaceBrush(s->surface), 0), GetBrushTexture(s->brush, 0));
    // Later rebuilds keep it.
    MakeFrontTriangle();
    EXPECT_EQ(GetBrushTexture(GetSurfaceBrush(s->surface), 0), GetBrushTexture(s->brush, 0));
    EXPECT_EQ(StoredTexturePath(T3dmesh::surfaces->at(0)->brush), "gfx/testtexture.bmp");
}

TEST_F(Menus, SetTextureThatCannotBeDoneIsToldOnceAndChangesNothing) {
    // An image the tree lists but that does not load.
    fs::path broken = work_.path() / "tex" / "broken.jpg";
    std::ofstream(broken) << "not a picture";
    const Gadget broken_node = gui_.AddTreeViewNode("broken.jpg", gui_.TreeViewRoot(B::treeview));
    // The name goes into the combo box only, not into the document's surface list, so looking the
    // selected name up fails.
    gui_.AddGadgetItem(B::texBox, "ghost");
    const int ghost = gui_.CountGadgetItems(B::texBox) - 1;

    const std::string tex = (work_.path() / "tex").string();
    struct Case {
        const char* what;
        int item;
        Gadget node;
        std::string told;
    };
    // The first case passes an empty node and leaves the tree selection alone, so it relies on
    // nothing being selected yet; later cases each select their own node.
    const Case cases[] = {
        {"no node", 0, Gadget{}, "Choose a texture in the tree first."},
        {"a folder", 0, TreeNode("stone"), "This is a folder: choose a texture in it. " + tex + "/stone"},
        {"no picture", 0, broken_node, "Cannot load the texture " + tex + "/broken.jpg"},
        {"no such surface", ghost, TreeNode("bricks.jpg"), "Surface nicht in Liste. Gesuchtes Surface: ghost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gui_.notifications.clear();
        gui_.SelectGadgetItem(B::texBox, c.item);
        if (c.node) gui_.SelectTreeViewNode(c.node);
        std::vector<std::string> before;
        // Every surface's stored path is taken before and after, so a failed command that changed
        // any surface shows up, not only the selected one.
        for (const DocSurfacePtr& s : *T3dmesh::surfaces) before.push_back(StoredTexturePath(s->brush));
        Press(B::texbtn);
        EXPECT_EQ(gui_.notifications, Names{c.told});
        std::vector<std::string> after;
        for (const DocSurfacePtr& s : *T3dmesh::surfaces) after.push_back(StoredTexturePath(s->brush));
        EXPECT_EQ(after, before);
    }
}

}  // namespace
}  // namespace voxtrel::editor::test
