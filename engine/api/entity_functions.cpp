// Plain functions of entities: each forwards to the method of the same name.
// A null entity gives 0, "" or null and changes nothing.
#include "engine/api/voxtrel.h"

#include "engine/material/brush.h"
#include "engine/scene/entity.h"
#include "engine/scene/pivot.h"

namespace voxtrel {

// ---- Hierarchy ----------------------------------------------------------------

std::shared_ptr<TPivot> CreatePivot(const EntityPtr& parent) {
    // No null check: a null parent is handed on to TPivot::CreatePivot, and its result is returned
    // as is.
    return TPivot::CreatePivot(parent);
}

EntityPtr CopyEntity(const EntityPtr& entity, const EntityPtr& parent) {
    // Copies through the source entity's own method, so a null source gives nullptr without
    // looking at parent. parent itself may be null when it is passed on.
    return entity ? entity->CopyEntity(parent) : nullptr;
}

int FreeEntity(const EntityPtr& entity) {
    // Returns 0 whether or not anything was freed. Only a method is called, so this function does
    // not reset the caller's pointer.
    if (entity) entity->FreeEntity();
    return 0;
}

int EntityOrder(const EntityPtr& entity, int order) {
    if (entity) entity->EntityOrder(order);
    return 0;
}

int ShowEntity(const EntityPtr& entity) {
    if (entity) entity->ShowEntity();
    return 0;
}

int HideEntity(const EntityPtr& entity) {
    if (entity) entity->HideEntity();
    return 0;
}

int NameEntity(const EntityPtr& entity, const std::string& name) {
    if (entity) entity->NameEntity(name);
    return 0;
}

std::string EntityName(const EntityPtr& entity) {
    return entity ? entity->EntityName() : std::string();
}

std::string EntityClass(const EntityPtr& entity) {
    return entity ? entity->EntityClass() : std::string();
}

EntityPtr GetParent(const EntityPtr& entity) {
    return entity ? entity->GetParent() : nullptr;
}

int EntityParent(const EntityPtr& entity, const EntityPtr& parent, int global) {
    // parent is passed as given, null included, and global goes to the method untouched.
    if (entity) entity->EntityParent(parent, global);
    return 0;
}

int CountChildren(const EntityPtr& entity) {
    return entity ? entity->CountChildren() : 0;
}

EntityPtr GetChild(const EntityPtr& entity, int index) {
    // index is not range-checked here before it reaches GetChild.
    return entity ? entity->GetChild(index) : nullptr;
}

EntityPtr FindChild(const EntityPtr& entity, const std::string& name) {
    return entity ? entity->FindChild(name) : nullptr;
}

// ---- Transforms ---------------------------------------------------------------

int PositionEntity(const EntityPtr& entity, float x, float y, float z, int global) {
    // global is an int flag passed straight through. The same holds for TranslateEntity,
    // ScaleEntity, RotateEntity and TurnEntity.
    if (entity) entity->PositionEntity(x, y, z, global);
    return 0;
}

int MoveEntity(const EntityPtr& entity, float x, float y, float z) {
    if (entity) entity->MoveEntity(x, y, z);
    return 0;
}

int TranslateEntity(const EntityPtr& entity, float x, float y, float z, int global) {
    if (entity) entity->TranslateEntity(x, y, z, global);
    return 0;
}

int ScaleEntity(const EntityPtr& entity, float x, float y, float z, int global) {
    if (entity) entity->ScaleEntity(x, y, z, global);
    return 0;
}

int RotateEntity(const EntityPtr& entity, float pitch, float yaw, float roll, int global) {
    if (entity) entity->RotateEntity(pitch, yaw, roll, global);
    return 0;
}

int TurnEntity(const EntityPtr& entity, float pitch, float yaw, float roll, int global) {
    if (entity) entity->TurnEntity(pitch, yaw, roll, global);
    return 0;
}

int PointEntity(const EntityPtr& entity, const EntityPtr& target, float roll) {
    // Only the entity is checked. target.get() may hand a null raw pointer to PointEntity, which
    // takes a raw pointer rather than a shared one.
    if (entity) entity->PointEntity(target.get(), roll);
    return 0;
}

float EntityX(const EntityPtr& entity, int global) {
    // A null entity reads as the origin across EntityX, EntityY and EntityZ, so it cannot be told
    // apart from an entity placed at 0, 0, 0.
    return entity ? entity->EntityX(global) : 0.0f;
}

float EntityY(const EntityPtr& entity, int global) {
    return entity ? entity->EntityY(global) : 0.0f;
}

float EntityZ(const EntityPtr& entity, int global) {
    return entity ? entity->EntityZ(global) : 0.0f;
}

float EntityPitch(const EntityPtr& entity, int global) {
    return entity ? entity->EntityPitch(global) : 0.0f;
}

float EntityYaw(const EntityPtr& entity, int global) {
    return entity ? entity->EntityYaw(global) : 0.0f;
}

float EntityRoll(const EntityPtr& entity, int global) {
    return entity ? entity->EntityRoll(global) : 0.0f;
}

float EntityScaleX(const EntityPtr& entity, int global) {
    // A null entity reports scale 0, so callers cannot tell it from an entity scaled to 0 on that
    // axis.
    return entity ? entity->EntityScaleX(global) : 0.0f;
}

float EntityScaleY(const EntityPtr& entity, int global) {
    return entity ? entity->EntityScaleY(global) : 0.0f;
}

float EntityScaleZ(const EntityPtr& entity, int global) {
    return entity ? entity->EntityScaleZ(global) : 0.0f;
}

float GetMatElement(const EntityPtr& entity, int row, int column) {
    return entity ? entity->GetMatElement(row, column) : 0.0f;
}

float EntityDistance(const EntityPtr& entity, const EntityPtr& other) {
    // Both entities must be non-null. If either is missing the result is 0, the same as for two
    // entities at one spot.
    return entity && other ? entity->EntityDistance(*other) : 0.0f;
}

float DeltaYaw(const EntityPtr& entity, const EntityPtr& other) {
    return entity && other ? entity->DeltaYaw(*other) : 0.0f;
}

float DeltaPitch(const EntityPtr& entity, const EntityPtr& other) {
    return entity && other ? entity->DeltaPitch(*other) : 0.0f;
}

int MeshCullRadius(const EntityPtr& entity, float radius) {
    if (entity) entity->MeshCullRadius(radius);
    return 0;
}

int TFormPoint(float x, float y, float z, const EntityPtr& source, const EntityPtr& destination) {
    // Unlike the wrappers around entity methods, this checks neither pointer. source and
    // destination reach the TEntity static as raw pointers, null included, and 0 is returned
    // whatever it computes.
    TEntity::TFormPoint(x, y, z, source.get(), destination.get());
    return 0;
}

int TFormVector(float x, float y, float z, const EntityPtr& source, const EntityPtr& destination) {
    TEntity::TFormVector(x, y, z, source.get(), destination.get());
    return 0;
}

int TFormNormal(float x, float y, float z, const EntityPtr& source, const EntityPtr& destination) {
    TEntity::TFormNormal(x, y, z, source.get(), destination.get());
    return 0;
}

float TFormedX() {
    // Takes no entity and calls a TEntity static, so its result depends on state held by TEntity
    // rather than on any argument here.
    return TEntity::TFormedX();
}

float TFormedY() {
    return TEntity::TFormedY();
}

float TFormedZ() {
    return TEntity::TFormedZ();
}

int OrientAlongVector(const EntityPtr& entity, float vx, float vy, float vz) {
    // Calls the free overload taking TEntity&, not itself: *entity is a TEntity reference, so
    // overload resolution picks that version. MoveToPoint and TurnToAngles below do the same.
    if (entity) OrientAlongVector(*entity, vx, vy, vz);
    return 0;
}

int MoveToPoint(const EntityPtr& entity, float x, float y, float z, float speed) {
    // Unlike OrientAlongVector, this returns the overload's own result rather than 0.
    return entity ? MoveToPoint(*entity, x, y, z, speed) : 0;
}

int TurnToAngles(const EntityPtr& entity, float pitch, float yaw, float roll, float speed) {
    return entity ? TurnToAngles(*entity, pitch, yaw, roll, speed) : 0;
}

// ---- Appearance ---------------------------------------------------------------

int EntityColor(const EntityPtr& entity, float red, float green, float blue) {
    if (entity) entity->EntityColor(red, green, blue);
    return 0;
}

int EntityAlpha(const EntityPtr& entity, float alpha) {
    if (entity) entity->EntityAlpha(alpha);
    return 0;
}

int EntityShininess(const EntityPtr& entity, float shininess) {
    if (entity) entity->EntityShininess(shininess);
    return 0;
}

int EntityTexture(const EntityPtr& entity, const std::shared_ptr<TTexture>& texture, int frame, int index) {
    // texture is passed on even when null; only the entity is checked.
    if (entity) entity->EntityTexture(texture, frame, index);
    return 0;
}

int EntityBlend(const EntityPtr& entity, int blend) {
    if (entity) entity->EntityBlend(blend);
    return 0;
}

int EntityFX(const EntityPtr& entity, int fx) {
    if (entity) entity->EntityFX(fx);
    return 0;
}

int EntityAutoFade(const EntityPtr& entity, float near_distance, float far_distance) {
    if (entity) entity->EntityAutoFade(near_distance, far_distance);
    return 0;
}

int PaintEntity(const EntityPtr& entity, const std::shared_ptr<TBrush>& brush) {
    // Needs both pointers. The brush goes in by reference, so it is dereferenced only after the
    // check, and a null brush changes nothing.
    if (entity && brush) entity->PaintEntity(*brush);
    return 0;
}

}  // namespace voxtrel
