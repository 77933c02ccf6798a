#include "editor/files/tile_document.h"

#include "editor/files/file_replace.h"
#include "editor/model/document.h"
#include "editor/model/user_message.h"
#include "engine/api/voxtrel.h"
#include "engine/mesh/mesh.h"
#include "platform/filesystem.h"
#include "platform/stream.h"

namespace voxtrel::editor {

namespace {

TileSurface Snapshot(const T3dsurface& s) {
    std::string texture = StoredTexturePath(s.brush);
    if (texture.empty()) texture = s.missing_texture;
    TileSurface out{s.name, texture, s.texx, s.texy, s.texsx, s.texsy, s.texr, {}};
    out.triangles.reserve(s.trislist.size());
    for (const TrisPtr& t : s.trislist) {
        TileTriangle tt;
        for (int i = 0; i < 3; ++i) {
            const T3dvertice& v = *t->V[i];
            tt.corners[i] = {v.x, v.y, v.z, v.u, v.v};
        }
        out.triangles.push_back(tt);
    }
    return out;
}

TrisPtr MakeTriangle(const TileTriangle& tt) {
    std::array<VerticePtr, 3> v;
    for (int i = 0; i < 3; ++i) v[i] = T3dvertice::neu(tt.corners[i].x, tt.corners[i].y, tt.corners[i].z);
    TrisPtr t = T3dtris::neu(v[0], v[1], v[2]);
    for (int i = 0; i < 3; ++i) v[i]->uv(tt.corners[i].u, tt.corners[i].v);
    return t;
}

DocSurfacePtr MakeSurface(const TileSurface& ts, const MeshPtr& mesh) {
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
    for (const TileTriangle& tt : ts.triangles) s->addtris(MakeTriangle(tt), 0);
    return s;
}

}  // namespace

std::string StoredTexturePath(const std::shared_ptr<TBrush>& brush) {
    std::string name = TextureName(GetBrushTexture(brush, 0));
    std::string prefix = CurrentDir();
    if (!prefix.ends_with('/')) prefix += '/';
    // Only a leading working directory goes: the same text further on is part of the name.
    if (name.starts_with(prefix)) name.erase(0, prefix.size());
    return name;
}

TileDocument SnapshotDocument() {
    TileDocument doc;
    if (T3dmesh::surfaces) {
        for (const DocSurfacePtr& s : *T3dmesh::surfaces) doc.surfaces.push_back(Snapshot(*s));
    }
    return doc;
}

void ApplyTileDocument(const TileDocument& doc) {
    // A tile may name many textures that are missing: each folder their
    // search looks in is listed once for the whole document.
    const FolderListingScope listings;
    const MeshPtr mesh = CreateMesh();
    auto surfaces = std::make_shared<DocSurfaceList>();
    for (const TileSurface& ts : doc.surfaces) surfaces->push_back(MakeSurface(ts, mesh));
    FreeEntity(T3dmesh::Mesh);
    T3dmesh::Mesh = mesh;
    T3dmesh::surfaces = surfaces;
    T3dsurface::ForgetLast();
    UpdateNormals(mesh);
    EntityPickMode(mesh, 2, 1);
}

int T3dmesh::save(Stream& stream) {
    WriteTile(stream, SnapshotDocument());
    return 0;
}

int T3dmesh::Load(Stream& stream) {
    const TileReadResult read = ReadTileBody(stream);
    // One message however much is damaged: a count that runs on over empty
    // lines would otherwise ask for one box per line.
    if (!read.complete || read.problems > 0) Notify(kTileProblem);
    if (read.complete) ApplyTileDocument(read.document);   // else the document the user had stays
    return 0;
}

bool OpenTileFile(const std::string& path) {
    const StreamPtr in = ReadFile(path);
    if (!in) {
        Notify("Cannot open " + path);
        return false;
    }
    if (in->ReadLine() != "MESH") {
        Notify("Not a tile file: " + path);
        return false;
    }
    T3dmesh::Load(*in);
    return true;
}

bool SaveTileFile(const std::string& path) {
    if (ReplaceFile(path, [](Stream& out) { T3dmesh::save(out); })) return true;
    Notify("Could not save " + path + ". The file on disk is unchanged.");
    return false;
}

}  // namespace voxtrel::editor
