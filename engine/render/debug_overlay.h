#pragma once
// TDebug: an inspection aid drawn over the 3D view. Called once per frame
// after RenderWorld, between BeginQuarn2D and EndQuarn2D, it writes text
// about the scene and one selected entity, and keeps two overlay entities
// in the scene: a red translucent sphere on the selected mesh's culling
// sphere and a red translucent world-space copy of the selected surface,
// drawn over everything. Both are made on first use and show from the next
// render on.
//
// The keypad steers it, read from the installed key source
// (platform/key_source.h) as hits since the previous query:
//   + / -   next / previous descendant of the inspected entity (cno)
//   * / /   next / previous surface of a selected mesh (surf_no)
//   0       shows or hides the sphere and the surface copy (show_ents)
//   1 to 5  page: 1 positions and matrix, 2 surface counts, 3 brushes,
//           4 and 5 the camera's view test
// The selections are clamped into range on every call and kept between
// calls.
//
// Texts are laid out in the 2D layer's pixels, top-left origin: integers in
// decimal, floats as printf's "%#.9g", positions and matrices with values
// strictly between -0.0001 and 0.0001 shown as 0.

#include <memory>
#include <string>
#include <vector>

#include "engine/mesh/surface.h"

namespace voxtrel {

class TCamera;
class TEntity;
class TMesh;

// One line of overlay text with its top-left corner at pixel (x, y).
struct DebugText {
    int x = 0;
    int y = 0;
    std::string text;
    bool operator==(const DebugText&) const = default;
};
using DebugTexts = std::vector<DebugText>;

class TDebug {
public:
    using EntityPtr = std::shared_ptr<TEntity>;
    using CameraPtr = std::shared_ptr<TCamera>;
    using SurfacePtr = std::shared_ptr<TSurface>;
    using MeshPtr = std::shared_ptr<TMesh>;

    // The surface copy holds three vertices of its own per triangle in one
    // surface of 16-bit indices, so it takes at most this many triangles.
    static constexpr int kMaxCopiedTris = (TSurface::kMaxIndexedVerts - 1) / 3;

    // ---- Type-level state ----
    static int cno;        // 0 the inspected entity, 1..n its descendants, depth first
    static int surf_no;    // 1-based surface of a selected mesh; 0 otherwise
    static int info;       // page 1-5
    static int show_ents;  // non-zero: the sphere and the surface copy show
    static MeshPtr bounding_sphere;
    static MeshPtr debug_mesh;      // holds the surface copy, debug_surf
    static SurfacePtr debug_surf;

    // Writes the number of entities of each kind.
    static int DebugWorld();
    // Handles the keys, updates the overlay entities and writes the header,
    // the marker labels (with a camera) and the page. Returns the selected
    // entity; null for a null entity.
    static EntityPtr DebugEntity(const EntityPtr& entity, const CameraPtr& camera);

    // The steps of DebugEntity, each usable alone.
    // Puts the sphere on a mesh's culling sphere, or hides it.
    static int UpdateBoundingSphere(const EntityPtr& entity);
    // Rebuilds the copy of surface (of entity) in world space, or hides it.
    static int UpdateSurface(const EntityPtr& entity, const SurfacePtr& surface);
    // DrawMarkerLabels when there is a camera.
    static int UpdateMarker(const EntityPtr& entity, const CameraPtr& camera);
    static int EntityInfo1(const EntityPtr& entity);
    static int EntityInfo2(const EntityPtr& entity, const SurfacePtr& surface);
    static int EntityInfo3(const EntityPtr& entity, const SurfacePtr& surface);
    static int EntityInfo4(const EntityPtr& entity, const CameraPtr& camera);
    // "X" on the centre of a mesh's bounds (a non-mesh's position), "O" on
    // the entity's global position, both projected through the camera's
    // last render.
    static int DrawMarkerLabels(const EntityPtr& entity, const CameraPtr& camera);

    // What DebugWorld and DebugEntity write, gathered instead of drawn;
    // InspectEntity does all the rest of DebugEntity's work.
    static DebugTexts WorldTexts();
    static EntityPtr InspectEntity(const EntityPtr& entity, const CameraPtr& camera, DebugTexts& texts);
    // Draws the texts as Text does, in order.
    static void Draw(const DebugTexts& texts);

    // ClearWorld freed the overlay entities: make them anew on next use.
    static void ForgetOverlayEntities();
    // Back to start-up: page 1, entities shown, selections 0, no overlay entities.
    static void ResetState();
};

}  // namespace voxtrel
