/*
 * Holds the single tile document in static fields and rebuilds its engine mesh after edits. Edits
 * change the document surfaces' triangle lists and then call setpickmode, which makes a new mesh,
 * gives each document surface a new engine surface in the old mesh's surface order, re-adds its
 * triangles, paints it, applies UVMODE and frees the old mesh. ShownBy maps an engine surface back
 * to document surfaces by pointer.
 */
#include "editor/model/document.h"

#include "engine/api/voxtrel.h"
#include "engine/mesh/mesh.h"

namespace voxtrel::editor {

std::shared_ptr<DocSurfaceList> T3dmesh::surfaces;
std::shared_ptr<TMesh> T3dmesh::Mesh;
int T3dmesh::UVMODE = MTRIS;

void T3dmesh::Reset() {
    surfaces.reset();
    Mesh.reset();
    UVMODE = MTRIS;
    T3dsurface::Reset();
}

int T3dmesh::clean() {
    if (surfaces) {
        for (const DocSurfacePtr& s : *surfaces) {
            s->trislist.clear();
            // Placement goes back to offset 0, rotation 0 and scale 1; names and brushes stay.
            s->texx = s->texy = s->texr = 0.0f;
            s->texsx = s->texsy = 1.0f;
        }
    }
    T3dsurface::ForgetLast();
    return setpickmode();
}

int T3dmesh::clear() {
    if (surfaces) {
        for (const DocSurfacePtr& s : *surfaces) s->trislist.clear();
        surfaces->clear();
    }
    T3dsurface::ForgetLast();
    // The emptied mesh is replaced by a fresh one, so the rebuild below finds no surfaces to copy.
    FreeEntity(Mesh);
    Mesh = CreateMesh();
    return setpickmode();
}

// Unlike clean and clear this does not rebuild; the new mesh is left as created.
int T3dmesh::neu() {
    FreeEntity(Mesh);
    Mesh = CreateMesh();
    if (!surfaces) surfaces = std::make_shared<DocSurfaceList>();
    surfaces->clear();
    T3dsurface::ForgetLast();
    return 0;
}

std::vector<DocSurfacePtr> T3dmesh::ShownBy(const TSurface* surface) {
    std::vector<DocSurfacePtr> shown;
    if (!surfaces || !surface) return shown;
    for (const DocSurfacePtr& s : *surfaces) {
        if (s->surface.get() == surface) shown.push_back(s);
    }
    return shown;
}

int T3dmesh::setpickmode() {
    const MeshPtr m = CreateMesh();
    const MeshPtr old = Mesh;
    const int n = CountSurfaces(old);
    // Engine surfaces are numbered from 1 to CountSurfaces; a document surface whose engine
    // surface is not in the old mesh gets no new one.
    for (int i = 1; i <= n; ++i) {
        for (const DocSurfacePtr& s : ShownBy(GetSurface(old, i).get())) {
            s->surface = CreateSurface(m);
            s->renew();
            PaintSurface(s->surface, s->brush);
            s->updateuv(UVMODE);
        }
    }
    // The old mesh is freed only after the loop, because ShownBy compares against its surfaces'
    // pointers.
    FreeEntity(old);
    UpdateNormals(m);
    EntityPickMode(m, 2, 1);
    Mesh = m;
    return 0;
}

int T3dmesh::removetris(const std::shared_ptr<TSurface>& surface, int index) {
    // Each document surface showing that engine surface removes the engine triangle at index and
    // its own triangle whose id is index + 1.
    for (const DocSurfacePtr& s : ShownBy(surface.get())) s->removetris(index);
    return setpickmode();
}

}  // namespace voxtrel::editor
