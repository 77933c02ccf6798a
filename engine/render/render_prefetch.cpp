#include "engine/render/render_prefetch.h"

#include <cstdint>
#include <vector>

#include "engine/material/brush.h"
#include "engine/mesh/mesh.h"

namespace voxtrel {
namespace {

// The helpers are forced inline: out of line, the compiler finds that they
// change nothing it can see and drops the calls, prefetches and all.
// Only the lines the pass reads are asked for: whole objects (a mesh is a
// dozen lines) would cost more instructions than the waits they save.

// Addresses are only hints (a prefetch never faults), so they are reckoned
// as numbers, not as pointers into the object.
[[gnu::always_inline]] inline void PrefetchLines(const void* object, size_t bytes, size_t before = 0) {
    const uintptr_t start = reinterpret_cast<uintptr_t>(object) - before;
    for (size_t at = 0; at < bytes + before; at += 64) __builtin_prefetch(reinterpret_cast<const void*>(start + at));
}

// What the drawing reads of the mesh itself: its class, order, brush and
// fade, animation state, surface list and drawing matrix.
[[gnu::always_inline]] inline void PrefetchMesh(const TMesh& mesh) {
    __builtin_prefetch(&mesh);
    __builtin_prefetch(&mesh.order);
    __builtin_prefetch(&mesh.brush);
    __builtin_prefetch(&mesh.anim);
    __builtin_prefetch(&mesh.surf_list);
    // Whichever of the two it draws with (asking would read the object).
    for (const TMatrix* m : {&mesh.mat, &mesh.mat_sp}) {
        __builtin_prefetch(&m->grid[0][0]);
        __builtin_prefetch(&m->grid[3][3]);
    }
}

// A brush's colour, effects, frame and first texture slots.
[[gnu::always_inline]] inline void PrefetchBrush(const TBrush& brush) {
    __builtin_prefetch(&brush);
    __builtin_prefetch(&brush.tex[1]);
}

[[gnu::always_inline]] inline void PrefetchMeshParts(const TMesh& mesh) {
    if (mesh.brush) PrefetchBrush(*mesh.brush);
    // The list lives in one block with its reference counts, just before it.
    if (mesh.surf_list) PrefetchLines(mesh.surf_list.get(), 1, 16);
}

[[gnu::always_inline]] inline void PrefetchFirstSurfaceEntry(const TMesh& mesh) {
    if (mesh.surf_list && !mesh.surf_list->IsEmpty()) __builtin_prefetch(&*mesh.surf_list->begin());
}

// The first line of an array that GL is about to read (small surfaces are
// compared and drawn from it; large ones are drawn from buffers).
template <class T>
[[gnu::always_inline]] inline void PrefetchArray(const std::vector<T>& array) {
    __builtin_prefetch(array.data());
}

// A surface's counts, arrays, brush, buffer names and transparency.
[[gnu::always_inline]] inline void PrefetchSurfaces(const TMesh& mesh) {
    if (!mesh.surf_list) return;
    for (const auto& s : *mesh.surf_list) {
        __builtin_prefetch(&s->no_verts);
        __builtin_prefetch(&s->vert_tex_coords0);
        __builtin_prefetch(&s->vert_norm);
        __builtin_prefetch(&s->brush);
        __builtin_prefetch(&s->alpha_enable);
    }
}

[[gnu::always_inline]] inline void PrefetchSurfaceParts(const TMesh& mesh) {
    if (!mesh.surf_list) return;
    for (const auto& s : *mesh.surf_list) {
        if (s->brush) PrefetchBrush(*s->brush);
        PrefetchArray(s->tris);
        PrefetchArray(s->vert_coords);
        PrefetchArray(s->vert_tex_coords0);
        PrefetchArray(s->vert_norm);
    }
}

}  // namespace

void PrefetchAhead(std::span<TMesh* const> meshes, size_t i) {
    // Each stage needs the one before it in the cache, one mesh earlier.
    const size_t n = meshes.size();
    if (i + 5 < n) PrefetchMesh(*meshes[i + 5]);
    if (i + 4 < n) PrefetchMeshParts(*meshes[i + 4]);
    if (i + 3 < n) PrefetchFirstSurfaceEntry(*meshes[i + 3]);
    if (i + 2 < n) PrefetchSurfaces(*meshes[i + 2]);
    if (i + 1 < n) PrefetchSurfaceParts(*meshes[i + 1]);
}

}  // namespace voxtrel
