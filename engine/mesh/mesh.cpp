/*
 * Implements the mesh entity's creation, copying, freeing, surface bookkeeping, bounds and
 * hierarchy collapsing. CopyEntity shares surf_list and col_tree with the copy, but gives it its
 * own deformed surfaces, which share bone data and a skin layout with the source's. Geometry edits
 * raise reset_bounds and col_tree->reset_col_tree. GetBounds clears reset_bounds and rebuilds the
 * box and, unless cull_radius is negative, the radius; MeshWidth, MeshHeight and MeshDepth call it
 * first. Collapsing transforms each mesh by its own mat and feeds all of them through one
 * SurfaceMerge into the target.
 */
#include "engine/mesh/mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/bone.h"
#include "engine/animation/skin_layout.h"
#include "engine/material/brush.h"
#include "engine/mesh/surface_merge.h"

namespace voxtrel {

// Unlike the bare constructor, the mesh is named and registered under parent before it is
// returned.
TMesh::MeshPtr TMesh::CreateMesh(const Ptr& parent) {
    auto mesh = std::make_shared<TMesh>();
    mesh->class_name = "Mesh";
    mesh->Register(parent);
    return mesh;
}

// ---- Entity kind ------------------------------------------------------------

namespace {

// A deformed copy as a copied mesh starts it: its own positions, the bone
// data shared with the source's copy, and so the layout the animation makes
// of them (made once, on the first deformation of either).
std::shared_ptr<TSurface> CopyAnimSurface(TSurface& a) {
    auto s = std::make_shared<TSurface>();
    s->no_verts = a.no_verts;
    s->vert_coords = a.vert_coords;
    s->vert_bone1_no = a.vert_bone1_no;
    s->vert_bone2_no = a.vert_bone2_no;
    s->vert_bone3_no = a.vert_bone3_no;
    s->vert_bone4_no = a.vert_bone4_no;
    s->vert_weight1 = a.vert_weight1;
    s->vert_weight2 = a.vert_weight2;
    s->vert_weight3 = a.vert_weight3;
    s->vert_weight4 = a.vert_weight4;
    // The layout is created lazily on the source surface, so the source and every copy made from
    // then on hold the same layout object.
    if (!a.skin_layout) a.skin_layout = std::make_shared<SkinLayout>();
    s->skin_layout = a.skin_layout;
    s->vert_array_size = a.vert_array_size;
    s->tri_array_size = a.tri_array_size;
    s->vmin = a.vmin;
    s->vmax = a.vmax;
    // Every buffer bit is raised, so all of the copy's buffers are refreshed.
    s->reset_vbo = TSurface::VBO_ALL;
    return s;
}

}  // namespace

TEntity::Ptr TMesh::CopyEntity(const Ptr& parent) {
    auto copy = std::make_shared<TMesh>();
    // The returned index is where this copy's bones start in bones_copied_; the loop below takes
    // every entry from there on.
    const size_t first_bone = CopyEntityBase(copy, parent);
    copy->auto_fade = auto_fade;
    copy->fade_near = fade_near;
    copy->fade_far = fade_far;
    copy->anim = anim;
    copy->anim_render = anim_render;
    copy->anim_mode = anim_mode;
    copy->anim_time = anim_time;
    copy->anim_speed = anim_speed;
    copy->anim_seq = anim_seq;
    copy->anim_trans = anim_trans;
    copy->anim_dir = anim_dir;
    copy->no_seqs = no_seqs;
    copy->anim_update = anim_update;
    copy->anim_seqs_first = anim_seqs_first;
    copy->anim_seqs_last = anim_seqs_last;
    // The brush is copied, not shared, so repainting one mesh's own brush leaves the other's
    // alone.
    if (brush) copy->brush = brush->Copy();

    copy->min_x = min_x;
    copy->min_y = min_y;
    copy->min_z = min_z;
    copy->max_x = max_x;
    copy->max_y = max_y;
    copy->max_z = max_z;
    copy->no_surfs = no_surfs;
    copy->reset_bounds = reset_bounds;
    // The copy's deformed positions are the source's, and so are their bounds.
    copy->has_pose_bounds = has_pose_bounds;
    std::copy(pose_min, pose_min + 3, copy->pose_min);
    std::copy(pose_max, pose_max + 3, copy->pose_max);
    copy->pose_radius = pose_radius;
    // Assigning shared pointers means both meshes edit one surface list and one collider. no_surfs
    // was copied as a plain count, so later CreateSurface calls make the counts diverge.
    copy->surf_list = surf_list;
    copy->col_tree = col_tree;
    // There is one fresh deformed surface per source deformed surface, in the same order, which
    // keeps the index match with the shared surf_list.
    for (const auto& a : anim_surf_list) copy->anim_surf_list.AddLast(CopyAnimSurface(*a));
    // The bones below the copy, depth first (what CopyBonesList would find).
    for (size_t i = first_bone; i < bones_copied_.size(); ++i)
        copy->bones.push_back(std::static_pointer_cast<TBone>(bones_copied_[i]->shared_from_this()));
    return copy;
}

void TMesh::FreeEntity() {
    // This returns early on a second free, so the base free and the clearing run only once.
    if (IsFreed()) return;
    TEntity::FreeEntity();
    anim_surf_list.Clear();
    bones.clear();
}

// A posed mesh is culled by the bounds of its pose (see has_pose_bounds).
bool TMesh::LocalBoundsCentre(float& x, float& y, float& z) {
    // Example: a pose_min x of -2 and a pose_max x of 4 give a centre x of 1.
    if (anim_render != 0 && has_pose_bounds) {
        x = pose_min[0] + (pose_max[0] - pose_min[0]) * 0.5f;
        y = pose_min[1] + (pose_max[1] - pose_min[1]) * 0.5f;
        z = pose_min[2] + (pose_max[2] - pose_min[2]) * 0.5f;
        return true;
    }
    x = min_x + (max_x - min_x) * 0.5f;
    y = min_y + (max_y - min_y) * 0.5f;
    z = min_z + (max_z - min_z) * 0.5f;
    return true;
}

float TMesh::LocalCullRadius() const {
    // A negative cull_radius is fixed, and its absolute value wins even over the pose radius.
    // Otherwise an animated mesh with pose bounds uses pose_radius.
    if (anim_render != 0 && has_pose_bounds && cull_radius >= 0.0f) return pose_radius;
    return std::fabs(cull_radius);
}

void TMesh::BlendSurfaces(int blend) {
    for (const auto& s : *surf_list) {
        // Surfaces without a brush are skipped. Because the list is shared, meshes sharing
        // surf_list see the new blend too.
        if (s->brush) s->brush->blend = blend;
    }
}

// ---- Surfaces ---------------------------------------------------------------

TMesh::SurfacePtr TMesh::CreateSurface(const std::shared_ptr<TBrush>& surface_brush) {
    auto surf = std::make_shared<TSurface>();
    surf_list->AddLast(surf);
    ++no_surfs;
    if (surface_brush) {
        // These are two separate copies, so the surface's brush, the mesh's brush and the caller's
        // brush are all independent. Each call with a brush replaces the mesh's brush.
        surf->brush = surface_brush->Copy();
        brush = surface_brush->Copy();
    }
    reset_bounds = 1;
    col_tree->reset_col_tree = 1;
    return surf;
}

TMesh::SurfacePtr TMesh::GetSurface(int index) const {
    // The index is 1-based: index 1 is element 0, and zero or a negative index returns null here.
    if (index < 1) return nullptr;
    return surf_list->ValueAt(index - 1);
}

TMesh::SurfacePtr TMesh::FindSurface(const std::shared_ptr<TBrush>& wanted) const {
    for (const auto& s : *surf_list) {
        if (TBrush::CompareBrushes(s->brush, wanted)) return s;
    }
    return nullptr;
}

std::vector<TMesh::SurfacePtr> TMesh::OwnSurfaces() const {
    std::vector<SurfacePtr> out;
    // The max stops a negative no_surfs from becoming a huge size_t reserve.
    out.reserve(static_cast<size_t>(std::max(no_surfs, 0)));
    for (const auto& s : *surf_list) {
        // The loop stops after no_surfs entries, even if the shared list holds more.
        if (static_cast<int>(out.size()) >= no_surfs) break;
        out.push_back(s);
    }
    return out;
}

int TMesh::CountVertices() const {
    int n = 0;
    for (const auto& s : OwnSurfaces()) n += s->CountVertices();
    return n;
}

int TMesh::CountTriangles() const {
    int n = 0;
    for (const auto& s : OwnSurfaces()) n += s->CountTriangles();
    return n;
}

void TMesh::MarkGeometryChanged() {
    reset_bounds = 1;
    col_tree->reset_col_tree = 1;
}

// ---- Bounds -------------------------------------------------------------------

int TMesh::GetBounds() {
    // Work is done only when the flag is exactly 1; the return value is 0 either way.
    if (reset_bounds != 1) return 0;
    reset_bounds = 0;
    // These are sentinels: with no vertices they stay, so MeshWidth gives -2e9.
    min_x = min_y = min_z = 1e9f;
    max_x = max_y = max_z = -1e9f;
    for (const auto& s : *surf_list) {
        for (int v = 0; v < s->no_verts; ++v) {
            const float* p = &s->vert_coords[v * 3];
            // Stored z is negated back to the interface frame, so a stored z of 3 counts as -3.
            const float x = p[0], y = p[1], z = -p[2];
            min_x = std::min(min_x, x);
            min_y = std::min(min_y, y);
            min_z = std::min(min_z, z);
            max_x = std::max(max_x, x);
            max_y = std::max(max_y, y);
            max_z = std::max(max_z, z);
        }
    }
    if (cull_radius >= 0.0f) {
        // This is the radius of the sphere around a cube whose side is the largest extent m. For
        // example, m = 2 gives sqrt(3 * 1 * 1), about 1.732.
        const double m = std::max({max_x - min_x, max_y - min_y, max_z - min_z});
        cull_radius = static_cast<float>(std::sqrt(3.0 * (m * 0.5) * (m * 0.5)));
    }
    return 0;
}

float TMesh::MeshWidth() {
    GetBounds();
    return max_x - min_x;
}

float TMesh::MeshHeight() {
    GetBounds();
    return max_y - min_y;
}

float TMesh::MeshDepth() {
    GetBounds();
    return max_z - min_z;
}

// ---- Collapsing hierarchies -------------------------------------------------

TMesh::MeshPtr TMesh::CollapseChildren(const TEntity& ent, const MeshPtr& target) {
    // A null target comes back null, and the hierarchy is left untouched.
    if (!target) return target;
    SurfaceMerge merge(*target);
    CollapseChildren(ent, merge);
    return target;
}

// One merge for the whole hierarchy: each mesh's surfaces are looked up
// among all that the meshes before it left in the target.
void TMesh::CollapseChildren(const TEntity& ent, SurfaceMerge& merge) {
    // The walk runs over a snapshot, so changes to child_list during the walk do not change which
    // children are visited.
    for (const auto& child : ent.child_list.Snapshot()) {
        if (auto mesh = std::dynamic_pointer_cast<TMesh>(child)) {
            // Each mesh's stored geometry is rewritten in place by its own mat and stays that way
            // afterwards.
            mesh->TransformMesh(mesh->mat);
            merge.Add(*mesh);
        }
        // The walk recurses into every child, mesh or not, so meshes below non-mesh entities are
        // collected too.
        CollapseChildren(*child, merge);
    }
}

TMesh::MeshPtr TMesh::CollapseAnimMesh(MeshPtr target) {
    // A null target gets a fresh bare mesh that is neither registered nor attached.
    if (!target) target = std::make_shared<TMesh>();
    // This mesh is added before its descendants, so its surfaces land in the target first and are
    // the first candidates for later matches.
    TransformMesh(mat);
    SurfaceMerge merge(*target);
    merge.Add(*this);
    CollapseChildren(*this, merge);
    return target;
}

}  // namespace voxtrel
