#include "engine/render/render_prefetch.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/material/brush.h"
#include "engine/mesh/mesh.h"

namespace voxtrel {
namespace {

// Addresses are only hints (a prefetch never faults), so they are reckoned
// as numbers, not as pointers into the object.
void PrefetchLines(const void* object, size_t bytes, size_t before = 0) {
    const uintptr_t start = reinterpret_cast<uintptr_t>(object) - before;
    for (size_t at = 0; at < bytes + before; at += 64) __builtin_prefetch(reinterpret_cast<const void*>(start + at));
}

void PrefetchMesh(const TMesh& mesh) { PrefetchLines(&mesh, sizeof(TMesh)); }

void PrefetchMeshParts(const TMesh& mesh) {
    if (mesh.brush) PrefetchLines(mesh.brush.get(), sizeof(TBrush));
    // The list lives in one block with its reference counts, just before it.
    if (mesh.surf_list) PrefetchLines(mesh.surf_list.get(), 64, 64);
}

void PrefetchFirstSurfaceEntry(const TMesh& mesh) {
    if (mesh.surf_list && !mesh.surf_list->IsEmpty()) __builtin_prefetch(&*mesh.surf_list->begin());
}

// The start of an array that GL is about to read.
template <class T>
void PrefetchArray(const std::vector<T>& array) {
    constexpr size_t kHead = 512;
    PrefetchLines(array.data(), std::min(array.size() * sizeof(T), kHead));
}

void PrefetchSurfaces(const TMesh& mesh) {
    if (!mesh.surf_list) return;
    for (const auto& s : *mesh.surf_list) PrefetchLines(s.get(), sizeof(TSurface));
}

void PrefetchSurfaceParts(const TMesh& mesh) {
    if (!mesh.surf_list) return;
    for (const auto& s : *mesh.surf_list) {
        if (s->brush) PrefetchLines(s->brush.get(), sizeof(TBrush));
        PrefetchArray(s->tris);
        PrefetchArray(s->vert_coords);
        PrefetchArray(s->vert_norm);
    }
}

}  // namespace

void PrefetchEntity(const TEntity* entity) { PrefetchLines(entity, sizeof(TMesh)); }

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
