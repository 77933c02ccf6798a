#pragma once
// DrawState: a mirror of the GL state that the mesh drawing sets, so that a
// call which would not change anything is never sent. Drawing many meshes
// of one material then costs little more than their draw calls.
//
// Two kinds of state:
// - Capabilities and the texture-coordinate arrays are applied lazily: a
//   setter records the wanted value and Flush() sends what differs, right
//   before a draw and at the end of a pass. A texture unit that one surface
//   switches off and the next switches on again is never touched.
// - Everything else (blend function, depth mask, material, bindings, texture
//   environment, texture generation, texture parameters, matrices, array
//   pointers) is sent at once, only when it differs from the mirror.
// The depth mask is lazy too: a transparent surface of an order-0 mesh asks
// for it on and then off again before it draws.
// GL_COLOR_MATERIAL is sent at once too: while it is on, glMaterial leaves
// the tracked colours alone, so its order against the material matters.
//
// The mirror is trusted only between Begin() and End(): at Begin it forgets
// everything (other code may have changed GL since), so the first request
// of each value is always sent. Code that changes GL behind its back inside
// a pass (a buffer upload binds buffers) must tell it (ForgetBuffers).
//
// With caching off (SetCaching(false)) every request goes straight to GL in
// the order made; the pixels must be the same either way.

#include <GL/glew.h>

#include <array>
#include <cstdint>
#include <unordered_map>

namespace voxtrel {

class DrawState {
public:
    static constexpr int kUnits = 8;

    // The one mirror of the engine's context.
    static DrawState& Current() { return current_; }

    DrawState();

    static void SetCaching(bool on) { caching_ = on; }
    static bool Caching() { return caching_; }
    // Back to start-up: caching on, nothing known.
    static void ResetState();

    // Starts a pass: forgets every value. Texture units are selected only
    // when the driver has vertex buffers and the multitexture entry points;
    // otherwise every unit's state goes to the current unit.
    void Begin();
    bool SelectsUnits() const { return multitex_; }
    // Counts the passes: a record made in one pass is not trusted in another.
    uint64_t PassNumber() const { return pass_number_; }
    // Ends a pass: lighting and the colour array as the pass found them,
    // then every pending capability sent.
    void End();
    // Sends every pending capability and texture-coordinate array.
    void Flush() {
        if (pending_ != 0) FlushPending();
    }

    // ---- Lazy ----
    // GL_BLEND, GL_ALPHA_TEST, GL_DEPTH_TEST, GL_FOG, GL_CULL_FACE or GL_LIGHTING.
    void Enable(GLenum cap, bool on) {
        Lazy* lazy = Cap(cap);
        if (!lazy) return;
        if (caching_) {
            lazy->Want(on, pending_);
        } else {
            SendCapNow(cap, *lazy, on);
        }
    }
    // The wanted value (GL's own when nothing was asked yet).
    bool IsEnabled(GLenum cap);
    // GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_GEN_S, _T or _R of a unit.
    void EnableUnit(int unit, GLenum cap, bool on);
    void EnableTexCoordArray(int unit, bool on);
    // The vertex colour array. With lighting on and colour material off GL
    // never reads it, so a draw may leave it off; End() puts it back.
    void EnableColorArray(bool on);
    bool ColorArrayOn() const { return color_array_.applied.known && color_array_.applied.value; }
    // Whether GL_LIGHTING was on when the pass began, and whether any of
    // the eight GL lights was.
    bool LightingOn() const { return lighting_; }
    bool AnyLightOn() const { return any_light_; }
    // GL_LIGHTING itself. End() puts back what the pass found.
    void EnableLighting(bool on);

    // ---- Immediate ----
    // The current colour (drawn unlit without a colour array).
    void Color(const float (&rgba)[4]);
    // After a draw with the colour array on, the current colour is undefined.
    void ForgetColor() { colour_.known = false; }
    void EnableColorMaterial(bool on);
    bool IsColorMaterialOn() const { return color_material_.known && color_material_.value; }
    void DepthMask(bool on) {
        if (caching_) {
            depth_mask_.Want(on, pending_);
        } else {
            SendDepthMaskNow(on);
        }
    }
    void BlendFunc(GLenum src, GLenum dst);
    void ShadeModel(GLenum mode);
    void LightModelAmbient(const float (&rgba)[4]);
    // Front ambient and diffuse = colour, specular = (shine x4), shininess.
    void FrontMaterial(const float (&colour)[4], float shine, float shininess);
    // After a draw with colour material on, GL's material follows the colours.
    void ForgetMaterialColours();

    // Selects the unit for server and client state (multitexture drivers only).
    void ActiveUnit(int unit);
    // The unit whose client state is current (asks GL when not known).
    int ClientUnit();
    void BindTexture(int unit, GLenum target, GLuint name);
    // Filters and wraps of `name`, bound to target on the unit.
    void TextureParams(int unit, GLenum target, GLuint name, GLint mag, GLint min, GLint wrap_s, GLint wrap_t);
    // GL_TEXTURE_WRAP_R clamped, for the cube map `name` bound on the unit.
    void CubeWrapR(int unit, GLuint name);
    void TexGenMode(int unit, GLenum coord, GLint mode);
    void TexEnvMode(int unit, GLint mode);
    void TexEnvCombineRgb(int unit, GLint mode);
    void TexEnvRgbScale(int unit, GLfloat scale);

    void MatrixMode(GLenum mode) {
        if (matrix_mode_.Update(mode)) glMatrixMode(mode);
    }
    // The unit's texture matrix back to the identity.
    void LoadTextureIdentity(int unit);
    // The caller is about to build a texture matrix on the current unit.
    void TextureMatrixChanged(int unit);

    void BindArrayBuffer(GLuint name) {
        if (array_buffer_.Update(name)) glBindBufferARB(GL_ARRAY_BUFFER_ARB, name);
    }
    void BindElementBuffer(GLuint name) {
        if (element_buffer_.Update(name)) glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, name);
    }
    // Buffer bindings changed behind the mirror's back, or buffers were made
    // or deleted (a name may now stand for another buffer).
    void ForgetBuffers();

    // Tightly packed float arrays (3 per vertex for positions and normals, 4
    // for colours, 2 for texture coordinates) at `pointer`: an address, or an
    // offset into the array buffer bound now. Sent only when the pointer or
    // that buffer changed: surfaces shared by many meshes set them once.
    void VertexPointer(const void* pointer) {
        if (PointerChanged(vertex_pointer_, pointer)) glVertexPointer(3, GL_FLOAT, 0, pointer);
    }
    void NormalPointer(const void* pointer) {
        if (PointerChanged(normal_pointer_, pointer)) glNormalPointer(GL_FLOAT, 0, pointer);
    }
    void ColorPointer(const void* pointer) {
        if (PointerChanged(color_pointer_, pointer)) glColorPointer(4, GL_FLOAT, 0, pointer);
    }
    void TexCoordPointer(int unit, const void* pointer) {
        if (unit < 0 || unit >= kUnits || !PointerChanged(units_[unit].coord_pointer, pointer)) return;
        SelectClient(unit);
        glTexCoordPointer(2, GL_FLOAT, 0, pointer);
    }
    // The surface whose client arrays the pointers were last set to; null
    // when they point elsewhere or are not known.
    const void* ClientArraysOwner() const { return client_arrays_owner_; }
    void SetClientArraysOwner(const void* owner) { client_arrays_owner_ = owner; }

private:
    // A value as last sent to GL, or not known.
    template <class T>
    struct Known {
        T value{};
        bool known = false;
        // True when `v` must be sent; records it as sent.
        bool Update(const T& v) {
            if (known && value == v && caching_) return false;
            value = v;
            known = true;
            return true;
        }
    };
    // A lazy capability: wanted and applied values.
    struct Lazy {
        bool wanted = false;
        bool wanted_set = false;
        Known<bool> applied;
        uint64_t bit = 0;  // its bit in pending_
        Lazy() = default;
        explicit Lazy(uint64_t pending_bit) : bit(pending_bit) {}
        // Records the wish and whether it differs from GL: a surface that
        // asks for a value and then for GL's own again leaves nothing to send.
        void Want(bool on, uint64_t& pending) {
            wanted = on;
            wanted_set = true;
            if (!applied.known || applied.value != on) {
                pending |= bit;
            } else {
                pending &= ~bit;
            }
        }
    };
    // Where an array pointer reads from.
    struct ArraySource {
        const void* pointer;
        GLuint buffer;
        bool operator==(const ArraySource&) const = default;
    };
    // True when the pointer must be sent; records it when the bound buffer is known.
    bool PointerChanged(Known<ArraySource>& known, const void* pointer) {
        if (!array_buffer_.known) {
            known.known = false;  // what GL has bound is not known: send, and keep nothing
            return true;
        }
        return known.Update({pointer, array_buffer_.value});
    }

    struct Unit {
        Lazy texture_2d, cube_map, gen_s, gen_t, gen_r, coord_array;
        Known<GLuint> bound_2d, bound_cube;
        Known<GLint> gen_mode[3];
        Known<GLint> env_mode, combine_rgb;
        Known<GLfloat> rgb_scale;
        Known<bool> identity_matrix;
        Known<ArraySource> coord_pointer;
    };
    struct TexParams {
        GLint mag, min, wrap_s, wrap_t;
        bool operator==(const TexParams&) const = default;
    };

    Lazy* Cap(GLenum cap) {
        switch (cap) {
            case GL_BLEND: return &blend_;
            case GL_ALPHA_TEST: return &alpha_test_;
            case GL_DEPTH_TEST: return &depth_test_;
            case GL_FOG: return &fog_;
            case GL_CULL_FACE: return &cull_face_;
            case GL_LIGHTING: return &lighting_cap_;
            default: return nullptr;
        }
    }
    // With caching off: straight to GL.
    void SendCapNow(GLenum cap, Lazy& lazy, bool on);
    void SendDepthMaskNow(bool on);
    void FlushPending();
    Lazy* UnitCap(Unit& unit, GLenum cap);
    void ApplyUnitCap(int unit, GLenum cap, bool on);
    void ApplyCoordArray(int unit, bool on);
    void SelectServer(int unit);
    void SelectClient(int unit);
    void FlushUnit(int unit);

    void ApplyColorArray(bool on);

    // Bits of pending_: the capabilities, then six per texture unit.
    static constexpr uint64_t kCapBits = 0xFF;
    static constexpr int kFirstUnitBit = 8;
    static constexpr uint64_t UnitBits(int unit) { return uint64_t{0x3F} << (kFirstUnitBit + 6 * unit); }
    Lazy blend_{1}, alpha_test_{2}, depth_test_{4}, fog_{8}, cull_face_{16}, color_array_{32};
    bool color_array_at_begin_ = true;
    bool lighting_ = true;
    bool any_light_ = false;
    Lazy lighting_cap_{64};
    Known<std::array<float, 4>> colour_;
    Known<bool> color_material_;
    Lazy depth_mask_{128};
    Known<std::array<GLenum, 2>> blend_func_;
    Known<GLenum> shade_model_;
    Known<std::array<float, 4>> ambient_;
    Known<std::array<float, 4>> mat_colour_;
    Known<std::array<float, 2>> mat_shine_;
    Known<GLenum> matrix_mode_;
    Known<GLuint> array_buffer_, element_buffer_;
    Known<ArraySource> vertex_pointer_, normal_pointer_, color_pointer_;
    const void* client_arrays_owner_ = nullptr;
    std::array<Unit, kUnits> units_{};
    std::unordered_map<GLuint, TexParams> tex_params_;
    std::unordered_map<GLuint, bool> cube_wrap_r_;
    bool multitex_ = false;  // units can be selected
    uint64_t pass_number_ = 0;
    int server_unit_ = -1;  // -1: not known
    int client_unit_ = 0;
    bool client_known_ = false;
    uint64_t pending_ = 0;  // a bit per lazy value that differs from GL

    static inline bool caching_ = true;
    static DrawState current_;
};

}  // namespace voxtrel
