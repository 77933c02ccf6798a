#pragma once
// Mesh drawing: one mesh (or sprite) for the camera pass that is running.
// For each surface, opaque ones first, it combines the entity's brush with
// the surface's brush into one material, sets blending, lighting, fog and
// culling, binds the vertex data (vertex buffers for surfaces of
// TSurface::kBufferedMinTris triangles or more when buffers are enabled,
// client arrays otherwise), sets up to eight texture units and draws the
// triangles; afterwards the texture units are neutral again.
//
// Sprites are drawn with their drawing matrix mat_sp, other meshes with mat.
// Deformed copies (anim_surf_list) pair with the surface at the same place
// of surf_list; a surface without a usable copy draws its own positions.
// Triangles with a corner that names no vertex are left out of the draw.
//
// GL state goes through DrawState (engine/render/draw_state.h), which skips
// calls that would change nothing; a surface whose material and textures are
// those of the surface drawn just before skips its material and texture
// set-up altogether (it only re-asserts what each mesh's own steps change),
// and a one-surface mesh drawn like the one-surface mesh before it sends
// only its matrix and its draw. These shortcuts leave every pixel as the
// plain algorithm draws it (DrawState::SetCaching(false) draws that way):
// - lit without colour material, GL never reads the vertex colours, so the
//   colour array stays off for such surfaces;
// - a full-bright surface while no GL light is on is lit by ambient 1 alone,
//   which is its material colour: it is drawn unlit in that colour;
// - a small surface whose positions, indices and whatever else of its
//   arrays reaches the picture equal those of the surface drawn just before
//   draws from that one's arrays (sprites each hold their own quad).
// Fog: a surface with the no-fog effect goes without fog alone; the next
// surface has the camera's fog again.

#include <span>
#include <vector>

namespace voxtrel {

class TBrush;
class TMesh;
class TSurface;
class TTexture;

// The material of one surface: entity brush E combined with surface brush S.
struct SurfaceMaterial {
    float red = 1.0f, green = 1.0f, blue = 1.0f;
    float alpha = 1.0f;  // E.alpha x S.alpha - fade; may fall below 0
    float shine = 0.0f;  // the product when both are set, else the one set
    int blend = 0;       // E's when set, else S's
    int fx = 0;          // E | S
    bool operator==(const SurfaceMaterial&) const = default;
};
SurfaceMaterial CombineMaterial(const TBrush& entity, const TBrush& surface, float fade_alpha);

// The texture a unit draws: the entity brush's slot when it holds one (with
// the entity brush's frame), else the surface brush's. A null texture, or one
// without GL names (freed), leaves the unit alone.
struct UnitTexture {
    const TTexture* texture = nullptr;
    unsigned int name = 0;  // the GL name of the frame, held within the texture's frames
    bool operator==(const UnitTexture&) const = default;
};
UnitTexture PickUnitTexture(const TBrush& entity, const TBrush& surface, int unit);

// The positions of `surfaces` in drawing order: opaque (alpha_enable 0)
// first, then transparent, each group in list order.
void SurfaceDrawOrder(std::span<TSurface* const> surfaces, std::vector<int>& order);

// TMesh.Update: draws one mesh with the current camera's view. Returns 0.
int DrawMesh(TMesh& mesh);
// The same inside a pass that the caller runs: DrawState::Current() between
// Begin() and End(), with EndMeshPass() before End().
void DrawMeshInPass(TMesh& mesh);
// Puts the texture units of the pass's last surface back to neutral. Within
// a pass that is left until a surface needs other texture state: a run of
// surfaces that look alike (sprites of one texture) sets it up only once.
void EndMeshPass();

}  // namespace voxtrel
