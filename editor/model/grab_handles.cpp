/*
 * Keeps the one grid of grab handles in static fields. createfield frees the old cubes and makes
 * n³ new ones through neu, then anordnen places them in grid order across a cube of edge ls
 * centred on (lx, ly, lz), showing only those whose indices lie in the stored ranges. find and
 * getpos search the whole list by straight-line distance, and scaleall passes a doubled scale on
 * to the selection markers.
 */
#include "editor/model/grab_handles.h"

#include <cmath>

#include "editor/model/selection_markers.h"
#include "engine/api/voxtrel.h"
#include "engine/mesh/mesh.h"

namespace voxtrel::editor {

std::vector<HandlePtr> Tanfasspunkt::list;
int Tanfasspunkt::anz = 0;
float Tanfasspunkt::lx = 0.0f;
float Tanfasspunkt::ly = 0.0f;
float Tanfasspunkt::lz = 0.0f;
float Tanfasspunkt::ls = 0.0f;
float Tanfasspunkt::transparenz = 0.5f;
int Tanfasspunkt::vx = 0;
int Tanfasspunkt::bx = 0;
int Tanfasspunkt::vy = 0;
int Tanfasspunkt::by = 0;
int Tanfasspunkt::vz = 0;
int Tanfasspunkt::bz = 0;

void Tanfasspunkt::Reset() {
    list.clear();
    anz = 0;
    lx = ly = lz = ls = 0.0f;
    transparenz = 0.5f;
    vx = bx = vy = by = vz = bz = 0;
}

int Tanfasspunkt::position(float px, float py, float pz) {
    T3dortsvektor::position(px, py, pz);
    PositionEntity(mesh, px, py, pz);
    return 0;
}

int Tanfasspunkt::Scale(float s) { return ScaleEntity(mesh, s, s, s); }

int Tanfasspunkt::alpha(float a) { return EntityAlpha(mesh, a); }

// Example: density 3 and ls 4 give 0.1 / 4 * 4 = 0.1; the scale grows with the layout size and
// shrinks as handles get denser.
float Tanfasspunkt::HandleScale(int density) { return 0.1f / static_cast<float>(density + 1) * ls; }

HandlePtr Tanfasspunkt::neu(float x, float y, float z) {
    auto h = std::make_shared<Tanfasspunkt>();
    h->mesh = CreateCube();
    EntityColor(h->mesh, 255, 0, 0);
    h->position(x, y, z);
    // New handles take the current transparenz, so a later change to it reaches only handles made
    // afterwards or alphaall.
    EntityAlpha(h->mesh, transparenz);
    // The handles hide the tile behind them, as the tile hides them.
    EntityPickMode(h->mesh, 2, 1);
    list.push_back(h);
    return h;
}

int Tanfasspunkt::createfield(int n) {
    // A first grid with no layout yet gets edge length 1 instead of collapsing to a point.
    if (ls == 0.0f) ls = 1.0f;
    for (const HandlePtr& h : list) FreeEntity(h->mesh);
    list.clear();
    // n of 0 or less gives an empty grid; n = 3 gives 27 handles.
    const int count = n > 0 ? n * n * n : 0;
    list.reserve(static_cast<size_t>(count));
    for (int m = 0; m < count; ++m) neu(0, 0, 0);
    anz = n;
    // Ranges 0..n cover every index 0..n-1, so every handle of the new grid is shown.
    bx = by = bz = n;
    vx = vy = vz = 0;
    return anordnen(lx, ly, lz, ls);
}

int Tanfasspunkt::resetanz(int n) {
    if (ls == 0.0f) ls = 1.0f;
    // createfield makes the same edge-length check, so this behaves exactly as createfield.
    return createfield(n);
}

int Tanfasspunkt::anordnen(float x, float y, float z, float size) {
    lx = x;
    ly = y;
    lz = z;
    ls = size;
    if (list.empty()) return 0;
    // Every caller builds at least two per side; one alone would divide by 0.
    const float step = anz > 1 ? size / static_cast<float>(anz - 1) : 0.0f;
    const float x0 = x - size * 0.5f, y0 = y - size * 0.5f, z0 = z - size * 0.5f;
    int j = 0, i = 0, k = 0;
    for (const HandlePtr& h : list) {
        h->position(x0 + step * static_cast<float>(j), y0 + step * static_cast<float>(i),
                    z0 + step * static_cast<float>(k));
        HideEntity(h->mesh);
        // Each handle is hidden first and shown again only inside every axis range, so handles
        // hidden earlier reappear if in range.
        if (vx <= j && j <= bx && vy <= i && i <= by && vz <= k && k <= bz) ShowEntity(h->mesh);
        // x runs fastest: when j wraps at anz, i steps, and when i wraps, k steps.
        if (++j == anz) {
            j = 0;
            if (++i == anz) {
                i = 0;
                ++k;
            }
        }
    }
    return 0;
}

int Tanfasspunkt::showall() {
    if (list.empty()) return 0;
    return anordnen(lx, ly, lz, ls);
}

int Tanfasspunkt::scaleall(float s) {
    for (const HandlePtr& h : list) h->Scale(s);
    // The corner markers get twice the handle scale.
    return Tselectionsprite::scaleall(2.0f * s);
}

int Tanfasspunkt::alphaall(float a) {
    for (const HandlePtr& h : list) h->alpha(a);
    return 0;
}

HandlePtr Tanfasspunkt::find(float x, float y, float z) {
    HandlePtr best;
    // Starting at 2 admits only handles strictly closer than 2; the strict comparison keeps the
    // earlier handle on ties.
    float d_min = 2.0f;
    for (const HandlePtr& h : list) {
        const float dx = x - h->x, dy = y - h->y, dz = z - h->z;
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (d < d_min) {
            best = h;
            d_min = d;
        }
    }
    return best;
}

std::shared_ptr<T3dortsvektor> Tanfasspunkt::getpos(float x, float y, float z) {
    const HandlePtr h = find(x, y, z);
    if (!h) return nullptr;
    return T3dortsvektor::neu(h->x, h->y, h->z);
}

}  // namespace voxtrel::editor
