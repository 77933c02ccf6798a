#pragma once
// TMesh: the entity kind that carries geometry, an ordered list of surfaces
// (TSurface), each with its own brush.
//
// Lazy state: mesh-level edits raise reset_bounds (bounds and cull radius,
// recomputed by GetBounds), col_tree->reset_col_tree (the polygon collider)
// and the surfaces' reset_vbo bits. Direct surface edits raise only the
// surface's bits, so bounds and collider describe the geometry as of the last
// mesh-level change.
//
// Sharing: CopyEntity gives a mesh that shares this one's surface list and
// collider holder; CopyMesh and AddMesh copy the geometry instead. no_surfs
// is per mesh, so a surface created through one of two sharing meshes shows
// in the other's list but not in its CountSurfaces.
//
// 16-bit indices: AddMesh and the sphere continue in a further surface rather
// than let one surface pass TSurface::kMaxIndexedVerts vertices.

#include <memory>
#include <string>
#include <vector>

#include "engine/collision/col_tree.h"
#include "engine/math/matrix.h"
#include "engine/mesh/surface.h"
#include "engine/scene/entity.h"
#include "platform/list.h"

namespace voxtrel {

class TBone;
class TBrush;
class TCamera;
struct BonePlan;
class SurfaceMerge;

class TMesh : public TEntity {
public:
    using MeshPtr = std::shared_ptr<TMesh>;
    using SurfacePtr = std::shared_ptr<TSurface>;
    using SurfaceList = List<TSurface>;

    // Bounds in the interface frame; valid after GetBounds.
    float min_x = 0.0f, min_y = 0.0f, min_z = 0.0f;
    float max_x = 0.0f, max_y = 0.0f, max_z = 0.0f;
    int no_surfs = 0;  // surfaces this mesh created; CountSurfaces
    std::shared_ptr<SurfaceList> surf_list = std::make_shared<SurfaceList>();  // shared with CopyEntity copies
    // Deformed copies of the surfaces for skinning, index-matched with surf_list.
    SurfaceList anim_surf_list;
    int no_bones = 0;
    // Bones that deform this mesh; bone number n is entry n - 1. A freed
    // bone keeps its entry (the numbers stay), and the animation skips it.
    std::vector<std::shared_ptr<TBone>> bones;
    TMatrix mat_sp;  // a sprite's drawing matrix
    std::shared_ptr<TColTree> col_tree = std::make_shared<TColTree>();  // shared with CopyEntity copies
    int reset_bounds = 1;
    // Bounds of the vertices as drawn after the last VertexDeform (interface
    // frame) with the cull radius they give: while anim_render is set the
    // culling sphere is taken from them, so a pose that leaves the bind
    // pose's bounds is not culled (a fixed MeshCullRadius still holds).
    bool has_pose_bounds = false;
    float pose_min[3] = {0.0f, 0.0f, 0.0f};
    float pose_max[3] = {0.0f, 0.0f, 0.0f};
    float pose_radius = 0.0f;
    // The animation's flat walk over `bones`, rebuilt when the bones or
    // their parents change (engine/animation); a copy makes its own.
    std::shared_ptr<BonePlan> bone_plan;

    // A bare mesh: neither attached nor listed (CreateMesh does both).
    TMesh() = default;

    // ---- Creation ----
    static MeshPtr CreateMesh(const Ptr& parent = nullptr);
    // Primitives spanning -1..1 on each axis; null for a segment count out
    // of range (sphere 2-100, cylinder and cone 3-100). Only solid == 1 adds caps.
    static MeshPtr CreateCube(const Ptr& parent = nullptr);
    static MeshPtr CreateSphere(int segments = 8, const Ptr& parent = nullptr);
    static MeshPtr CreateCylinder(int segments = 8, int solid = 1, const Ptr& parent = nullptr);
    static MeshPtr CreateCone(int segments = 8, int solid = 1, const Ptr& parent = nullptr);

    // ---- Loading models (engine/import) ----
    // A name ending in ".3ds" (in any case) is read by the 3DS loader (no
    // parent), any other existing file by the B3D loader; a name that names
    // nothing gives a unit cube without a parent.
    // The loaded hierarchy as it is, the B3D root attached to parent.
    static MeshPtr LoadAnimMesh(const std::string& file, const Ptr& parent = nullptr);
    // The model flattened into one static mesh under parent (its hierarchy
    // freed); null when the loader gives nothing.
    static MeshPtr LoadMesh(const std::string& file, const Ptr& parent = nullptr);

    // ---- Entity kind ----
    // Shares this mesh's surfaces and collider holder (see the file comment).
    Ptr CopyEntity(const Ptr& parent) override;
    // Marks every surface transparent or opaque for this frame's drawing.
    int Alpha();
    void Update() override;
    TMesh* AsMesh() override { return this; }
    // The model matrix the drawing uses: mat, or a sprite's mat_sp.
    virtual const TMatrix& DrawMatrix() const { return mat; }
    // Sprites turn to the camera before they are drawn; other meshes stay as they are.
    virtual void FaceCamera(const TCamera& /*camera*/) {}
    // Unlinks from the engine, drops the deformed surfaces and the bones;
    // the shared surfaces and collider holder stay with any copy.
    void FreeEntity() override;

    // ---- Surfaces ----
    // With a brush: the surface and the mesh's own brush each get a copy of it.
    SurfacePtr CreateSurface(const std::shared_ptr<TBrush>& brush = nullptr);
    int CountSurfaces() const { return no_surfs; }
    // 1-based; null out of range.
    SurfacePtr GetSurface(int index) const;
    // The first surface whose brush draws like this one (CompareBrushes).
    SurfacePtr FindSurface(const std::shared_ptr<TBrush>& brush) const;
    int CountVertices() const;
    int CountTriangles() const;

    // ---- Bounds ----
    // Recomputes bounds and (unless fixed by MeshCullRadius) the cull radius
    // when reset_bounds is set. An empty mesh keeps 1e9 / -1e9.
    int GetBounds();
    float MeshWidth();
    float MeshHeight();
    float MeshDepth();

    // ---- Geometry edits ----
    // A new mesh under parent holding copies of this mesh's surfaces.
    MeshPtr CopyMesh(const Ptr& parent = nullptr);
    // Appends this mesh's geometry to target, into target's first surface
    // with an equal brush that has room (else a new surface).
    int AddMesh(const MeshPtr& target);
    int FlipMesh();
    // Paints every surface's brush (each keeps its frame number).
    int PaintMesh(const std::shared_ptr<TBrush>& brush);
    // Scales and moves the geometry into the box with corner (x, y, z) and
    // size (width, height, depth); uniform == 1 keeps the proportions.
    int FitMesh(float x, float y, float z, float width, float height, float depth, int uniform = 0);
    int ScaleMesh(float sx, float sy, float sz);
    int RotateMesh(float pitch, float yaw, float roll);
    int PositionMesh(float px, float py, float pz);
    // Applies mat to the stored positions and (without translation) normals.
    // Raises no flag: its callers hand the result on with AddMesh.
    int TransformMesh(const TMatrix& m);
    // Welded smooth normals for every surface (see engine/mesh/normals.h).
    int UpdateNormals();

    // ---- Collapsing hierarchies ----
    // Appends the bones below ent, depth first (a bone before its own
    // descendants), to bone_list; count follows. Lives with the bones.
    static int CopyBonesList(const TEntity& ent, std::vector<std::shared_ptr<TBone>>& bone_list, int& count);
    // This mesh and its mesh descendants, in world space, added to target
    // (a new bare mesh when null); leaves them transformed. Returns target.
    MeshPtr CollapseAnimMesh(MeshPtr target = nullptr);
    static MeshPtr CollapseChildren(const TEntity& ent, const MeshPtr& target);

protected:
    bool LocalBoundsCentre(float& x, float& y, float& z) override;
    float LocalCullRadius() const override;
    void BlendSurfaces(int blend) override;

private:
    friend class SurfaceMerge;  // AddMesh's search and append

    // Surfaces 1..no_surfs (the mesh-level loops); the shared list may hold more.
    std::vector<SurfacePtr> OwnSurfaces() const;
    void MarkGeometryChanged();
    static void CollapseChildren(const TEntity& ent, SurfaceMerge& merge);
};

}  // namespace voxtrel
