#include "engine/render/mesh_draw.h"

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "engine/material/brush.h"
#include "engine/material/texture.h"
#include "engine/mesh/mesh.h"
#include "engine/mesh/surface.h"
#include "engine/render/draw_state.h"
#include "engine/render/global.h"
#include "engine/render/hardware_info.h"

namespace voxtrel {

// ---- Pure parts ---------------------------------------------------------------

namespace {

// Inlined into the drawing, which combines every surface's material.
inline SurfaceMaterial Combined(const TBrush& entity, const TBrush& surface, float fade_alpha) {
    SurfaceMaterial m;
    m.red = entity.red * surface.red;
    m.green = entity.green * surface.green;
    m.blue = entity.blue * surface.blue;
    m.alpha = entity.alpha * surface.alpha - fade_alpha;
    if (entity.shine != 0.0f && surface.shine != 0.0f) {
        m.shine = entity.shine * surface.shine;
    } else {
        m.shine = entity.shine != 0.0f ? entity.shine : surface.shine;
    }
    m.blend = entity.blend != 0 ? entity.blend : surface.blend;
    m.fx = entity.fx | surface.fx;
    return m;
}

inline UnitTexture PickedTexture(const TBrush& entity, const TBrush& surface, int unit) {
    if (unit < 0 || unit >= TBrush::kMaxTextures) return {};
    const TBrush& from = entity.tex[unit] ? entity : surface;
    const TTexture* texture = from.tex[unit].get();
    if (!texture) return {};
    // One frame serves every slot of a brush: each texture holds it within its own frames.
    const unsigned int name = texture->FrameName(from.tex_frame);
    if (name == 0) return {};
    return {texture, name};
}

}  // namespace

SurfaceMaterial CombineMaterial(const TBrush& entity, const TBrush& surface, float fade_alpha) {
    return Combined(entity, surface, fade_alpha);
}

UnitTexture PickUnitTexture(const TBrush& entity, const TBrush& surface, int unit) {
    return PickedTexture(entity, surface, unit);
}

void SurfaceDrawOrder(std::span<TSurface* const> surfaces, std::vector<int>& order) {
    order.clear();
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < static_cast<int>(surfaces.size()); ++i) {
            if ((surfaces[i]->alpha_enable != 0) == (pass == 1)) order.push_back(i);
        }
    }
}

// ---- Drawing --------------------------------------------------------------------

namespace {

constexpr float kShininess = 100.0f;

// Materials compared bit for bit: cheaper than value by value, and safe
// both ways (a NaN that equals itself bitwise sets GL exactly as it was;
// -0 against 0 merely sets up again).
bool SameBits(const SurfaceMaterial& a, const SurfaceMaterial& b) {
    static_assert(sizeof(SurfaceMaterial) == 7 * 4, "no padding between the fields");
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// What a surface's material and texture set-up depends on. Within one pass
// textures and the standing GL state do not change, so a surface with the
// same look as the one drawn just before needs none of that set-up again.
struct Look {
    uint64_t pass = 0;  // DrawState pass number; 0: nothing recorded
    SurfaceMaterial m;
    int alpha_enable = 0;
    int units = 0;
    std::array<UnitTexture, TBrush::kMaxTextures> picks{};
    bool sets_alpha_test = false;  // a texture unit switches the alpha test
    bool alpha_test = false;       // to this (the last such unit's mask flag)
    bool repeatable = false;  // the draw left material and current colour alone

    // Whether a surface of this material and transparency, painted by these
    // brushes, looks the same.
    bool Matches(const SurfaceMaterial& material, int alpha, const TBrush& entity, const TBrush& surface) const {
        if (!SameBits(m, material) || alpha_enable != alpha || units != UnitCount(entity, surface)) return false;
        for (int i = 0; i < units; ++i) {
            if (!(picks[i] == PickedTexture(entity, surface, i))) return false;
        }
        return true;
    }
    static int UnitCount(const TBrush& entity, const TBrush& surface) {
        return std::clamp(std::max(surface.no_texs, entity.no_texs), 0, TBrush::kMaxTextures);
    }
};

// The client arrays whose contents can reach the picture, besides the
// positions and the indices, which always do.
enum ArraysRead : int {
    kReadsNormals = 1,
    kReadsColours = 2,
    kReadsTexCoords0 = 4,
    kReadsTexCoords1 = 8,
    kReadsAll = 15,
};

// Reused from mesh to mesh so that drawing allocates nothing once warm.
struct Scratch {
    std::vector<TSurface*> surfaces;
    std::vector<TSurface*> copies;
    std::vector<int> order;
    std::vector<unsigned short> tris;
    Look last;  // the surface drawn last in this pass; its units are still set up
    // The triangles of the surface whose indices were drawn last. Nothing
    // edits a surface while a pass draws, so a surface drawn again in the
    // same pass (copies share it; twins draw from its arrays) reuses them.
    const TSurface* indices_of = nullptr;
    uint64_t indices_pass = 0;
    DrawIndices indices;
    // Set when the mesh drawn last had one surface, drawn from client
    // arrays: its state is then exactly what its surface asked for (see
    // MeshDrawer::DrawAsLastMesh).
    uint64_t single_pass = 0;   // the pass it was drawn in; 0: none
    bool single_ordered = false;  // its order was not 0
    int single_read = 0;          // the arrays its surface read (ArraysRead)
};

Scratch scratch_store;

Scratch& SharedScratch() { return scratch_store; }

const TBrush& DefaultBrush() {
    static const TBrush brush;
    return brush;
}

bool BuffersUsable() {
    return glGenBuffersARB != nullptr && glBindBufferARB != nullptr && glBufferDataARB != nullptr;
}

// A deformed copy may stand in for its surface's positions only when it has
// a position for every vertex the surface draws.
bool CopyCovers(const TSurface* copy, const TSurface& s) {
    return copy && copy->no_verts >= s.no_verts &&
           copy->vert_coords.size() >= static_cast<size_t>(std::max(s.no_verts, 0)) * 3;
}

// The copy's own buffers can be filled only when every array they read is there.
bool CopyBufferable(const TSurface& copy) {
    const auto n = static_cast<size_t>(std::max(copy.no_verts, 0));
    return copy.vert_tex_coords0.size() >= n * 2 && copy.vert_tex_coords1.size() >= n * 2 &&
           copy.vert_norm.size() >= n * 3 && copy.vert_col.size() >= n * 4 &&
           copy.tris.size() >= static_cast<size_t>(std::max(copy.no_tris, 0)) * 3;
}

// Small surfaces whose geometry is byte for byte that of the surface drawn
// just before (sprites each hold their own quad) draw from that one's
// arrays: GL's array pointers then stay as they are, and a change of pointer
// costs the driver more than drawing the few triangles.
constexpr int kTwinMaxVerts = 16;
constexpr int kTwinMaxTris = 32;

template <class T>
bool SameHead(const std::vector<T>& a, const std::vector<T>& b, size_t n) {
    if (n == 0) return true;  // empty arrays may be null, which memcmp must never see
    return a.size() >= n && b.size() >= n && std::memcmp(a.data(), b.data(), n * sizeof(T)) == 0;
}

// Only the arrays that reach the picture (ArraysRead) need to agree: an
// unlit surface draws the same whatever normals GL is pointed at.
bool SameGeometry(const TSurface& a, const TSurface& b, int read) {
    if (a.no_verts != b.no_verts || a.no_tris != b.no_tris) return false;
    if (a.no_verts <= 0 || a.no_verts > kTwinMaxVerts || a.no_tris > kTwinMaxTris) return false;
    const auto n = static_cast<size_t>(a.no_verts);
    return SameHead(a.tris, b.tris, static_cast<size_t>(std::max(a.no_tris, 0)) * 3) &&
           SameHead(a.vert_coords, b.vert_coords, n * 3) &&
           (!(read & kReadsNormals) || SameHead(a.vert_norm, b.vert_norm, n * 3)) &&
           (!(read & kReadsTexCoords0) || SameHead(a.vert_tex_coords0, b.vert_tex_coords0, n * 2)) &&
           (!(read & kReadsTexCoords1) || SameHead(a.vert_tex_coords1, b.vert_tex_coords1, n * 2)) &&
           (!(read & kReadsColours) || SameHead(a.vert_col, b.vert_col, n * 4));
}

GLint MagFilter(int flags) { return (flags & TEX_NEAREST) ? GL_NEAREST : GL_LINEAR; }

GLint MinFilter(int flags) {
    const bool nearest = flags & TEX_NEAREST;
    if (flags & TEX_MIPMAPPED) return nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
    return nearest ? GL_NEAREST : GL_LINEAR;
}

void ResetTextureUnits(DrawState& st, int units) {
    const bool selects = st.SelectsUnits();
    for (int i = 0; i < units; ++i) {
        const int unit = selects ? i : 0;
        st.LoadTextureIdentity(unit);
        for (const GLenum cap : {GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T,
                                 GL_TEXTURE_GEN_R}) {
            st.EnableUnit(unit, cap, false);
        }
        st.EnableTexCoordArray(unit, false);
    }
    if (units == 0) st.EnableTexCoordArray(st.ClientUnit(), false);
}


class MeshDrawer {
public:
    MeshDrawer(TMesh& mesh, DrawState& state, Scratch& scratch) : mesh_(mesh), st_(state), scratch_(scratch) {}

    void Draw();

private:
    // Where one surface's vertex data comes from.
    struct Source {
        const TSurface* s = nullptr;
        TSurface* copy = nullptr;  // stands in for the positions when anim_render is set
        bool buffered = false;
        bool copy_buffered = false;
    };

    void GatherSurfaces();
    bool DrawAsLastMesh(const TSurface& s);
    void DrawSurface(TSurface& s, TSurface* copy);
    Source PrepareVertexData(TSurface& s, TSurface* copy, int read);
    int ArraysReadBy(const Look& look) const;
    void PrepareCopy(Source& src);
    void SetSurfaceState(const TSurface& s, const SurfaceMaterial& m);
    // Full-bright without any light: lighting would only copy the material
    // colour through (ambient 1, nothing else), so it is drawn unlit in that colour.
    bool DrawsUnlit(const SurfaceMaterial& m) const;
    // Whether GL reads this surface's vertex colours.
    bool ReadsColours(const SurfaceMaterial& m) const;
    void SetColour(const SurfaceMaterial& m);
    void BindArrays(const Source& src, bool colours);
    Look LookOf(const TSurface& s, const SurfaceMaterial& m, const TBrush& surface_brush) const;
    const DrawIndices& IndicesOf(const TSurface& s);
    void RepeatLook(const Look& look, const Source& src);
    void SetTextureUnits(const Look& look, const Source& src);
    void TexCoordPointer(int unit, const TTexture& texture, const Source& src);
    void SetTextureUnit(int unit, const UnitTexture& pick, const Source& src);
    void SetCubeMap(int unit, const TTexture& texture, GLuint name);
    void SetTexEnv(int unit, int blend);
    void SetTextureMatrix(int unit, const TTexture& texture);
    void DrawTriangles(const Source& src);
    void DrawIndexed(const Source& src);
    int UnitIndex(int unit) const { return st_.SelectsUnits() ? unit : 0; }
    static bool VboSupport() { return THardwareInfo::VBOSupport != 0 && glBindBufferARB != nullptr; }

    TMesh& mesh_;
    DrawState& st_;
    Scratch& scratch_;
    bool fog_on_ = false;
};

void MeshDrawer::Draw() {
    if (!mesh_.brush || !mesh_.surf_list) return;
    const bool single = mesh_.surf_list->Count() == 1;
    if (single && *mesh_.surf_list->begin() && DrawAsLastMesh(**mesh_.surf_list->begin())) return;
    scratch_.single_pass = 0;
    fog_on_ = st_.IsEnabled(GL_FOG);
    st_.Enable(GL_ALPHA_TEST, false);
    const bool ordered = mesh_.order != 0;
    st_.Enable(GL_DEPTH_TEST, !ordered);
    st_.DepthMask(!ordered);

    if (single) {
        // Nothing to order (sprites, most models).
        TSurface* only = mesh_.surf_list->begin()->get();
        if (!only) return;
        TSurface* copy = nullptr;
        if (mesh_.anim != 0 && !mesh_.anim_surf_list.IsEmpty()) copy = mesh_.anim_surf_list.begin()->get();
        DrawSurface(*only, copy);
    } else {
        GatherSurfaces();
        if (scratch_.surfaces.empty()) return;
        for (const int i : scratch_.order) {
            TSurface* copy = nullptr;
            if (mesh_.anim != 0 && i < static_cast<int>(scratch_.copies.size())) copy = scratch_.copies[i];
            DrawSurface(*scratch_.surfaces[i], copy);
        }
    }
    if (fog_on_) st_.Enable(GL_FOG, true);
}

void MeshDrawer::GatherSurfaces() {
    scratch_.surfaces.clear();
    scratch_.copies.clear();
    for (const auto& s : *mesh_.surf_list) {
        if (s) scratch_.surfaces.push_back(s.get());
    }
    for (const auto& c : mesh_.anim_surf_list) scratch_.copies.push_back(c.get());
    SurfaceDrawOrder(scratch_.surfaces, scratch_.order);
}

void MeshDrawer::DrawSurface(TSurface& s, TSurface* copy) {
    const TBrush& surface_brush = s.brush ? *s.brush : DefaultBrush();
    const SurfaceMaterial m = Combined(*mesh_.brush, surface_brush, mesh_.fade_alpha);
    Look& last = scratch_.last;
    const bool pending = last.pass == st_.PassNumber();  // the last surface's units are still set up
    const bool repeat = pending && last.repeatable && last.Matches(m, s.alpha_enable, *mesh_.brush, surface_brush);
    if (!repeat) {
        if (pending) ResetTextureUnits(st_, last.units);
        last = LookOf(s, m, surface_brush);
    }
    const Source src = PrepareVertexData(s, copy, ArraysReadBy(last));
    if (repeat) {
        RepeatLook(last, src);
    } else {
        SetSurfaceState(s, m);
        BindArrays(src, ReadsColours(m));
        SetColour(m);
        SetTextureUnits(last, src);
    }
    DrawTriangles(src);
    last.repeatable = !st_.IsColorMaterialOn() && !st_.ColorArrayOn();
    if (mesh_.surf_list->Count() == 1 && !src.buffered && !src.copy && DrawState::Caching()) {
        scratch_.single_pass = last.pass;
        scratch_.single_ordered = mesh_.order != 0;
        scratch_.single_read = ArraysReadBy(last);
    }
    if (!DrawState::Caching()) {
        // The direct path sets up every surface and leaves nothing pending.
        ResetTextureUnits(st_, last.units);
        last = Look{};
    }
}

Look MeshDrawer::LookOf(const TSurface& s, const SurfaceMaterial& m, const TBrush& surface_brush) const {
    Look look;
    look.pass = st_.PassNumber();
    look.m = m;
    look.alpha_enable = s.alpha_enable;
    const TBrush& entity_brush = *mesh_.brush;
    look.units = Look::UnitCount(entity_brush, surface_brush);
    for (int i = 0; i < look.units; ++i) {
        look.picks[i] = PickedTexture(entity_brush, surface_brush, i);
        if (!look.picks[i].texture) continue;
        look.sets_alpha_test = true;
        look.alpha_test = look.picks[i].texture->flags & TEX_MASKED;
    }
    return look;
}

// Everything of the set-up that each mesh's own steps change, and the
// arrays, which belong to the surface.
void MeshDrawer::RepeatLook(const Look& look, const Source& src) {
    if (look.sets_alpha_test) st_.Enable(GL_ALPHA_TEST, look.alpha_test);
    st_.DepthMask(look.alpha_enable != 1);
    st_.Enable(GL_FOG, fog_on_ && !(look.m.fx & FX_NO_FOG));
    BindArrays(src, false);
    for (int i = 0; i < look.units; ++i) {
        if (look.picks[i].texture) TexCoordPointer(UnitIndex(i), *look.picks[i].texture, src);
    }
}

int MeshDrawer::ArraysReadBy(const Look& look) const {
    if (!DrawState::Caching()) return kReadsAll;
    int read = ReadsColours(look.m) ? kReadsColours : 0;
    if (st_.LightingOn() && !DrawsUnlit(look.m)) read |= kReadsNormals;
    for (int i = 0; i < look.units; ++i) {
        const TTexture* texture = look.picks[i].texture;
        if (!texture) continue;
        read |= texture->coords != 0 ? kReadsTexCoords1 : kReadsTexCoords0;
        // Sphere and cube maps may generate coordinates from the normals.
        if (texture->flags & (TEX_SPHERE_MAP | TEX_CUBE_MAP)) read |= kReadsNormals;
    }
    return read;
}

MeshDrawer::Source MeshDrawer::PrepareVertexData(TSurface& s, TSurface* copy, int read) {
    Source src{&s, CopyCovers(copy, s) ? copy : nullptr};
    s.ForgetStaleBuffers();
    // A small surface without buffers has none to make or delete.
    if (s.no_tris >= TSurface::kBufferedMinTris || s.vbo_id[0] != 0) {
        const bool had_buffers = s.vbo_id[0] != 0;
        const bool stale = s.reset_vbo != 0;
        src.buffered = s.PrepareBuffersForDraw(TvoxtrelGlobal::vbo_enabled != 0 && BuffersUsable());
        // Making, filling or deleting buffers changes GL's bindings.
        if (had_buffers != (s.vbo_id[0] != 0) || (src.buffered && stale)) st_.ForgetBuffers();
        if (src.buffered && src.copy) PrepareCopy(src);
    }
    if (src.buffered || src.copy) {
        st_.SetClientArraysOwner(nullptr);
        return src;
    }
    const auto* previous = static_cast<const TSurface*>(st_.ClientArraysOwner());
    if (previous && previous != &s && SameGeometry(*previous, s, read)) src.s = previous;
    st_.SetClientArraysOwner(src.s);
    return src;
}

void MeshDrawer::PrepareCopy(Source& src) {
    TSurface& copy = *src.copy;
    if (!CopyBufferable(copy)) return;  // its positions then come from memory
    copy.ForgetStaleBuffers();
    if (copy.vbo_id[0] == 0) copy.reset_vbo = TSurface::VBO_ALL;
    if (copy.reset_vbo != 0) {
        copy.UpdateVBO();
        st_.ForgetBuffers();
    }
    src.copy_buffered = true;
}

void MeshDrawer::SetSurfaceState(const TSurface& s, const SurfaceMaterial& m) {
    const bool transparent = s.alpha_enable == 1;
    st_.Enable(GL_BLEND, transparent);
    st_.DepthMask(!transparent);
    switch (m.blend) {
        case BLEND_DEFAULT:
        case BLEND_ALPHA: st_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
        case BLEND_MULTIPLY: st_.BlendFunc(GL_DST_COLOR, GL_ZERO); break;
        case BLEND_ADD: st_.BlendFunc(GL_SRC_ALPHA, GL_ONE); break;
        default: break;  // the function set last stays
    }
    st_.EnableColorMaterial(m.fx & FX_VERTEX_COLORS);
    st_.EnableColorArray(ReadsColours(m));
    st_.ShadeModel((m.fx & FX_FLAT_SHADED) ? GL_FLAT : GL_SMOOTH);
    // Fog is off for this surface alone: the next one has the camera's fog again.
    st_.Enable(GL_FOG, fog_on_ && !(m.fx & FX_NO_FOG));
    st_.Enable(GL_CULL_FACE, !(m.fx & FX_NO_CULLING));
}

bool MeshDrawer::DrawsUnlit(const SurfaceMaterial& m) const {
    // The direct path (no mirror) lights everything, as a reference for the pixels.
    return (m.fx & FX_FULLBRIGHT) && st_.LightingOn() && !st_.AnyLightOn() && DrawState::Caching();
}

bool MeshDrawer::ReadsColours(const SurfaceMaterial& m) const {
    // Lit without colour material, GL never reads the vertex colours; the
    // direct path keeps them.
    if (DrawsUnlit(m)) return m.fx & FX_VERTEX_COLORS;
    return (m.fx & FX_VERTEX_COLORS) || !st_.LightingOn() || !DrawState::Caching();
}

void MeshDrawer::SetColour(const SurfaceMaterial& m) {
    const float colour[4] = {m.red, m.green, m.blue, m.alpha};
    if (DrawsUnlit(m)) {
        st_.EnableLighting(false);
        if (!(m.fx & FX_VERTEX_COLORS)) st_.Color(colour);
        return;
    }
    if (st_.LightingOn()) st_.EnableLighting(true);
    const bool bright = m.fx & FX_FULLBRIGHT;
    const float ambient[4] = {bright ? 1.0f : TvoxtrelGlobal::ambient_red,
                              bright ? 1.0f : TvoxtrelGlobal::ambient_green,
                              bright ? 1.0f : TvoxtrelGlobal::ambient_blue, 1.0f};
    st_.LightModelAmbient(ambient);
    st_.FrontMaterial(colour, m.shine, kShininess);
}

void MeshDrawer::BindArrays(const Source& src, bool colours) {
    const TSurface& s = *src.s;
    const bool use_copy = mesh_.anim_render != 0 && src.copy;
    if (src.buffered) {
        if (use_copy && !src.copy_buffered) {
            st_.BindArrayBuffer(0);
            st_.VertexPointer(src.copy->vert_coords.data());
        } else {
            st_.BindArrayBuffer(use_copy ? src.copy->vbo_id[0] : s.vbo_id[0]);
            st_.VertexPointer(nullptr);
        }
        st_.BindElementBuffer(s.vbo_id[5]);
        st_.BindArrayBuffer(s.vbo_id[3]);
        st_.NormalPointer(nullptr);
        if (colours) {
            st_.BindArrayBuffer(s.vbo_id[4]);
            st_.ColorPointer(nullptr);
        }
        return;
    }
    if (VboSupport()) {
        st_.BindArrayBuffer(0);
        st_.BindElementBuffer(0);
    }
    st_.VertexPointer(use_copy ? src.copy->vert_coords.data() : s.vert_coords.data());
    if (colours) st_.ColorPointer(s.vert_col.data());
    st_.NormalPointer(s.vert_norm.data());
}

void MeshDrawer::SetTextureUnits(const Look& look, const Source& src) {
    for (int i = 0; i < look.units; ++i) {
        const UnitTexture& pick = look.picks[i];
        if (!pick.texture) continue;
        if (st_.SelectsUnits()) st_.ActiveUnit(i);
        SetTextureUnit(UnitIndex(i), pick, src);
    }
}

void MeshDrawer::TexCoordPointer(int unit, const TTexture& texture, const Source& src) {
    const int set = texture.coords != 0 ? 1 : 0;
    const TSurface& s = *src.s;
    if (src.buffered) {
        st_.BindArrayBuffer(s.vbo_id[set == 1 ? 2 : 1]);
        st_.TexCoordPointer(unit, nullptr);
    } else {
        st_.TexCoordPointer(unit, set == 1 ? s.vert_tex_coords1.data() : s.vert_tex_coords0.data());
    }
}

void MeshDrawer::SetTextureUnit(int unit, const UnitTexture& pick, const Source& src) {
    const TTexture& texture = *pick.texture;
    const int flags = texture.flags;
    const bool cube = flags & TEX_CUBE_MAP;
    const bool sphere = flags & TEX_SPHERE_MAP;
    // A cube map is never bound as a 2D texture; its own target draws it.
    st_.EnableUnit(unit, GL_TEXTURE_2D, !cube);
    if (!cube) st_.BindTexture(unit, GL_TEXTURE_2D, pick.name);
    st_.Enable(GL_ALPHA_TEST, flags & TEX_MASKED);
    if (!cube) {
        st_.TextureParams(unit, GL_TEXTURE_2D, pick.name, MagFilter(flags), MinFilter(flags),
                          (flags & TEX_CLAMP_U) ? GL_CLAMP_TO_EDGE : GL_REPEAT,
                          (flags & TEX_CLAMP_V) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    }
    if (sphere) {
        st_.TexGenMode(unit, GL_S, GL_SPHERE_MAP);
        st_.TexGenMode(unit, GL_T, GL_SPHERE_MAP);
    }
    st_.EnableUnit(unit, GL_TEXTURE_GEN_S, sphere || cube);
    st_.EnableUnit(unit, GL_TEXTURE_GEN_T, sphere || cube);
    if (cube) {
        SetCubeMap(unit, texture, pick.name);
    } else {
        st_.EnableUnit(unit, GL_TEXTURE_CUBE_MAP, false);
        st_.EnableUnit(unit, GL_TEXTURE_GEN_R, false);
    }
    SetTexEnv(unit, texture.blend);

    st_.EnableTexCoordArray(unit, true);
    TexCoordPointer(unit, texture, src);
    SetTextureMatrix(unit, texture);
}

void MeshDrawer::SetCubeMap(int unit, const TTexture& texture, GLuint name) {
    st_.EnableUnit(unit, GL_TEXTURE_CUBE_MAP, true);
    st_.BindTexture(unit, GL_TEXTURE_CUBE_MAP, name);
    st_.TextureParams(unit, GL_TEXTURE_CUBE_MAP, name, GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
    st_.CubeWrapR(unit, name);
    st_.EnableUnit(unit, GL_TEXTURE_GEN_R, true);
    GLint mode = 0;
    if (texture.cube_mode == 1) mode = GL_REFLECTION_MAP;
    if (texture.cube_mode == 2) mode = GL_NORMAL_MAP;
    if (mode == 0) return;  // the generation modes stay as they are
    for (const GLenum coord : {GL_S, GL_T, GL_R}) st_.TexGenMode(unit, coord, mode);
}

void MeshDrawer::SetTexEnv(int unit, int blend) {
    switch (blend) {
        case 0:
        case 1: st_.TexEnvMode(unit, GL_REPLACE); break;
        case 3: st_.TexEnvMode(unit, GL_ADD); break;
        case 4:
            st_.TexEnvMode(unit, GL_COMBINE);
            st_.TexEnvCombineRgb(unit, GL_DOT3_RGB_EXT);
            break;
        case 5:
            st_.TexEnvMode(unit, GL_COMBINE);
            st_.TexEnvCombineRgb(unit, GL_MODULATE);
            st_.TexEnvRgbScale(unit, 2.0f);
            break;
        default: st_.TexEnvMode(unit, GL_MODULATE); break;
    }
}

void MeshDrawer::SetTextureMatrix(int unit, const TTexture& t) {
    const bool moved = t.u_pos != 0.0f || t.v_pos != 0.0f;
    const bool scaled = (t.u_scale != 0.0f || t.v_scale != 0.0f) && !(t.u_scale == 1.0f && t.v_scale == 1.0f);
    const bool mapped = t.flags & (TEX_SPHERE_MAP | TEX_CUBE_MAP);
    if (!moved && t.angle == 0.0f && !scaled && !mapped) {
        st_.LoadTextureIdentity(unit);
        return;
    }
    st_.TextureMatrixChanged(unit);
    st_.MatrixMode(GL_TEXTURE);
    glLoadIdentity();
    if (moved) glTranslatef(t.u_pos, t.v_pos, 0.0f);
    if (t.angle != 0.0f) glRotatef(t.angle, 0.0f, 0.0f, 1.0f);
    if (scaled) glScalef(t.u_scale, t.v_scale, 1.0f);
    if (t.flags & TEX_SPHERE_MAP) glScalef(1.0f, -1.0f, -1.0f);
    if (t.flags & TEX_CUBE_MAP) {
        glScalef(1.0f, -1.0f, -1.0f);
        // The inverse rotation of the view: the transposed upper-left 3 x 3.
        GLdouble view[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, view);
        GLfloat inverse[16] = {};
        for (int col = 0; col < 3; ++col) {
            for (int row = 0; row < 3; ++row) inverse[col * 4 + row] = static_cast<GLfloat>(view[row * 4 + col]);
        }
        inverse[15] = 1.0f;
        glMultMatrixf(inverse);
    }
}

// A mesh of one surface, drawn from client arrays right after another such
// mesh whose surface looks the same and reads the same geometry, and of the
// same kind of order: every step of its drawing would ask for the state
// that the last one's draw already has (the mesh steps and the surface's
// own ask for the same values in the same order, and the fog the camera set
// stays as it is through the pass), so only its matrix and its draw are
// sent. What the last mesh's end left pending stays pending, as after it.
bool MeshDrawer::DrawAsLastMesh(const TSurface& s) {
    if (scratch_.single_pass != st_.PassNumber() || (mesh_.order != 0) != scratch_.single_ordered) return false;
    if (mesh_.anim != 0 || s.no_tris >= TSurface::kBufferedMinTris || s.vbo_id[0] != 0) return false;
    const Look& last = scratch_.last;
    const TBrush& surface_brush = s.brush ? *s.brush : DefaultBrush();
    if (!last.repeatable || last.pass != scratch_.single_pass) return false;
    const SurfaceMaterial m = Combined(*mesh_.brush, surface_brush, mesh_.fade_alpha);
    if (!last.Matches(m, s.alpha_enable, *mesh_.brush, surface_brush)) return false;
    const auto* arrays = static_cast<const TSurface*>(st_.ClientArraysOwner());
    if (!arrays || (arrays != &s && !SameGeometry(*arrays, s, scratch_.single_read))) return false;
    Source src;
    src.s = arrays;
    DrawIndexed(src);
    return true;
}

void MeshDrawer::DrawTriangles(const Source& src) {
    st_.Flush();
    DrawIndexed(src);
    if (st_.IsColorMaterialOn()) st_.ForgetMaterialColours();
    if (st_.ColorArrayOn()) st_.ForgetColor();
}

void MeshDrawer::DrawIndexed(const Source& src) {
    st_.MatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMultMatrixf(mesh_.DrawMatrix().Data());
    // The ranges spare GL a pass over the indices to find them.
    if (src.buffered) {
        // The index buffer holds the drawable triangles of its last upload.
        const TSurface::BufferedIndices& range = src.s->BufferedRange();
        if (range.count > 0) {
            glDrawRangeElements(GL_TRIANGLES, range.lowest, range.highest, range.count, GL_UNSIGNED_SHORT, nullptr);
        }
    } else {
        const DrawIndices& draw = IndicesOf(*src.s);
        if (!draw.tris.empty()) {
            glDrawRangeElements(GL_TRIANGLES, draw.lowest, draw.highest, static_cast<GLsizei>(draw.tris.size()),
                                GL_UNSIGNED_SHORT, draw.tris.data());
        }
    }
    glPopMatrix();
}

const DrawIndices& MeshDrawer::IndicesOf(const TSurface& s) {
    if (scratch_.indices_of != &s || scratch_.indices_pass != st_.PassNumber()) {
        scratch_.indices = s.DrawableTriangles(scratch_.tris);
        scratch_.indices_of = &s;
        scratch_.indices_pass = st_.PassNumber();
    }
    return scratch_.indices;
}

}  // namespace

void DrawMeshInPass(TMesh& mesh) { MeshDrawer(mesh, DrawState::Current(), SharedScratch()).Draw(); }

void EndMeshPass() {
    DrawState& state = DrawState::Current();
    Look& last = SharedScratch().last;
    if (last.pass == state.PassNumber()) ResetTextureUnits(state, last.units);
    last = Look{};
    SharedScratch().indices_of = nullptr;
    SharedScratch().single_pass = 0;
}

int DrawMesh(TMesh& mesh) {
    DrawState& state = DrawState::Current();
    state.Begin();
    DrawMeshInPass(mesh);
    EndMeshPass();
    state.End();
    return 0;
}

}  // namespace voxtrel
