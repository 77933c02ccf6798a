/*
 * Converts between the live tile document (T3dmesh's surface list and mesh) and a plain
 * TileDocument value, and reads and writes tile files through that value. Saving snapshots each
 * surface's name, stored texture path, placement numbers and triangle corners, writes them into a
 * temporary file beside the target and renames it over the target, so a failed save leaves the old
 * file whole. Opening checks the "MESH" line and reads the rest; only a complete read builds a new
 * mesh and surface list, and the old mesh is freed only once they exist.
 */
#include "editor/io/tile_document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "editor/io/gui.h"
#include "editor/model/document.h"
#include "engine/api/voxtrel.h"
#include "engine/mesh/mesh.h"
#include "platform/filesystem.h"
#include "platform/stream.h"

namespace voxtrel::editor {

namespace {

TileSurface Snapshot(const T3dsurface& s) {
    // The empty braces are the triangle list, filled below; the texture path has a leading working
    // directory removed, so it is stored relative when possible.
    TileSurface out{s.name, StoredTexturePath(s.brush), s.texx, s.texy, s.texsx, s.texsy, s.texr, {}};
    out.triangles.reserve(s.trislist.size());
    for (const TrisPtr& t : s.trislist) {
        TileTriangle tt;
        for (int i = 0; i < 3; ++i) {
            const T3dvertice& v = *t->V[i];
            // Corners are copied by value, position and u, v, so the snapshot shares no vertex
            // with the live document.
            tt.corners[i] = {v.x, v.y, v.z, v.u, v.v};
        }
        out.triangles.push_back(tt);
    }
    return out;
}

TrisPtr MakeTriangle(const TileTriangle& tt) {
    std::array<VerticePtr, 3> v;
    // Corners are made from position only; u and v are set afterwards on the same vertex objects
    // the new triangle holds.
    for (int i = 0; i < 3; ++i) v[i] = T3dvertice::neu(tt.corners[i].x, tt.corners[i].y, tt.corners[i].z);
    TrisPtr t = T3dtris::neu(v[0], v[1], v[2]);
    for (int i = 0; i < 3; ++i) v[i]->uv(tt.corners[i].u, tt.corners[i].v);
    return t;
}

DocSurfacePtr MakeSurface(const TileSurface& ts, const MeshPtr& mesh) {
    // An empty texture path gives a plain white brush instead of a loaded one.
    const DocSurfacePtr s = T3dsurface::neu(ts.name, mesh, ts.texture);
    s->texx = ts.texx;
    s->texy = ts.texy;
    s->texsx = ts.texsx;
    s->texsy = ts.texsy;
    s->texr = ts.texr;
    // The texture may be shared through the cache; the placement then shows
    // on every surface that holds it.
    if (const auto texture = GetBrushTexture(s->brush, 0)) {
        PositionTexture(texture, s->texx, s->texy);
        ScaleTexture(texture, s->texsx, s->texsy);
        RotateTexture(texture, s->texr);
    }
    // Flag 0 leaves the last-added-triangle record alone; a surface already at kMaxTriangles
    // refuses the triangle with a notice and it is dropped.
    for (const TileTriangle& tt : ts.triangles) s->addtris(MakeTriangle(tt), 0);
    return s;
}

// The mode a new file gets here (0666 less the umask), or the old file's.
mode_t ModeFor(const std::string& path) {
    struct stat old {};
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits.
    if (stat(path.c_str(), &old) == 0) return old.st_mode & 07777;
    // The umask can only be read by setting it, so it is set to 0 and restored at once. Example:
    // umask 022 gives 0666 & ~022 = 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Makes the rename itself survive a crash. "" is the working directory.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// A link is saved through to the file it names, and stays a link.
std::string SaveTarget(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) {
        // weakly_canonical resolves every link on the way; on error the link path itself is used,
        // and the rename would then put a regular file in the link's place.
        const auto target = std::filesystem::weakly_canonical(path, ec);
        if (!ec) return target.string();
    }
    return path;
}

bool WriteAndReplace(const std::string& path) {
    std::string temp = path;
    temp.append(".XXXXXX");   // mkstemp's pattern, beside the file
    // mkstemp creates the file exclusively and replaces the X's in temp; the descriptor is closed
    // and the file reopened by name through WriteFile.
    const int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    close(fd);
    const StreamPtr out = WriteFile(temp);
    bool ok = out != nullptr;
    if (ok) {
        T3dmesh::save(*out);
        ok = out->Sync();
        out->Close();
        // Sync's result is taken before Close, and WriteFailed is read after Close, so either
        // failure makes the save fail.
        ok = ok && !out->WriteFailed();
    }
    // chmod comes before the rename so the target never appears with mkstemp's private 0600 mode;
    // a failed chmod also stops the rename.
    ok = ok && chmod(temp.c_str(), ModeFor(path)) == 0 && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        // On any failure only the temporary file is removed; the target has not been touched.
        std::remove(temp.c_str());
        return false;
    }
    SyncFolder(ExtractDir(path));
    return true;
}

}  // namespace

std::string StoredTexturePath(const std::shared_ptr<TBrush>& brush) {
    std::string name = TextureName(GetBrushTexture(brush, 0));
    std::string prefix = CurrentDir();
    // Example: working directory "/work" becomes "/work/", and "/work/gfx/a.bmp" is stored as
    // "gfx/a.bmp"; "/other/work/a.bmp" stays as it is.
    if (!prefix.ends_with('/')) prefix += '/';
    // Only a leading working directory goes: the same text further on is part of the name.
    if (name.starts_with(prefix)) name.erase(0, prefix.size());
    return name;
}

TileDocument SnapshotDocument() {
    TileDocument doc;
    // With no surface list yet the snapshot is an empty document.
    if (T3dmesh::surfaces) {
        for (const DocSurfacePtr& s : *T3dmesh::surfaces) doc.surfaces.push_back(Snapshot(*s));
    }
    return doc;
}

void ApplyTileDocument(const TileDocument& doc) {
    const MeshPtr mesh = CreateMesh();
    auto surfaces = std::make_shared<DocSurfaceList>();
    // The new surfaces are all built on the new mesh before the old one is freed, so a throw while
    // building leaves the current document in place.
    for (const TileSurface& ts : doc.surfaces) surfaces->push_back(MakeSurface(ts, mesh));
    FreeEntity(T3dmesh::Mesh);
    T3dmesh::Mesh = mesh;
    T3dmesh::surfaces = surfaces;
    // The last-added triangle belongs to the old surfaces, so the record is cleared.
    T3dsurface::ForgetLast();
    UpdateNormals(mesh);
    EntityPickMode(mesh, 2, 1);
}

int T3dmesh::save(Stream& stream) {
    // Always returns 0; write errors are seen through the stream's state by the caller.
    WriteTile(stream, SnapshotDocument());
    return 0;
}

int T3dmesh::Load(Stream& stream) {
    const TileReadResult read = ReadTileBody(stream);
    // An incomplete read gives one notice and keeps the current document.
    if (!read.complete) {
        Notify(kTileProblem);   // the document the user had stays
        return 0;
    }
    // A complete read that stepped over damage gives one notice for each problem the reader
    // counted.
    for (int i = 0; i < read.problems; ++i) Notify(kTileProblem);
    ApplyTileDocument(read.document);
    return 0;
}

bool OpenTileFile(const std::string& path) {
    const StreamPtr in = ReadFile(path);
    if (!in) {
        Notify("Cannot open " + path);
        return false;
    }
    // The "MESH" line is consumed here; Load expects the stream positioned after it.
    if (in->ReadLine() != "MESH") {
        Notify("Not a tile file: " + path);
        return false;
    }
    // Load's result is not checked: true means the file opened as a tile file, even if Load kept
    // the old document.
    T3dmesh::Load(*in);
    return true;
}

bool SaveTileFile(const std::string& path) {
    if (WriteAndReplace(SaveTarget(NormalizePath(path)))) return true;
    // The notice names the path as the caller gave it, not the normalised or link-resolved one.
    Notify("Could not save " + path + ". The file on disk is unchanged.");
    return false;
}

}  // namespace voxtrel::editor
