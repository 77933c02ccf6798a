#pragma once
// The engine set up on the GL fixture's 64 x 64 window, with one camera at
// the origin looking along +z (90 degrees across), and small builders for
// the scenes the render tests draw.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/mesh/mesh.h"
#include "engine/scene/camera.h"
#include "tests/support/bmp_file.h"
#include "tests/support/gl_fixture.h"

namespace voxtrel {
class TTexture;
}

namespace voxtrel::test {

class RenderTest : public GLTest {
protected:
    void SetUp() override;
    // Runs on the new context before the engine's GL set-up.
    virtual void BeforeGraphicsInit() {}

    // A square quad facing the camera, centred on (x, y, z) with the given
    // half size, full-bright in the colour (0-255).
    std::shared_ptr<TMesh> Quad(float x, float y, float z, float half, float r, float g, float b);
    // Adds the same quad to a surface (positions in the mesh's own frame).
    static void AddQuad(TSurface& surface, float x, float y, float z, float half);
    // A texture of w x h texels with the given flags (no filters added);
    // pixel(x, y) gives RGBA, row 0 at the top.
    std::shared_ptr<TTexture> Texture(int w, int h, int flags, const std::function<Rgba(int, int)>& pixel);

    // RenderWorld, then expects GL to report no error.
    void Render();
    Rgba Centre() const { return ReadPixel(kWidth / 2, kHeight / 2); }
    // Every pixel of the window, bottom row first.
    std::vector<Rgba> Frame() const;

    std::shared_ptr<TCamera> camera;
};

// Colour channels within tol (the window's alpha is blended too).
bool NearRgb(const Rgba& a, const Rgba& b, int tol = 2);

}  // namespace voxtrel::test
