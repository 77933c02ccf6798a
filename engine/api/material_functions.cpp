/*
 * Wraps texture and brush operations as plain functions. Creation and loading go to static
 * factories of TTexture and TBrush, and the rest go to methods of the object given. A call on a
 * null texture or brush does nothing and gives 0, an empty string or null. GetBrushTexture,
 * GetEntityBrush and GetSurfaceBrush pass their pointer on unchecked. The texture filters are set
 * and cleared through TTexture statics that take no texture.
 */
#include "engine/api/voxtrel.h"

#include "engine/material/brush.h"
#include "engine/material/texture.h"

namespace voxtrel {

// ---- Textures ------------------------------------------------------------

std::shared_ptr<TTexture> LoadTexture(const std::string& file, int flags) {
    // Loads as an animated texture of one frame starting at frame 0, with frame width and height 0
    // handed on to LoadAnimTexture.
    return TTexture::LoadAnimTexture(file, flags, 0, 0, 0, 1);
}

std::shared_ptr<TTexture> LoadAnimTexture(const std::string& file, int flags, int frame_width, int frame_height,
                                          int first_frame, int frame_count) {
    return TTexture::LoadAnimTexture(file, flags, frame_width, frame_height, first_frame, frame_count);
}

std::shared_ptr<TTexture> CreateTexture(int width, int height, int flags, int frame_count) {
    return TTexture::CreateTexture(width, height, flags, frame_count);
}

std::shared_ptr<TTexture> FreeTexture(const std::shared_ptr<TTexture>& texture) {
    // Always returns null, so the caller can write the result back over its own pointer. This
    // function does not clear the pointer passed in.
    if (texture) texture->FreeTexture();
    return nullptr;
}

int TextureBlend(const std::shared_ptr<TTexture>& texture, int blend) {
    if (texture) texture->TextureBlend(blend);
    return 0;
}

int TextureCoords(const std::shared_ptr<TTexture>& texture, int coords) {
    if (texture) texture->TextureCoords(coords);
    return 0;
}

int ScaleTexture(const std::shared_ptr<TTexture>& texture, float u_scale, float v_scale) {
    if (texture) texture->ScaleTexture(u_scale, v_scale);
    return 0;
}

int PositionTexture(const std::shared_ptr<TTexture>& texture, float u_pos, float v_pos) {
    if (texture) texture->PositionTexture(u_pos, v_pos);
    return 0;
}

int RotateTexture(const std::shared_ptr<TTexture>& texture, float angle) {
    if (texture) texture->RotateTexture(angle);
    return 0;
}

int TextureWidth(const std::shared_ptr<TTexture>& texture) { return texture ? texture->TextureWidth() : 0; }

int TextureHeight(const std::shared_ptr<TTexture>& texture) { return texture ? texture->TextureHeight() : 0; }

std::string TextureName(const std::shared_ptr<TTexture>& texture) {
    return texture ? texture->TextureName() : std::string();
}

int SetCubeFace(const std::shared_ptr<TTexture>& texture, int face) {
    if (texture) texture->SetCubeFace(face);
    return 0;
}

int SetCubeMode(const std::shared_ptr<TTexture>& texture, int mode) {
    if (texture) texture->SetCubeMode(mode);
    return 0;
}

int BackBufferToTex(const std::shared_ptr<TTexture>& texture, int mipmap_level, int frame) {
    if (texture) texture->BackBufferToTex(mipmap_level, frame);
    return 0;
}

std::shared_ptr<TTexture> GetBrushTexture(const std::shared_ptr<TBrush>& brush, int slot) {
    // No null check: brush is passed on as a shared pointer, null included. GetEntityBrush and
    // GetSurfaceBrush below do the same.
    return TTexture::GetBrushTexture(brush, slot);
}

int TextureFilter(const std::string& text, int flags) {
    // A TTexture static with no texture argument, so it acts on state held by TTexture rather than
    // on one texture. ClearTextureFilters works the same way.
    TTexture::TextureFilter(text, flags);
    return 0;
}

int ClearTextureFilters() {
    TTexture::ClearTextureFilters();
    return 0;
}

// ---- Brushes -------------------------------------------------------------

std::shared_ptr<TBrush> CreateBrush(float red, float green, float blue) {
    return TBrush::CreateBrush(red, green, blue);
}

std::shared_ptr<TBrush> LoadBrush(const std::string& file, int flags, float u_scale, float v_scale) {
    return TBrush::LoadBrush(file, flags, u_scale, v_scale);
}

int FreeBrush(const std::shared_ptr<TBrush>& brush) {
    if (brush) brush->FreeBrush();
    return 0;
}

int BrushColor(const std::shared_ptr<TBrush>& brush, float red, float green, float blue) {
    if (brush) brush->BrushColor(red, green, blue);
    return 0;
}

int BrushAlpha(const std::shared_ptr<TBrush>& brush, float alpha) {
    if (brush) brush->BrushAlpha(alpha);
    return 0;
}

int BrushShininess(const std::shared_ptr<TBrush>& brush, float shine) {
    if (brush) brush->BrushShininess(shine);
    return 0;
}

int BrushTexture(const std::shared_ptr<TBrush>& brush, const std::shared_ptr<TTexture>& texture, int frame,
                 int slot) {
    // Only the brush is checked; a null texture goes to BrushTexture as is.
    if (brush) brush->BrushTexture(texture, frame, slot);
    return 0;
}

int BrushBlend(const std::shared_ptr<TBrush>& brush, int blend) {
    if (brush) brush->BrushBlend(blend);
    return 0;
}

int BrushFX(const std::shared_ptr<TBrush>& brush, int fx) {
    if (brush) brush->BrushFX(fx);
    return 0;
}

std::shared_ptr<TBrush> GetEntityBrush(const std::shared_ptr<TEntity>& entity) {
    return TBrush::GetEntityBrush(entity);
}

std::shared_ptr<TBrush> GetSurfaceBrush(const std::shared_ptr<TSurface>& surface) {
    return TBrush::GetSurfaceBrush(surface);
}

}  // namespace voxtrel
