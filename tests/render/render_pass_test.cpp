// Whole passes: cameras, culling, vertex buffers against client arrays, the
// state mirror, deformed copies, anti-aliasing and the 2D overlay after them.
#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/api/voxtrel.h"
#include "engine/material/brush.h"
#include "engine/material/texture.h"
#include "engine/render/draw_state.h"
#include "engine/render/global.h"
#include "engine/render/mesh_draw.h"
#include "engine/render/render_pass.h"
#include "engine/scene/light.h"
#include "engine/scene/sprite.h"
#include "platform/draw2d.h"
#include "tests/render/render_fixture.h"

namespace voxtrel::test {
namespace {

class RenderPassTest : public RenderTest {
protected:
    // A scene that touches most of the drawing state: orders, blends, fog,
    // textures on two units, masks, sprites, flat shading, lights.
    void BuildBusyScene();
};

// A flat grid of n x n cells (2 n^2 triangles) over -half..half, facing the
// camera, with varied vertex colours and texture coordinates.
std::shared_ptr<TMesh> Grid(int n, float half, float z) {
    auto mesh = TMesh::CreateMesh();
    auto s = mesh->CreateSurface();
    for (int y = 0; y <= n; ++y) {
        for (int x = 0; x <= n; ++x) {
            const float fx = -half + 2 * half * x / n, fy = -half + 2 * half * y / n;
            const int v = s->AddVertex(fx, fy, 0, float(x) / n, float(y) / n);
            s->VertexNormal(v, 0, 0, -1);
            s->VertexColor(v, 255.0f * x / n, 255.0f * y / n, 128, 1);
            s->VertexTexCoords(v, float(y) / n, float(x) / n, 0, 1);
        }
    }
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const int a = y * (n + 1) + x, b = a + n + 1;
            s->AddTriangle(a, b, b + 1);
            s->AddTriangle(a, b + 1, a + 1);
        }
    }
    mesh->PositionEntity(0, 0, z);
    return mesh;
}

TEST_F(RenderPassTest, TwoCamerasRenderSideBySideAndAHiddenOneRendersNothing) {
    camera->CameraViewport(0, 0, 32, 64);
    camera->CameraClsColor(255, 0, 0);
    auto right = CreateCamera();
    CameraViewport(right, 32, 0, 32, 64);
    CameraClsColor(right, 0, 0, 255);
    Quad(0, 0, 5, 1, 0, 255, 0);
    Render();
    EXPECT_TRUE(NearRgb(ReadPixel(2, 32), {255, 0, 0, 255}));
    EXPECT_TRUE(NearRgb(ReadPixel(62, 32), {0, 0, 255, 255}));
    EXPECT_TRUE(NearRgb(ReadPixel(16, 32), {0, 255, 0, 255})) << ReadPixel(16, 32);
    EXPECT_TRUE(NearRgb(ReadPixel(48, 32), {0, 255, 0, 255})) << ReadPixel(48, 32);

    glScissor(0, 0, kWidth, kHeight);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    right->HideEntity();
    Render();
    EXPECT_TRUE(NearRgb(ReadPixel(62, 32), {255, 255, 255, 255})) << ReadPixel(62, 32);
    EXPECT_TRUE(NearRgb(ReadPixel(2, 32), {255, 0, 0, 255}));
}

TEST_F(RenderPassTest, MeshesOutsideTheFrustumAreNeverDrawn) {
    auto behind = Grid(15, 1, -10);   // 450 triangles: drawing would make buffers
    auto aside = Grid(15, 1, 0);
    aside->PositionEntity(50, 0, 5);
    auto seen = Grid(15, 1, 10);
    TvoxtrelGlobal::vbo_enabled = 1;
    Render();
    EXPECT_EQ(behind->GetSurface(1)->vbo_id[0], 0u);
    EXPECT_EQ(aside->GetSurface(1)->vbo_id[0], 0u);
    EXPECT_NE(seen->GetSurface(1)->vbo_id[0], 0u);
}

TEST_F(RenderPassTest, AMeshMustReachAWholeUnitPastTheNearPlane) {
    camera->Update();
    // A quad of half size 1 has a cull radius of sqrt(3); the near plane is at 1.
    const float radius = std::sqrt(3.0f);
    struct Case {
        float reach;
        bool listed;
    };
    for (const Case& c : {Case{0.5f, false}, Case{0.99f, false}, Case{1.5f, true}}) {
        auto quad = Quad(0, 0, 1 + c.reach - radius, 1, 255, 255, 255);
        RenderList list;
        EXPECT_EQ(TRenderPass::CollectMesh(*camera, *quad, list), c.listed) << c.reach;
        quad->FreeEntity();
    }
    auto hidden = Quad(0, 0, 5, 1, 255, 255, 255);
    RenderList list;
    hidden->HideEntity();
    EXPECT_FALSE(TRenderPass::CollectMesh(*camera, *hidden, list));
    hidden->ShowEntity();
    hidden->EntityAlpha(0);
    EXPECT_FALSE(TRenderPass::CollectMesh(*camera, *hidden, list));
}

TEST_F(RenderPassTest, VertexBuffersAndClientArraysGiveTheSamePixels) {
    AmbientLight(100, 100, 100);
    auto light = CreateLight(2);
    light->PositionEntity(0, 2, 2);
    auto grid = Grid(16, 4, 5);   // 512 triangles
    grid->EntityFX(FX_VERTEX_COLORS);
    auto texture = Texture(4, 4, TEX_COLOR, [](int x, int y) {
        return Rgba{uint8_t(x * 60), uint8_t(y * 60), 200, 255};
    });
    texture->TextureCoords(1);
    grid->EntityTexture(texture);
    TvoxtrelGlobal::vbo_enabled = 1;
    Render();
    ASSERT_NE(grid->GetSurface(1)->vbo_id[0], 0u);
    const auto buffered = Frame();
    TvoxtrelGlobal::vbo_enabled = 0;
    Render();
    EXPECT_TRUE(Frame() == buffered);
    EXPECT_NE(Centre(), Rgba{});
}

TEST_F(RenderPassTest, BuffersFollowTheTriangleCountOfEachDraw) {
    TvoxtrelGlobal::vbo_enabled = 1;
    auto small = Grid(1, 1, 5);
    auto s = small->GetSurface(1);
    auto grow_to = [&s](int tris) {
        while (s->CountTriangles() < tris) s->AddTriangle(0, 1, 2);
    };
    grow_to(249);
    Render();
    EXPECT_EQ(s->vbo_id[0], 0u);
    grow_to(250);
    Render();
    EXPECT_NE(s->vbo_id[0], 0u);
    grow_to(300);
    Render();
    s->ClearSurface(0, 1);
    grow_to(200);
    Render();
    EXPECT_EQ(s->vbo_id[0], 0u);
    grow_to(260);
    Render();
    EXPECT_NE(s->vbo_id[0], 0u);
}

TEST_F(RenderPassTest, TrianglesNamingNoVertexAreSkippedOnBothPaths) {
    for (int vbo : {0, 1}) {
        TvoxtrelGlobal::vbo_enabled = vbo;
        auto quad = Quad(0, 0, 5, 3, 255, 255, 0);
        auto s = quad->GetSurface(1);
        for (int i = 0; i < 300; ++i) s->AddTriangle(0, 1, 60000);
        Render();
        EXPECT_TRUE(NearRgb(Centre(), {255, 255, 0, 255})) << vbo << ": " << Centre();
        quad->FreeEntity();
    }
}

// Edits made after a surface was first drawn reach the picture on both
// paths: the buffers are refilled from the dirty bits (the triangles too,
// with the range a buffered draw uses), and the picture is the one a surface
// built with the edited data from the start gives.
TEST_F(RenderPassTest, EditsAfterTheFirstDrawAreDrawn) {
    AmbientLight(60, 60, 60);
    CreateLight(1)->TurnEntity(20, 30, 0);
    auto texture = Texture(4, 4, TEX_COLOR, [](int x, int y) {
        return Rgba{uint8_t(x * 60), uint8_t(y * 60), 200, 255};
    });
    const auto edit = [](const std::shared_ptr<TSurface>& s) {
        for (int v = 0; v < 40; ++v) s->VertexCoords(v, s->VertexX(v) * 1.3f, s->VertexY(v) + 0.2f, 0.3f);
        for (int v = 100; v < 160; ++v) s->VertexNormal(v, 0.5f, 0.2f, -1);
        for (int v = 50; v < 90; ++v) s->VertexColor(v, 250, 20, 40);
        for (int v = 150; v < 200; ++v) s->VertexTexCoords(v, 0.9f, 0.1f);
        for (int t = 0; t < 60; ++t) TSurface::RemoveTri(s, 3 * t);
    };
    for (int vbo : {0, 1}) {
        TvoxtrelGlobal::vbo_enabled = vbo;
        auto drawn = Grid(16, 2.5f, 5);  // 512 triangles: buffered when buffers are on
        drawn->EntityFX(FX_VERTEX_COLORS);
        drawn->EntityTexture(texture);
        Render();
        auto s = drawn->GetSurface(1);
        EXPECT_EQ(s->vbo_id[0] != 0, vbo == 1);
        edit(s);
        Render();
        const auto edited = Frame();
        drawn->HideEntity();
        auto fresh = Grid(16, 2.5f, 5);
        fresh->EntityFX(FX_VERTEX_COLORS);
        fresh->EntityTexture(texture);
        edit(fresh->GetSurface(1));
        Render();
        EXPECT_TRUE(Frame() == edited) << "buffers " << vbo;
        drawn->FreeEntity();
        fresh->FreeEntity();
    }
}

// Sprites hold identical quads, which the drawing lets share one set of
// arrays; a sprite whose quad was edited must still be drawn as edited.
TEST_F(RenderPassTest, SpritesWithEditedQuadsAreDrawnAsEdited) {
    auto texture = Texture(2, 2, TEX_COLOR, [](int x, int y) {
        return Rgba{uint8_t(200 * x), 90, uint8_t(200 * y), 255};
    });
    std::vector<std::shared_ptr<TSprite>> sprites;
    for (int i = 0; i < 4; ++i) {
        auto sprite = TSprite::CreateSprite();
        sprite->PositionEntity(-3.0f + 2 * i, 0.5f * (i % 2), 8);
        sprite->EntityTexture(texture);
        sprites.push_back(sprite);
    }
    auto bent = sprites[2]->GetSurface(1);
    bent->VertexCoords(0, -1.0f, -2.0f, 0);
    bent->VertexTexCoords(3, 0.5f, 0.5f);
    // Each sprite alone, then all together: nothing overlaps, so the whole
    // picture is the four single ones laid over each other.
    std::vector<Rgba> merged(size_t(kWidth) * kHeight);
    for (auto& shown : sprites) {
        for (auto& sprite : sprites) sprite->HideEntity();
        shown->ShowEntity();
        Render();
        const auto alone = Frame();
        for (size_t i = 0; i < alone.size(); ++i) {
            if (alone[i].r || alone[i].g || alone[i].b) merged[i] = alone[i];
        }
    }
    for (auto& sprite : sprites) sprite->ShowEntity();
    for (const bool caching : {true, false}) {
        DrawState::SetCaching(caching);
        Render();
        const auto together = Frame();
        int differ = 0;
        for (size_t i = 0; i < together.size(); ++i) {
            differ += !NearRgb(Rgba{together[i].r, together[i].g, together[i].b, 255},
                               Rgba{merged[i].r, merged[i].g, merged[i].b, 255}, 0);
        }
        EXPECT_EQ(differ, 0) << "caching " << caching;
    }
    DrawState::SetCaching(true);
}

// Runs of surfaces that look alike set up their material and textures once;
// what each mesh's own steps change (alpha test, depth, fog) must still be
// as the direct path leaves it, and the pass must end with neutral units.
TEST_F(RenderPassTest, RunsOfAlikeSurfacesDrawAsTheDirectPathDoes) {
    auto light = CreateLight(1);
    light->TurnEntity(10, -20, 0);
    auto mask = Texture(4, 4, TEX_COLOR | TEX_MASKED | TEX_NEAREST, [](int x, int y) {
        return (x + y) % 2 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 0};
    });
    auto plain = Texture(4, 4, TEX_COLOR, [](int x, int y) { return Rgba{uint8_t(60 * x), 160, uint8_t(60 * y), 255}; });
    plain->PositionTexture(0.3f, 0.1f);
    for (int i = 0; i < 12; ++i) {
        auto q = Quad(-4.5f + 0.8f * i, -2.0f + 0.35f * (i % 4), 6 + 0.4f * (i % 3), 0.7f, 200, 200, 120);
        q->EntityFX(0);  // lit
        if (i % 4 != 3) q->EntityTexture(i == 5 || i == 6 ? mask : plain);
        if (i == 7) q->EntityOrder(1);   // no depth test, drawn first
        if (i == 9) q->EntityFX(FX_NO_FOG);
        if (i >= 10) q->EntityAlpha(0.5f);
    }
    for (int i = 0; i < 5; ++i) {
        auto sprite = TSprite::CreateSprite();
        sprite->PositionEntity(-3.0f + 1.5f * i, 2.2f, 7 - 0.3f * i);
        sprite->EntityTexture(i == 2 ? mask : plain);
    }
    camera->CameraFogMode(1);
    camera->CameraFogRange(4, 9);
    camera->CameraFogColor(30, 30, 90);
    DrawState::SetCaching(false);
    Render();
    const auto direct = Frame();
    DrawState::SetCaching(true);
    Render();
    EXPECT_TRUE(Frame() == direct);
    Render();
    EXPECT_TRUE(Frame() == direct);
    for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1}) {
        glActiveTexture(unit);
        glClientActiveTexture(unit);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
        GLfloat m[16];
        glGetFloatv(GL_TEXTURE_MATRIX, m);
        EXPECT_EQ(m[12], 0.0f);
    }
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
}

// Twins (small surfaces with the same positions and indices) draw from one
// set of arrays only where the rest of what they read is alike too: lit
// twins with other normals, vertex-coloured twins with other colours and
// twins textured from the second coordinate set with other coordinates keep
// their own. Unlit twins may differ in the normals alone. A mesh drawn like
// the one before it sends only its matrix, but not after a mesh of several
// surfaces, whose last one can find the alpha test on.
TEST_F(RenderPassTest, TwinsAndAlikeMeshesDrawAsTheDirectPathDoes) {
    auto light = CreateLight(1);
    light->TurnEntity(0, -30, 0);
    auto second_set = Texture(2, 2, TEX_COLOR | TEX_NEAREST, [](int x, int y) {
        return Rgba{uint8_t(40 + 200 * x), uint8_t(40 + 200 * y), 60, 255};
    });
    second_set->TextureCoords(1);
    auto mask = Texture(4, 4, TEX_COLOR | TEX_MASKED | TEX_NEAREST, [](int x, int y) {
        return (x + y) % 2 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 0};
    });
    for (int i = 0; i < 4; ++i) {
        const float x = -6.0f + 3 * i;
        auto lit = Quad(x, 5, 8, 1, 220, 220, 220);
        lit->EntityFX(0);
        auto bright = Quad(x, 2.5f, 8, 1, 220, 220, 220);  // lit by ambient 1 alone, or drawn unlit
        auto coloured = Quad(x, 0, 8, 1, 255, 255, 255);
        coloured->EntityFX(FX_FULLBRIGHT | FX_VERTEX_COLORS);
        auto mapped = Quad(x, -2.5f, 8, 1, 255, 255, 255);
        mapped->EntityTexture(second_set, 0, 1);
        for (int v = 0; v < 4; ++v) {
            const float turn = i % 2 ? 0.6f : 0.0f;
            lit->GetSurface(1)->VertexNormal(v, turn, 0, -1);
            bright->GetSurface(1)->VertexNormal(v, turn, 0, -1);
            coloured->GetSurface(1)->VertexColor(v, 255, i == 2 ? 40.0f : 255.0f, 80);
            const bool mirrored = i == 3;
            mapped->GetSurface(1)->VertexTexCoords(v, float((v >= 2) != mirrored), float(v == 0 || v == 3), 0, 1);
        }
    }
    // Far: a masked surface, then a half-transparent one that the mask's
    // alpha test hides; near: a mesh like that second surface, drawn after
    // it, which its own steps draw with the alpha test off.
    auto two = TMesh::CreateMesh();
    AddQuad(*two->CreateSurface(), 0, 0, 0, 1);
    AddQuad(*two->CreateSurface(), 0, 0, 0, 1);
    two->GetSurface(1)->brush->tex[0] = mask;
    two->GetSurface(1)->brush->no_texs = 1;
    two->GetSurface(2)->brush->alpha = 0.4f;
    two->PositionEntity(-3, -5.5f, 10);
    two->EntityFX(FX_FULLBRIGHT);
    auto alike = Quad(3, -5.5f, 8, 1, 255, 255, 255);
    alike->EntityAlpha(0.4f);

    for (const bool lights : {true, false}) {
        if (!lights) light->HideEntity();
        DrawState::SetCaching(false);
        Render();
        const auto direct = Frame();
        DrawState::SetCaching(true);
        Render();
        EXPECT_TRUE(Frame() == direct) << "lights " << lights;
        Render();
        EXPECT_TRUE(Frame() == direct) << "lights " << lights;
    }
    // The scene shows what it is meant to: the pairs differ where their arrays do.
    const auto at = [this](float x, float y) { return ReadPixel(int(32 + 4 * x), int(32 + 4 * y)); };
    light->ShowEntity();
    Render();
    EXPECT_FALSE(NearRgb(at(-6, 5), at(-3, 5), 8)) << "normals";
    EXPECT_FALSE(NearRgb(at(-6, 0), at(0, 0), 8)) << "colours";
    EXPECT_FALSE(NearRgb(at(-6.5f, -3), at(2.5f, -3), 8)) << "second coordinate set";
    EXPECT_FALSE(NearRgb(at(3, -5.5f), {0, 0, 0, 255}, 8)) << "the mesh after two surfaces";
}

void RenderPassTest::BuildBusyScene() {
    auto light = CreateLight(1);
    light->TurnEntity(30, 20, 0);
    auto mask = Texture(4, 4, TEX_COLOR | TEX_MASKED | TEX_NEAREST, [](int x, int y) {
        return (x + y) % 2 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 0};
    });
    auto stripes = Texture(4, 4, TEX_COLOR | TEX_CLAMP_U, [](int x, int) {
        return Rgba{uint8_t(60 * x), 90, 200, 255};
    });
    stripes->TextureBlend(5);
    stripes->RotateTexture(30);
    auto a = Quad(-2, 0, 6, 2, 255, 128, 0);
    a->EntityTexture(mask);
    auto b = Quad(1, 1, 7, 2, 0, 128, 255);
    b->EntityTexture(stripes, 0, 0);
    b->EntityTexture(mask, 0, 1);
    b->EntityAlpha(0.6f);
    auto c = Quad(0, -1, 8, 3, 200, 200, 200);
    c->EntityFX(FX_FLAT_SHADED | FX_NO_FOG);
    c->EntityOrder(-1);
    c->EntityAlpha(0.3f);
    auto d = CreateCube();
    d->PositionEntity(2, -1, 6);
    d->TurnEntity(20, 30, 0);
    d->EntityShininess(0.5f);
    auto e = CreateSphere(12);
    e->PositionEntity(-1, 2, 9);
    e->EntityBlend(3);
    for (int i = 0; i < 3; ++i) {
        auto sprite = TSprite::CreateSprite();
        sprite->PositionEntity(-2.0f + 2 * i, -2, 5);
        sprite->EntityTexture(stripes);
        sprite->EntityBlend(i == 1 ? 2 : 3);
        sprite->RotateSprite(20.0f * i);
    }
    // Vertex colours drive one grid's material; the white quads before and
    // after it in the list must keep their own.
    auto coloured = Grid(4, 1, 7);
    coloured->PositionEntity(-3, 2, 7);
    coloured->EntityFX(FX_VERTEX_COLORS);
    Quad(-3, -2.5f, 7, 0.5f, 255, 255, 255)->EntityFX(0);
    Quad(-4.5f, -1, 7, 0.5f, 255, 255, 255)->EntityFX(0);
    camera->CameraFogMode(1);
    camera->CameraFogRange(5, 12);
    camera->CameraFogColor(40, 40, 40);
}

TEST_F(RenderPassTest, SkippingUnchangedStateKeepsEveryPixel) {
    BuildBusyScene();
    DrawState::SetCaching(false);
    Render();
    const auto direct = Frame();
    std::set<uint32_t> colours;
    for (const Rgba& c : direct) colours.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
    EXPECT_GT(colours.size(), 50u) << "the scene shows too little to compare";
    DrawState::SetCaching(true);
    Render();
    EXPECT_TRUE(Frame() == direct);
    Render();
    EXPECT_TRUE(Frame() == direct);
}

TEST_F(RenderPassTest, FullBrightWithoutLightsMatchesTheLitPicture) {
    // Without any light, full-bright surfaces are drawn unlit in their
    // material colour: every pixel must be what lighting gives.
    auto texture = Texture(4, 4, TEX_COLOR, [](int x, int y) {
        return Rgba{uint8_t(60 * x), uint8_t(60 * y), 90, uint8_t(255 - 40 * x)};
    });
    auto grid = Grid(6, 2, 6);
    grid->EntityFX(FX_FULLBRIGHT | FX_VERTEX_COLORS);
    grid->EntityAlpha(0.7f);
    auto bright = Quad(-2, -2, 5, 1, 510, 100, 30);   // colours past 255 clamp
    bright->EntityFX(FX_FULLBRIGHT | FX_FLAT_SHADED);
    auto faded = Quad(2, -2, 5, 1, 20, 200, 250);
    faded->EntityAutoFade(1, 10);
    faded->EntityTexture(texture);
    auto lit = Quad(0, 2.5f, 7, 1, 255, 255, 255);    // not full-bright: lit by ambient only
    lit->EntityFX(0);
    lit->EntityTexture(texture);
    for (int i = 0; i < 4; ++i) {
        auto sprite = TSprite::CreateSprite();
        sprite->PositionEntity(-3.0f + 2 * i, 0.5f, 8);
        sprite->EntityTexture(texture);
        sprite->EntityBlend(1 + i % 3);
        sprite->EntityColor(255, 128 + 30 * i, 64);
    }
    camera->CameraFogMode(1);
    camera->CameraFogRange(4, 14);
    camera->CameraFogColor(10, 60, 20);
    DrawState::SetCaching(false);
    Render();
    const auto lit_frame = Frame();
    DrawState::SetCaching(true);
    Render();
    EXPECT_TRUE(Frame() == lit_frame);
    EXPECT_NE(Centre(), Rgba{});

    // The pass leaves the engine's standing state and neutral texture units.
    for (GLenum cap : {GL_LIGHTING, GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY}) {
        EXPECT_TRUE(glIsEnabled(cap)) << std::hex << cap;
    }
    for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1}) {
        glActiveTexture(unit);
        glClientActiveTexture(unit);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    }
}

TEST_F(RenderPassTest, DeformedCopiesPairWithTheirOwnSurfaces) {
    // The first surface is marked transparent and the second not, so the
    // second is drawn first: the copies must still follow the list order,
    // not the drawing order.
    for (int vbo : {0, 1}) {
        TvoxtrelGlobal::vbo_enabled = vbo;
        auto mesh = TMesh::CreateMesh();
        auto red = mesh->CreateSurface();
        auto green = mesh->CreateSurface();
        const int quads = vbo ? 140 : 70;  // 280 triangles are drawn from buffers
        for (int i = 0; i < quads; ++i) {
            AddQuad(*red, 0, 0, 0, 1);
            AddQuad(*green, 0, 0, 0, 1);
        }
        red->brush->BrushColor(255, 0, 0);
        green->brush->BrushColor(0, 255, 0);
        mesh->EntityFX(FX_FULLBRIGHT);
        mesh->PositionEntity(0, 0, 5);
        auto left = red->Copy();
        auto right = green->Copy();
        for (int v = 0; v < left->CountVertices(); ++v) {
            left->VertexCoords(v, red->VertexX(v) - 2, red->VertexY(v), 0);
            right->VertexCoords(v, green->VertexX(v) + 2, green->VertexY(v), 0);
        }
        mesh->anim_surf_list.AddLast(left);
        mesh->anim_surf_list.AddLast(right);
        mesh->anim = 1;
        mesh->anim_render = 1;
        red->alpha_enable = 1;
        green->alpha_enable = 0;
        const auto draw = [&] {
            camera->Update();
            DrawMesh(*mesh);
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        };
        draw();
        EXPECT_TRUE(NearRgb(ReadPixel(20, 32), {255, 0, 0, 255})) << vbo << ": " << ReadPixel(20, 32);
        EXPECT_TRUE(NearRgb(ReadPixel(44, 32), {0, 255, 0, 255})) << vbo << ": " << ReadPixel(44, 32);
        EXPECT_TRUE(NearRgb(Centre(), {0, 0, 0, 255})) << vbo << ": " << Centre();

        // Without a copy of its own, a surface draws its own positions.
        mesh->anim_surf_list.Clear();
        mesh->anim_surf_list.AddLast(left);
        draw();
        EXPECT_TRUE(NearRgb(Centre(), {0, 255, 0, 255})) << vbo << ": " << Centre();
        mesh->FreeEntity();
    }
}

TEST_F(RenderPassTest, SharedSurfacesDrawWithEachCopysOwnTransparency) {
    camera->CameraClsColor(0, 0, 255);
    auto solid = Quad(-2, 0, 5, 1.5f, 255, 0, 0);
    auto faded = std::dynamic_pointer_cast<TMesh>(solid->CopyEntity(nullptr));
    faded->PositionEntity(2, 0, 5);
    faded->EntityAlpha(0.5f);
    Render();
    EXPECT_TRUE(NearRgb(ReadPixel(51, 32), {128, 0, 128, 255}, 3)) << ReadPixel(51, 32);
    EXPECT_TRUE(NearRgb(ReadPixel(13, 32), {255, 0, 0, 255})) << ReadPixel(13, 32);
}

// A program's own canvas: the 2D layer set up first, then the engine.
class OverlayPassTest : public RenderPassTest {
protected:
    void BeforeGraphicsInit() override { Draw2D::Init(kWidth, kHeight); }
};

TEST_F(OverlayPassTest, TextOverTheViewLeavesTheNextFrameIdentical) {
    BuildBusyScene();
    Render();
    const auto before = Frame();
    BeginQuarn2D();
    Text(0, 0, "Voxtrel");
    EndQuarn2D();
    EXPECT_TRUE(Frame() != before);
    Render();
    EXPECT_TRUE(Frame() == before);
}

// A frame counter written every frame must not switch wireframe off: the
// 2D layer's own state fills its faces, the engine's draws lines.
TEST_F(OverlayPassTest, WireframeHoldsAcrossA2DPass) {
    camera->CameraClsColor(0, 0, 0);
    Quad(0, 0, 5, 1.5f, 0, 255, 0);
    // Inside the quad, clear of its edges and of the diagonal between its
    // two triangles.
    const auto inside = [this] { return ReadPixel(kWidth / 2 + 6, kHeight / 2 + 2); };
    Wireframe(1);
    for (int frame = 0; frame < 2; ++frame) {
        Render();
        EXPECT_TRUE(NearRgb(inside(), {0, 0, 0, 255})) << "frame " << frame << ": " << inside();
        BeginQuarn2D();
        Text(0, 0, "1");
        EndQuarn2D();
    }
    Wireframe(0);
    Render();
    EXPECT_TRUE(NearRgb(inside(), {0, 255, 0, 255})) << inside();
}

TEST_F(RenderPassTest, AntiAliasingWithoutAnAccumulationBufferRendersOnce) {
    Quad(0, 0, 5, 3, 0, 255, 0);
    AntiAlias(4);
    Render();
    EXPECT_TRUE(NearRgb(Centre(), {0, 255, 0, 255}));
    EXPECT_EQ(TvoxtrelGlobal::jitter, 0);
}

// Anti-aliasing needs a window with an accumulation buffer of its own.
class AccumulationTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        glfwWindowHint(GLFW_ACCUM_RED_BITS, 16);
        glfwWindowHint(GLFW_ACCUM_GREEN_BITS, 16);
        glfwWindowHint(GLFW_ACCUM_BLUE_BITS, 16);
        glfwWindowHint(GLFW_ACCUM_ALPHA_BITS, 16);
        accum_window_ = glfwCreateWindow(kWidth, kHeight, "accumulation", nullptr, nullptr);
        ASSERT_NE(accum_window_, nullptr);
        glfwMakeContextCurrent(accum_window_);
        TvoxtrelGlobal::GraphicsInit();
        GLint bits = 0;
        glGetIntegerv(GL_ACCUM_RED_BITS, &bits);
        ASSERT_GT(bits, 0) << "no accumulation buffer offered";
    }
    void TearDown() override {
        glfwMakeContextCurrent(window());
        ResetEngineState();
        glfwDestroyWindow(accum_window_);
        RenderTest::TearDown();
    }
    GLFWwindow* accum_window_ = nullptr;
};

TEST_F(AccumulationTest, JitteredPassesAverageAnEdge) {
    // A quad whose right edge falls inside a pixel column: without
    // anti-aliasing that column is all or nothing.
    auto quad = Quad(-1.0f, 0, 5, 1.0f + 0.05f / 6.4f * 0.5f, 255, 255, 255);
    Render();
    const Rgba hard = ReadPixel(32, 32);
    EXPECT_TRUE(hard.r == 0 || hard.r == 255) << hard;
    AntiAlias(16);
    Render();
    const Rgba soft = ReadPixel(32, 32);
    EXPECT_GT(soft.r, 20) << soft;
    EXPECT_LT(soft.r, 235) << soft;
    EXPECT_TRUE(NearRgb(ReadPixel(20, 32), {255, 255, 255, 255}));
    EXPECT_TRUE(NearRgb(ReadPixel(50, 32), {0, 0, 0, 255}));
    EXPECT_EQ(TvoxtrelGlobal::jitter, 0);
}

}  // namespace
}  // namespace voxtrel::test
