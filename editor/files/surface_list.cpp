/*
 * Reads the surface-name list and builds the document's surfaces from it, and looks surfaces up in
 * that list by name or by engine surface. An unreadable file still yields one empty name, so
 * loadsurfacefile builds one surface per name either way and only adds a message. Both lookups
 * replace a missing list with an empty one (and say so), then scan it in order.
 */
#include "editor/files/surface_list.h"

#include "editor/model/document.h"
#include "editor/model/user_message.h"
#include "platform/stream.h"

namespace voxtrel::editor {

SurfaceNames ReadSurfaceNames(const std::string& path) {
    SurfaceNames list;
    const StreamPtr in = ReadFile(path);
    if (!in) {
        list.readable = false;
        // One empty name, the same list an empty file gives, so every reader still gets one item.
        list.names.emplace_back();
        return list;
    }
    // The end test follows each line, so an empty file is one empty name and
    // a final empty line is a name too.
    do {
        list.names.push_back(in->ReadLine());
    } while (!in->Eof());
    in->Close();
    return list;
}

int T3dmesh::loadsurfacefile(const std::string& path) {
    neu();
    const SurfaceNames list = ReadSurfaceNames(path);
    if (!list.readable) Notify("Surfaceliste nicht lesbar: " + path);
    for (const std::string& name : list.names) surfaces->push_back(T3dsurface::neu(name, Mesh, kDefaultSurfaceTexture));
    return 0;
}

DocSurfacePtr T3dmesh::getsurfacebyname(const std::string& name) {
    if (!surfaces) {
        surfaces = std::make_shared<DocSurfaceList>();
        Notify("Surfaceliste musste neu erstellt werden. Gesuchtes Surface: " + name);
    }
    for (const DocSurfacePtr& s : *surfaces) {
        // The first match wins, since nothing stops a name from appearing twice in the file.
        if (s->name == name) return s;
    }
    Notify("Surface nicht in Liste. Gesuchtes Surface: " + name);
    return nullptr;
}

std::string T3dmesh::getsurfacename(const std::shared_ptr<TSurface>& surface) {
    if (!surfaces) {
        surfaces = std::make_shared<DocSurfaceList>();
        Notify("Surfaceliste musste neu erstellt werden.");
    }
    for (const DocSurfacePtr& s : *surfaces) {
        if (s->surface == surface) return s->name;
    }
    Notify("Surface nicht in Liste.");
    return "";
}

}  // namespace voxtrel::editor
