#include "engine/collision/pick.h"

#include <GL/glu.h>

#include <cmath>

#include "engine/collision/collision_target.h"
#include "engine/collision/sweep.h"
#include "engine/mesh/mesh.h"
#include "engine/render/global.h"
#include "engine/scene/camera.h"
#include "engine/scene/entity.h"

namespace voxtrel {
namespace {

// The candidate that gave the best hit so far, and which triangle of it.
struct BestHit {
    TEntity* entity = nullptr;
    int surface = 0;  // 1-based; 0 for a sphere or box hit
    int triangle = 0;
};

// Tests one pickable entity; true when it gave the new best hit.
bool PickCandidate(TEntity& entity, const Line3& segment, float radius, SweepState& state,
                   SweepHit& hit, BestHit& best) {
    const int mode = entity.pick_mode;
    if (mode == 0 || entity.Hidden()) return false;
    const Transform3 transform = InterfaceTransform(entity.mat);
    if (mode != kSweepPolygon) {
        SetSweepTarget(state, entity.radius_x, entity.box_x, entity.box_y, entity.box_z,
                       entity.box_x + entity.box_w, entity.box_y + entity.box_h,
                       entity.box_z + entity.box_d);
    }
    const SweepCollider* collider = nullptr;
    if (TMesh* mesh = AsMesh(entity)) {
        collider = MeshCollider(*mesh);
    } else if (mode == kSweepPolygon) {
        return false;
    }
    // A sphere or box hit sets no triangle numbers: start it from zero so
    // the best hit never reports those of an earlier polygon hit.
    const int surface_before = hit.surface, triangle_before = hit.triangle;
    if (mode != kSweepPolygon) hit.surface = hit.triangle = 0;
    if (!SweepPickTarget(state, segment, radius, hit, transform, collider, mode)) {
        hit.surface = surface_before, hit.triangle = triangle_before;
        return false;
    }
    best = {&entity, hit.surface, hit.triangle};
    return true;
}

void StoreResult(const BestHit& best) {
    TPick::picked_x = SweepContactX();
    TPick::picked_y = SweepContactY();
    TPick::picked_z = SweepContactZ();
    TPick::picked_nx = SweepNormalX();
    TPick::picked_ny = SweepNormalY();
    TPick::picked_nz = SweepNormalZ();
    TPick::picked_time = SweepHitTime();
    // The same entity as last time keeps its pointer (no count traffic).
    if (TPick::picked_ent.get() != best.entity) TPick::picked_ent = best.entity->shared_from_this();
    const TMesh* mesh = AsMesh(*best.entity);
    TPick::picked_surface = mesh && best.surface != 0 ? mesh->GetSurface(best.surface) : nullptr;
    TPick::picked_triangle = best.triangle;
}

// The stored viewport point at window depth `depth`, in the interface frame;
// false when it cannot be unprojected.
bool UnprojectPoint(const TCamera& camera, double x, double y, double depth, Vector3& point) {
    GLdouble wx = 0.0, wy = 0.0, wz = 0.0;
    if (gluUnProject(x, y, depth, camera.mod_mat, camera.proj_mat, camera.viewport, &wx, &wy, &wz) !=
        GL_TRUE) {
        return false;
    }
    if (!std::isfinite(wx) || !std::isfinite(wy) || !std::isfinite(wz)) return false;
    point = {float(wx), float(wy), float(-wz)};
    return true;
}

TPick::EntityPtr Miss() {
    TPick::picked_ent = nullptr;
    TPick::picked_time = 1.0f;
    return nullptr;
}

}  // namespace

TPick::EntityPtr TPick::Pick(float ax, float ay, float az, float bx, float by, float bz, float radius) {
    // A sphere of negative radius has no meaning: it is a plain ray.
    if (!(radius > 0.0f)) radius = 0.0f;
    picked_time = 1.0f;
    const Line3 segment{{ax, ay, az}, {bx - ax, by - ay, bz - az}};
    // One state serves every pick; a pick changes only its target fields.
    static SweepState state = NewSweepState({}, {}, {});
    SweepHit hit = NewSweepHit();
    BestHit best;
    for (const auto& entity : ent_list()) PickCandidate(*entity, segment, radius, state, hit, best);
    if (!best.entity) {
        picked_ent = nullptr;
        return nullptr;
    }
    StoreResult(best);
    return picked_ent;
}

TPick::EntityPtr TPick::CameraPick(const TCamera& camera, float x, float y) {
    // A camera that was never rendered has no viewport to unproject through.
    if (camera.viewport[2] <= 0 || camera.viewport[3] <= 0) return Miss();
    const double window_y = double(TvoxtrelGlobal::height) - y;
    Vector3 near_point, far_point;
    if (!UnprojectPoint(camera, x, window_y, 0.0, near_point) ||
        !UnprojectPoint(camera, x, window_y, 1.0, far_point)) {
        return Miss();
    }
    return Pick(near_point.x, near_point.y, near_point.z, far_point.x, far_point.y, far_point.z, 0.0f);
}

TPick::EntityPtr TPick::LinePick(float x, float y, float z, float dx, float dy, float dz, float radius) {
    return Pick(x, y, z, x + dx, y + dy, z + dz, radius);
}

TPick::EntityPtr TPick::EntityPick(const TEntity* entity, float range) {
    float ax = 0.0f, ay = 0.0f, az = 0.0f;
    if (entity) {
        ax = entity->mat.grid[3][0];
        ay = entity->mat.grid[3][1];
        az = -entity->mat.grid[3][2];
    }
    TEntity::TFormPoint(0.0f, 0.0f, range, entity, nullptr);
    return Pick(ax, ay, az, TEntity::tformed_x, TEntity::tformed_y, TEntity::tformed_z, 0.0f);
}

int TPick::EntityVisible(const TEntity* source, const TEntity* destination) {
    if (!source || !destination) return 0;
    const float saved_point[3] = {picked_x, picked_y, picked_z};
    const float saved_normal[3] = {picked_nx, picked_ny, picked_nz};
    const float saved_time = picked_time;
    EntityPtr saved_ent = picked_ent;
    std::shared_ptr<TSurface> saved_surface = picked_surface;
    const int saved_triangle = picked_triangle;

    const EntityPtr hit = Pick(source->EntityX(1), source->EntityY(1), source->EntityZ(1),
                               destination->EntityX(1), destination->EntityY(1), destination->EntityZ(1), 0.0f);

    picked_x = saved_point[0], picked_y = saved_point[1], picked_z = saved_point[2];
    picked_nx = saved_normal[0], picked_ny = saved_normal[1], picked_nz = saved_normal[2];
    picked_time = saved_time;
    picked_ent = std::move(saved_ent);
    picked_surface = std::move(saved_surface);
    picked_triangle = saved_triangle;
    return !hit || hit.get() == destination ? 1 : 0;
}

void TPick::ResetState() {
    PickList::ent_list.Clear();
    picked_x = picked_y = picked_z = 0.0f;
    picked_nx = picked_ny = picked_nz = 0.0f;
    picked_time = 0.0f;
    picked_ent = nullptr;
    picked_surface = nullptr;
    picked_triangle = 0;
}

int EntityPickMode(TEntity& entity, int mode, int obscurer) {
    if (entity.IsFreed()) return 0;
    if (entity.pick_mode != 0 && mode == 0) PickList::ent_list.Remove(&entity);
    if (entity.pick_mode == 0 && mode != 0) PickList::ent_list.AddLast(entity.shared_from_this());
    entity.pick_mode = mode;
    entity.obscurer = obscurer;
    return 0;
}

}  // namespace voxtrel
