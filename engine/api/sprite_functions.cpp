/*
 * Wraps sprite creation, loading and per-sprite setters as free functions, and forwards
 * RenderWorld to TRenderPass; the setters skip a null sprite.
 */
#include "engine/api/voxtrel.h"

#include "engine/render/render_pass.h"
#include "engine/scene/sprite.h"

namespace voxtrel {

SpritePtr CreateSprite(const EntityPtr& parent) { return TSprite::CreateSprite(parent); }

SpritePtr LoadSprite(const std::string& file, int flags, const EntityPtr& parent) {
    return TSprite::LoadSprite(file, flags, parent);
}

int RotateSprite(const SpritePtr& sprite, float angle) {
    // The result is 0 whether or not the sprite was null, so it reports nothing; the same holds
    // for the three setters below.
    if (sprite) sprite->RotateSprite(angle);
    return 0;
}

int ScaleSprite(const SpritePtr& sprite, float x_scale, float y_scale) {
    if (sprite) sprite->ScaleSprite(x_scale, y_scale);
    return 0;
}

int HandleSprite(const SpritePtr& sprite, float x_handle, float y_handle) {
    if (sprite) sprite->HandleSprite(x_handle, y_handle);
    return 0;
}

int SpriteViewMode(const SpritePtr& sprite, int mode) {
    if (sprite) sprite->SpriteViewMode(mode);
    return 0;
}

int RenderWorld() { return TRenderPass::RenderWorld(); }

}  // namespace voxtrel
