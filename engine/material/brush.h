#pragma once
// Brushes: a material of colour, alpha, shininess, blend mode, effect bits,
// one animation frame and eight texture slots. Every entity and every surface
// owns one; drawing combines the two. A brush only refers to its textures:
// the texture cache owns them, and copies of a brush share them.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace voxtrel {

class TTexture;
class TEntity;
class TSurface;

// Blend modes (blend). Any other number keeps the blend function that was
// set last.
enum BrushBlend : int {
    BLEND_DEFAULT = 0,   // not set: on an entity brush the surface's mode applies; drawn as alpha
    BLEND_ALPHA = 1,     // source alpha, one minus source alpha
    BLEND_MULTIPLY = 2,  // destination colour, zero
    BLEND_ADD = 3,       // source alpha, one
};

// Effect bits (fx), combined by OR.
enum BrushFx : int {
    FX_FULLBRIGHT = 1,     // ambient (1, 1, 1) instead of the world's ambient light
    FX_VERTEX_COLORS = 2,  // vertex colours drive the material
    FX_FLAT_SHADED = 4,
    FX_NO_FOG = 8,
    FX_NO_CULLING = 16,    // back faces drawn too
    FX_FORCE_ALPHA = 32,   // transparent: sorted and drawn with blending
};

class TBrush {
public:
    static constexpr int kMaxTextures = 8;

    int no_texs = 0;          // one more than the highest slot ever set
    std::string name;         // as a loader gives it; shown by the debug overlay
    float red = 1.0f;         // 0-1 (the interface takes 0-255)
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 1.0f;
    float shine = 0.0f;
    int blend = 0;
    int fx = 0;
    int tex_frame = 0;        // one frame for all slots
    std::array<std::shared_ptr<TTexture>, kMaxTextures> tex;  // null: empty slot

    // A brush of colour (0-255 each), everything else default.
    static std::shared_ptr<TBrush> CreateBrush(float red = 255.0f, float green = 255.0f, float blue = 255.0f);
    // A brush whose slot 0 holds LoadTexture(file, flags); no_texs is 1 even
    // when the file cannot be found. The two trailing values have no effect.
    static std::shared_ptr<TBrush> LoadBrush(const std::string& file, int flags = 1, float u_scale = 1.0f,
                                             float v_scale = 1.0f);
    // A copy of an entity's or surface's own brush; null for a null receiver.
    static std::shared_ptr<TBrush> GetEntityBrush(const std::shared_ptr<TEntity>& entity);
    static std::shared_ptr<TBrush> GetSurfaceBrush(const std::shared_ptr<TSurface>& surface);
    // 1 when the two brushes draw alike (name and frame aside), else 0.
    static int CompareBrushes(const std::shared_ptr<TBrush>& a, const std::shared_ptr<TBrush>& b);
    // A hash of what CompareBrushes compares: brushes it calls equal get the
    // same key (a null brush included). False for a brush that it calls
    // equal to none, itself included (a NaN colour, alpha or shininess).
    static bool CompareKey(const TBrush* brush, uint64_t& key);

    // Every field, name and frame included; the textures are shared.
    std::shared_ptr<TBrush> Copy() const;
    // Painting an entity or a surface: every field but tex_frame, which the
    // painted brush keeps; the textures are shared.
    void PaintFrom(const TBrush& source);
    // Brushes are registered nowhere: nothing to release.
    void FreeBrush() {}

    void BrushColor(float r, float g, float b);   // 0-255 each
    void BrushAlpha(float a) { alpha = a; }
    void BrushShininess(float s) { shine = s; }
    void BrushBlend(int mode) { blend = mode; }
    void BrushFX(int bits) { fx = bits; }
    // Puts a texture into slot 0-7 and sets the frame, held within its
    // frames; a null texture empties the slot. Slots outside 0-7 are ignored.
    void BrushTexture(const std::shared_ptr<TTexture>& texture, int frame = 0, int slot = 0);

    // Colour channels 0-255 are stored times this (1/255 in single precision).
    static constexpr float kColorScale = 0.003921569f;
};

}  // namespace voxtrel
