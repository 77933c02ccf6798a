#pragma once
// TSprite: a textured quad that turns to face the camera. It is a mesh with
// one surface of four vertices and two triangles spanning -1..1 on x and y,
// plus a roll angle, a 2D scale, a handle and a view mode.
//
// The render pass builds each listed sprite's drawing matrix `mat_sp` once
// per camera (UpdateSprites), after its render list is made; the mesh
// drawing then draws a sprite with mat_sp instead of mat. A sprite outside
// the list keeps the mat_sp of its last listed pass.
//
// Facing the camera overwrites the sprite's `mat` with the camera's rotation
// at the sprite's own position; it holds that until the sprite's matrix is
// next rebuilt from its local fields.

#include <memory>
#include <span>
#include <string>

#include "engine/mesh/mesh.h"

namespace voxtrel {

class TCamera;

class TSprite : public TMesh {
public:
    float angle = 0.0f;             // roll about the view axis, degrees
    float scale_x = 1.0f;           // width and height factors of the quad
    float scale_y = 1.0f;
    float handle_x = 0.0f;          // the point of the quad (its own -1..1 units)
    float handle_y = 0.0f;          // that sits on the sprite's position
    int view_mode = 1;              // 2: keeps its own orientation; else faces the camera

    // A sprite under `parent` (null: a root): class "Sprite", one surface
    // holding the quad, full-bright (effects 1).
    static std::shared_ptr<TSprite> CreateSprite(const Ptr& parent = nullptr);
    // CreateSprite with LoadTexture(file, flags) in slot 0; unless the flags
    // ask for alpha (2) or masking (4) it is drawn additively (blend 3). A
    // file that cannot be found leaves the slot empty; the sprite is still made.
    static std::shared_ptr<TSprite> LoadSprite(const std::string& file, int flags = 1, const Ptr& parent = nullptr);

    // Shares the surface list and collider holder with this sprite; copies
    // the drawing matrix and the sprite fields.
    Ptr CopyEntity(const Ptr& parent) override;
    const TMatrix& DrawMatrix() const override { return mat_sp; }

    // Each takes effect at the next render.
    void RotateSprite(float degrees) { angle = degrees; }
    void ScaleSprite(float x, float y);
    void HandleSprite(float x, float y);
    void SpriteViewMode(int mode) { view_mode = mode; }

    // Builds mat_sp for this camera (see the file comment).
    void FaceCamera(const TCamera& camera) override;
};

// Builds the drawing matrix of every sprite in a render list, in list order;
// other meshes are passed over.
void UpdateSprites(const TCamera& camera, std::span<TMesh* const> list);

}  // namespace voxtrel
