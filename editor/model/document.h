#pragma once
// The tile document: the one list of named surfaces and the engine mesh that
// shows them. There is one document, so it lives in type-level globals.
//
// The document is the master copy; the engine mesh is derived from it. Every
// edit ends with a rebuild (setpickmode) that makes a fresh mesh from the
// whole document and frees the old one, so exactly one document mesh exists
// between edits.

#include <memory>
#include <string>
#include <vector>

#include "editor/model/surface.h"

namespace voxtrel {
class Stream;
class TMesh;
class TSurface;
}  // namespace voxtrel

namespace voxtrel::editor {

using DocSurfaceList = std::vector<DocSurfacePtr>;

// T3dmesh: the tile document (its surfaces and the engine mesh that shows them).
class T3dmesh {
public:
    // Absent (null) until the surface-name list or a tile file makes it;
    // the name lookups report an absent list.
    static std::shared_ptr<DocSurfaceList> surfaces;
    static std::shared_ptr<TMesh> Mesh;
    static int UVMODE;   // the texture mode every rebuild applies

    // New: every surface loses its triangles and its placement numbers;
    // names, brushes and the textures' own placement stay. Rebuilds.
    static int clean();
    // Drops every surface and the mesh: an empty, pickable document.
    static int clear();
    // The rebuild: a new mesh with the surfaces in the old mesh's order,
    // the current texture mode, smooth normals and polygon picking.
    static int setpickmode();
    // Deletes the picked engine triangle from the surface that shows it, then rebuilds.
    static int removetris(const std::shared_ptr<TSurface>& surface, int index);
    // A fresh engine mesh and an empty surface list. The mesh it replaces is
    // freed, so no empty mesh is left behind in the world.
    static int neu();

    // The surface-name list (defined in editor/files/surface_list.cpp).
    static int loadsurfacefile(const std::string& path);
    static DocSurfacePtr getsurfacebyname(const std::string& name);
    static std::string getsurfacename(const std::shared_ptr<TSurface>& surface);

    // Tile files (defined in editor/files/tile_document.cpp). save writes the
    // whole file; Load reads the rest of a file whose "MESH" line the caller
    // has read, and replaces the document only with a file read to its end;
    // damage, stepped over or refused, is told once ("problem in infile").
    static int save(Stream& stream);
    static int Load(Stream& stream);

    // Back to start-up values (tests). Frees nothing: the engine's own reset
    // takes the mesh out of the world.
    static void Reset();

private:
    // The document surfaces shown by this engine surface, in document order.
    static std::vector<DocSurfacePtr> ShownBy(const TSurface* surface);
};

}  // namespace voxtrel::editor
