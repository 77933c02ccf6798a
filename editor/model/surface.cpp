/*
 * A document surface holds its triangles, a brush and the engine surface that shows them. Adding a
 * triangle appends it and renews it into the engine surface; with flag 1 the static record
 * lastsurface, lasttris and lasttrisid is set, which turnlast uses to flip the newest triangle.
 * ForgetLast clears that record whenever its triangle or surface may no longer be listed.
 */
#include "editor/model/surface.h"

#include <algorithm>
#include <string>

#include "editor/model/user_message.h"
#include "engine/api/voxtrel.h"
#include "engine/mesh/surface.h"
#include "platform/print.h"

namespace voxtrel::editor {

int T3dsurface::lasttrisid = 0;
DocSurfacePtr T3dsurface::lastsurface;
TrisPtr T3dsurface::lasttris;

DocSurfacePtr T3dsurface::neu(const std::string& name, const std::shared_ptr<TMesh>& mesh,
                              const std::string& texture_path) {
    auto s = std::make_shared<T3dsurface>();
    Print(name);
    s->name = name;
    if (texture_path.empty()) {
        s->brush = CreateBrush(255.0f, 255.0f, 255.0f);
    } else {
        Print("BrushTexturepath: " + texture_path);
        s->brush = LoadBrush(texture_path, 1, 1.0f, 1.0f);
        // missing_texture keeps the path whose texture could not be loaded; the surface still gets
        // the brush.
        if (!GetBrushTexture(s->brush, 0)) s->missing_texture = texture_path;
    }
    s->surface = CreateSurface(mesh);
    PaintSurface(s->surface, s->brush);
    return s;
}

int T3dsurface::renew() {
    for (const TrisPtr& t : trislist) t->renew(surface);
    return 0;
}

bool T3dsurface::addtris(const TrisPtr& t, int flag) {
    // A full surface refuses the triangle with a notice and leaves the list and the record
    // unchanged.
    if (static_cast<int>(trislist.size()) >= kMaxTriangles) {
        Notify("Surface voll (" + std::to_string(kMaxTriangles) + " Dreiecke). Surface: " + name);
        return false;
    }
    trislist.push_back(t);
    t->renew(surface);
    if (flag == 1) {
        lastsurface = shared_from_this();
        lasttris = t;
        lasttrisid = t->id;
    }
    return true;
}

bool T3dsurface::Unlist(const T3dtris* t) {
    const auto it = std::find_if(trislist.begin(), trislist.end(), [t](const TrisPtr& e) { return e.get() == t; });
    if (it == trislist.end()) return false;
    trislist.erase(it);
    return true;
}

int T3dsurface::turnlast() {
    if (!lasttris || !lastsurface) return 0;
    const TrisPtr t = lasttris;
    const DocSurfacePtr s = lastsurface;
    if (!s->Unlist(t.get())) return 0;
    // Triangle ids start at 1 while engine triangle indices start at 0, hence id - 1.
    TSurface::RemoveTri(s->surface, t->id - 1);
    t->turn();
    // The turned triangle is re-added at the end of the list with flag 0, so the record still
    // points at it.
    s->addtris(t, 0);   // room is certain: one triangle just left
    lasttrisid = t->id;
    return 0;
}

int T3dsurface::removetris(int index) {
    TSurface::RemoveTri(surface, index);
    // Removes every listed triangle whose id is index + 1, clearing the record if it was the
    // last-added one.
    std::erase_if(trislist, [index](const TrisPtr& t) {
        if (t->id != index + 1) return false;
        if (t == lasttris) ForgetLast();
        return true;
    });
    return 0;
}

int T3dsurface::updateuv(int mode) {
    for (const TrisPtr& t : trislist) t->Update(mode, surface);
    return 0;
}

void T3dsurface::ForgetLast() {
    lasttrisid = 0;
    lastsurface.reset();
    lasttris.reset();
}

}  // namespace voxtrel::editor
