/*
 * Implements TDebug's per-frame inspection. InspectEntity reads keypad hits to move the selected
 * descendant, surface and page, refreshes the two overlay entities, and gathers DebugTexts from
 * the debug_pages builders. DebugEntity and the single-page functions then hand those texts to
 * Draw, which passes each one to TZelk2D::Text. The selection, page and visibility flag are static
 * state shared by every call and kept between frames; only ResetState puts them back. The sphere
 * and the surface copy are made on first use and dropped by ForgetOverlayEntities, after which the
 * next update makes them anew.
 */
#include "engine/render/debug_overlay.h"

#include <algorithm>

#include "engine/mesh/mesh.h"
#include "engine/render/debug_pages.h"
#include "engine/render/zelk2d.h"
#include "engine/scene/camera.h"
#include "engine/scene/entity.h"
#include "platform/key_source.h"

namespace voxtrel {

// These start-up values are the same ones ResetState restores.
int TDebug::cno = 0;
int TDebug::surf_no = 0;
int TDebug::info = 1;
int TDebug::show_ents = 1;
TDebug::MeshPtr TDebug::bounding_sphere;
TDebug::MeshPtr TDebug::debug_mesh;
TDebug::SurfacePtr TDebug::debug_surf;

namespace {

constexpr int kSphereSegments = 16;
constexpr int kCopyOrder = -99;  // drawn last, without depth test

// Each key steps at most once per call, however often it went down.
bool Hit(int key) {
    // With no installed key source every key reads as not hit, so the keypad then changes nothing.
    KeySource* keys = CurrentKeySource();
    return keys && keys->KeyHit(key) != 0;
}

// Returns +1, -1 or 0; both keys hit in the same call cancel out to 0.
int Step(int minus_key, int plus_key) { return (Hit(plus_key) ? 1 : 0) - (Hit(minus_key) ? 1 : 0); }

// n counts descendants from 1, and GetChildFromAll walks with a counter that starts at 0. When
// nothing is found the entity itself comes back, so a non-null entity never yields null.
TDebug::EntityPtr SelectDescendant(const TDebug::EntityPtr& entity, int n) {
    if (n < 1) return entity;
    int counter = 0;
    TDebug::EntityPtr found = entity->GetChildFromAll(n, counter);
    return found ? found : entity;
}

// The copy mesh has a single surface, kept in debug_surf, which UpdateSurface clears and refills
// on each call; colour, alpha and draw order are set only here.
void MakeSurfaceCopyMesh() {
    TDebug::debug_mesh = TMesh::CreateMesh();
    TDebug::debug_surf = TDebug::debug_mesh->CreateSurface();
    TDebug::debug_mesh->EntityColor(255.0f, 0.0f, 0.0f);
    TDebug::debug_mesh->EntityAlpha(0.5f);
    TDebug::debug_mesh->EntityOrder(kCopyOrder);
}

// Three vertices of its own per triangle, each corner turned into world
// space through the entity's global matrix.
void CopyTriangles(const TEntity* entity, const TSurface& source, TSurface& copy) {
    // At three new vertices per triangle, kMaxCopiedTris triangles use at most kMaxIndexedVerts -
    // 1 vertices, so the copy's indices stay within 16 bits. CopyIsCut reports when triangles were
    // dropped.
    const int tris = std::min(source.CountTriangles(), TDebug::kMaxCopiedTris);
    for (int t = 0; t < tris; ++t) {
        int corners[3];
        for (int c = 0; c < 3; ++c) {
            const int v = source.TriangleVertex(t, c);
            // TFormPoint leaves its result in the shared tformed_x/y/z statics, so they must be
            // read before the next corner is transformed.
            TEntity::TFormPoint(source.VertexX(v), source.VertexY(v), source.VertexZ(v), entity, nullptr);
            corners[c] = copy.AddVertex(TEntity::tformed_x, TEntity::tformed_y, TEntity::tformed_z, 0.0f, 0.0f);
        }
        copy.AddTriangle(corners[0], corners[1], corners[2]);
    }
}

// True when the shown surface copy leaves triangles out.
bool CopyIsCut(const TSurface* surface) {
    // With show_ents 0 nothing is copied, so nothing is reported as cut.
    return TDebug::show_ents != 0 && surface && surface->CountTriangles() > TDebug::kMaxCopiedTris;
}

}  // namespace

// ---- The frame's inspection ----------------------------------------------------

TDebug::EntityPtr TDebug::InspectEntity(const EntityPtr& entity, const CameraPtr& camera, DebugTexts& texts) {
    // A null entity returns before any key is read or any overlay entity is touched.
    if (!entity) return nullptr;
    // The previous selection keeps its colour: the program may have set it.
    cno += Step(KEY_NUMSUBTRACT, KEY_NUMADD);
    const int descendants = TEntity::CountAllChildren(*entity);
    // The clamp runs after the step, so a descendant count that shrank since the last call pulls
    // cno back; for example, cno 5 with 3 descendants becomes 3.
    cno = std::clamp(cno, 0, descendants);
    const EntityPtr selected = SelectDescendant(entity, cno);

    SurfacePtr surface;
    if (const auto mesh = std::dynamic_pointer_cast<TMesh>(selected)) {
        surf_no += Step(KEY_NUMDIVIDE, KEY_NUMMULTIPLY);
        // For example, surf_no 7 on a mesh of 4 surfaces becomes 4, and 0 becomes 1.
        surf_no = std::max(std::min(surf_no, mesh->CountSurfaces()), 1);
        surface = mesh->GetSurface(surf_no);
    } else {
        // Resetting to 0 means a mesh selected later starts at surface 1 once it is clamped.
        surf_no = 0;
    }
    if (Hit(KEY_NUM0)) show_ents = show_ents == 0 ? 1 : 0;

    // Both updates see show_ents after this call's toggle, and they use the already clamped
    // selection.
    UpdateBoundingSphere(selected);
    UpdateSurface(selected, surface);
    if (camera) debug_pages::MarkerLabels(texts, *selected, *camera);

    // Pages are read as KEY_NUM0 + 1..5, so those key codes must be consecutive. When several are
    // hit in one call, the highest wins because it is assigned last.
    for (int page = 1; page <= 5; ++page) {
        if (Hit(KEY_NUM0 + page)) info = page;
    }
    debug_pages::Header(texts, cno, descendants, *selected);
    // Pages 4 and 5, and any other value of info, fall through to the camera page.
    switch (info) {
        case 1: debug_pages::EntityPositions(texts, *selected); break;
        case 2: debug_pages::SurfaceCounts(texts, *selected, surface.get(), surf_no, CopyIsCut(surface.get())); break;
        case 3: debug_pages::Brushes(texts, *selected, surface.get(), surf_no); break;
        default: debug_pages::CameraView(texts, selected, camera.get()); break;
    }
    return selected;
}

TDebug::EntityPtr TDebug::DebugEntity(const EntityPtr& entity, const CameraPtr& camera) {
    DebugTexts texts;
    EntityPtr selected = InspectEntity(entity, camera, texts);
    Draw(texts);
    return selected;
}

DebugTexts TDebug::WorldTexts() {
    DebugTexts texts;
    debug_pages::WorldCounts(texts);
    return texts;
}

int TDebug::DebugWorld() {
    Draw(WorldTexts());
    return 0;
}

void TDebug::Draw(const DebugTexts& texts) {
    for (const DebugText& line : texts) TZelk2D::Text(line.x, line.y, line.text);
}

// ---- Overlay entities ------------------------------------------------------------

int TDebug::UpdateBoundingSphere(const EntityPtr& entity) {
    // The sphere is made once on the first call; after that it is only shown, hidden, moved and
    // scaled.
    if (!bounding_sphere) {
        bounding_sphere = TMesh::CreateSphere(kSphereSegments);
        bounding_sphere->EntityAlpha(0.25f);
        bounding_sphere->EntityColor(255.0f, 0.0f, 0.0f);
    }
    const auto mesh = std::dynamic_pointer_cast<TMesh>(entity);
    if (show_ents == 0 || !mesh) {
        bounding_sphere->HideEntity();
        return 0;
    }
    bounding_sphere->ShowEntity();
    // The sphere the render pass culls with.
    mesh->GetBounds();
    float x = 0.0f, y = 0.0f, z = 0.0f, radius = 0.0f;
    mesh->BoundingSphereNew(x, y, z, radius);
    bounding_sphere->PositionEntity(x, y, z, 1);
    // The radius scales all three axes alike.
    bounding_sphere->ScaleEntity(radius, radius, radius);
    return 0;
}

int TDebug::UpdateSurface(const EntityPtr& entity, const SurfacePtr& surface) {
    // The copy is emptied on every call, even when it is about to be hidden, so a stale copy never
    // reappears when it is shown again.
    if (!debug_mesh) {
        MakeSurfaceCopyMesh();
    } else {
        debug_surf->ClearSurface(1, 1);
    }
    if (show_ents == 0 || !surface) {
        debug_mesh->HideEntity();
        return 0;
    }
    debug_mesh->ShowEntity();
    // The copy is rebuilt in world space on each call, so it follows the entity as it moves.
    CopyTriangles(entity.get(), *surface, *debug_surf);
    // Moves nothing; marks the bounds and the collider as changed.
    debug_mesh->PositionMesh(0.0f, 0.0f, 0.0f);
    return 0;
}

void TDebug::ForgetOverlayEntities() {
    // Only the references are dropped here; ClearWorld has already freed the entities themselves.
    bounding_sphere = nullptr;
    debug_mesh = nullptr;
    debug_surf = nullptr;
}

void TDebug::ResetState() {
    cno = 0;
    surf_no = 0;
    info = 1;
    show_ents = 1;
    ForgetOverlayEntities();
}

// ---- Single pages -------------------------------------------------------------------

namespace {

template <class Build>
int DrawBuilt(const Build& build) {
    DebugTexts texts;
    build(texts);
    TDebug::Draw(texts);
    return 0;
}

}  // namespace

int TDebug::UpdateMarker(const EntityPtr& entity, const CameraPtr& camera) {
    // Returns 0 with or without a camera; DrawMarkerLabels checks the camera again, together with
    // the entity.
    if (camera) DrawMarkerLabels(entity, camera);
    return 0;
}

int TDebug::DrawMarkerLabels(const EntityPtr& entity, const CameraPtr& camera) {
    if (!entity || !camera) return 0;
    // The lambda captures by reference and runs inside DrawBuilt, so entity and camera outlive it.
    return DrawBuilt([&](DebugTexts& texts) { debug_pages::MarkerLabels(texts, *entity, *camera); });
}

int TDebug::EntityInfo1(const EntityPtr& entity) {
    if (!entity) return 0;
    return DrawBuilt([&](DebugTexts& texts) { debug_pages::EntityPositions(texts, *entity); });
}

int TDebug::EntityInfo2(const EntityPtr& entity, const SurfacePtr& surface) {
    if (!entity) return 0;
    return DrawBuilt([&](DebugTexts& texts) {
        // The number printed is the stored surf_no from the last InspectEntity, whatever surface
        // is passed in.
        debug_pages::SurfaceCounts(texts, *entity, surface.get(), surf_no, CopyIsCut(surface.get()));
    });
}

int TDebug::EntityInfo3(const EntityPtr& entity, const SurfacePtr& surface) {
    if (!entity) return 0;
    return DrawBuilt([&](DebugTexts& texts) { debug_pages::Brushes(texts, *entity, surface.get(), surf_no); });
}

int TDebug::EntityInfo4(const EntityPtr& entity, const CameraPtr& camera) {
    if (!entity) return 0;
    // camera may be null; CameraView then writes its own notice instead of a result.
    return DrawBuilt([&](DebugTexts& texts) { debug_pages::CameraView(texts, entity, camera.get()); });
}

}  // namespace voxtrel
