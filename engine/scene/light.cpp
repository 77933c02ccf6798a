#include "engine/scene/light.h"

#include <GL/glew.h>

#include <algorithm>

namespace voxtrel {
namespace {

constexpr float kInv255 = 1.0f / 255.0f;

}  // namespace

List<TLight> TLight::light_list;

std::shared_ptr<TLight> TLight::CreateLight(int type, const Ptr& parent) {
    // A raised max_lights cannot reach past the eight GL lights.
    if (no_lights >= std::min(max_lights, kGLLights)) return nullptr;
    auto light = std::make_shared<TLight>();
    light->class_name = "Light";
    light->light_type = type;

    // What is set here stays with the GL light, not with the light object.
    const GLenum slot = gl_light[no_lights];
    ++no_lights;
    light->counted_ = true;
    glEnable(slot);
    const GLfloat specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glLightfv(slot, GL_SPECULAR, specular);
    if (type > 1) {
        const GLfloat none = 0.0f;
        glLightfv(slot, GL_CONSTANT_ATTENUATION, &none);
    }
    if (type == 3) {
        const GLfloat exponent = 10.0f;
        glLightfv(slot, GL_SPOT_EXPONENT, &exponent);
    }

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
    const Ptr keep_alive = shared_from_this();
    TEntity::FreeEntity();
    light_list.Remove(this);
    // Only a light that took a slot gives one back: freeing a copy must not
    // let CreateLight hand out more lights than GL has.
    if (!counted_) return;
    counted_ = false;
    if (no_lights > 0) --no_lights;
    glDisable(gl_light[no_lights]);
}

void TLight::LightColor(float r, float g, float b) {
    red = r * kInv255;
    green = g * kInv255;
    blue = b * kInv255;
}

void TLight::LightConeAngles(float inner, float outer) {
    inner_ang = inner * 0.5f;
    outer_ang = outer * 0.5f;
}

void TLight::ResetState() {
    for (int i = 0; i < kGLLights; ++i) gl_light[i] = GL_LIGHT0 + i;
    max_lights = kGLLights;
    no_lights = 0;
    light_no = 0;
    light_list.Clear();
}

}  // namespace voxtrel
