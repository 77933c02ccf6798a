/*
 * Three markers in three take turns showing collected corners: setpos shows marker nummer at the
 * corner and advances nummer; after the third it hides all three and starts again at 0. Every
 * marker ever made is also kept in list.
 */
#include "editor/model/selection_markers.h"

#include "engine/api/voxtrel.h"
#include "engine/scene/sprite.h"

namespace voxtrel::editor {

std::vector<MarkerPtr> Tselectionsprite::list;
std::array<MarkerPtr, 3> Tselectionsprite::three;
int Tselectionsprite::nummer = 0;

void Tselectionsprite::Reset() {
    list.clear();
    three = {};
    nummer = 0;
}

int Tselectionsprite::position(float px, float py, float pz) {
    T3dortsvektor::position(px, py, pz);
    PositionEntity(mesh, px, py, pz);
    return 0;
}

MarkerPtr Tselectionsprite::neu(float x, float y, float z) {
    auto m = std::make_shared<Tselectionsprite>();
    // Texture flags: colour 1, alpha 2 and masked 4.
    m->mesh = LoadSprite(kImage, 1 + 2 + 4);
    HideEntity(m->mesh);
    m->position(x, y, z);
    list.push_back(m);
    return m;
}

int Tselectionsprite::makethree() {
    // Calling this again replaces the three markers in use; the older ones stay in list and in the
    // world.
    for (MarkerPtr& m : three) m = neu(0, 0, 0);
    return 0;
}

int Tselectionsprite::setpos(const T3dortsvektor& p) {
    // Before makethree there is no marker to show; the count still turns.
    if (const MarkerPtr& m = three[static_cast<size_t>(nummer)]) {
        ShowEntity(m->mesh);
        m->position(p.x, p.y, p.z);
    }
    if (++nummer == 3) {
        for (const MarkerPtr& m : three) {
            if (m) HideEntity(m->mesh);
        }
        nummer = 0;
    }
    return 0;
}

int Tselectionsprite::scaleall(float s) {
    for (const MarkerPtr& m : three) {
        // Slots stay null before makethree and are skipped.
        if (m) ScaleSprite(m->mesh, s, s);
    }
    return 0;
}

}  // namespace voxtrel::editor
