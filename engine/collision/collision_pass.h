#pragma once
// The collision pass: the first step of every world update.
//
// Entities are moved freely between updates; the pass then sweeps every
// entity that has a collision type from where it was after the previous
// pass (old_x, old_y, old_z) to where it is now, against the entities named
// by the collision rules of its type (TCollisionPair), stops or slides it
// along what it hit, places it at the result and records each hit as an
// impact. Types are taken in ascending order, so a mover sees entities of
// lower types already at their new places. Targets never move and get no
// impacts for being hit.
//
// Movers and targets that are hidden (themselves or through a parent) take
// no part; a hidden mover keeps its old position, so its next sweep starts
// from there. A mover that has not moved, or whose radius is 0 or less,
// tests nothing and stays where it is.

namespace voxtrel {

class TEntity;

// One pass over all entities of types 1..99. Returns 0.
int RunCollisionPass();

// 1 when the entity's global position differs from where its next sweep
// starts (old_x, old_y, old_z), else 0.
int EntityMoved(const TEntity& entity);

}  // namespace voxtrel
