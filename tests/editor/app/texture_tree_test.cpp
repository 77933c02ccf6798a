/*
 * Checks that filltexturetree lists the .jpg files and all folders under a folder as nodes of a
 * fake tree view, and that treenodepath turns a node or the selection back into a slash-separated
 * path. Each test writes files into a scratch workspace, calls Fill, then reads the tree back
 * through Node, which walks names down from the root, and Level, which collects one level's names
 * as a multiset because the listing follows the file system's order.
 */
#include "editor/app/texture_tree.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "editor/gui/fake_gui.h"
#include "platform/filesystem.h"
#include "tests/editor/editor_workspace.h"

namespace voxtrel::editor {
namespace {

using Names = std::multiset<std::string>;

// The tree lists in directory order, which is the file system's own: each
// level is compared as a set.
class TextureTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = gui_.CreateWindow("w", 0, 0, 612, 750, {}, 15);
        tree_ = gui_.CreateTreeView(375, 160, 210, 280, window_, 0);
    }

    Names Level(Gadget node) const {
        Names names;
        for (Gadget child : gui_.Children(node)) names.insert(gui_.Get(child).text);
        return names;
    }
    // The node reached from the root by these names; none if missing.
    Gadget Node(std::initializer_list<const char*> path) {
        Gadget node = gui_.TreeViewRoot(tree_);
        // Once a name is not found the node stays empty and the remaining names are skipped.
        for (const char* name : path) node = node ? gui_.Find(node, name) : Gadget{};
        return node;
    }
    // An empty node argument fills below the tree's root, as the root-level checks show.
    void Fill() { filltexturetree(tree_, CurrentDir() + "/tex", {}); }

    test::EditorWorkspace ws_;
    FakeGui gui_;
    Gadget window_, tree_;
};

TEST_F(TextureTreeTest, ListsJpegFilesInAnyCaseAndEveryFolder) {
    for (const char* file : {"photo.jpg", "PHOTO2.JPG", "x.Jpg", ".jpg", "photo.jpeg", "photo.png", "jpg",
                             "notes.txt", "a/b.jpg", "a/readme.md", "a/deep/c.JPG"}) {
        ws_.Write(std::string("tex/") + file, "x");
    }
    ws_.MakeDir("tex/empty");
    Fill();
    // Only names ending in .jpg in any case are kept, even one that is nothing but .jpg; folders
    // appear whether or not they hold images.
    EXPECT_EQ(Level(Node({})), (Names{"photo.jpg", "PHOTO2.JPG", "x.Jpg", ".jpg", "a", "empty"}));
    EXPECT_EQ(Level(Node({"a"})), (Names{"b.jpg", "deep"}));
    EXPECT_EQ(Level(Node({"a", "deep"})), (Names{"c.JPG"}));
    EXPECT_EQ(Level(Node({"empty"})), Names{});
}

TEST_F(TextureTreeTest, AFolderAlreadyOnThePathShowsEmptyInsteadOfRecursingForEver) {
    ws_.Write("tex/a/b.jpg", "x");
    ws_.Link("..", "tex/a/up");       // back to tex
    ws_.Link(".", "tex/self");        // to itself
    ws_.Link("a", "tex/alias");       // a sibling: not on the path, so listed in full
    Fill();
    EXPECT_EQ(Level(Node({})), (Names{"a", "self", "alias"}));
    EXPECT_EQ(Level(Node({"a"})), (Names{"b.jpg", "up"}));
    // Up from a leads back to tex, which is already on the path; reached through alias the same
    // link is again on the path, so it is empty there as well.
    EXPECT_EQ(Level(Node({"a", "up"})), Names{});
    EXPECT_EQ(Level(Node({"self"})), Names{});
    EXPECT_EQ(Level(Node({"alias"})), (Names{"b.jpg", "up"}));
    EXPECT_EQ(Level(Node({"alias", "up"})), Names{});
}

TEST_F(TextureTreeTest, NamesKeepTheirBytesAndNamesWithLineBreaksAreLeftOut) {
    const std::string latin1 = "caf\xe9.jpg";   // not UTF-8
    ws_.Write("tex/" + latin1, "x");
    // Names with a line feed or carriage return are dropped, whether file or folder, together with
    // what such a folder holds.
    ws_.Write("tex/bad\nname.jpg", "x");
    ws_.Write("tex/bad\rdir/inner.jpg", "x");
    ws_.Write("tex/fine dir/ok.jpg", "x");
    Fill();
    EXPECT_EQ(Level(Node({})), (Names{latin1, "fine dir"}));
    gui_.SelectTreeViewNode(Node({latin1.c_str()}));
    EXPECT_EQ(treenodepath(tree_, {}), "/" + latin1);
}

TEST_F(TextureTreeTest, NodePathsRunFromBelowTheRoot) {
    ws_.Write("tex/a/deep/c.JPG", "x");
    Fill();
    // With no node given the selection is used; no selection and the root itself both give an
    // empty path, and every other path starts with a slash.
    EXPECT_EQ(treenodepath(tree_, {}), "") << "nothing selected";
    EXPECT_EQ(treenodepath(tree_, gui_.TreeViewRoot(tree_)), "");
    EXPECT_EQ(treenodepath(tree_, Node({"a"})), "/a");
    gui_.SelectTreeViewNode(Node({"a", "deep", "c.JPG"}));
    EXPECT_EQ(treenodepath(tree_, {}), "/a/deep/c.JPG");
    EXPECT_EQ(treenodepath(tree_, Node({"a", "deep"})), "/a/deep") << "a given node wins over the selection";
}

TEST_F(TextureTreeTest, AnEmptyPathListsTheCurrentDirectoryUnderTheGivenNode) {
    ws_.Write("here.jpg", "x");
    const Gadget branch = gui_.AddTreeViewNode("branch", gui_.TreeViewRoot(tree_));
    filltexturetree(tree_, "", branch);
    EXPECT_EQ(Level(branch), (Names{"here.jpg"}));
}

TEST_F(TextureTreeTest, AMissingTextureFolderIsARuntimeError) {
    try {
        Fill();
        // Reached only if Fill returns, since the workspace has no tex folder.
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_STREQ(e.what(), "failed to read current directory");
    }
}

}  // namespace
}  // namespace voxtrel::editor
