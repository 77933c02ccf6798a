// The operations that write the entity's own brush and its auto-fade. A
// freed entity has no brush left; they leave it alone.
#include "engine/scene/entity.h"

namespace voxtrel {

void TEntity::EntityColor(float red, float green, float blue) {
    if (brush) brush->BrushColor(red, green, blue);
}

void TEntity::EntityAlpha(float alpha) {
    if (brush) brush->alpha = alpha;
}

void TEntity::EntityShininess(float shininess) {
    if (brush) brush->shine = shininess;
}

void TEntity::EntityTexture(const std::shared_ptr<TTexture>& texture, int frame, int index) {
    if (brush) brush->BrushTexture(texture, frame, index);
}

void TEntity::EntityBlend(int blend) {
    if (brush) brush->blend = blend;
    BlendSurfaces(blend);
}

void TEntity::EntityFX(int fx) {
    if (brush) brush->fx = fx;
}

void TEntity::EntityAutoFade(float near_distance, float far_distance) {
    auto_fade = 1;
    fade_near = near_distance;
    fade_far = far_distance;
}

void TEntity::PaintEntity(const TBrush& source) {
    if (!brush) return;
    // The entity keeps its own frame number; textures are shared.
    brush->no_texs = source.no_texs;
    brush->name = source.name;
    brush->red = source.red;
    brush->green = source.green;
    brush->blue = source.blue;
    brush->alpha = source.alpha;
    brush->shine = source.shine;
    brush->blend = source.blend;
    brush->fx = source.fx;
    brush->tex = source.tex;
}

}  // namespace voxtrel
