#pragma once
// TCamera: an entity that renders the world into a rectangle of the screen.
// Once per render pass its Update applies viewport, clearing, fog and
// projection to GL, loads the view (the inverse of its global matrix), reads
// the model-view, projection and viewport back and extracts the six frustum
// planes. CameraProject and picking use those stored values, never GL's
// current state, so they reflect the camera's last render.
//
// Every camera is listed in cam_list (engine/scene/camera_list.h), in render
// order, from its creation or copy until it is freed.

#include <memory>

#include "engine/scene/entity.h"

namespace voxtrel {

class TCamera : public TEntity {
public:
    // Viewport in GL window coordinates (y from the bottom), pixels.
    int vx = 0, vy = 0;
    int vwidth = 0, vheight = 0;
    float cls_r = 0.0f, cls_g = 0.0f, cls_b = 0.0f;  // clear colour, 0-1
    int cls_color = 1;    // only the value 1 clears the colour buffer
    int cls_zbuffer = 1;  // only the value 1 clears the depth buffer
    float range_near = 1.0f, range_far = 1000.0f;
    float zoom = 1.0f;    // horizontal field of view 2 atan(1 / zoom)
    int proj_mode = 1;    // 1 perspective, 2 orthographic, other: identity
    int fog_mode = 0;     // > 0: linear fog
    float fog_r = 0.0f, fog_g = 0.0f, fog_b = 0.0f;
    float fog_range_near = 1.0f, fog_range_far = 1000.0f;

    // Read back at the last render (GL column order); zeros before it.
    double mod_mat[16] = {};
    double proj_mat[16] = {};
    int viewport[4] = {};
    // Planes (a, b, c, d) of the last render, world space, GL frame (z
    // negated): right, left, bottom, top, far, near.
    float frustum[6][4] = {};

    // Result of the last CameraProject.
    static inline float projected_x = 0.0f;
    static inline float projected_y = 0.0f;
    static inline float projected_z = 0.0f;

    // A camera under `parent` (null: a root) whose viewport is the whole
    // screen (TvoxtrelGlobal width x height).
    static std::shared_ptr<TCamera> CreateCamera(const Ptr& parent = nullptr);

    Ptr CopyEntity(const Ptr& parent) override;
    // The per-render step. A camera without viewport area (a minimised
    // canvas) does nothing here and must not be rendered: see CanRender.
    void Update() override;
    void FreeEntity() override;

    // x, y from the top-left of the screen.
    void CameraViewport(int x, int y, int w, int h);
    void CameraClsColor(float red, float green, float blue);  // 0-255
    void CameraClsMode(int color, int zbuffer);
    void CameraRange(float near_range, float far_range);
    void CameraZoom(float new_zoom) { zoom = new_zoom; }
    void CameraProjMode(int mode) { proj_mode = mode; }
    void CameraFogMode(int mode) { fog_mode = mode; }
    void CameraFogColor(float red, float green, float blue);  // 0-255
    void CameraFogRange(float near_range, float far_range);

    // Projects a world point (interface frame) through the stored matrices:
    // projected_x/y in pixels from the viewport's top-left, projected_z the
    // depth (0 near .. 1 far). A point that cannot be projected gives zeros.
    void CameraProject(float x, float y, float z) const;
    static float ProjectedX() { return projected_x; }
    static float ProjectedY() { return projected_y; }
    static float ProjectedZ() { return projected_z; }

    // EntityInFrustum after refreshing a mesh's bounds.
    float EntityInView(const Ptr& entity) const;
    // 0 when the entity's bounding sphere lies wholly behind a frustum
    // plane, else how far it reaches in front of the near plane.
    float EntityInFrustum(TEntity& entity) const;
    // Recomputes `frustum` from GL's current projection and model-view.
    void ExtractFrustum();

    // Projections shifted by (pixdx, pixdy) pixels and by an eye offset at
    // the focus distance (accumulation-buffer jitter and depth of field).
    void accPerspective(float fovy, float aspect, float near_range, float far_range, float pixdx, float pixdy,
                        float eyedx, float eyedy, float focus);
    void accFrustum(float left, float right, float bottom, float top, float near_range, float far_range,
                    float pixdx, float pixdy, float eyedx, float eyedy, float focus);

    // False while the viewport has no area: a projection would divide by
    // zero, so the render pass skips such a camera.
    bool CanRender() const { return vwidth > 0 && vheight > 0; }

    // Back to start-up: projected_x/y/z = 0 (the list is the camera list's).
    static void ResetState();
};

}  // namespace voxtrel
