/*
 * Builds document triangles and mirrors them into the engine. renew appends three new engine
 * vertices and a triangle and records their numbers. Update rewrites texture coordinates at those
 * recorded vertices, so it must follow a renewal.
 */
#include "editor/model/triangle.h"

#include <cassert>
#include <utility>

#include "engine/api/voxtrel.h"

namespace voxtrel::editor {

std::shared_ptr<T3dtris> T3dtris::neu(VerticePtr a, VerticePtr b, VerticePtr c) {
    assert(a && b && c && a != b && b != c && a != c);
    auto t = std::make_shared<T3dtris>();
    t->V = {std::move(a), std::move(b), std::move(c)};
    t->V[0]->uv(0.0f, 0.0f);
    t->V[1]->uv(1.0f, 0.0f);
    t->V[2]->uv(1.0f, 1.0f);
    return t;
}

int T3dtris::turn() {
    // Swapping corners 0 and 1 reverses the winding; corner 2 stays where it is.
    std::swap(V[0], V[1]);
    return 0;
}

int T3dtris::renew(const std::shared_ptr<TSurface>& surface) {
    for (const VerticePtr& c : V) c->id = AddVertex(surface, c->x, c->y, c->z, c->u, c->v, 0.0f);
    id = AddTriangle(surface, V[0]->id, V[1]->id, V[2]->id);
    return 0;
}

TrianglePositions T3dtris::Positions() const {
    TrianglePositions p;
    for (int i = 0; i < 3; ++i) p[i] = {V[i]->x, V[i]->y, V[i]->z};
    return p;
}

int T3dtris::Update(int mode, const std::shared_ptr<TSurface>& surface) {
    // With no projection result (an unknown mode or tied planar extents) the stored coordinates
    // stay, and they are still written back below.
    if (const auto uvs = TextureModeUV(mode, Positions())) {
        for (int i = 0; i < 3; ++i) V[i]->uv((*uvs)[i].u, (*uvs)[i].v);
    }
    for (const VerticePtr& c : V) VertexTexCoords(surface, c->id, c->u, c->v, 0.0f, 0);
    return 0;
}

}  // namespace voxtrel::editor
