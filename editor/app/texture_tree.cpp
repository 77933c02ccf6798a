/*
 * Fills a tree view from a folder scan and turns a chosen node back into a path. FillFolder lists
 * one folder, adds leaves and branches under the given node and calls itself for each subfolder.
 * The shared FolderPath holds the identity of every folder being listed further up, pushed on
 * entry and popped on exit, so a folder reached again through a link is not listed twice.
 * treenodepath climbs from a node to the root, joining the node texts.
 */
#include "editor/app/texture_tree.h"

#include <algorithm>
#include <vector>

#include "platform/filesystem.h"

namespace voxtrel::editor {
namespace {

bool IsJpegName(const std::string& name) { return HasExtension(name, ".JPG"); }

bool Storable(const std::string& name) { return name.find_first_of("\r\n") == std::string::npos; }

// The folders from the scan's start down to the one being listed.
using FolderPath = std::vector<FileIdentity>;

// A path whose identity cannot be read counts as already on the path, so such a folder is never
// descended into.
bool OnPath(const FolderPath& folders, const std::string& path) {
    const std::optional<FileIdentity> id = IdentifyFile(path);
    return !id || std::find(folders.begin(), folders.end(), *id) != folders.end();
}

void FillFolder(Gui& gui, const std::string& path, Gadget parent, FolderPath& folders) {
    const DirPtr dir = ReadDir(path);
    if (!dir) RaiseRuntimeError("failed to read current directory");
    // A folder without an identity is stacked as a default FileIdentity, so the push and the pop
    // stay paired.
    folders.push_back(IdentifyFile(path).value_or(FileIdentity{}));
    for (std::string name = NextFile(dir); !name.empty(); name = NextFile(dir)) {
        if (name == "." || name == ".." || !Storable(name)) continue;
        const std::string entry = path + "/" + name;
        const int type = FileType(entry);
        if (type == FILETYPE_FILE && IsJpegName(name)) {
            gui.AddTreeViewNode(name, parent);
        } else if (type == FILETYPE_DIR) {
            const Gadget node = gui.AddTreeViewNode(name, parent);
            // The branch is added before the check, so a repeated folder still appears, only
            // empty.
            if (!OnPath(folders, entry)) FillFolder(gui, entry, node, folders);
        }
    }
    folders.pop_back();
    CloseDir(dir);
}

}  // namespace

void filltexturetree(Gadget tree, const std::string& path, Gadget parent) {
    Gui& gui = CurrentGui();
    FolderPath folders;
    FillFolder(gui, path.empty() ? CurrentDir() : path, parent ? parent : gui.TreeViewRoot(tree), folders);
}

std::string treenodepath(Gadget tree, Gadget node) {
    Gui& gui = CurrentGui();
    if (!node) node = gui.SelectedTreeViewNode(tree);
    std::string path;
    // Example: node b under node a under the root gives /a/b; a null node gives an empty path.
    for (; node && node != gui.TreeViewRoot(tree); node = gui.NodeParent(node)) {
        path = "/" + gui.GadgetText(node) + path;
    }
    return path;
}

}  // namespace voxtrel::editor
