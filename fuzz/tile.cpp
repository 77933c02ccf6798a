// Tile files as the Open command takes them, over a document of one surface
// with one triangle. The file is read a second time apart from the editor
// (the "MESH" line, then ReadTileBody), and the editor must agree with that
// reading: a file that is no tile changes nothing and says so once; a damaged
// one leaves the document as it was with one message; a file read to its end
// becomes the document, surface for surface and number for number, with one
// message per damaged slot. What the reader read must then write and read
// back unchanged.

#include <bit>
#include <string>

#include "editor/files/tile_document.h"
#include "editor/files/tile_format.h"
#include "editor/model/document.h"
#include "engine/api/voxtrel.h"
#include "fuzz/support/check.h"
#include "fuzz/support/editor_state.h"
#include "fuzz/support/scratch_file.h"
#include "platform/stream.h"

namespace {

using namespace voxtrel;
using namespace voxtrel::editor;

void Check(bool ok, const char* what) { voxtrel::fuzz::Check(ok, "tile reader", what); }

bool Same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

bool SameCorner(const TileCorner& a, const TileCorner& b) {
    return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z) && Same(a.u, b.u) && Same(a.v, b.v);
}

bool SameSurface(const TileSurface& a, const TileSurface& b) {
    if (a.name != b.name || a.texture != b.texture || a.triangles.size() != b.triangles.size()) return false;
    if (!Same(a.texx, b.texx) || !Same(a.texy, b.texy) || !Same(a.texsx, b.texsx) || !Same(a.texsy, b.texsy) ||
        !Same(a.texr, b.texr))
        return false;
    for (size_t t = 0; t < a.triangles.size(); ++t) {
        for (int c = 0; c < 3; ++c) {
            if (!SameCorner(a.triangles[t].corners[c], b.triangles[t].corners[c])) return false;
        }
    }
    return true;
}

bool SameDocument(const TileDocument& a, const TileDocument& b) {
    if (a.surfaces.size() != b.surfaces.size()) return false;
    for (size_t i = 0; i < a.surfaces.size(); ++i) {
        if (!SameSurface(a.surfaces[i], b.surfaces[i])) return false;
    }
    return true;
}

// The editor's own reading, apart from the document.
struct Reading {
    bool tile = false;
    TileReadResult body;
};

Reading ReadApart(const std::string& path) {
    Reading r;
    const StreamPtr in = ReadFile(path);
    Check(in != nullptr, "the scratch file opens");
    r.tile = in->ReadLine() == "MESH";
    if (r.tile) r.body = ReadTileBody(*in);
    return r;
}

void StartKeptDocument() {
    T3dmesh::neu();
    T3dmesh::surfaces->push_back(T3dsurface::neu("keep", T3dmesh::Mesh, ""));
    T3dmesh::surfaces->front()->addtris(T3dtris::neu(T3dvertice::neu(0, 0, 0), T3dvertice::neu(0, 1, 0), T3dvertice::neu(1, 1, 0)), 0);
    T3dmesh::setpickmode();
}

void CheckKept(const std::shared_ptr<DocSurfaceList>& surfaces, const MeshPtr& mesh) {
    Check(T3dmesh::surfaces == surfaces && T3dmesh::Mesh == mesh, "the document was kept");
    Check(surfaces->size() == 1 && surfaces->front()->name == "keep" && surfaces->front()->trislist.size() == 1,
          "the kept document is unchanged");
    Check(CountSurfaces(mesh) == 1 && CountTriangles(GetSurface(mesh, 1)) == 1, "the kept mesh is unchanged");
}

// The document and its mesh hold what was read, number for number.
void CheckTaken(const TileDocument& read) {
    const DocSurfaceList& surfaces = *T3dmesh::surfaces;
    Check(surfaces.size() == read.surfaces.size(), "one document surface per record");
    Check(CountSurfaces(T3dmesh::Mesh) == static_cast<int>(surfaces.size()), "one engine surface per record");
    for (size_t i = 0; i < surfaces.size(); ++i) {
        const T3dsurface& s = *surfaces[i];
        const TileSurface& r = read.surfaces[i];
        Check(s.name == r.name && s.trislist.size() == r.triangles.size(), "a surface's name and triangle count");
        Check(Same(s.texx, r.texx) && Same(s.texy, r.texy) && Same(s.texsx, r.texsx) && Same(s.texsy, r.texsy) &&
                  Same(s.texr, r.texr),
              "a surface's texture placement");
        Check(CountTriangles(GetSurface(T3dmesh::Mesh, static_cast<int>(i) + 1)) == static_cast<int>(r.triangles.size()),
              "the engine surface's triangles");
        for (size_t t = 0; t < r.triangles.size(); ++t) {
            for (int c = 0; c < 3; ++c) {
                const T3dvertice& v = *s.trislist[t]->V[c];
                Check(SameCorner({v.x, v.y, v.z, v.u, v.v}, r.triangles[t].corners[c]), "a corner's numbers");
            }
        }
    }
}

void CheckMessages(size_t count, const std::string& text = kTileProblem) {
    Check(fuzz::Notifications().size() == count, "the number of messages");
    for (const std::string& m : fuzz::Notifications()) Check(m == text, "the message's text");
}

// Written out and read back, a read document is the same document.
void CheckRoundTrip(const TileDocument& doc) {
    const std::string path = fuzz::ScratchDir() + "/out.tile";
    {
        const StreamPtr out = WriteFile(path);
        Check(out != nullptr, "the copy opens");
        WriteTile(*out, doc);
        out->Close();
        Check(!out->WriteFailed(), "the copy is written");
    }
    const Reading back = ReadApart(path);
    Check(back.tile && back.body.complete && back.body.problems == 0, "the copy reads back whole");
    Check(SameDocument(back.body.document, doc), "the copy reads back the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::EditorRun run;
    const std::string path = fuzz::WriteScratchFile("in.tile", data, size);
    const Reading apart = ReadApart(path);

    StartKeptDocument();
    const auto kept_surfaces = T3dmesh::surfaces;
    const auto kept_mesh = T3dmesh::Mesh;
    Check(OpenTileFile(path) == apart.tile, "Open tells a tile from other files");
    if (!apart.tile) {
        CheckKept(kept_surfaces, kept_mesh);
        CheckMessages(1, "Not a tile file: " + path);
        return 0;
    }
    if (!apart.body.complete) {
        CheckKept(kept_surfaces, kept_mesh);
        CheckMessages(1);
        return 0;
    }
    CheckTaken(apart.body.document);
    CheckMessages(apart.body.problems > 0 ? 1 : 0);   // damage is told once
    CheckRoundTrip(apart.body.document);
    return 0;
}
