// Placing, turning and scaling entities, the world-space queries, and the
// conversions of points and directions between entity spaces.
#include "engine/scene/entity.h"

#include <algorithm>
#include <cmath>

#include "engine/math/utility.h"

namespace voxtrel {

namespace {

float Degrees(double radians) {
    return static_cast<float>(radians * kRadToDeg);
}

float Hypot(float a, float b) {
    return static_cast<float>(std::sqrt(double(a) * a + double(b) * b));
}

// Reads a point or vector back out of a matrix's translation into the interface frame.
void ReadTranslation(const TMatrix& m, float& x, float& y, float& z) {
    x = m.grid[3][0];
    y = m.grid[3][1];
    // The matrix keeps z with the opposite sign to the interface (the setters store pz = -z), so z
    // is negated on the way out.
    z = -m.grid[3][2];
}

}  // namespace

// ---- Matrix upkeep --------------------------------------------------------------

namespace {

// An entity's local fields applied to m, as its matrix takes them.
void ApplyLocal(const TEntity& e, TMatrix& m) {
    // InverseChain undoes these three steps in the opposite call order. A change of order here has
    // to be mirrored there, or the space conversions stop matching mat.
    m.Translate(e.px, e.py, e.pz);
    m.Rotate(e.rx, e.ry, e.rz);
    m.Scale(e.sx, e.sy, e.sz);
}

}  // namespace

// With load_identity false, the local fields are applied on top of whatever mat already holds.
// That is how a parent's world matrix, copied into mat, becomes this entity's world matrix.
void TEntity::UpdateMat(bool load_identity) {
    if (load_identity) mat.LoadIdentity();
    ApplyLocal(*this, mat);
}

// Builds the same local transform in a fresh matrix, leaving mat and the children untouched.
TMatrix TEntity::LocalMatrix() const {
    TMatrix m;
    m.LoadIdentity();
    ApplyLocal(*this, m);
    return m;
}

// Depth-first. Each child starts from entity's mat, so entity.mat must already be current.
void TEntity::UpdateChildren(TEntity& entity) {
    for (const auto& child : entity.child_list) {
        child->mat.Overwrite(entity.mat);
        child->UpdateMat(false);
        if (!child->child_list.IsEmpty()) UpdateChildren(*child);
    }
}

// Takes the parent's mat as it stands, without rebuilding it, then pushes the result down to every
// descendant. Every setter below ends here, so the world matrices follow the local fields.
void TEntity::RefreshMatrix() {
    if (parent) {
        mat.Overwrite(parent->mat);
        UpdateMat(false);
    } else {
        UpdateMat(true);
    }
    if (!child_list.IsEmpty()) UpdateChildren(*this);
}

// ---- Setters ------------------------------------------------------------------------

void TEntity::PositionEntity(float x, float y, float z, int global) {
    // Local case: the position is taken in the parent's space, with z flipped into the internal
    // sign.
    px = x, py = y, pz = -z;
    // For a root, world and parent space coincide, so the local values stand. Global is honoured
    // only when the flag is exactly 1.
    if (global == 1 && parent) {
        // The world offset from the parent, turned back by the parent's world
        // rotation and divided by its world scale.
        TMatrix w;
        w.LoadIdentity();
        // Example: with the parent at world x 10, world scale 2 and no rotation,
        // PositionEntity(14, 0, 0, 1) gives an offset of 4, halved to px = 2.
        w.Scale(1.0f / parent->EntityScaleX(1), 1.0f / parent->EntityScaleY(1), 1.0f / parent->EntityScaleZ(1));
        w.RotateRoll(-parent->EntityRoll(1));
        w.RotatePitch(parent->EntityPitch(1));
        w.RotateYaw(-parent->EntityYaw(1));
        // parent z minus z is the world z offset already negated into the internal sign, so pz is
        // read from the grid without another flip.
        w.Translate(x - parent->EntityX(1), y - parent->EntityY(1), parent->EntityZ(1) - z);
        px = w.grid[3][0], py = w.grid[3][1], pz = w.grid[3][2];
    }
    RefreshMatrix();
}

// Turns the step by the entity's own local yaw, pitch and roll, so it moves along its own axes.
// The result is added in the parent's space, and the entity's scale plays no part.
void TEntity::MoveEntity(float x, float y, float z) {
    TMatrix w;
    w.LoadIdentity();
    w.RotateYaw(ry);
    w.RotatePitch(rx);
    w.RotateRoll(rz);
    w.Translate(x, y, -z);
    px += w.grid[3][0], py += w.grid[3][1], pz += w.grid[3][2];
    RefreshMatrix();
}

void TEntity::TranslateEntity(float x, float y, float z, int global) {
    if (global == 1 && parent) {
        // Only the parent's rotation is undone, not its scale.
        TMatrix w;
        w.LoadIdentity();
        w.RotateRoll(-parent->EntityRoll(1));
        w.RotatePitch(parent->EntityPitch(1));
        w.RotateYaw(-parent->EntityYaw(1));
        w.Translate(x, y, -z);
        px += w.grid[3][0], py += w.grid[3][1], pz += w.grid[3][2];
    } else {
        px += x, py += y, pz += -z;
    }
    RefreshMatrix();
}

void TEntity::ScaleEntity(float x, float y, float z, int global) {
    sx = x, sy = y, sz = z;
    if (global == 1) {
        // Divides by each ancestor's local scale so that the product up the chain equals the
        // request: sx 4 under a parent of 2 and a grandparent of 0.5 stores 4 / 2 / 0.5 = 4.
        for (const TEntity* e = parent; e; e = e->parent) sx /= e->sx, sy /= e->sy, sz /= e->sz;
    }
    RefreshMatrix();
}

void TEntity::RotateEntity(float pitch, float yaw, float roll, int global) {
    // rx holds the pitch negated; EntityPitch(0) negates it back.
    rx = -pitch, ry = yaw, rz = roll;
    if (global == 1 && parent) {
        // Per component: exact when the parent is turned about one axis.
        rx = parent->EntityPitch(1) - pitch;
        // Example: with a parent world yaw of 30, RotateEntity(0, 90, 0, 1) stores ry = 60.
        ry = yaw - parent->EntityYaw(1);
        rz = roll - parent->EntityRoll(1);
    }
    RefreshMatrix();
}

// The global flag is ignored: turns always add to the local angles, with pitch subtracted because
// rx holds it negated.
void TEntity::TurnEntity(float pitch, float yaw, float roll, int) {
    rx -= pitch, ry += yaw, rz += roll;
    RefreshMatrix();
}

void TEntity::PointEntity(const TEntity* target, float roll) {
    if (!target) return;
    const float dx = target->EntityX(1) - EntityX(1);
    const float dy = target->EntityY(1) - EntityY(1);
    const float dz = target->EntityZ(1) - EntityZ(1);
    // A target above (dy > 0) gives a negative pitch. Yaw is atan2(-dx, dz), so a target along +x
    // gives -90. The global rotation then takes away the parent's angles.
    const float pitch = Degrees(std::atan2(-double(dy), double(Hypot(dx, dz))));
    const float yaw = Degrees(std::atan2(-double(dx), double(dz)));
    RotateEntity(pitch, yaw, roll, 1);
}

// ---- Queries ----------------------------------------------------------------------------

float TEntity::EntityX(int global) const {
    // Global values come from mat, so they are current only after RefreshMatrix. Here any nonzero
    // flag counts as global.
    return global != 0 ? mat.grid[3][0] : px;
}

float TEntity::EntityY(int global) const {
    return global != 0 ? mat.grid[3][1] : py;
}

float TEntity::EntityZ(int global) const {
    return global != 0 ? -mat.grid[3][2] : -pz;
}

float TEntity::EntityPitch(int global) const {
    if (global == 0) return -rx;
    const auto& m = mat.grid;
    // Pitch comes from the third row of mat: its y component against its length in the x-z plane,
    // so the result lies in -90..90.
    return SnapToZero(Degrees(std::atan2(double(m[2][1]), double(Hypot(m[2][0], m[2][2])))));
}

float TEntity::EntityYaw(int global) const {
    if (global == 0) return ry;
    const auto& m = mat.grid;
    // SnapToZero is applied to the components before atan2, whose result near 180 follows the sign
    // of its first argument.
    return Degrees(std::atan2(double(SnapToZero(m[2][0])), double(SnapToZero(m[2][2]))));
}

float TEntity::EntityRoll(int global) const {
    if (global == 0) return rz;
    const auto& m = mat.grid;
    return Degrees(std::atan2(double(SnapToZero(m[0][1])), double(SnapToZero(m[1][1]))));
}

float TEntity::EntityScaleX(int global) const {
    float s = sx;
    if (global == 1)
        for (const TEntity* e = parent; e; e = e->parent) s *= e->sx;
    return s;
}

float TEntity::EntityScaleY(int global) const {
    float s = sy;
    if (global == 1)
        for (const TEntity* e = parent; e; e = e->parent) s *= e->sy;
    return s;
}

float TEntity::EntityScaleZ(int global) const {
    float s = sz;
    if (global == 1)
        for (const TEntity* e = parent; e; e = e->parent) s *= e->sz;
    return s;
}

float TEntity::GetMatElement(int row, int column) const {
    // An index outside 0..3 gives 0.
    if (row < 0 || row > 3 || column < 0 || column > 3) return 0.0f;
    return mat.grid[row][column];
}

// ---- Conversions between spaces -------------------------------------------------------------

namespace {
// World to the entity's space, built from the local fields up the parent
// chain: the root's inverse acts first. Vectors skip the translations.
TMatrix InverseChain(const TEntity* entity, bool with_translation) {
    TMatrix m;
    m.LoadIdentity();
    // Walks from entity up to the root, appending each level's inverse. With with_translation
    // false the position terms are dropped, so only rotation and scale are undone.
    for (const TEntity* e = entity; e; e = e->parent) {
        m.Scale(1.0f / e->sx, 1.0f / e->sy, 1.0f / e->sz);
        m.RotateRoll(-e->rz);
        m.RotatePitch(-e->rx);
        m.RotateYaw(-e->ry);
        if (with_translation) m.Translate(-e->px, -e->py, -e->pz);
    }
    return m;
}
}  // namespace

// A null source means the point is already in world space; a null destination leaves it there. The
// result goes to this entity's tformed_ fields.
void TEntity::TFormPoint(float x, float y, float z, const TEntity* source, const TEntity* destination) {
    if (source) {
        float p[3];
        source->mat.TranslatedOrigin(x, y, -z, p);
        x = p[0], y = p[1], z = -p[2];
    }
    if (destination) {
        TMatrix m = InverseChain(destination, true);
        m.Translate(x, y, -z);
        ReadTranslation(m, x, y, z);
    }
    tformed_x = x, tformed_y = y, tformed_z = z;
}

void TEntity::TFormVector(float x, float y, float z, const TEntity* source, const TEntity* destination) {
    TMatrix m;
    if (source) {
        m = source->mat;
        // Clearing the translation and the projective column leaves only rotation and scale, so
        // the vector is turned and stretched but not moved.
        m.grid[3][0] = m.grid[3][1] = m.grid[3][2] = 0.0f;
        m.grid[3][3] = 1.0f;
        m.grid[0][3] = m.grid[1][3] = m.grid[2][3] = 0.0f;
        m.Translate(x, y, -z);
        ReadTranslation(m, x, y, z);
    }
    if (destination) {
        m = InverseChain(destination, false);
        m.Translate(x, y, -z);
        ReadTranslation(m, x, y, z);
    }
    tformed_x = x, tformed_y = y, tformed_z = z;
}

void TEntity::TFormNormal(float x, float y, float z, const TEntity* source, const TEntity* destination) {
    // Scale in either chain changes the length; normalising afterwards keeps only the direction,
    // so (0, 0, 2) comes out as (0, 0, 1).
    TFormVector(x, y, z, source, destination);
    const double length = std::sqrt(double(tformed_x) * tformed_x + double(tformed_y) * tformed_y +
                                    double(tformed_z) * tformed_z);
    if (length == 0.0) {
        // A zero vector has no direction to keep.
        tformed_x = tformed_y = tformed_z = 0.0f;
        return;
    }
    tformed_x = static_cast<float>(tformed_x / length);
    tformed_y = static_cast<float>(tformed_y / length);
    tformed_z = static_cast<float>(tformed_z / length);
}

// ---- Distances and directions -----------------------------------------------------------------

float TEntity::EntityDistanceSquared(const TEntity& other) const {
    const double dx = double(other.mat.grid[3][0]) - mat.grid[3][0];
    const double dy = double(other.mat.grid[3][1]) - mat.grid[3][1];
    // dz has the opposite sign to dx and dy, which squaring makes irrelevant.
    const double dz = double(mat.grid[3][2]) - other.mat.grid[3][2];
    return static_cast<float>(dx * dx + dy * dy + dz * dz);
}

float TEntity::EntityDistance(const TEntity& other) const {
    return std::sqrt(EntityDistanceSquared(other));
}

float TEntity::EntityDistanceSquared0(const TEntity& other) const {
    const double dx = double(other.EntityX(1)) - EntityX(1);
    const double dy = double(other.EntityY(1)) - EntityY(1);
    const double dz = double(other.EntityZ(1)) - EntityZ(1);
    return static_cast<float>(dx * dx + dy * dy + dz * dz);
}

float TEntity::DeltaYaw(const TEntity& other) const {
    const float dx = other.EntityX(1) - EntityX(1);
    const float dz = other.EntityZ(1) - EntityZ(1);
    // Depends on the positions only, not on the current rotation. It is the yaw PointEntity would
    // set, so another entity along +x gives -90.
    return -Degrees(std::atan2(double(dx), double(dz)));
}

float TEntity::DeltaPitch(const TEntity& other) const {
    const float dx = other.EntityX(1) - EntityX(1);
    const float dy = other.EntityY(1) - EntityY(1);
    const float dz = other.EntityZ(1) - EntityZ(1);
    return -Degrees(std::atan2(double(dy), double(Hypot(dx, dz))));
}

// ---- Bounding sphere -----------------------------------------------------------------------------

void TEntity::BoundingSphereNew(float& x, float& y, float& z, float& radius) {
    const float r = LocalCullRadius();
    float cx = 0.0f, cy = 0.0f, cz = 0.0f;
    // Without a local centre, the sphere sits on the entity's world position and the radius is
    // left unscaled.
    if (!LocalBoundsCentre(cx, cy, cz)) {
        x = EntityX(1), y = EntityY(1), z = EntityZ(1);
        radius = r;
        return;
    }
    // Carries the local centre to world space; this also overwrites tformed_x..z.
    TFormPoint(cx, cy, cz, this, nullptr);
    x = tformed_x, y = tformed_y, z = tformed_z;
    // A mirrored axis is as long as an unmirrored one: compare magnitudes.
    const float widest = std::max({std::fabs(EntityScaleX(1)), std::fabs(EntityScaleY(1)), std::fabs(EntityScaleZ(1))});
    // Example: world scales of 2, -3 and 1 widen the radius threefold.
    radius = r * widest;
}

// ---- Steering helpers -----------------------------------------------------------------------------

void OrientAlongVector(TEntity& entity, float vx, float vy, float vz) {
    const double yaw = -std::atan2(double(vx), double(vz)) * kRadToDeg;
    const double yaw_rad = yaw * kDegToRad;
    // Equals the vector's length in the x-z plane and is never negative. For (1, 0, 0): yaw -90,
    // and cos(-90°)·0 - sin(-90°)·1 = 1. Straight up, (0, 1, 0), gives 0 here and a pitch of -90.
    const double horizontal = std::cos(yaw_rad) * vz - std::sin(yaw_rad) * vx;
    const double pitch = -std::atan2(double(vy), horizontal) * kRadToDeg;
    // Only the forward axis is set: the roll that would follow from the
    // vector is rounding noise (0, 90 or 360 at random), so none is given.
    entity.RotateEntity(static_cast<float>(pitch), static_cast<float>(yaw), 0.0f, 0);
}

int MoveToPoint(TEntity& entity, float x, float y, float z, float speed) {
    // Position and target are both in the parent's space, with z in the interface sign.
    // TranslateEntity with flag 0 flips z the same way, so the step heads at the target.
    const double dx = double(x) - entity.EntityX(0);
    const double dy = double(y) - entity.EntityY(0);
    const double dz = double(z) - entity.EntityZ(0);
    const double dist = std::sqrt(dx * dx + dy * dy + dz * dz);
    // At the point itself there is no direction to step in.
    if (speed > dist || dist == 0.0) return 1;
    // Example: from the origin to (0, 0, 10) at speed 2, dist is 10 and step is 0.2, a move of (0,
    // 0, 2).
    const double step = speed / dist;
    entity.TranslateEntity(static_cast<float>(dx * step), static_cast<float>(dy * step),
                           static_cast<float>(dz * step), 0);
    return 0;
}

int TurnToAngles(TEntity& entity, float pitch, float yaw, float roll, float speed) {
    const float p0 = entity.EntityPitch(0), y0 = entity.EntityYaw(0), r0 = entity.EntityRoll(0);
    const double dp = double(pitch) - p0, dy = double(yaw) - y0, dr = double(roll) - r0;
    // The sum of the absolute differences. Each angle gets the same share of its own difference,
    // so all three arrive together. Differences are taken as they stand, with no wrap at 360.
    const double left = std::fabs(dp) + std::fabs(dy) + std::fabs(dr);
    // Nothing left to turn: no share to give out.
    if (speed > left || left == 0.0) return 1;
    // Example: differences of 0, 90 and 30 at speed 12 give left 120 and step 0.1, so yaw turns 9
    // and roll 3.
    const double step = speed / left;
    entity.RotateEntity(static_cast<float>(p0 + dp * step), static_cast<float>(y0 + dy * step),
                        static_cast<float>(r0 + dr * step), 0);
    return 0;
}

}  // namespace voxtrel
