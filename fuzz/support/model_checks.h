#pragma once
// What every loaded model must offer whatever its file held: triangles that
// name vertices of their own surface, vertex data that can be read whole, and
// a collider that answers a pick through it.

#include <memory>

namespace voxtrel {
class TEntity;
}

namespace voxtrel::fuzz {

// Aborts on the first fault, in entity and every entity below it.
void CheckModel(const std::shared_ptr<TEntity>& entity);

// Entities in the engine's list: what a load leaves behind shows here.
int CountEntities();

}  // namespace voxtrel::fuzz
