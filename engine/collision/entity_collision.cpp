/*
 * Keeps an entity's collision settings, its list membership and the impacts of the last pass.
 * EntityType moves an entity between the per-type lists of CollisionLists, and every setting or
 * reset call ends by making the current global position the next sweep's start. The collision pass
 * appends impacts through AddImpact. The query functions and EntityCollided read those impacts
 * back, and no_collisions always mirrors collision.size().
 */
#include "engine/collision/entity_collision.h"

#include "engine/collision/collision_lists.h"
#include "engine/collision/collision_pair.h"
#include "engine/scene/entity.h"

namespace voxtrel {
namespace {

// Impact `index` (1-based), or null out of range.
const TCollisionImpact* Impact(const TEntity& entity, int index) {
    // Index 0, any negative index, or one past the count gives null, so every query below falls
    // back to 0 or null.
    if (index < 1 || index > entity.no_collisions) return nullptr;
    return entity.collision[index - 1].get();
}

// Compares raw pointers, so an impact whose entity has expired locks to null and never matches a
// live target.
bool HasImpactOn(const TEntity& mover, const TEntity* target) {
    for (const auto& impact : mover.collision)
        if (impact->ent.lock().get() == target) return true;
    return false;
}

}  // namespace

int EntityType(TEntity& entity, int type, int recursive) {
    // A freed entity stays out of the engine's lists.
    if (!CollisionLists::IsCollisionType(type) || entity.IsFreed()) return 0;
    const int old_type = entity.collision_type;
    // Lists change only when the type changes, so setting the same type twice adds no duplicate
    // entry; type 0 just removes.
    if (type != old_type) {
        if (old_type != 0) CollisionLists::Remove(old_type, &entity);
        if (type != 0) CollisionLists::FindOrCreate(type)->AddLast(entity.shared_from_this());
    }
    entity.collision_type = type;
    // This runs even when the type is unchanged, so calling EntityType again also restarts the
    // sweep from here.
    RememberSweepStart(entity);
    // Only the value 1 recurses. Each child goes through the same checks, so a freed child is
    // skipped along with its own descendants.
    if (recursive == 1)
        for (const auto& child : entity.child_list) EntityType(*child, type, 1);
    return 0;
}

int EntityRadius(TEntity& entity, float radius_x, float radius_y) {
    entity.radius_x = radius_x;
    // EntityRadius(e, 2) gives 2 by 2; EntityRadius(e, 2, 3) gives 2 by 3.
    entity.radius_y = radius_y == 0.0f ? radius_x : radius_y;
    return 0;
}

int EntityBox(TEntity& entity, float x, float y, float z, float width, float height, float depth) {
    entity.box_x = x, entity.box_y = y, entity.box_z = z;
    entity.box_w = width, entity.box_h = height, entity.box_d = depth;
    return 0;
}

void RememberSweepStart(TEntity& entity) {
    // The argument 1 asks for global coordinates, the same frame the collision pass compares
    // against in EntityMoved.
    entity.old_x = entity.EntityX(1);
    entity.old_y = entity.EntityY(1);
    entity.old_z = entity.EntityZ(1);
}

int ResetEntity(TEntity& entity) {
    // Clearing comes before remembering, so the next pass starts with no impacts from a fresh
    // origin.
    ClearImpacts(entity);
    RememberSweepStart(entity);
    return 0;
}

int GetEntityType(const TEntity& entity) { return entity.collision_type; }

int CountCollisions(const TEntity& entity) { return entity.no_collisions; }

float CollisionX(const TEntity& entity, int index) {
    const auto* impact = Impact(entity, index);
    return impact ? impact->x : 0.0f;
}

float CollisionY(const TEntity& entity, int index) {
    const auto* impact = Impact(entity, index);
    return impact ? impact->y : 0.0f;
}

float CollisionZ(const TEntity& entity, int index) {
    const auto* impact = Impact(entity, index);
    return impact ? impact->z : 0.0f;
}

float CollisionNX(const TEntity& entity, int index) {
    const auto* impact = Impact(entity, index);
    return impact ? impact->nx : 0.0f;
}

float CollisionNY(const TEntity& entity, int index) {
    const auto* impact = Impact(entity, index);
    return impact ? impact->ny : 0.0f;
}

float CollisionNZ(const TEntity& entity, int index) {
    const auto* impact = Impact(entity, index);
    return impact ? impact->nz : 0.0f;
}

float CollisionTime(const TEntity& entity, int index) {
    const auto* impact = Impact(entity, index);
    return impact ? impact->time : 0.0f;
}

std::shared_ptr<TEntity> CollisionEntity(const TEntity& entity, int index) {
    const auto* impact = Impact(entity, index);
    return impact ? impact->ent.lock() : nullptr;
}

std::shared_ptr<TSurface> CollisionSurface(const TEntity& entity, int index) {
    const auto* impact = Impact(entity, index);
    return impact ? impact->surf : nullptr;
}

int CollisionTriangle(const TEntity& entity, int index) {
    const auto* impact = Impact(entity, index);
    return impact ? impact->tri : 0;
}

std::shared_ptr<TEntity> EntityCollided(const TEntity& entity, int type) {
    if (!CollisionLists::IsCollisionType(type)) return nullptr;
    for (const auto& impact : entity.collision) {
        // Impacts on entities that have since expired lock to null and are passed over.
        auto hit = impact->ent.lock();
        if (hit && hit->collision_type == type) return hit;
    }
    // Find gives null for a type whose list was never created, and then only the entity's own
    // impacts can answer.
    if (const auto* others = CollisionLists::Find(type)) {
        for (const auto& other : *others)
            if (HasImpactOn(*other, &entity)) return other;
    }
    return nullptr;
}

void AddImpact(TEntity& entity, std::shared_ptr<TCollisionImpact> impact) {
    entity.collision.push_back(std::move(impact));
    // The count is taken from the vector's size rather than incremented, so the two never drift
    // apart.
    entity.no_collisions = static_cast<int>(entity.collision.size());
}

void ClearImpacts(TEntity& entity) {
    entity.collision.clear();
    entity.no_collisions = 0;
}

}  // namespace voxtrel
