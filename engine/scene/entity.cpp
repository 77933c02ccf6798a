#include "engine/scene/entity.h"

#include <cmath>

#include "engine/collision/collision_lists.h"
#include "engine/collision/pick_list.h"
#include "engine/scene/camera_list.h"

namespace voxtrel {

EntityOrderList TEntity::entity_list(&TEntity::entity_list_link_);
std::vector<TEntity*> TEntity::bones_copied_;
float TEntity::tformed_x = 0.0f;
float TEntity::tformed_y = 0.0f;
float TEntity::tformed_z = 0.0f;

TEntity::~TEntity() {
    // Children that a caller still holds must not point at a dead parent.
    for (const auto& child : child_list) {
        child->parent = nullptr;
        child->child_link_.reset();
    }
}

void TEntity::ResetState() {
    entity_list.Clear();
    bones_copied_.clear();
    tformed_x = tformed_y = tformed_z = 0.0f;
}

// ---- Lists and registration ------------------------------------------------

void TEntity::EntityListAdd(EntityOrderList& list) {
    link = list.Insert(shared_from_this());
}

void TEntity::EntityOrder(int new_order) {
    const int old_order = order;
    // A camera is placed anew in the camera list; it leaves by its old order.
    const bool in_cam_list = cam_list.Remove(this);
    order = new_order;
    if (in_cam_list) EntityListAdd(cam_list);
    entity_list.OrderChanged(this, old_order);
}

void TEntity::Register(const Ptr& new_parent) {
    AddParent(new_parent);
    EntityListAdd(entity_list);
    UpdateMat(parent == nullptr);  // AddParent copied the parent's matrix in
}

void TEntity::FreeEntity() {
    if (freed_) return;
    freed_ = true;
    // Leaving the lists may drop the last owner; stay alive until done.
    const Ptr keep_alive = weak_from_this().lock();
    entity_list.Remove(this);
    cam_list.Remove(this);
    if (collision_type != 0) CollisionLists::Remove(collision_type, this);
    if (pick_mode != 0) PickList::ent_list.Remove(this);
    DetachFromParent();
    mat = TMatrix{};
    brush = nullptr;
    link.reset();
    // Each child leaves child_list on its own way out, from the front (no
    // copy of a long list to walk).
    while (const Ptr child = child_list.First()) {
        child->FreeEntity();
        // A child that freeing left listed would hold the loop forever.
        if (child_list.First() == child) child_list.RemoveLink(child_list.begin());
    }
}

size_t TEntity::CopyEntityBase(const Ptr& copy, const Ptr& new_parent, bool with_collision_and_pick) const {
    const bool outermost = !new_parent || !new_parent->copying_children_;
    if (outermost) bones_copied_.clear();
    const size_t bones_before = bones_copied_.size();
    copy->copying_children_ = true;
    for (const auto& child : child_list.Snapshot()) child->CopyEntity(copy);
    copy->copying_children_ = false;
    copy->AddParent(new_parent);
    copy->EntityListAdd(entity_list);
    if (with_collision_and_pick) {
        if (collision_type != 0) {
            if (auto* list = CollisionLists::FindOrCreate(collision_type)) list->AddLast(copy);
            copy->collision_type = collision_type;
        }
        if (pick_mode != 0) PickList::ent_list.AddLast(copy);
        copy->pick_mode = pick_mode;
    }
    copy->px = px, copy->py = py, copy->pz = pz;
    copy->sx = sx, copy->sy = sy, copy->sz = sz;
    copy->rx = rx, copy->ry = ry, copy->rz = rz;
    copy->qw = qw, copy->qx = qx, copy->qy = qy, copy->qz = qz;
    copy->name = name;
    copy->class_name = class_name;
    copy->EntityOrder(order);
    copy->hide = 0;
    copy->cull_radius = cull_radius;
    copy->radius_x = radius_x, copy->radius_y = radius_y;
    copy->box_x = box_x, copy->box_y = box_y, copy->box_z = box_z;
    copy->box_w = box_w, copy->box_h = box_h, copy->box_d = box_d;
    copy->obscurer = obscurer;
    // The copy's matrix comes from its own local fields under its new parent
    // (composing the source's global matrix would apply the source's old
    // parents too), and the children copied before it get theirs from it.
    // A copy below another copy in the making is left to that one, so that a
    // deep hierarchy's matrices are built once, from its top.
    if (outermost) copy->RefreshMatrix();
    return bones_before;
}

// ---- Hierarchy ----------------------------------------------------------------

void TEntity::AddParent(const Ptr& new_parent) {
    parent = new_parent.get();
    if (!parent) return;
    mat.Overwrite(parent->mat);
    child_link_ = parent->child_list.AddLast(shared_from_this());
}

void TEntity::DetachFromParent() {
    if (!parent) return;
    TEntity* old_parent = parent;
    parent = nullptr;
    if (child_link_) {
        const auto where = *child_link_;
        child_link_.reset();
        old_parent->child_list.RemoveLink(where);  // the caller keeps this entity alive
    }
}

bool TEntity::IsSelfOrAncestorOf(const TEntity* entity) const {
    for (; entity; entity = entity->parent)
        if (entity == this) return true;
    return false;
}

void TEntity::EntityParent(const Ptr& new_parent, int global) {
    // A cycle would detach the subtree from the scene and make every
    // matrix update recurse without end. A freed entity stays out of the scene.
    if (freed_ || IsSelfOrAncestorOf(new_parent.get())) return;
    const Ptr keep_alive = shared_from_this();

    const float gx = EntityX(1), gy = EntityY(1), gz = EntityZ(1);
    const float gpitch = EntityPitch(1), gyaw = EntityYaw(1), groll = EntityRoll(1);
    const float gsx = EntityScaleX(1), gsy = EntityScaleY(1), gsz = EntityScaleZ(1);

    DetachFromParent();
    px = gx, py = gy, pz = -gz;
    rx = -gpitch, ry = gyaw, rz = groll;
    sx = gsx, sy = gsy, sz = gsz;

    AddParent(new_parent);
    if (new_parent && global == 1) {
        PositionEntity(gx, gy, gz, 1);
        RotateEntity(gpitch, gyaw, groll, 1);
        ScaleEntity(gsx, gsy, gsz, 1);
        return;
    }
    // The children follow at once rather than at the entity's next move.
    RefreshMatrix();
}

TEntity::Ptr TEntity::GetParent() const {
    return parent ? parent->shared_from_this() : nullptr;
}

TEntity::Ptr TEntity::GetChild(int n) const {
    if (n < 1) return nullptr;  // and n - 1 cannot overflow
    return child_list.ValueAt(n - 1);
}

TEntity::Ptr TEntity::FindChild(const std::string& child_name) const {
    for (const auto& child : child_list) {
        if (child->name == child_name) return child;
        if (Ptr found = child->FindChild(child_name)) return found;
    }
    return nullptr;
}

int TEntity::CountAllChildren(const TEntity& entity, int start) {
    for (const auto& child : entity.child_list) start = CountAllChildren(*child, start + 1);
    return start;
}

TEntity::Ptr TEntity::GetChildFromAll(int n, int& counter, const TEntity* entity) const {
    if (!entity) entity = this;
    for (const auto& child : entity->child_list) {
        if (++counter == n) return child;
        if (Ptr found = GetChildFromAll(n, counter, child.get())) return found;
    }
    return nullptr;
}

// ---- Hooks for kinds with geometry --------------------------------------------

bool TEntity::LocalBoundsCentre(float&, float&, float&) {
    return false;
}

float TEntity::LocalCullRadius() const { return std::fabs(cull_radius); }

void TEntity::BlendSurfaces(int) {}

}  // namespace voxtrel
