/*
 * Builds, edits, copies and compares brushes. Colours come in as 0-255 and are stored scaled to
 * 0-1. Texture slots hold shared pointers, so copies share textures. CompareBrushes checks the
 * material fields and then each slot's GL names, blend and coordinate set. CompareKey hashes those
 * same fields, so brushes that CompareBrushes calls equal get equal keys.
 */
#include "engine/material/brush.h"

#include <algorithm>
#include <cstring>

#include "engine/material/texture.h"

namespace voxtrel {

std::shared_ptr<TBrush> TBrush::CreateBrush(float red, float green, float blue) {
    auto brush = std::make_shared<TBrush>();
    // Scaled on entry: 255 becomes about 1.0, and 128 about 0.502.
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
    // no_texs only grows. Setting slot 3 gives 4, and a later null in slot 3 leaves it at 4.
    if (slot >= no_texs) no_texs = slot + 1;
    if (frame < 0) frame = 0;
    // Without a texture there are no frames to hold the number within.
    if (texture && frame >= texture->no_frames) frame = std::max(0, texture->no_frames - 1);
    tex_frame = frame;
}

namespace {

bool SameTexture(const TTexture& a, const TTexture& b) {
    // Textures count as the same by their GL names, blend and coordinate set, not by object
    // identity.
    return a.gltex == b.gltex && a.blend == b.blend && a.coords == b.coords;
}

bool SameMaterial(const TBrush& a, const TBrush& b) {
    // The name and tex_frame are left out, so brushes that differ only in these compare equal.
    return a.no_texs == b.no_texs && a.red == b.red && a.green == b.green && a.blue == b.blue &&
           a.alpha == b.alpha && a.shine == b.shine && a.blend == b.blend && a.fx == b.fx;
}

// Mixes a value into a hash (the 64-bit finaliser of MurmurHash3 over the sum).
void Mix(uint64_t& key, uint64_t value) {
    uint64_t h = key + value + 0x9E3779B97F4A7C15ULL;
    h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDULL;
    h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ULL;
    key = h ^ (h >> 33);
}

// The bits of a float as == sees it: 0 and -0 alike. False for a NaN.
bool MixFloat(uint64_t& key, float f) {
    // A NaN never equals itself, so no key could stand for a brush holding one.
    if (f != f) return false;
    // Because -0 == 0, assigning +0 here gives both the same bits and so the same key.
    if (f == 0.0f) f = 0.0f;
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    Mix(key, bits);
    return true;
}

}  // namespace

// Mirrors SameMaterial and SameTexture field for field.
bool TBrush::CompareKey(const TBrush* brush, uint64_t& key) {
    key = 0;
    // Two null brushes compare equal, so every null brush shares key 0.
    if (!brush) return true;
    const TBrush& b = *brush;
    Mix(key, static_cast<uint32_t>(b.no_texs));
    for (const float f : {b.red, b.green, b.blue, b.alpha, b.shine})
        if (!MixFloat(key, f)) return false;
    Mix(key, static_cast<uint32_t>(b.blend));
    Mix(key, static_cast<uint32_t>(b.fx));
    for (size_t slot = 0; slot < b.tex.size(); ++slot) {
        const auto& t = b.tex[slot];
        if (!t) continue;
        // The slot number and the name count are mixed in. Without them, one texture in slot 0 and
        // the same texture in slot 1 would hash alike, as would the names split differently across
        // slots.
        Mix(key, slot);
        Mix(key, static_cast<uint32_t>(t->blend));
        Mix(key, static_cast<uint32_t>(t->coords));
        Mix(key, t->gltex.size());
        for (const unsigned int name : t->gltex) Mix(key, name);
    }
    return true;
}

int TBrush::CompareBrushes(const std::shared_ptr<TBrush>& a, const std::shared_ptr<TBrush>& b) {
    // Both null gives 1, and just one null gives 0.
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
