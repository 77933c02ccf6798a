/*
 * Builds sprites as meshes holding one two-triangle quad and prepares their drawing matrix for
 * each camera. CreateSprite registers the entity, adds the quad surface and sets full-bright;
 * LoadSprite adds a texture and blending on top. FaceCamera, run by UpdateSprites for each listed
 * mesh, writes the camera's rotation into mat at the sprite's position and derives mat_sp from it,
 * applying roll, scale and handle in that order.
 */
#include "engine/scene/sprite.h"

#include "engine/material/texture.h"
#include "engine/scene/camera.h"

namespace voxtrel {
namespace {

// The quad, (x, y, z, u, v) per corner: v runs down the image.
constexpr float kQuad[4][5] = {
    {-1.0f, -1.0f, 0.0f, 0.0f, 1.0f},
    {-1.0f, 1.0f, 0.0f, 0.0f, 0.0f},
    {1.0f, 1.0f, 0.0f, 1.0f, 0.0f},
    {1.0f, -1.0f, 0.0f, 1.0f, 1.0f},
};

void AddQuad(TSurface& surface) {
    for (const auto& c : kQuad) surface.AddVertex(c[0], c[1], c[2], c[3], c[4]);
    // The two triangles split the quad along the diagonal from corner 0 to corner 2, with the same
    // winding.
    surface.AddTriangle(0, 1, 2);
    surface.AddTriangle(0, 2, 3);
}

}  // namespace

std::shared_ptr<TSprite> TSprite::CreateSprite(const Ptr& parent) {
    auto sprite = std::make_shared<TSprite>();
    sprite->class_name = "Sprite";
    sprite->Register(parent);
    AddQuad(*sprite->CreateSurface());
    sprite->EntityFX(FX_FULLBRIGHT);
    return sprite;
}

std::shared_ptr<TSprite> TSprite::LoadSprite(const std::string& file, int flags, const Ptr& parent) {
    auto sprite = CreateSprite(parent);
    sprite->EntityTexture(TTexture::LoadTexture(file, flags), 0, 0);
    if (!(flags & (TEX_ALPHA | TEX_MASKED))) sprite->EntityBlend(3);
    return sprite;
}

TEntity::Ptr TSprite::CopyEntity(const Ptr& parent) {
    auto copy = std::make_shared<TSprite>();
    CopyEntityBase(copy, parent);
    copy->auto_fade = auto_fade;
    copy->fade_near = fade_near;
    copy->fade_far = fade_far;
    if (brush) copy->brush = brush->Copy();
    copy->no_surfs = no_surfs;
    copy->surf_list = surf_list;  // the copy draws the same surfaces
    copy->col_tree = col_tree;
    copy->mat_sp = mat_sp;
    copy->angle = angle;
    copy->scale_x = scale_x, copy->scale_y = scale_y;
    copy->handle_x = handle_x, copy->handle_y = handle_y;
    copy->view_mode = view_mode;
    return copy;
}

void TSprite::ScaleSprite(float x, float y) {
    scale_x = x;
    scale_y = y;
}

void TSprite::HandleSprite(float x, float y) {
    handle_x = x;
    handle_y = y;
}

void TSprite::FaceCamera(const TCamera& camera) {
    if (view_mode == 2) {
        mat_sp = mat;
        if (scale_x != 1.0f || scale_y != 1.0f) mat_sp.Scale(scale_x, scale_y, 1.0f);
        return;
    }
    // The camera's rotation (and scale) at the sprite's own position.
    const float position[3] = {mat.grid[3][0], mat.grid[3][1], mat.grid[3][2]};
    mat = camera.mat;
    for (int j = 0; j < 3; ++j) mat.grid[3][j] = position[j];
    mat_sp = mat;
    if (angle != 0.0f) mat_sp.RotateRoll(angle);
    if (scale_x != 1.0f || scale_y != 1.0f) mat_sp.Scale(scale_x, scale_y, 1.0f);
    // The handle is taken after the scale, in quad units: handle (1, 1) puts the corner at x 1, y
    // 1, the image's top right, on the sprite's position.
    if (handle_x != 0.0f || handle_y != 0.0f) mat_sp.Translate(-handle_x, -handle_y, 0.0f);
}

void UpdateSprites(const TCamera& camera, std::span<TMesh* const> list) {
    // Dispatches through the virtual FaceCamera, so each mesh type decides what it does.
    for (TMesh* mesh : list) mesh->FaceCamera(camera);
}

}  // namespace voxtrel
