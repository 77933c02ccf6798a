/*
 * Drives GL's fixed-function lights from light entities through static state that every light
 * shares. CreateLight claims the next slot, switches it on and records in slot_set_up_ what it
 * configured, so RestoreGLLights can replay it on a new context; ResetState clears all of it.
 * Update hands out slots 0..no_lights-1 in turn through light_no, so a light keeps no fixed slot.
 * FreeEntity gives back a slot only for lights CreateLight counted.
 */
#include "engine/scene/light.h"

#include <GL/glew.h>

#include <algorithm>
#include <iterator>

#include "engine/math/utility.h"

namespace voxtrel {

List<TLight> TLight::light_list;

std::shared_ptr<TLight> TLight::CreateLight(int type, const Ptr& parent) {
    // A raised max_lights cannot reach past the eight GL lights.
    if (no_lights >= std::min(max_lights, kGLLights)) return nullptr;
    auto light = std::make_shared<TLight>();
    light->class_name = "Light";
    light->light_type = type;

    // What is set here stays with the GL light, not with the light object.
    const int slot = no_lights;
    ++no_lights;
    light->counted_ = true;
    glEnable(gl_light[slot]);
    unsigned set_up = kSpecular;
    if (type > 1) set_up |= kNoConstantAttenuation;
    if (type == 3) set_up |= kSpotExponent;
    // Bits are OR-ed in and never cleared on free, so a replay sets up everything any creation did
    // on that slot.
    slot_set_up_[slot] |= set_up;
    SetUpSlot(slot, set_up);

    light_list.AddLast(light);
    light->Register(parent);
    return light;
}

TEntity::Ptr TLight::CopyEntity(const Ptr& parent) {
    auto copy = std::make_shared<TLight>();
    CopyEntityBase(copy, parent);
    light_list.AddLast(copy);
    copy->light_type = light_type;
    copy->range = range;
    copy->red = red, copy->green = green, copy->blue = blue;
    copy->inner_ang = inner_ang;
    copy->outer_ang = outer_ang;
    return copy;
}

void TLight::Update() {
    // light_no runs 1..no_lights and wraps: with three lights, 3 becomes 4 and then 1.
    ++light_no;
    if (light_no > no_lights) light_no = 1;
    const GLenum slot = gl_light[light_no - 1];
    if (Hidden()) {
        glDisable(slot);
        return;
    }
    glEnable(slot);
    // The model-view holds the camera's view: the light lands in world space.
    glPushMatrix();
    // The position and spot direction below are in the light's own space; mat carries them into
    // the scene.
    glMultMatrixf(mat.Data());
    const GLfloat directional[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    const GLfloat positional[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightfv(slot, GL_POSITION, light_type <= 1 ? directional : positional);
    const GLfloat diffuse[4] = {red, green, blue, 1.0f};
    glLightfv(slot, GL_DIFFUSE, diffuse);
    if (light_type > 1) glLightfv(slot, GL_LINEAR_ATTENUATION, &range);
    if (light_type == 3) {
        const GLfloat forward[3] = {0.0f, 0.0f, -1.0f};
        glLightfv(slot, GL_SPOT_DIRECTION, forward);
        glLightfv(slot, GL_SPOT_CUTOFF, &outer_ang);
    }
    glPopMatrix();
}

void TLight::FreeEntity() {
    if (IsFreed()) return;
    // Holds a reference so that the object outlives its removal from the lists within this call.
    const Ptr keep_alive = shared_from_this();
    TEntity::FreeEntity();
    light_list.Remove(this);
    // Only a light that took a slot gives one back: freeing a copy must not
    // let CreateLight hand out more lights than GL has.
    if (!counted_) return;
    counted_ = false;
    if (no_lights > 0) --no_lights;
    // Update only uses slots below no_lights, so the highest one is switched off whichever light
    // was freed.
    glDisable(gl_light[no_lights]);
}

void TLight::LightColor(float r, float g, float b) {
    red = r * kInv255;
    green = g * kInv255;
    blue = b * kInv255;
}

void TLight::LightConeAngles(float inner, float outer) {
    // GL's spot cut-off is measured from the axis: an outer cone of 90 degrees gives 45.
    inner_ang = inner * 0.5f;
    outer_ang = outer * 0.5f;
}

void TLight::SetUpSlot(int slot, unsigned set_up) {
    const GLenum light = gl_light[slot];
    if (set_up & kSpecular) {
        const GLfloat specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        glLightfv(light, GL_SPECULAR, specular);
    }
    if (set_up & kNoConstantAttenuation) {
        const GLfloat none = 0.0f;
        glLightfv(light, GL_CONSTANT_ATTENUATION, &none);
    }
    if (set_up & kSpotExponent) {
        const GLfloat exponent = 10.0f;
        glLightfv(light, GL_SPOT_EXPONENT, &exponent);
    }
}

void TLight::RestoreGLLights() {
    for (int slot = 0; slot < kGLLights; ++slot) {
        SetUpSlot(slot, slot_set_up_[slot]);
        if (slot < no_lights) glEnable(gl_light[slot]);
    }
}

void TLight::ResetState() {
    std::fill(std::begin(slot_set_up_), std::end(slot_set_up_), 0u);
    for (int i = 0; i < kGLLights; ++i) gl_light[i] = GL_LIGHT0 + i;
    max_lights = kGLLights;
    no_lights = 0;
    light_no = 0;
    light_list.Clear();
}

}  // namespace voxtrel
