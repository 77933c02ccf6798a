#pragma once
// Picking: the nearest pickable entity along a segment.
//
// Every form (a screen point through a camera, a segment, an entity's line
// of sight) ends in TPick::Pick, which sweeps a sphere of a given radius
// (usually 0, a plain ray) from a start to an end point through every entity
// of the pick list and keeps the nearest accepted hit. A hit counts only on a
// face turned toward the segment and only when the start lies no more than
// 0.001 behind it; of two hits at the same time the entity later in the pick
// list wins (within one mesh, the triangle its collider reaches later).
//
// Pick modes: 0 not pickable; 1 a sphere of radius_x at the entity's global
// position (scale ignored); 2 the triangles of a mesh through its collider,
// under the full global matrix (other kinds are passed over); 3 the entity's
// box, turned and placed by its global matrix, scale ignored; any other mode
// is never hit.
//
// The results of the last successful pick stay in the type-level globals
// below until the next one; a miss only sets picked_ent to null and
// picked_time to 1. Everything is in the interface frame (left-handed,
// z forward). Picks share the geometry's result record with the collision
// pass, so neither may run during the other.

#include <memory>

#include "engine/collision/pick_list.h"

namespace voxtrel {

class TCamera;
class TEntity;
class TSurface;

class TPick {
public:
    using EntityPtr = std::shared_ptr<TEntity>;

    static constexpr float EPSILON = 0.0001f;

    static inline float picked_x = 0.0f, picked_y = 0.0f, picked_z = 0.0f;
    static inline float picked_nx = 0.0f, picked_ny = 0.0f, picked_nz = 0.0f;
    static inline float picked_time = 0.0f;  // 0 at the start point, 1 at the end (and after a miss)
    static inline EntityPtr picked_ent;
    static inline std::shared_ptr<TSurface> picked_surface;  // polygon hits only
    static inline int picked_triangle = 0;                   // 0-based, polygon hits only

    // The pickable entities, in the order in which they became pickable.
    static IndexedEntityList& ent_list() { return PickList::ent_list; }

    // Sweeps a sphere of `radius` from a to b (a radius below 0, or NaN, is
    // taken as 0: a plain ray); the entity hit, or null.
    static EntityPtr Pick(float ax, float ay, float az, float bx, float by, float bz, float radius);
    // The segment under the viewport point (x, y), y counted from the top of
    // the screen, from the near to the far plane of the camera's last
    // render. A camera never rendered, or a point that cannot be
    // unprojected, is a miss.
    static EntityPtr CameraPick(const TCamera& camera, float x, float y);
    // Pick(x, y, z, x + dx, y + dy, z + dz, radius).
    static EntityPtr LinePick(float x, float y, float z, float dx, float dy, float dz, float radius);
    // From the entity's global position to its local point (0, 0, range);
    // from the origin to (0, 0, range) for a null entity. Leaves the end
    // point in TEntity::tformed_x/y/z.
    static EntityPtr EntityPick(const TEntity* entity, float range);
    // 1 when nothing pickable other than `destination` lies on the segment
    // between the two entities' global positions (the source takes part like
    // any other entity), else 0; 0 for a null entity. The last pick's
    // results stay as they were.
    static int EntityVisible(const TEntity* source, const TEntity* destination);

    static float PickedX() { return picked_x; }
    static float PickedY() { return picked_y; }
    static float PickedZ() { return picked_z; }
    static float PickedNX() { return picked_nx; }
    static float PickedNY() { return picked_ny; }
    static float PickedNZ() { return picked_nz; }
    static float PickedTime() { return picked_time; }
    static EntityPtr PickedEntity() { return picked_ent; }
    static std::shared_ptr<TSurface> PickedSurface() { return picked_surface; }
    static int PickedTriangle() { return picked_triangle; }

    // Back to start-up: empty list, null entity and surface, all else 0.
    static void ResetState();
};

// Sets the pick mode (and the unused obscurer flag), keeping the pick list in
// step: an entity joins it when its mode leaves 0 and leaves it when its mode
// returns to 0. A freed entity is left alone. Returns 0.
int EntityPickMode(TEntity& entity, int mode, int obscurer = 0);

}  // namespace voxtrel
