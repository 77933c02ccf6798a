#pragma once
// An entity's collision settings and the impacts of the last collision pass.
//
// These are the entity's collision operations; they live beside the lists
// they keep in step. An entity is in CollisionLists::ent_lists[t] exactly
// when its collision_type is t and t is not 0. Types outside 0..99 are
// ignored by EntityType and give null from EntityCollided, so no operation
// reaches past the 100 lists.
//
// Impact queries take a 1-based index; outside 1..no_collisions they give 0
// or null.

#include <memory>

namespace voxtrel {

class TEntity;
class TSurface;
class TCollisionImpact;

// Sets the collision type (with recursive == 1 also of every descendant) and
// makes the current global position the start of the next sweep. Returns 0.
int EntityType(TEntity& entity, int type, int recursive = 0);
// y radius 0 makes a sphere of the x radius. Returns 0.
int EntityRadius(TEntity& entity, float radius_x, float radius_y = 0.0f);
// Corner (x, y, z) and size, in the entity's own axes. Returns 0.
int EntityBox(TEntity& entity, float x, float y, float z, float width, float height, float depth);
// Forgets the impacts; the current global position becomes the start of the
// next sweep. Returns 0.
int ResetEntity(TEntity& entity);
// The entity's current global position becomes the start of its next sweep
// (old_x..old_z), as EntityType and ResetEntity leave it and the collision
// pass after each mover.
void RememberSweepStart(TEntity& entity);

int GetEntityType(const TEntity& entity);
int CountCollisions(const TEntity& entity);
float CollisionX(const TEntity& entity, int index);
float CollisionY(const TEntity& entity, int index);
float CollisionZ(const TEntity& entity, int index);
float CollisionNX(const TEntity& entity, int index);
float CollisionNY(const TEntity& entity, int index);
float CollisionNZ(const TEntity& entity, int index);
float CollisionTime(const TEntity& entity, int index);
std::shared_ptr<TEntity> CollisionEntity(const TEntity& entity, int index);
std::shared_ptr<TSurface> CollisionSurface(const TEntity& entity, int index);
int CollisionTriangle(const TEntity& entity, int index);

// An entity of `type` that this one ran into, or that ran into it, in the
// last pass: this entity's own impacts first, then those of the entities of
// that type in list order. Null when there is none.
std::shared_ptr<TEntity> EntityCollided(const TEntity& entity, int type);

// Appends an impact (the collision pass records its hits through here).
void AddImpact(TEntity& entity, std::shared_ptr<TCollisionImpact> impact);
// Empties the impacts.
void ClearImpacts(TEntity& entity);

}  // namespace voxtrel
