/*
 * Constructors and setters for positions and triangle corners; T3dortsvektor::neu goes through the
 * virtual position, while T3dvertice::neu sets the fields directly and leaves u, v and id at 0.
 */
#include "editor/model/position.h"

namespace voxtrel::editor {

std::shared_ptr<T3dortsvektor> T3dortsvektor::neu(float x, float y, float z) {
    auto p = std::make_shared<T3dortsvektor>();
    p->position(x, y, z);
    return p;
}

int T3dortsvektor::position(float px, float py, float pz) {
    x = px;
    y = py;
    z = pz;
    return 0;
}

std::shared_ptr<T3dvertice> T3dvertice::neu(float x, float y, float z) {
    auto v = std::make_shared<T3dvertice>();
    v->x = x;
    v->y = y;
    v->z = z;
    return v;
}

std::shared_ptr<T3dvertice> T3dvertice::conv_ap(const T3dortsvektor& p) { return neu(p.x, p.y, p.z); }

int T3dvertice::uv(float nu, float nv) {
    u = nu;
    v = nv;
    return 0;
}

}  // namespace voxtrel::editor
