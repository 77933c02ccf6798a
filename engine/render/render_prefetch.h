#pragma once
// Asking the memory system early for what the render pass is about to read.
// The entities, surfaces and brushes of a pass lie scattered over the heap,
// and walking them one by one waits on memory at every step; a prefetch
// issued a few meshes ahead lets those waits overlap the drawing. Hints
// only: nothing here reads or changes the objects beyond their pointers.

#include <cstddef>
#include <span>

namespace voxtrel {

class TMesh;

// Before drawing meshes[i]: the later meshes, each a stage further along
// the chain mesh -> brush and surface list -> surfaces -> vertex arrays.
void PrefetchAhead(std::span<TMesh* const> meshes, size_t i);

}  // namespace voxtrel
