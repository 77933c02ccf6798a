// Plain functions of collision and picking. A null entity or camera gives 0
// or null and changes nothing; only EntityPick takes a null entity (it picks
// from the origin).
#include "engine/api/voxtrel.h"

#include "engine/collision/collision_pair.h"
#include "engine/collision/entity_collision.h"
#include "engine/collision/pick.h"
#include "engine/scene/camera.h"
#include "engine/scene/entity.h"

namespace voxtrel {

// ---- Collision settings and impacts -------------------------------------------

int Collisions(int source, int destination, int method, int response) {
    // This is a static call on TCollisionPair with no receiver, so nothing is null-checked; the
    // rule it sets holds for every entity of the source type.
    return TCollisionPair::Collisions(source, destination, method, response);
}

int ClearCollisions() { return TCollisionPair::ClearCollisions(); }

int EntityType(const EntityPtr& entity, int type, int recursive) {
    // Dereferencing picks the overload that takes the entity by reference; passing the shared
    // pointer on would resolve to this function again and recurse.
    return entity ? EntityType(*entity, type, recursive) : 0;
}

int EntityRadius(const EntityPtr& entity, float radius_x, float radius_y) {
    return entity ? EntityRadius(*entity, radius_x, radius_y) : 0;
}

int EntityBox(const EntityPtr& entity, float x, float y, float z, float width, float height, float depth) {
    return entity ? EntityBox(*entity, x, y, z, width, height, depth) : 0;
}

int ResetEntity(const EntityPtr& entity) { return entity ? ResetEntity(*entity) : 0; }

int GetEntityType(const EntityPtr& entity) { return entity ? GetEntityType(*entity) : 0; }

// A null entity counts 0 impacts, the same as an entity that hit nothing.
int CountCollisions(const EntityPtr& entity) { return entity ? CountCollisions(*entity) : 0; }

float CollisionX(const EntityPtr& entity, int index) { return entity ? CollisionX(*entity, index) : 0.0f; }

float CollisionY(const EntityPtr& entity, int index) { return entity ? CollisionY(*entity, index) : 0.0f; }

float CollisionZ(const EntityPtr& entity, int index) { return entity ? CollisionZ(*entity, index) : 0.0f; }

float CollisionNX(const EntityPtr& entity, int index) { return entity ? CollisionNX(*entity, index) : 0.0f; }

float CollisionNY(const EntityPtr& entity, int index) { return entity ? CollisionNY(*entity, index) : 0.0f; }

float CollisionNZ(const EntityPtr& entity, int index) { return entity ? CollisionNZ(*entity, index) : 0.0f; }

// A null entity gives 0.0f, the same value as an impact at the very start of its sweep.
float CollisionTime(const EntityPtr& entity, int index) {
    return entity ? CollisionTime(*entity, index) : 0.0f;
}

EntityPtr CollisionEntity(const EntityPtr& entity, int index) {
    return entity ? CollisionEntity(*entity, index) : nullptr;
}

SurfacePtr CollisionSurface(const EntityPtr& entity, int index) {
    return entity ? CollisionSurface(*entity, index) : nullptr;
}

// The 0 for a null entity is also the first triangle's number, since triangle numbers are 0-based.
int CollisionTriangle(const EntityPtr& entity, int index) {
    return entity ? CollisionTriangle(*entity, index) : 0;
}

EntityPtr EntityCollided(const EntityPtr& entity, int type) {
    return entity ? EntityCollided(*entity, type) : nullptr;
}

// ---- Picking ------------------------------------------------------------------

int EntityPickMode(const EntityPtr& entity, int mode, int obscurer) {
    // The mode and obscurer flag go through unchecked; a null entity returns 0 and sets nothing.
    return entity ? EntityPickMode(*entity, mode, obscurer) : 0;
}

EntityPtr CameraPick(const CameraPtr& camera, float x, float y) {
    // With a null camera TPick is not called, so the Picked results of the previous pick stay as
    // they were.
    return camera ? TPick::CameraPick(*camera, x, y) : nullptr;
}

// get() hands TPick a raw pointer, which is null when entity is null; the caller's shared pointer
// keeps the entity alive for the call.
EntityPtr EntityPick(const EntityPtr& entity, float range) { return TPick::EntityPick(entity.get(), range); }

EntityPtr LinePick(float x, float y, float z, float dx, float dy, float dz, float radius) {
    return TPick::LinePick(x, y, z, dx, dy, dz, radius);
}

int EntityVisible(const EntityPtr& source, const EntityPtr& destination) {
    // Neither pointer is checked here; each goes to TPick as a raw pointer, possibly null.
    return TPick::EntityVisible(source.get(), destination.get());
}

// These read the results TPick stored at its last pick; they take no receiver, so there is nothing
// to null-check.
float PickedX() { return TPick::PickedX(); }
float PickedY() { return TPick::PickedY(); }
float PickedZ() { return TPick::PickedZ(); }
float PickedNX() { return TPick::PickedNX(); }
float PickedNY() { return TPick::PickedNY(); }
float PickedNZ() { return TPick::PickedNZ(); }
float PickedTime() { return TPick::PickedTime(); }
EntityPtr PickedEntity() { return TPick::PickedEntity(); }
SurfacePtr PickedSurface() { return TPick::PickedSurface(); }
int PickedTriangle() { return TPick::PickedTriangle(); }

}  // namespace voxtrel
