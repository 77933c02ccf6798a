/*
 * Keeps the static rule list. Collisions searches it linearly for the source/destination pair,
 * updates a match in place, and otherwise appends a new rule.
 */
#include "engine/collision/collision_pair.h"

#include "engine/collision/collision_lists.h"

namespace voxtrel {

List<TCollisionPair> TCollisionPair::list;

int TCollisionPair::Collisions(int source, int destination, int method, int response) {
    if (!CollisionLists::IsCollisionType(source) || !CollisionLists::IsCollisionType(destination)) return 0;
    for (const auto& pair : list) {
        if (pair->src_type == source && pair->des_type == destination) {
            pair->col_method = method;
            pair->response = response;
            return 0;
        }
    }
    auto pair = std::make_shared<TCollisionPair>();
    pair->src_type = source;
    pair->des_type = destination;
    pair->col_method = method;
    pair->response = response;
    // Appending keeps first-definition order. Redefining a pair updates it in place, so the pair
    // keeps its place in the order the pass tries.
    list.AddLast(std::move(pair));
    return 0;
}

int TCollisionPair::ClearCollisions() {
    list.Clear();
    return 0;
}

}  // namespace voxtrel
