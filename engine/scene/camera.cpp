/*
 * Implements the camera entity. Creation and copying list the camera in cam_list, and the setters
 * turn 0-255 colours into GL's 0-1 and a top-left viewport y into GL's bottom-up y. Update applies
 * viewport, clearing and fog, builds a jittered projection through accPerspective then accFrustum,
 * and loads the inverse of the camera's matrix as the view. It then stores the matrices, viewport
 * and frustum planes, which EntityInFrustum and CameraProject read, so those queries only mean
 * something after an Update. projected_x/y/z are static, so they hold the last projection made by
 * any camera.
 */
#include "engine/scene/camera.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>

#include "engine/math/utility.h"
#include "engine/render/global.h"
#include "engine/scene/camera_list.h"

namespace voxtrel {
namespace {

// Twice the angle, in degrees: 2 * 180 / pi.
constexpr double kTwoRadToDeg = 114.59155902616465;

// Normalises (a, b, c, d) by the length of (a, b, c). A degenerate plane
// (no direction) is kept as it is rather than turned into NaNs.
void StorePlane(float (&plane)[4], double a, double b, double c, double d) {
    const double length = std::sqrt(a * a + b * b + c * c);
    if (length > 0.0) {
        // d is divided too, so a plane evaluated at a point gives a true distance in world units,
        // which EntityInFrustum compares with a radius.
        a /= length, b /= length, c /= length, d /= length;
    }
    plane[0] = float(a), plane[1] = float(b), plane[2] = float(c), plane[3] = float(d);
}

}  // namespace

std::shared_ptr<TCamera> TCamera::CreateCamera(const Ptr& parent) {
    auto camera = std::make_shared<TCamera>();
    camera->CameraViewport(0, 0, TvoxtrelGlobal::width, TvoxtrelGlobal::height);
    camera->class_name = "Camera";
    camera->Register(parent);
    camera->EntityListAdd(cam_list);
    return camera;
}

TEntity::Ptr TCamera::CopyEntity(const Ptr& parent) {
    auto copy = std::make_shared<TCamera>();
    CopyEntityBase(copy, parent);
    copy->EntityListAdd(cam_list);
    // mod_mat, proj_mat, viewport and frustum are not copied: the copy's stay zero until its own
    // Update.
    copy->vx = vx, copy->vy = vy, copy->vwidth = vwidth, copy->vheight = vheight;
    copy->cls_r = cls_r, copy->cls_g = cls_g, copy->cls_b = cls_b;
    copy->cls_color = cls_color, copy->cls_zbuffer = cls_zbuffer;
    copy->range_near = range_near, copy->range_far = range_far;
    copy->zoom = zoom;
    copy->proj_mode = proj_mode;
    copy->fog_mode = fog_mode;
    copy->fog_r = fog_r, copy->fog_g = fog_g, copy->fog_b = fog_b;
    copy->fog_range_near = fog_range_near, copy->fog_range_far = fog_range_far;
    return copy;
}

void TCamera::FreeEntity() {
    if (IsFreed()) return;
    // The local reference keeps `this` valid through the base free and the list removal, whichever
    // owners those release; IsFreed above makes a second call a no-op.
    const Ptr keep_alive = shared_from_this();
    TEntity::FreeEntity();
    cam_list.Remove(this);
}

void TCamera::CameraViewport(int x, int y, int w, int h) {
    vx = x;
    // Flips y to GL's bottom origin using the screen height at the time of the call, e.g. height
    // 600, y 100, h 200 gives vy 300.
    vy = TvoxtrelGlobal::height - h - y;
    vwidth = w;
    vheight = h;
}

void TCamera::CameraClsColor(float red, float green, float blue) {
    cls_r = red * kInv255;
    cls_g = green * kInv255;
    cls_b = blue * kInv255;
}

void TCamera::CameraClsMode(int color, int zbuffer) {
    cls_color = color;
    cls_zbuffer = zbuffer;
}

void TCamera::CameraRange(float near_range, float far_range) {
    range_near = near_range;
    range_far = far_range;
}

void TCamera::CameraFogColor(float red, float green, float blue) {
    fog_r = red * kInv255;
    fog_g = green * kInv255;
    fog_b = blue * kInv255;
}

void TCamera::CameraFogRange(float near_range, float far_range) {
    fog_range_near = near_range;
    fog_range_far = far_range;
}

// ---- The render step ---------------------------------------------------------

void TCamera::Update() {
    if (!CanRender()) return;
    glViewport(vx, vy, vwidth, vheight);
    glScissor(vx, vy, vwidth, vheight);  // the scissor test keeps clears inside
    glClearColor(cls_r, cls_g, cls_b, 1.0f);
    // glClear of the depth buffer honours the depth write mask, so writes are switched on first in
    // case earlier drawing left them off.
    if (cls_color == 1 && cls_zbuffer == 1) {
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cls_color == 1) {
        glClear(GL_COLOR_BUFFER_BIT);
    } else if (cls_zbuffer == 1) {
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    if (fog_mode > 0) {
        const GLfloat colour[4] = {fog_r, fog_g, fog_b, 1.0f};
        glEnable(GL_FOG);
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glFogf(GL_FOG_START, fog_range_near);
        glFogf(GL_FOG_END, fog_range_far);
        glFogfv(GL_FOG_COLOR, colour);
    } else {
        glDisable(GL_FOG);
    }

    const float aspect = float(vwidth) / float(vheight);
    float pixdx = 0.0f, pixdy = 0.0f;
    const int pass = TvoxtrelGlobal::jitter;
    // Only passes 0-15 take a jitter offset; any other pass value draws unshifted.
    if (TvoxtrelGlobal::aa && pass >= 0 && pass < 16) {
        pixdx = TvoxtrelGlobal::j[pass][0];
        pixdy = TvoxtrelGlobal::j[pass][1];
    }
    // zoom fixes the horizontal half-angle at atan(1 / zoom). Example: zoom 1 and aspect 4/3 give
    // a vertical half-angle of atan(0.75) = 36.87 degrees, so fovy is 73.74. accPerspective then
    // makes top 0.75 near and right 1.0 near, which is 45 degrees horizontally. CanRender keeps
    // vheight above 0, so aspect is finite.
    const double fovy = std::atan(1.0 / (double(aspect) * zoom)) * kTwoRadToDeg;
    accPerspective(float(fovy), aspect, range_near, range_far, pixdx, pixdy, 0.0f, 0.0f, 1.0f);

    // The view replaces the model-view accFrustum left; the mode stays
    // GL_MODELVIEW for the rest of the render.
    glLoadMatrixf(mat.Inverse().Data());
    // Stored so that later projection and culling use this camera's matrices, not whatever GL
    // holds by then.
    glGetDoublev(GL_MODELVIEW_MATRIX, mod_mat);
    glGetDoublev(GL_PROJECTION_MATRIX, proj_mat);
    glGetIntegerv(GL_VIEWPORT, viewport);
    ExtractFrustum();
}

void TCamera::accPerspective(float fovy, float aspect, float near_range, float far_range, float pixdx, float pixdy,
                             float eyedx, float eyedy, float focus) {
    const double half = double(fovy) * 0.5 * kDegToRad;
    const double top = near_range * std::sin(half) / std::cos(half);
    const double right = aspect * top;
    accFrustum(float(-right), float(right), float(-top), float(top), near_range, far_range, pixdx, pixdy, eyedx,
               eyedy, focus);
}

void TCamera::accFrustum(float left, float right, float bottom, float top, float near_range, float far_range,
                         float pixdx, float pixdy, float eyedx, float eyedy, float focus) {
    // Without viewport area there is no pixel to shift by; without an eye
    // offset no focus to divide by.
    const double pixel_x = vwidth > 0 ? (double(right) - left) * pixdx / vwidth : 0.0;
    const double pixel_y = vheight > 0 ? (double(top) - bottom) * pixdy / vheight : 0.0;
    const double eye_x = eyedx != 0.0f ? double(eyedx) * near_range / focus : 0.0;
    const double eye_y = eyedy != 0.0f ? double(eyedy) * near_range / focus : 0.0;
    const float dx = float(pixel_x + eye_x);
    const float dy = float(pixel_y + eye_y);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Any other proj_mode leaves the identity projection.
    if (proj_mode == 1) {
        glFrustum(left - dx, right - dx, bottom - dy, top - dy, near_range, far_range);
    } else if (proj_mode == 2) {
        glOrtho(left - dx, right - dx, bottom - dy, top - dy, near_range, far_range);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(-eyedx, -eyedy, 0.0f);
}

void TCamera::ExtractFrustum() {
    float proj[16], modl[16];
    glGetFloatv(GL_PROJECTION_MATRIX, proj);
    glGetFloatv(GL_MODELVIEW_MATRIX, modl);
    double clip[16];
    // With both arrays read as rows, this product comes out as projection times model-view in GL's
    // column order.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += double(modl[4 * r + k]) * proj[4 * k + c];
            clip[4 * r + c] = sum;
        }
    }
    // Each plane is column 3 of clip plus or minus column 0, 1 or 2.
    const auto plane = [&clip](float(&out)[4], int column, double sign) {
        StorePlane(out, clip[3] + sign * clip[column], clip[7] + sign * clip[4 + column],
                   clip[11] + sign * clip[8 + column], clip[15] + sign * clip[12 + column]);
    };
    plane(frustum[0], 0, -1.0);  // right
    plane(frustum[1], 0, 1.0);   // left
    plane(frustum[2], 1, 1.0);   // bottom
    plane(frustum[3], 1, -1.0);  // top
    plane(frustum[4], 2, -1.0);  // far
    plane(frustum[5], 2, 1.0);   // near
}

// ---- Queries on the last render ----------------------------------------------

float TCamera::EntityInFrustum(TEntity& entity) const {
    float x = 0.0f, y = 0.0f, z = 0.0f, radius = 0.0f;
    entity.BoundingSphereNew(x, y, z, radius);
    double dist = 0.0;
    for (const auto& p : frustum) {
        // The planes are in GL's frame, the centre in the interface frame.
        dist = double(p[0]) * x + double(p[1]) * y - double(p[2]) * z + p[3];
        // A sphere that only touches a plane from behind counts as outside.
        if (dist <= -double(radius)) return 0.0f;
    }
    // dist is left from the last plane, the near one, e.g. a centre 10 units in front of it with
    // radius 2 gives 12.
    return float(radius + dist);
}

void TCamera::CameraProject(float x, float y, float z) const {
    GLdouble winx = 0.0, winy = 0.0, winz = 0.0;
    // z is negated into GL's frame, as the frustum test does.
    gluProject(x, y, -z, mod_mat, proj_mat, viewport, &winx, &winy, &winz);
    projected_x = float(winx - vx);
    // Makes y relative to the viewport's top edge, e.g. vy 300, vheight 200, winy 450 gives 50.
    projected_y = float(vy + vheight - winy);
    projected_z = float(winz);
}

void TCamera::ResetState() { projected_x = projected_y = projected_z = 0.0f; }

}  // namespace voxtrel
