// Plain functions of the world set-up, cameras and lights. A null camera or
// light gives 0 and changes nothing.
#include "engine/api/voxtrel.h"

#include <climits>
#include <cmath>

#include "engine/render/global.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"

namespace voxtrel {

// ---- World ------------------------------------------------------------------

int Graphics3D(int width, int height, int depth, int mode, int rate, int flags) {
    // Passes all six values straight to the global set-up and returns whatever it reports, unlike
    // the camera and light functions below, which return 0.
    return TvoxtrelGlobal::Graphics3D(width, height, depth, mode, rate, flags);
}

int AmbientLight(float red, float green, float blue) { return TvoxtrelGlobal::AmbientLight(red, green, blue); }

int AntiAlias(int samples) { return TvoxtrelGlobal::AntiAlias(samples); }

int Wireframe(int on) { return TvoxtrelGlobal::Wireframe(on); }

// The three values pass through unchanged; what each one clears is decided by the global, not
// here.
int ClearWorld(int entities, int brushes, int textures) {
    return TvoxtrelGlobal::ClearWorld(entities, brushes, textures);
}

int UpdateWorld(float step) { return TvoxtrelGlobal::UpdateWorld(step); }

// ---- Cameras ----------------------------------------------------------------

CameraPtr CreateCamera(const EntityPtr& parent) { return TCamera::CreateCamera(parent); }

int CameraViewport(const CameraPtr& camera, int x, int y, int width, int height) {
    if (camera) camera->CameraViewport(x, y, width, height);
    return 0;
}

int CameraClsColor(const CameraPtr& camera, float red, float green, float blue) {
    if (camera) camera->CameraClsColor(red, green, blue);
    return 0;
}

int CameraClsMode(const CameraPtr& camera, int color, int zbuffer) {
    if (camera) camera->CameraClsMode(color, zbuffer);
    return 0;
}

int CameraRange(const CameraPtr& camera, float near_range, float far_range) {
    if (camera) camera->CameraRange(near_range, far_range);
    return 0;
}

int CameraZoom(const CameraPtr& camera, float zoom) {
    if (camera) camera->CameraZoom(zoom);
    return 0;
}

int CameraProjMode(const CameraPtr& camera, int mode) {
    if (camera) camera->CameraProjMode(mode);
    return 0;
}

int CameraFogMode(const CameraPtr& camera, int mode) {
    if (camera) camera->CameraFogMode(mode);
    return 0;
}

int CameraFogColor(const CameraPtr& camera, float red, float green, float blue) {
    if (camera) camera->CameraFogColor(red, green, blue);
    return 0;
}

int CameraFogRange(const CameraPtr& camera, float near_range, float far_range) {
    if (camera) camera->CameraFogRange(near_range, far_range);
    return 0;
}

// Returns 0 whether or not a projection happened; the result is read afterwards through the
// camera-less ProjectedX/Y/Z, so a null camera leaves them as the previous projection set them.
int CameraProject(const CameraPtr& camera, float x, float y, float z) {
    if (camera) camera->CameraProject(x, y, z);
    return 0;
}

float ProjectedX() { return TCamera::ProjectedX(); }
float ProjectedY() { return TCamera::ProjectedY(); }
float ProjectedZ() { return TCamera::ProjectedZ(); }

namespace {

// Cut toward zero like a plain conversion, but a reach beyond the int range
// (a huge cull radius, a far entity) is held at its end, and NaN gives 0.
int ReachAsInt(float reach) {
    // 2^31 is exactly representable as a float, while INT_MAX is not (it rounds up to 2^31), so
    // every float below this bound, at most 2147483520, fits an int, and 3e9 becomes INT_MAX.
    constexpr float kIntEnd = 2147483648.0f;  // 2^31
    // NaN fails every comparison below, so it has to be caught first or it would reach the cast.
    if (std::isnan(reach)) return 0;
    if (reach >= kIntEnd) return INT_MAX;
    // -2^31 itself equals INT_MIN, so this return is exact for that value and a clamp for anything
    // lower.
    if (reach <= -kIntEnd) return INT_MIN;
    return static_cast<int>(reach);
}

}  // namespace

int EntityInView(const EntityPtr& entity, const CameraPtr& camera) {
    if (!camera || !entity) return 0;
    return ReachAsInt(camera->EntityInView(entity));
}

// ---- Lights -----------------------------------------------------------------

LightPtr CreateLight(int type, const EntityPtr& parent) { return TLight::CreateLight(type, parent); }

int LightRange(const LightPtr& light, float range) {
    if (light) light->LightRange(range);
    return 0;
}

int LightColor(const LightPtr& light, float red, float green, float blue) {
    if (light) light->LightColor(red, green, blue);
    return 0;
}

// Inner and outer are handed to the light as given, with no ordering or range check here.
int LightConeAngles(const LightPtr& light, float inner, float outer) {
    if (light) light->LightConeAngles(inner, outer);
    return 0;
}

}  // namespace voxtrel
