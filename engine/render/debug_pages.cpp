/*
 * Builds each overlay page as DebugText lines at fixed pixel rows without drawing anything. Every
 * function appends to the texts it is given, so callers can gather several pages and draw them
 * together. Number formats floats with printf's "%#.9g", and Rounded shows near-zero values as 0.
 * Pages read the scene through entity accessors, tell kinds apart with dynamic_cast, and, for the
 * marker labels, use the camera's projection statics.
 */
#include "engine/render/debug_pages.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/material/brush.h"
#include "engine/material/texture.h"
#include "engine/mesh/mesh.h"
#include "engine/scene/camera.h"
#include "engine/scene/entity.h"
#include "engine/scene/light.h"
#include "engine/scene/pivot.h"
#include "engine/scene/sprite.h"

namespace voxtrel::debug_pages {
namespace {

constexpr int kLine = 20;  // pixels from one line to the next

void Add(DebugTexts& texts, int x, int y, std::string text) { texts.push_back({x, y, std::move(text)}); }

// The six position and angle values of one space, under a title.
void AddPlacement(DebugTexts& texts, int y, const char* title, const TEntity& entity, int global) {
    // The title sits at y and the six rows follow at y+20 through y+120. With y 80 and 240 the
    // global block fills 80 to 200 and the local block 240 to 360, leaving 400 onward to the
    // matrix.
    Add(texts, 0, y, title);
    const struct {
        const char* label;
        float value;
    } rows[] = {
        {"X: ", entity.EntityX(global)},         {"Y: ", entity.EntityY(global)},
        {"Z: ", entity.EntityZ(global)},         {"Pitch: ", entity.EntityPitch(global)},
        {"Yaw: ", entity.EntityYaw(global)},     {"Roll: ", entity.EntityRoll(global)},
    };
    // y is advanced before each use, so the first row lands one line below the title.
    for (const auto& row : rows) Add(texts, 0, y += kLine, row.label + Rounded(row.value));
}

void AddBrush(DebugTexts& texts, int x, const TBrush& brush) {
    // Rows sit at fixed y 100 to 220, followed by a 60-pixel block of three lines per texture slot
    // from 240; slot 3 spans 420 to 460. Empty slots leave their rows blank, so a slot's rows
    // never move.
    Add(texts, x, 100, "Name: " + brush.name);
    Add(texts, x, 120, "Red: " + Number(brush.red));
    Add(texts, x, 140, "Green: " + Number(brush.green));
    Add(texts, x, 160, "Blue: " + Number(brush.blue));
    Add(texts, x, 180, "Alpha: " + Number(brush.alpha));
    Add(texts, x, 200, "Blend: " + std::to_string(brush.blend));
    Add(texts, x, 220, "FX: " + std::to_string(brush.fx));
    for (int k = 0; k < 4; ++k) {
        const TTexture* texture = brush.tex[k].get();
        if (!texture) continue;
        const std::string slot = "Tex" + std::to_string(k);
        const int y = 240 + 60 * k;
        Add(texts, x, y, slot + " Name: " + texture->file);
        Add(texts, x, y + kLine, slot + " Flags: " + std::to_string(texture->flags));
        Add(texts, x, y + 2 * kLine, slot + " Blend: " + std::to_string(texture->blend));
    }
}

// Text takes whole pixels; a point near the camera plane projects to
// numbers no int holds, and such a label could not be seen anyway.
bool ToPixel(float value, int& pixel) {
    // The test is negated so that NaN fails too, since NaN < 1e9 is false; infinities fail as
    // well.
    if (!(std::fabs(value) < 1e9f)) return false;
    pixel = static_cast<int>(value);
    return true;
}

void AddLabel(DebugTexts& texts, const TCamera& camera, float x, float y, float z, const char* label) {
    // CameraProject leaves its result in TCamera::projected_x and projected_y, which are read
    // right after.
    camera.CameraProject(x, y, z);
    int px = 0, py = 0;
    if (ToPixel(TCamera::projected_x, px) && ToPixel(TCamera::projected_y, py)) Add(texts, px, py, label);
}

}  // namespace

std::string Number(float value) {
    char text[32];
    // "%#.9g" prints nine significant digits and keeps the point and trailing zeros; for example,
    // 1.5 prints as 1.50000000. The longest output, such as -1.23456789e+38, fits in 32 bytes.
    std::snprintf(text, sizeof text, "%#.9g", double(value));
    return text;
}

// Values strictly between -0.0001 and 0.0001 become 0.0f, so both 0.00009 and -0.0 print as
// 0.00000000.
std::string Rounded(float value) { return Number(value > -0.0001f && value < 0.0001f ? 0.0f : value); }

void WorldCounts(DebugTexts& texts) {
    int all = 0, cameras = 0, lights = 0, pivots = 0, meshes = 0, sprites = 0, bones = 0;
    // This is a single pass in which each kind counter adds its cast's bool, 1 or 0. The kind
    // counts need not sum to all, because other kinds are counted only in all.
    for (const auto& entity : TEntity::entity_list) {
        ++all;
        const TEntity* e = entity.get();
        cameras += dynamic_cast<const TCamera*>(e) != nullptr;
        lights += dynamic_cast<const TLight*>(e) != nullptr;
        pivots += dynamic_cast<const TPivot*>(e) != nullptr;
        meshes += dynamic_cast<const TMesh*>(e) != nullptr;
        sprites += dynamic_cast<const TSprite*>(e) != nullptr;
        // Told by name: the bone kind belongs to the animation code, which
        // the overlay does not depend on.
        bones += e->class_name == "Bone";
    }
    Add(texts, 0, 120, "Entities: " + std::to_string(all));
    Add(texts, 0, 140, "Cameras: " + std::to_string(cameras));
    Add(texts, 0, 160, "Lights: " + std::to_string(lights));
    Add(texts, 0, 180, "Pivots: " + std::to_string(pivots));
    Add(texts, 0, 200, "Meshes: " + std::to_string(meshes));
    Add(texts, 0, 220, "Sprites: " + std::to_string(sprites));
    Add(texts, 0, 240, "Bones: " + std::to_string(bones));
}

void Header(DebugTexts& texts, int cno, int descendants, const TEntity& selected) {
    // The text reads 0/N for the inspected entity itself; for example, 2/5 is the second of five
    // descendants.
    Add(texts, 0, 0,
        "Entity: " + std::to_string(cno) + "/" + std::to_string(descendants) + ". Name: " + selected.name +
            ". Class: " + selected.class_name);
}

void EntityPositions(DebugTexts& texts, const TEntity& entity) {
    Add(texts, 0, 40, "1. Entity Position Info");
    AddPlacement(texts, 80, "Global:", entity, 1);
    AddPlacement(texts, 240, "Local:", entity, 0);
    // One stored column per text row, so the translation reads down the
    // right-hand column.
    for (int i = 0; i < 4; ++i) {
        // grid[j][i] puts column j at x = 100j and row i at y = 400 + 20i; for example, grid[3][0]
        // lands at (300, 400).
        for (int j = 0; j < 4; ++j) Add(texts, 100 * j, 400 + kLine * i, Rounded(entity.mat.grid[j][i]));
    }
}

void SurfaceCounts(DebugTexts& texts, const TEntity& entity, const TSurface* surface, int surf_no, bool copy_cut) {
    const auto* mesh = dynamic_cast<const TMesh*>(&entity);
    if (!mesh) {
        // A non-mesh gets only this line, without the page title.
        Add(texts, 0, 80, "Entity is not a mesh!");
        return;
    }
    Add(texts, 0, 40, "2. Surface Info");
    if (!surface) {
        Add(texts, 0, 80, "No surface");
        return;
    }
    const auto count = [](int part, int whole) { return std::to_string(part) + "/" + std::to_string(whole); };
    // Each pair reads part/whole: the surface's share of the mesh's surfaces, vertices and
    // triangles.
    Add(texts, 0, 80, "Surface " + count(surf_no, mesh->CountSurfaces()));
    Add(texts, 0, 100, "Vertices: " + count(surface->CountVertices(), mesh->CountVertices()));
    Add(texts, 0, 120, "Triangles: " + count(surface->CountTriangles(), mesh->CountTriangles()));
    Add(texts, 0, 160, "Alpha Enabled: " + std::to_string(surface->alpha_enable));
    Add(texts, 0, 200, "Surf Vmin: " + std::to_string(surface->vmin));
    Add(texts, 0, 220, "Surf Vmax: " + std::to_string(surface->vmax));
    if (copy_cut) {
        // This line appears only when the caller reports that the copy stops at kMaxCopiedTris
        // triangles.
        Add(texts, 0, 240, "Surface copy: " + count(TDebug::kMaxCopiedTris, surface->CountTriangles()) + " triangles");
    }
}

void Brushes(DebugTexts& texts, const TEntity& entity, const TSurface* surface, int surf_no) {
    Add(texts, 0, 40, "3. Brush Info");
    if (!surface) {
        Add(texts, 0, 100, "No surface");
    } else {
        const auto* mesh = dynamic_cast<const TMesh*>(&entity);
        // surfaces is 0 when a surface is passed with an entity that is not a mesh, which
        // single-page calls allow.
        const int surfaces = mesh ? mesh->CountSurfaces() : 0;
        Add(texts, 0, 80, "Surface " + std::to_string(surf_no) + "/" + std::to_string(surfaces) + " Brush:");
        if (surface->brush) {
            AddBrush(texts, 0, *surface->brush);
        } else {
            Add(texts, 0, 100, "No brush");
        }
    }
    // The entity brush uses the column at x 200 with the same fixed rows as the surface brush, so
    // the two line up side by side.
    Add(texts, 200, 80, "Entity Brush:");
    // A freed entity has given its brush up.
    if (entity.brush) {
        AddBrush(texts, 200, *entity.brush);
    } else {
        Add(texts, 200, 100, "No brush");
    }
}

void CameraView(DebugTexts& texts, const std::shared_ptr<TEntity>& entity, const TCamera* camera) {
    Add(texts, 0, 40, "3. Camera Info");
    if (!camera) {
        Add(texts, 0, 80, "Camera entity not specified!");
        return;
    }
    // EntityInView's result goes through Rounded, so a value near zero prints as 0.
    Add(texts, 0, 80, "EntityInView: " + Rounded(camera->EntityInView(entity)));
}

void MarkerLabels(DebugTexts& texts, TEntity& entity, const TCamera& camera) {
    if (auto* mesh = dynamic_cast<TMesh*>(&entity)) mesh->GetBounds();
    // The culling sphere's centre: a mesh's bounds centre in the world, or
    // the global position of a kind without bounds.
    float x = 0.0f, y = 0.0f, z = 0.0f, radius = 0.0f;
    // Non-meshes skip the bounds refresh above and go straight to BoundingSphereNew.
    entity.BoundingSphereNew(x, y, z, radius);
    // Each label is dropped on its own when its projection falls outside int range, so X may show
    // without O.
    AddLabel(texts, camera, x, y, z, "X");
    AddLabel(texts, camera, entity.EntityX(1), entity.EntityY(1), entity.EntityZ(1), "O");
}

}  // namespace voxtrel::debug_pages
