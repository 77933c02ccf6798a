#pragma once
// Collision rules and their records.
//
// TCollisionPair is one rule: entities of `src_type`, when they move, are
// swept against the entities of `des_type` with a method (1 sphere,
// 2 polygons of a mesh, 3 box) and a response (1 stop, 2 slide, 3 slide with
// a horizontal cap; other numbers slide without a cap). The rules are kept in
// `list`, in the order in which each source/destination combination was first
// defined; the collision pass tries them in that order. The per-type entity
// lists the pass walks are CollisionLists::ent_lists (collision_lists.h).
//
// TCollisionImpact is one recorded hit of a moving entity; an entity keeps
// the impacts of the last collision pass in its `collision` array.

#include <memory>

#include "platform/list.h"

namespace voxtrel {

class TEntity;
class TSurface;

class TCollisionPair {
public:
    int src_type = 0;
    int des_type = 0;
    int col_method = 0;
    int response = 0;

    static List<TCollisionPair> list;

    // Defines the rule for (source, destination) or updates its method and
    // response in place. Types outside 0..99 can never be listed, so such a
    // rule is ignored. Returns 0.
    static int Collisions(int source, int destination, int method, int response);
    // Forgets every rule; the per-type lists and recorded impacts stay.
    // Returns 0.
    static int ClearCollisions();

    // Back to start-up: no rules.
    static void ResetState() { list.Clear(); }
};

class TCollisionImpact {
public:
    float x = 0.0f, y = 0.0f, z = 0.0f;     // contact point, world space, interface frame
    float nx = 0.0f, ny = 0.0f, nz = 0.0f;  // unit normal of the touched surface, world space
    // Where along the sweep segment of its iteration the contact lies:
    // 0 at the segment's start, 1 at its end.
    float time = 0.0f;
    // The entity hit. Not owning: two entities that hit each other must not
    // keep each other alive; a freed and released target reads back as null.
    std::weak_ptr<TEntity> ent;
    std::shared_ptr<TSurface> surf;  // the hit triangle's surface for a polygon hit, else null
    int tri = 0;                     // 0-based triangle within `surf`; 0 for other hits
};

}  // namespace voxtrel
