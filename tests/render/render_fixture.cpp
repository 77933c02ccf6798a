/*
 * Sizes the engine to the fixture window, runs the BeforeGraphicsInit hook on the new context
 * before the engine's GL set-up, and then makes the camera the tests draw through. Scenes are
 * built from camera-facing full-bright quads and uploaded textures, drawn with a check on the GL
 * error flag, and read back from the back buffer.
 */
#include "tests/render/render_fixture.h"

#include <GL/glew.h>

#include "engine/api/voxtrel.h"
#include "engine/material/brush.h"
#include "engine/material/texture.h"
#include "engine/render/global.h"

namespace voxtrel::test {

void RenderTest::SetUp() {
    GLTest::SetUp();
    TvoxtrelGlobal::width = kWidth;
    TvoxtrelGlobal::height = kHeight;
    BeforeGraphicsInit();
    TvoxtrelGlobal::GraphicsInit();
    camera = TCamera::CreateCamera();
}

void RenderTest::AddQuad(TSurface& surface, float x, float y, float z, float half) {
    // Indices are offset from the vertices already present, so several quads can share one
    // surface.
    const int first = surface.CountVertices();
    // Corners run bottom-left, top-left, top-right, bottom-right, with v = 1 at the bottom.
    // Triangles (0, 1, 2) and (0, 2, 3) wind so the face toward -z, the camera, is the front one.
    surface.AddVertex(x - half, y - half, z, 0, 1);
    surface.AddVertex(x - half, y + half, z, 0, 0);
    surface.AddVertex(x + half, y + half, z, 1, 0);
    surface.AddVertex(x + half, y - half, z, 1, 1);
    for (int v = first; v < first + 4; ++v) surface.VertexNormal(v, 0, 0, -1);
    surface.AddTriangle(first, first + 1, first + 2);
    surface.AddTriangle(first, first + 2, first + 3);
}

std::shared_ptr<TMesh> RenderTest::Quad(float x, float y, float z, float half, float r, float g, float b) {
    auto mesh = TMesh::CreateMesh();
    AddQuad(*mesh->CreateSurface(), 0, 0, 0, half);
    mesh->PositionEntity(x, y, z);
    mesh->EntityColor(r, g, b);
    mesh->EntityFX(FX_FULLBRIGHT);
    return mesh;
}

std::shared_ptr<TTexture> RenderTest::Texture(int w, int h, int flags, const std::function<Rgba(int, int)>& pixel) {
    auto texture = TTexture::CreateTexture(w, h, flags);
    std::vector<Rgba> texels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) texels.push_back(pixel(x, y));
    glBindTexture(GL_TEXTURE_2D, texture->gltex[0]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Level 0 is replaced with the caller's texels. AddQuad puts v = 0 at the top, so row 0 from
    // pixel shows at the top.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

void RenderTest::Render() {
    RenderWorld();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

std::vector<Rgba> RenderTest::Frame() const {
    std::vector<Rgba> pixels(kWidth * kHeight);
    // Reads the back buffer, where RenderWorld has just drawn.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Both alphas are set to 0, so only red, green and blue are compared.
bool NearRgb(const Rgba& a, const Rgba& b, int tol) { return Near({a.r, a.g, a.b, 0}, {b.r, b.g, b.b, 0}, tol); }

}  // namespace voxtrel::test
