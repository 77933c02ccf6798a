#include "engine/material/brush.h"

#include <algorithm>

#include "engine/material/texture.h"

namespace voxtrel {

std::shared_ptr<TBrush> TBrush::CreateBrush(float red, float green, float blue) {
    auto brush = std::make_shared<TBrush>();
    brush->BrushColor(red, green, blue);
    return brush;
}

std::shared_ptr<TBrush> TBrush::LoadBrush(const std::string& file, int flags, float, float) {
    auto brush = std::make_shared<TBrush>();
    brush->tex[0] = TTexture::LoadTexture(file, flags);
    brush->no_texs = 1;
    return brush;
}

std::shared_ptr<TBrush> TBrush::Copy() const { return std::make_shared<TBrush>(*this); }

void TBrush::PaintFrom(const TBrush& source) {
    const int own_frame = tex_frame;
    *this = source;
    tex_frame = own_frame;
}

void TBrush::BrushColor(float r, float g, float b) {
    red = r * kColorScale;
    green = g * kColorScale;
    blue = b * kColorScale;
}

void TBrush::BrushTexture(const std::shared_ptr<TTexture>& texture, int frame, int slot) {
    if (slot < 0 || slot >= kMaxTextures) return;
    tex[slot] = texture;
    if (slot >= no_texs) no_texs = slot + 1;
    if (frame < 0) frame = 0;
    // Without a texture there are no frames to hold the number within.
    if (texture && frame >= texture->no_frames) frame = std::max(0, texture->no_frames - 1);
    tex_frame = frame;
}

namespace {

bool SameTexture(const TTexture& a, const TTexture& b) {
    return a.gltex == b.gltex && a.blend == b.blend && a.coords == b.coords;
}

bool SameMaterial(const TBrush& a, const TBrush& b) {
    return a.no_texs == b.no_texs && a.red == b.red && a.green == b.green && a.blue == b.blue &&
           a.alpha == b.alpha && a.shine == b.shine && a.blend == b.blend && a.fx == b.fx;
}

}  // namespace

int TBrush::CompareBrushes(const std::shared_ptr<TBrush>& a, const std::shared_ptr<TBrush>& b) {
    if (!a || !b) return (!a && !b) ? 1 : 0;
    if (!SameMaterial(*a, *b)) return 0;
    for (int i = 0; i < kMaxTextures; ++i) {
        const auto& ta = a->tex[i];
        const auto& tb = b->tex[i];
        if (!ta && !tb) continue;
        if (!ta || !tb || !SameTexture(*ta, *tb)) return 0;
    }
    return 1;
}

}  // namespace voxtrel
