#pragma once
// TLight: an entity that lights the scene through one of GL's eight
// fixed-function lights. CreateLight takes the next free GL light and
// configures what stays with it (specular colour, constant attenuation, spot
// exponent); each render pass then re-applies every light's position,
// colour, attenuation and cone to a GL light chosen by a running counter.
//
// At most max_lights lights are made by CreateLight. A copy joins
// light_list without counting against that limit and takes no GL light of
// its own; it is lit through the rotation like any other light.

#include <memory>

#include "engine/scene/entity.h"
#include "platform/list.h"

namespace voxtrel {

class TLight : public TEntity {
public:
    int light_type = 0;       // 1 or lower directional, 2 point, 3 spot
    float range = 0.001f;     // reciprocal of the range: the linear attenuation
    float red = 1.0f, green = 1.0f, blue = 1.0f;  // diffuse colour, 0-1
    float inner_ang = 0.0f;   // half the inner cone angle (kept, never used)
    float outer_ang = 45.0f;  // half the outer cone angle: the spot cut-off

    static constexpr int kGLLights = 8;
    // GL_LIGHT0 .. GL_LIGHT7 by slot.
    static inline int gl_light[kGLLights] = {0x4000, 0x4001, 0x4002, 0x4003, 0x4004, 0x4005, 0x4006, 0x4007};
    static inline int max_lights = kGLLights;
    static inline int no_lights = 0;  // lights made by CreateLight and not freed: slots in use
    static inline int light_no = 0;   // 1-based slot of the light updated last
    static List<TLight> light_list;   // every light, in creation order

    // Null at the limit, without creating anything or touching GL.
    static std::shared_ptr<TLight> CreateLight(int type = 1, const Ptr& parent = nullptr);

    Ptr CopyEntity(const Ptr& parent) override;
    // Applies the light to the next GL light of the rotation; a hidden light
    // switches that GL light off.
    void Update() override;
    // Gives back the highest slot in use when this light counted.
    void FreeEntity() override;

    void LightRange(float light_range) { range = 1.0f / light_range; }
    void LightColor(float r, float g, float b);  // 0-255
    void LightConeAngles(float inner, float outer);

    // Whether this light counts in no_lights (made by CreateLight, not freed).
    bool CountsAgainstLimit() const { return counted_; }

    // What CreateLight set up stays with the GL light, and a GL light is
    // part of its context: a new context starts with GL's defaults. This
    // sets every slot up again as the creations since start-up left it, and
    // switches on the slots in use; GraphicsInit calls it on each context.
    static void RestoreGLLights();

    // Back to start-up: the GL light table, limit 8, counters 0, no lights.
    static void ResetState();

private:
    // What the creations set on each slot: bits of SlotSetUp.
    enum SlotSetUp : unsigned {
        kSpecular = 1,             // white specular (every creation)
        kNoConstantAttenuation = 2,  // point and spot lights
        kSpotExponent = 4,         // spot lights
    };
    static inline unsigned slot_set_up_[kGLLights] = {};
    static void SetUpSlot(int slot, unsigned set_up);

    bool counted_ = false;
};

}  // namespace voxtrel
