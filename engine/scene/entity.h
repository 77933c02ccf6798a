#pragma once
// TEntity: the base of every scene object (pivot, camera, light, mesh,
// sprite, bone). It holds the entity's place in the scene graph, its local
// transform and global matrix, its own brush, and the per-entity fields that
// collision, picking and animation keep.
//
// Ownership: the entity list owns every live entity and a parent's
// child_list owns its children; `parent` does not own (it is cleared when the
// parent goes away). FreeEntity unlinks the entity from every engine list and
// frees its children; it is safe to call twice, and a caller that still holds
// a freed entity holds valid memory. Entities are always made with
// std::make_shared (registration needs shared_from_this).
//
// Frames: arguments and results are in the interface frame (left-handed, z
// forward); px/py/pz, the matrices and mesh data hold z negated and `rx`
// holds the pitch negated (see engine/math/matrix.h). Angles in degrees.
//
// Global flags: setters (PositionEntity, TranslateEntity, ScaleEntity,
// RotateEntity, EntityParent) and EntityScaleX/Y/Z take exactly 1 as world
// space; the position and angle queries take any non-zero value.
//
// Every kind overrides CopyEntity, Update and FreeEntity. A kind's
// CopyEntity makes its new object and calls CopyEntityBase; its FreeEntity
// returns at once when IsFreed(), else runs TEntity::FreeEntity first and
// then its own clean-up.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/material/brush.h"
#include "engine/math/matrix.h"
#include "engine/scene/entity_list.h"
#include "platform/list.h"

namespace voxtrel {

class TMesh;

class TCollisionImpact;
class TTexture;

class TEntity : public std::enable_shared_from_this<TEntity> {
public:
    using Ptr = std::shared_ptr<TEntity>;

    // ---- Scene graph and transform ----
    List<TEntity> child_list;        // direct children, in attach order (owning)
    TEntity* parent = nullptr;       // not owning; null for a root
    // Read of every entity in every world update (engine/animation), so on
    // the object's first cache line, with the parent link and freed_.
    int anim = 0;                    // set: a mesh the animation poses

private:
    bool freed_ = false;
    // Set on a copy while its children are copied below it (CopyEntityBase).
    bool copying_children_ = false;

public:
    TMatrix mat;                     // global matrix, internal frame; zeros until first built
    float px = 0.0f, py = 0.0f, pz = 0.0f;  // local position; pz = -z
    float sx = 1.0f, sy = 1.0f, sz = 1.0f;  // local scale
    float rx = 0.0f, ry = 0.0f, rz = 0.0f;  // local angles; rx = -pitch, ry yaw, rz roll
    float qw = 0.0f, qx = 0.0f, qy = 0.0f, qz = 0.0f;  // the model loader's rotation; carried by copies

    // ---- Identity and drawing ----
    std::string name;
    std::string class_name;          // "Pivot", "Camera", "Light", "Mesh", "Sprite" or "Bone"
    int hide = 0;
    // Render order; change it through EntityOrder, which keeps the lists in step.
    int order = 0;
    float alpha_order = 0.0f;        // squared camera distance of a transparent mesh, this pass
    int auto_fade = 0;
    float fade_near = 0.0f;
    float fade_far = 0.0f;
    float fade_alpha = 0.0f;         // 0 no fade .. 1 faded out, this pass
    std::shared_ptr<TBrush> brush = std::make_shared<TBrush>();  // null once freed
    float cull_radius = 0.0f;        // negative: a radius fixed by MeshCullRadius

    // ---- Collision and picking ----
    float radius_x = 1.0f;           // ellipsoid x/z radius; the pick-sphere radius
    float radius_y = 1.0f;
    float box_x = -1.0f, box_y = -1.0f, box_z = -1.0f;  // box corner, own axes
    float box_w = 2.0f, box_h = 2.0f, box_d = 2.0f;     // box size
    int collision_type = 0;          // 0 none, else 1..99: the entity is in that type's list
    int no_collisions = 0;           // == collision.size()
    std::vector<std::shared_ptr<TCollisionImpact>> collision;
    int pick_mode = 0;               // 0 none, 1 sphere, 2 polygon, 3 box: non-0 is in the pick list
    int obscurer = 0;

    // ---- Animation (and `anim` above) ----
    int anim_render = 0;
    int anim_mode = 0;
    float anim_time = 0.0f;
    float anim_speed = 0.0f;
    int anim_seq = 0;
    int anim_trans = 0;
    int anim_dir = 1;
    std::vector<int> anim_seqs_first{0};  // indexed by sequence number; sequence 0 exists
    std::vector<int> anim_seqs_last{0};
    int no_seqs = 0;
    int anim_update = 0;
    float old_x = 0.0f, old_y = 0.0f, old_z = 0.0f;  // start of the next collision sweep (interface frame)

    // Position of the last EntityListAdd (for a camera: its camera-list place).
    std::optional<EntityOrderList::Link> link;

    // ---- Type-level state ----
    static EntityOrderList entity_list;  // every live entity
    static float tformed_x, tformed_y, tformed_z;  // last TFormPoint/Vector/Normal result

    TEntity() = default;
    TEntity(const TEntity&) = delete;
    TEntity& operator=(const TEntity&) = delete;
    virtual ~TEntity();

    // ---- Per kind ----
    // A new entity of the same kind under `parent` (null: a root).
    virtual Ptr CopyEntity(const Ptr& parent) = 0;
    virtual void Update() = 0;
    virtual void FreeEntity();
    bool IsFreed() const { return freed_; }
    // The entity as a mesh (sprites included), else null: the render pass
    // asks this of every entity in every frame, far cheaper than a cast.
    virtual TMesh* AsMesh() { return nullptr; }

    // ---- Order, visibility, names, hierarchy ----
    void EntityOrder(int new_order);
    void ShowEntity() { hide = 0; }
    void HideEntity() { hide = 1; }
    // 1 when the entity or any ancestor is hidden.
    int Hidden() const {
        for (const TEntity* e = this; e; e = e->parent)
            if (e->hide == 1) return 1;
        return 0;
    }
    void NameEntity(const std::string& new_name) { name = new_name; }
    const std::string& EntityName() const { return name; }
    const std::string& EntityClass() const { return class_name; }
    // Re-parents (null: detach), keeping the world transform when global == 1.
    // A new parent that is the entity itself or one of its descendants is ignored.
    void EntityParent(const Ptr& new_parent, int global = 1);
    Ptr GetParent() const;
    int CountChildren() const { return child_list.Count(); }
    // 1-based, attach order; null out of range.
    Ptr GetChild(int n) const;
    // First descendant (depth-first, pre-order) named exactly `child_name`.
    Ptr FindChild(const std::string& child_name) const;
    // start + the number of all descendants of entity.
    static int CountAllChildren(const TEntity& entity, int start = 0);
    // The n-th descendant (depth-first, pre-order, from 1) of `entity`, or of
    // the receiver when entity is null; counter counts the entities passed.
    Ptr GetChildFromAll(int n, int& counter, const TEntity* entity = nullptr) const;
    // Low-level attach: sets parent, copies its matrix, joins its child list.
    // The caller rebuilds the matrix.
    void AddParent(const Ptr& new_parent);
    // Inserts into an ordered list by `order`; stores the position in `link`.
    void EntityListAdd(EntityOrderList& list);

    // ---- Transforms ----
    void PositionEntity(float x, float y, float z, int global = 0);
    // Along the entity's own axes (its local rotation), in parent space.
    void MoveEntity(float x, float y, float z);
    void TranslateEntity(float x, float y, float z, int global = 0);
    void ScaleEntity(float x, float y, float z, int global = 0);
    void RotateEntity(float pitch, float yaw, float roll, int global = 0);
    void TurnEntity(float pitch, float yaw, float roll, int global = 0);
    void PointEntity(const TEntity* target, float roll = 0.0f);

    float EntityX(int global = 0) const;
    float EntityY(int global = 0) const;
    float EntityZ(int global = 0) const;
    float EntityPitch(int global = 0) const;
    float EntityYaw(int global = 0) const;
    float EntityRoll(int global = 0) const;
    float EntityScaleX(int global = 0) const;
    float EntityScaleY(int global = 0) const;
    float EntityScaleZ(int global = 0) const;
    // mat[row][column] as stored (internal frame); 0 outside 0..3.
    float GetMatElement(int row, int column) const;

    // Rebuilds mat from the local fields, starting from the identity or from
    // what mat holds (the parent's matrix, copied in by the caller).
    void UpdateMat(bool load_identity);
    // The matrix UpdateMat builds from the identity: translation, rotation
    // and scale from the local fields.
    TMatrix LocalMatrix() const;
    // Rebuilds every descendant's matrix from its parent's, depth first.
    static void UpdateChildren(TEntity& entity);

    // Point, direction and unit normal from `source` space to `destination`
    // space (null: the world); results in tformed_x/y/z.
    static void TFormPoint(float x, float y, float z, const TEntity* source, const TEntity* destination);
    static void TFormVector(float x, float y, float z, const TEntity* source, const TEntity* destination);
    // A zero vector gives (0, 0, 0).
    static void TFormNormal(float x, float y, float z, const TEntity* source, const TEntity* destination);
    static float TFormedX() { return tformed_x; }
    static float TFormedY() { return tformed_y; }
    static float TFormedZ() { return tformed_z; }

    float EntityDistance(const TEntity& other) const;
    float EntityDistanceSquared(const TEntity& other) const;
    float EntityDistanceSquared0(const TEntity& other) const;
    // World yaw / pitch at which this entity would face `other`.
    float DeltaYaw(const TEntity& other) const;
    float DeltaPitch(const TEntity& other) const;

    // Fixes the bounding-sphere radius (stored negated: bounds updates leave it).
    void MeshCullRadius(float radius) { cull_radius = -radius; }
    // World-space bounding sphere: for kinds with bounds, their centre, with
    // the radius times the largest absolute global scale.
    void BoundingSphereNew(float& x, float& y, float& z, float& radius);

    // ---- Appearance (the entity's own brush) ----
    void EntityColor(float red, float green, float blue);  // 0-255 each, not clamped
    void EntityAlpha(float alpha);
    void EntityShininess(float shininess);
    // Slot 0-7 (others are ignored); a null texture empties the slot.
    void EntityTexture(const std::shared_ptr<TTexture>& texture, int frame = 0, int index = 0);
    // Also the brush of every surface of a kind with surfaces.
    void EntityBlend(int blend);
    void EntityFX(int fx);
    void EntityAutoFade(float near_distance, float far_distance);
    // Copies a brush's fields into the entity's brush, all but tex_frame.
    void PaintEntity(const TBrush& source);

    // ---- Animation playback (engine/animation) ----
    // Sequence 0 is the whole animation; a sequence number outside
    // 0..no_seqs is ignored by the setters and gives 0 from the queries.
    // Only meshes whose `anim` is set are posed; the others just store.
    // Appends the animation of another B3D file as a new sequence (frames
    // from the current last frame on, matched to this mesh's bones by name)
    // and returns its number; 0 when the file does not exist or either model
    // has no animation. The other file's load errors end the program as any
    // B3D load's do (engine/import).
    int LoadAnimSeq(const std::string& file);
    // Appends a sequence of frames first..last, counted from the start of
    // the base sequence unless that is 0. Its number, or 0 for a bad base.
    int ExtractAnimSeq(int first_frame, int last_frame, int base_seq = 0);
    // Mode 0 stop (after one more pose), 1 loop, 2 ping-pong, 3 once; speed
    // in frames per unit of UpdateWorld's step; a transition of n updates
    // blends from the current pose into the sequence's first keys.
    int Animate(int mode = 1, float speed = 1.0f, int seq = 0, int transition = 0);
    // Stops playback and poses the mesh at `time` frames into the sequence,
    // wrapped into it.
    int SetAnimTime(float time, int seq = 0);
    int AnimSeq() const;
    // Last minus first frame of the current sequence.
    int AnimLength() const;
    // Frames since the current sequence's start; 0 while stopped or blending.
    float AnimTime() const;
    // 1 while a transition runs or the mode is above 0.
    int Animating() const;

    // Back to start-up: an empty entity list and tformed_x/y/z = 0.
    static void ResetState();

protected:
    // The steps of a kind's create: attach to the parent, join the entity
    // list, build the matrix.
    void Register(const Ptr& new_parent);
    // The shared steps of every kind's CopyEntity, on a freshly made `copy`:
    // children copied under it, attached to `new_parent`, listed, collision
    // type and pick mode carried over (left out for bones), common fields
    // copied and the matrices built from them. Returns how many entries
    // bones_copied_ had before the children were copied: the ones after
    // them are the bones below the copy.
    size_t CopyEntityBase(const Ptr& copy, const Ptr& new_parent, bool with_collision_and_pick = true) const;
    // Every bone copied since the outermost copy in progress began, each
    // listed before the entities copied below it (a bone's CopyEntity adds
    // itself before its children are copied). So the bones below a copy are
    // one run of it, in the order a depth-first walk of the copy would find
    // them, and a copied mesh takes its bones from it without a walk of its
    // own. Emptied when an outermost copy begins: between copies it may
    // name freed bones, and nothing reads it then.
    static std::vector<TEntity*> bones_copied_;

    // Hooks for kinds with geometry (meshes).
    // The centre of the bounds in the entity's own (interface-frame)
    // coordinates; false for kinds without bounds.
    virtual bool LocalBoundsCentre(float& x, float& y, float& z);
    // The culling sphere's radius before the global scale: |cull_radius|,
    // unless the kind's bounds give another (a posed mesh).
    virtual float LocalCullRadius() const;
    // Carries an EntityBlend into the brushes of the kind's surfaces.
    virtual void BlendSurfaces(int blend);

private:
    // Matrix upkeep after a local field changed: own matrix from the
    // parent's, then the descendants'.
    void RefreshMatrix();
    void DetachFromParent();
    bool IsSelfOrAncestorOf(const TEntity* entity) const;

    std::optional<List<TEntity>::Link> child_link_;        // place in parent->child_list
    std::optional<EntityOrderList::Link> entity_list_link_;  // place in entity_list, kept by it
};

// Plain-function steering helpers (parent space).
// Turns the entity so its forward axis points along (vx, vy, vz); roll 0.
void OrientAlongVector(TEntity& entity, float vx, float vy, float vz);
// One step of `speed` towards (x, y, z): 1 when within a step (not moved), else 0.
int MoveToPoint(TEntity& entity, float x, float y, float z, float speed);
// One turn of `speed` degrees (summed over the three angles): 1 when within a step.
int TurnToAngles(TEntity& entity, float pitch, float yaw, float roll, float speed);

}  // namespace voxtrel
