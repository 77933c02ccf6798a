#pragma once
// The texture tree: the ".JPG" files below the "tex" folder with their
// folders as branches, listed once at start-up; and the way back from a
// chosen node to its path below "tex".

#include <string>

#include "editor/gui/gui.h"

namespace voxtrel::editor {

// Adds the entries of the folder path under parent (the tree's root when
// none); "" lists the current directory. Files whose names end in ".JPG" in
// any case become leaves, every folder a branch, in listing order. A folder
// already being listed further up (reached again through a link) shows
// empty, and names holding a line break are left out: no file can store
// them. A folder that cannot be listed is a runtime error
// ("failed to read current directory").
void filltexturetree(Gadget tree, const std::string& path, Gadget parent);

// The node's path below the root, each level preceded by "/"; none means the
// selected node, and with nothing selected the path is "".
std::string treenodepath(Gadget tree, Gadget node);

}  // namespace voxtrel::editor
