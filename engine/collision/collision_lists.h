#pragma once
// The per-collision-type entity lists: slot t lists the entities whose
// collision type is t (1..99; 0 takes no part). A slot's list is made when
// the first entity gets that type and stays, possibly empty, from then on.
// Setting a type, copying and freeing an entity keep them in step; the
// collision pass walks them.

#include <array>
#include <memory>

#include "engine/scene/entity_list.h"

namespace voxtrel {

struct CollisionLists {
    static constexpr int kTypeCount = 100;

    // Whether a type number names a list slot (0 stands for no type).
    static bool IsCollisionType(int type) { return type >= 0 && type < kTypeCount; }

    // Null until first use.
    static std::array<std::unique_ptr<IndexedEntityList>, kTypeCount> ent_lists;

    // The list of a type, or null when the type is outside 1..99 or unused.
    static IndexedEntityList* Find(int type);
    // The list of a type, made on first use; null when outside 1..99.
    static IndexedEntityList* FindOrCreate(int type);
    // Takes the entity out of the list of `type`, if there is one.
    static void Remove(int type, const TEntity* entity);

    // Back to start-up: every slot empty (null).
    static void ResetState();
};

}  // namespace voxtrel
