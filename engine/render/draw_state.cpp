/*
 * Keeps a mirror of GL state so that calls which change nothing are not sent. Capabilities and
 * texture-coordinate arrays are recorded through Lazy::Want and sent by FlushPending. Other state
 * goes through Known::Update and is sent at once when it differs. Begin gives each pass a fresh
 * mirror, keeping only the pass count and the texture-parameter map buckets, and reads lighting,
 * the eight lights and the colour array from GL; End restores those two and flushes. Per-unit
 * calls switch units through SelectServer or SelectClient only when multitex_ is set, and with
 * caching off every check falls through so each request reaches GL.
 */
#include "engine/render/draw_state.h"

#include "engine/render/hardware_info.h"

namespace voxtrel {
namespace {

void SendCap(GLenum cap, bool on) {
    if (on) {
        glEnable(cap);
    } else {
        glDisable(cap);
    }
}

// Slot in Unit::gen_mode: S is 0, T is 1, and any other coordinate, GL_R included, shares slot 2.
int GenIndex(GLenum coord) {
    switch (coord) {
        case GL_S: return 0;
        case GL_T: return 1;
        default: return 2;
    }
}

}  // namespace

// Each unit gets six consecutive pending bits in the order of `lazies`, which UnitBits' 0x3F mask
// relies on; unit 2's coord_array (k=5) gets bit 8+12+5 = 25, and unit 7's last bit is 55, inside
// 64.
DrawState::DrawState() {
    for (int unit = 0; unit < kUnits; ++unit) {
        Unit& u = units_[unit];
        Lazy* lazies[] = {&u.texture_2d, &u.cube_map, &u.gen_s, &u.gen_t, &u.gen_r, &u.coord_array};
        for (int k = 0; k < 6; ++k) lazies[k]->bit = uint64_t{1} << (kFirstUnitBit + 6 * unit + k);
    }
}

DrawState DrawState::current_;

void DrawState::ResetState() {
    caching_ = true;
    // Pass numbers keep counting: records of an earlier pass stay stale.
    const uint64_t passes = current_.pass_number_;
    // A default DrawState knows nothing, has server_unit_ -1 and multitex_ false until the next
    // Begin.
    current_ = DrawState();
    current_.pass_number_ = passes;
}

void DrawState::Begin() {
    DrawState fresh;
    fresh.pass_number_ = pass_number_ + 1;
    fresh.tex_params_.swap(tex_params_);  // keeps the buckets
    fresh.cube_wrap_r_.swap(cube_wrap_r_);
    *this = std::move(fresh);
    // Emptied after the swap, so the first TextureParams or CubeWrapR of each texture in this pass
    // is sent again.
    tex_params_.clear();
    cube_wrap_r_.clear();
    lighting_ = glIsEnabled(GL_LIGHTING) == GL_TRUE;
    // Seeded from GL so that Enable(GL_LIGHTING) with the value GL already has leaves no pending
    // bit, and End knows what to restore.
    lighting_cap_.applied = {lighting_, true};
    // ORs the enable state of GL_LIGHT0 through GL_LIGHT0+7 into any_light_.
    for (GLenum light = GL_LIGHT0; light < GL_LIGHT0 + 8; ++light) any_light_ |= glIsEnabled(light) == GL_TRUE;
    color_array_at_begin_ = glIsEnabled(GL_COLOR_ARRAY) == GL_TRUE;
    color_array_.applied = {color_array_at_begin_, true};
    // Needs vertex-buffer support and both ARB entry points; otherwise SelectServer and
    // SelectClient do nothing.
    multitex_ = THardwareInfo::VBOSupport != 0 && glActiveTextureARB != nullptr && glClientActiveTextureARB != nullptr;
}

// With caching on, the two restores only queue wishes, so Flush must come last to send them.
void DrawState::End() {
    EnableColorArray(color_array_at_begin_);
    EnableLighting(lighting_);
    Flush();
}

// ---- Lazy capabilities ------------------------------------------------------

DrawState::Lazy* DrawState::UnitCap(Unit& unit, GLenum cap) {
    // Returns null for any other cap, the coord array included, which has its own path; callers
    // return early on null.
    switch (cap) {
        case GL_TEXTURE_2D: return &unit.texture_2d;
        case GL_TEXTURE_CUBE_MAP: return &unit.cube_map;
        case GL_TEXTURE_GEN_S: return &unit.gen_s;
        case GL_TEXTURE_GEN_T: return &unit.gen_t;
        case GL_TEXTURE_GEN_R: return &unit.gen_r;
        default: return nullptr;
    }
}

// Records the applied value, so turning caching back on starts from what GL really has.
void DrawState::SendCapNow(GLenum cap, Lazy& lazy, bool on) {
    SendCap(cap, on);
    lazy.applied = {on, true};
}

// Caps without a Lazy are asked of GL. A pending wish wins, so Enable(GL_BLEND, true) followed by
// IsEnabled(GL_BLEND) gives true before any Flush. With caching off GL is asked again each call.
bool DrawState::IsEnabled(GLenum cap) {
    Lazy* lazy = Cap(cap);
    if (!lazy) return glIsEnabled(cap) == GL_TRUE;
    if (lazy->wanted_set) return lazy->wanted;
    if (!lazy->applied.known || !caching_) lazy->applied = {glIsEnabled(cap) == GL_TRUE, true};
    return lazy->applied.value;
}

void DrawState::EnableUnit(int unit, GLenum cap, bool on) {
    // Out-of-range units and caps without a Lazy are ignored.
    if (unit < 0 || unit >= kUnits) return;
    Lazy* lazy = UnitCap(units_[unit], cap);
    if (!lazy) return;
    if (!caching_) {
        ApplyUnitCap(unit, cap, on);
        return;
    }
    lazy->Want(on, pending_);
}

void DrawState::EnableTexCoordArray(int unit, bool on) {
    if (unit < 0 || unit >= kUnits) return;
    if (!caching_) {
        ApplyCoordArray(unit, on);
        return;
    }
    units_[unit].coord_array.Want(on, pending_);
}

void DrawState::EnableLighting(bool on) { Enable(GL_LIGHTING, on); }

// Compared by exact float equality against the last colour sent.
void DrawState::Color(const float (&rgba)[4]) {
    if (colour_.Update({rgba[0], rgba[1], rgba[2], rgba[3]})) glColor4fv(rgba);
}

void DrawState::EnableColorArray(bool on) {
    if (!caching_) {
        ApplyColorArray(on);
        return;
    }
    color_array_.Want(on, pending_);
}

// Shared by FlushPending and the uncached path; with caching on it skips a value GL already has.
void DrawState::ApplyColorArray(bool on) {
    if (caching_ && color_array_.applied.known && color_array_.applied.value == on) return;
    if (on) {
        glEnableClientState(GL_COLOR_ARRAY);
    } else {
        glDisableClientState(GL_COLOR_ARRAY);
    }
    color_array_.applied = {on, true};
}

void DrawState::ApplyUnitCap(int unit, GLenum cap, bool on) {
    Lazy* lazy = UnitCap(units_[unit], cap);
    if (caching_ && lazy->applied.known && lazy->applied.value == on) return;
    // Texture caps apply to the active server unit, so it is selected first.
    SelectServer(unit);
    SendCap(cap, on);
    lazy->applied = {on, true};
}

void DrawState::ApplyCoordArray(int unit, bool on) {
    Lazy& lazy = units_[unit].coord_array;
    if (caching_ && lazy.applied.known && lazy.applied.value == on) return;
    // The coord array is client state of the client-active unit.
    SelectClient(unit);
    if (on) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    } else {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    lazy.applied = {on, true};
}

// Every wanted value is passed on; ApplyUnitCap drops those that already match GL.
void DrawState::FlushUnit(int unit) {
    Unit& u = units_[unit];
    const std::pair<Lazy*, GLenum> caps[] = {{&u.texture_2d, GL_TEXTURE_2D},
                                             {&u.cube_map, GL_TEXTURE_CUBE_MAP},
                                             {&u.gen_s, GL_TEXTURE_GEN_S},
                                             {&u.gen_t, GL_TEXTURE_GEN_T},
                                             {&u.gen_r, GL_TEXTURE_GEN_R}};
    for (const auto& [lazy, cap] : caps) {
        if (lazy->wanted_set) ApplyUnitCap(unit, cap, lazy->wanted);
    }
    if (u.coord_array.wanted_set) ApplyCoordArray(unit, u.coord_array.wanted);
}

void DrawState::FlushPending() {
    // Bits 1 to 128 are the eight non-unit lazies; any one set makes the loop visit all of them,
    // skipping those unset or already applied.
    if (pending_ & kCapBits) {
        const std::pair<Lazy*, GLenum> caps[] = {{&lighting_cap_, GL_LIGHTING},
                                                 {&blend_, GL_BLEND},
                                                 {&alpha_test_, GL_ALPHA_TEST},
                                                 {&depth_test_, GL_DEPTH_TEST},
                                                 {&fog_, GL_FOG},
                                                 {&cull_face_, GL_CULL_FACE}};
        for (const auto& [lazy, cap] : caps) {
            if (!lazy->wanted_set || (lazy->applied.known && lazy->applied.value == lazy->wanted)) continue;
            SendCap(cap, lazy->wanted);
            lazy->applied = {lazy->wanted, true};
        }
        if (color_array_.wanted_set) ApplyColorArray(color_array_.wanted);
        if (depth_mask_.wanted_set && !(depth_mask_.applied.known && depth_mask_.applied.value == depth_mask_.wanted)) {
            glDepthMask(depth_mask_.wanted ? GL_TRUE : GL_FALSE);
            depth_mask_.applied = {depth_mask_.wanted, true};
        }
    }
    for (int unit = 0; unit < kUnits; ++unit) {
        // Units whose six bits are all clear are not visited.
        if (pending_ & UnitBits(unit)) FlushUnit(unit);
    }
    // Every pending value has been sent or found matching, so nothing stays pending.
    pending_ = 0;
}

// ---- Immediate state ----------------------------------------------------------

void DrawState::EnableColorMaterial(bool on) {
    // A repeat of the known value sends nothing and keeps the material colours trusted.
    if (!color_material_.Update(on)) return;
    SendCap(GL_COLOR_MATERIAL, on);
    ForgetMaterialColours();  // switching it on copies the current colour in
}

void DrawState::SendDepthMaskNow(bool on) {
    glDepthMask(on ? GL_TRUE : GL_FALSE);
    depth_mask_.applied = {on, true};
}

void DrawState::BlendFunc(GLenum src, GLenum dst) {
    if (blend_func_.Update({src, dst})) glBlendFunc(src, dst);
}

void DrawState::ShadeModel(GLenum mode) {
    if (shade_model_.Update(mode)) glShadeModel(mode);
}

void DrawState::LightModelAmbient(const float (&rgba)[4]) {
    if (ambient_.Update({rgba[0], rgba[1], rgba[2], rgba[3]})) glLightModelfv(GL_LIGHT_MODEL_AMBIENT, rgba);
}

void DrawState::FrontMaterial(const float (&colour)[4], float shine, float shininess) {
    if (mat_colour_.Update({colour[0], colour[1], colour[2], colour[3]})) {
        glMaterialfv(GL_FRONT, GL_AMBIENT, colour);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, colour);
        // While colour material is on GL keeps the tracked colours instead.
        if (color_material_.known && color_material_.value) mat_colour_.known = false;
    }
    // Shine and shininess are compared as a pair; shine 0.5 sends a specular of (0.5, 0.5, 0.5,
    // 0.5).
    if (mat_shine_.Update({shine, shininess})) {
        const float specular[4] = {shine, shine, shine, shine};
        glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
        glMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    }
}

void DrawState::ForgetMaterialColours() { mat_colour_.known = false; }

// ---- Texture units --------------------------------------------------------------

void DrawState::SelectServer(int unit) {
    if (!multitex_) return;
    // server_unit_ starts at -1, so the first selection in a pass is always sent.
    if (caching_ && server_unit_ == unit) return;
    glActiveTextureARB(GL_TEXTURE0_ARB + unit);
    server_unit_ = unit;
}

void DrawState::SelectClient(int unit) {
    if (!multitex_) return;
    if (caching_ && client_known_ && client_unit_ == unit) return;
    glClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
    client_unit_ = unit;
    client_known_ = true;
}

void DrawState::ActiveUnit(int unit) {
    SelectServer(unit);
    SelectClient(unit);
}

// Without unit selection everything lives on unit 0; otherwise GL is asked once, and
// GL_TEXTURE0_ARB+3 gives 3.
int DrawState::ClientUnit() {
    if (!multitex_) return 0;
    if (!client_known_) {
        GLint current = GL_TEXTURE0_ARB;
        glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE_ARB, &current);
        client_unit_ = current - GL_TEXTURE0_ARB;
        client_known_ = true;
    }
    return client_unit_;
}

void DrawState::BindTexture(int unit, GLenum target, GLuint name) {
    Unit& u = units_[unit];
    // Each unit mirrors a 2D and a cube binding; any target other than the cube map shares the 2D
    // slot.
    Known<GLuint>& bound = target == GL_TEXTURE_CUBE_MAP ? u.bound_cube : u.bound_2d;
    if (!bound.Update(name)) return;
    SelectServer(unit);
    glBindTexture(target, name);
}

void DrawState::TextureParams(int unit, GLenum target, GLuint name, GLint mag, GLint min, GLint wrap_s,
                              GLint wrap_t) {
    const TexParams wanted{mag, min, wrap_s, wrap_t};
    if (caching_) {
        // Keyed by texture name, not unit. A texture drawn twice in a pass with equal filters and
        // wraps sends them once; with caching off nothing is recorded.
        auto [it, added] = tex_params_.try_emplace(name, wanted);
        if (!added && it->second == wanted) return;
        it->second = wanted;
    }
    SelectServer(unit);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap_s);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap_t);
}

void DrawState::CubeWrapR(int unit, GLuint name) {
    // try_emplace adds nothing for a name already seen, so the wrap is sent once per cube map per
    // pass.
    if (caching_ && !cube_wrap_r_.try_emplace(name, true).second) return;
    SelectServer(unit);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
}

void DrawState::TexGenMode(int unit, GLenum coord, GLint mode) {
    // Mode is mirrored per unit and per coordinate slot.
    if (!units_[unit].gen_mode[GenIndex(coord)].Update(mode)) return;
    SelectServer(unit);
    glTexGeni(coord, GL_TEXTURE_GEN_MODE, mode);
}

void DrawState::TexEnvMode(int unit, GLint mode) {
    if (!units_[unit].env_mode.Update(mode)) return;
    SelectServer(unit);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
}

void DrawState::TexEnvCombineRgb(int unit, GLint mode) {
    if (!units_[unit].combine_rgb.Update(mode)) return;
    SelectServer(unit);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, mode);
}

void DrawState::TexEnvRgbScale(int unit, GLfloat scale) {
    if (!units_[unit].rgb_scale.Update(scale)) return;
    SelectServer(unit);
    glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, scale);
}

// ---- Matrices and buffers ---------------------------------------------------------

void DrawState::LoadTextureIdentity(int unit) {
    // Update(true) sends only when the matrix is not already known to be the identity.
    if (!units_[unit].identity_matrix.Update(true)) return;
    SelectServer(unit);
    // Goes through the mirrored matrix mode, so a following GL_TEXTURE request is skipped.
    MatrixMode(GL_TEXTURE);
    glLoadIdentity();
}

// Known as not identity, so the next LoadTextureIdentity on this unit is sent.
void DrawState::TextureMatrixChanged(int unit) { units_[unit].identity_matrix = {false, true}; }

// The pointers record the array buffer they read from, so they are forgotten with the bindings,
// and the owner is cleared so surfaces set their arrays again.
void DrawState::ForgetBuffers() {
    array_buffer_.known = false;
    element_buffer_.known = false;
    vertex_pointer_.known = false;
    normal_pointer_.known = false;
    color_pointer_.known = false;
    for (Unit& unit : units_) unit.coord_pointer.known = false;
    client_arrays_owner_ = nullptr;
}

}  // namespace voxtrel
