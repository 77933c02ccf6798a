#include "engine/collision/collision_pass.h"

#include <memory>

#include "engine/collision/collision_lists.h"
#include "engine/collision/collision_pair.h"
#include "engine/collision/collision_target.h"
#include "engine/collision/entity_collision.h"
#include "engine/collision/sweep.h"
#include "engine/mesh/mesh.h"
#include "engine/scene/entity.h"

namespace voxtrel {
namespace {

Vector3 GlobalPosition(const TEntity& entity) {
    return {entity.EntityX(1), entity.EntityY(1), entity.EntityZ(1)};
}

Vector3 OldPosition(const TEntity& entity) {
    return {entity.old_x, entity.old_y, entity.old_z};
}

// Radii (0, 0) make a point, swept as a ray. A negative radius is no shape
// at all, and an x radius of 0 under a positive y radius has no sphere
// space (its y scale would divide by zero): those movers are not swept.
bool Sweepable(const TEntity& mover) {
    const float rx = mover.radius_x, ry = mover.radius_y;
    return rx >= 0.0f && ry >= 0.0f && !(rx == 0.0f && ry > 0.0f);
}

// The winner of one sweep iteration.
struct IterationBest {
    TEntity* target = nullptr;
    int response = 0;
    int surface = 0;  // 1-based; 0 for a sphere or box hit
    int triangle = 0;
};

// Tests one target under one rule; true when it gave the new best hit.
bool TestTarget(TEntity& target, const TCollisionPair& pair, SweepState& state, SweepHit& hit,
                IterationBest& best) {
    const int method = pair.col_method;
    const Transform3 transform = InterfaceTransform(target.mat);
    if (method != kSweepPolygon) {
        SetSweepTarget(state, target.radius_x, target.box_x, target.box_y, target.box_z,
                       target.box_x + target.box_w, target.box_y + target.box_h,
                       target.box_z + target.box_d);
    }
    const SweepCollider* collider = nullptr;
    if (TMesh* mesh = AsMesh(target)) {
        collider = MeshCollider(*mesh);
    } else if (method == kSweepPolygon) {
        return false;
    }
    // A sphere or box hit sets no triangle numbers: start it from zero so
    // the impact never reports those of an earlier polygon hit.
    const int surface_before = hit.surface, triangle_before = hit.triangle;
    if (method != kSweepPolygon) hit.surface = hit.triangle = 0;
    if (!SweepTestTarget(state, hit, transform, collider, method)) {
        hit.surface = surface_before, hit.triangle = triangle_before;
        return false;
    }
    best = {&target, pair.response, hit.surface, hit.triangle};
    return true;
}

// Every target of the rules for the mover's type; the nearest hit wins, and
// of two at the same time the one tested later.
IterationBest SweepIteration(const TEntity& mover, int type, SweepState& state, SweepHit& hit) {
    IterationBest best;
    for (const auto& pair : TCollisionPair::list) {
        if (pair->src_type != type) continue;
        const IndexedEntityList* targets = CollisionLists::Find(pair->des_type);
        if (!targets) continue;
        for (const auto& target : *targets) {
            if (target.get() == &mover || target->Hidden()) continue;
            TestTarget(*target, *pair, state, hit, best);
        }
    }
    return best;
}

// The geometry reports the normal in the mover's sphere space, where y is
// scaled by y_scale; a plane's normal goes back to world space by the
// transpose of that scaling.
Vector3 WorldNormal(const SweepState& state) {
    const Vector3 sphere_normal{SweepNormalX(), SweepNormalY(), SweepNormalZ()};
    if (state.y_scale == 1.0f) return sphere_normal;
    Vector3 world{sphere_normal.x, sphere_normal.y * state.y_scale, sphere_normal.z};
    Normalized(world, world);
    return world;
}

void RecordImpact(TEntity& mover, const IterationBest& best, const SweepState& state, float time) {
    auto impact = std::make_shared<TCollisionImpact>();
    impact->x = SweepContactX();
    impact->y = SweepContactY();
    impact->z = SweepContactZ();
    const Vector3 n = WorldNormal(state);
    impact->nx = n.x, impact->ny = n.y, impact->nz = n.z;
    impact->time = time;
    impact->ent = best.target->weak_from_this();
    const TMesh* mesh = AsMesh(*best.target);
    if (mesh && best.surface != 0) impact->surf = mesh->GetSurface(best.surface);
    impact->tri = best.triangle;
    AddImpact(mover, std::move(impact));
}

// Sweeps the mover from its old to its current position and places it where
// the responses leave it.
void SweepMover(TEntity& mover, int type) {
    const Vector3 radii{mover.radius_x, mover.radius_y, mover.radius_x};
    SweepState state = NewSweepState(GlobalPosition(mover), OldPosition(mover), radii);
    for (;;) {
        SweepHit hit = NewSweepHit();
        const IterationBest best = SweepIteration(mover, type, state, hit);
        if (!best.target) break;
        // Read before the response backs the hit off the surface.
        const float time = SweepHitTime();
        const int sliding = RespondToHit(state, hit, best.response);
        RecordImpact(mover, best, state, time);
        if (sliding == 0) break;
    }
    if (FinishSweep(state)) mover.PositionEntity(SweepFinalX(), SweepFinalY(), SweepFinalZ(), 1);
}

}  // namespace

int EntityMoved(const TEntity& entity) {
    return entity.EntityX(1) != entity.old_x || entity.EntityY(1) != entity.old_y ||
                   entity.EntityZ(1) != entity.old_z
               ? 1
               : 0;
}

int RunCollisionPass() {
    for (int type = 1; type < CollisionLists::kTypeCount; ++type) {
        const IndexedEntityList* movers = CollisionLists::Find(type);
        if (!movers) continue;
        for (const auto& mover : *movers) {
            ClearImpacts(*mover);
            if (mover->Hidden()) continue;
            if (EntityMoved(*mover) && Sweepable(*mover)) SweepMover(*mover, type);
            RememberSweepStart(*mover);
        }
    }
    return 0;
}

}  // namespace voxtrel
