#include "engine/collision/collision_pair.h"

#include "engine/collision/collision_lists.h"

namespace voxtrel {

List<TCollisionPair> TCollisionPair::list;

namespace {

bool IsCollisionType(int type) {
    return type >= 0 && type < CollisionLists::kTypeCount;
}

}  // namespace

int TCollisionPair::Collisions(int source, int destination, int method, int response) {
    if (!IsCollisionType(source) || !IsCollisionType(destination)) return 0;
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
    list.AddLast(std::move(pair));
    return 0;
}

int TCollisionPair::ClearCollisions() {
    list.Clear();
    return 0;
}

}  // namespace voxtrel
