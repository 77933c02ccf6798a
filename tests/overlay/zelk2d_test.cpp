/*
 * Tests BeginQuarn2D, Text and EndQuarn2D, which switch between the engine's standing 3D GL state
 * and the Draw2D layer's state on the same window. Between frames, one attribute level and one
 * extra matrix level stay saved. Inside a Begin/End pair none are saved, and the 2D projection is
 * in force. DrawScene draws a frame that depends on that standing 3D state. Comparing its pixels
 * before and after a text overlay shows whether the overlay leaked any state into the next frame.
 */
#include "engine/render/zelk2d.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/api/voxtrel.h"
#include "engine/render/global.h"
#include "engine/render/hardware_info.h"
#include "platform/draw2d.h"
#include "tests/support/gl_fixture.h"

namespace voxtrel {
namespace {

using test::Rgba;

using Frame = std::vector<uint8_t>;

GLint GetInt(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// The engine set up on the test window the way a program with its own canvas
// does it: the 2D layer's state first, then the engine's GL set-up saves it.
class Zelk2DTest : public test::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        Draw2D::Init(kWidth, kHeight);
        TvoxtrelGlobal::GraphicsInit();
        // Checking the error flag here leaves later glGetError checks seeing only errors raised by
        // the test itself.
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    Rgba TopDown(int x, int y) const { return ReadPixel(x, kHeight - 1 - y); }

    Frame ReadFrame() const {
        Frame pixels(size_t(kWidth) * kHeight * 4);
        glReadBuffer(GL_BACK);
        // Pack alignment 1 keeps the rows tightly packed at kWidth * 4 bytes, matching the
        // vector's size for any width.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // What a render pass sets per frame (viewport, clear, matrices, light,
    // arrays) and nothing of the standing 3D state: the picture depends on
    // lighting, depth test and function, culling, normalisation, blending
    // being off and 2D texturing being off, all of which the 2D layer
    // changes.
    Frame DrawScene() const {
        glViewport(0, 0, kWidth, kHeight);
        glScissor(0, 0, kWidth, kHeight);
        glClearColor(0.94f, 0.89f, 0.69f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Near plane 0.1 with edges at ±0.1 gives a 90 degree field of view.
        glFrustum(-0.1, 0.1, -0.1, 0.1, 0.1, 30.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Linear fog from 1 to 10 shades the triangles at depths 2 and 3 only while fog is on.
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glFogf(GL_FOG_START, 1.0f);
        glFogf(GL_FOG_END, 10.0f);
        // A w of 0 makes LIGHT0 a directional light.
        const GLfloat light_dir[] = {0.3f, 0.4f, 1.0f, 0.0f};
        glEnable(GL_LIGHT0);
        glLightfv(GL_LIGHT0, GL_POSITION, light_dir);
        // Colour material lets the vertex colours feed lighting.
        glEnable(GL_COLOR_MATERIAL);

        // A near red triangle, a larger green one behind it, and a blue one
        // facing away; normals three units long, colours half transparent.
        static const GLfloat positions[] = {
            -0.5f, -0.5f, -2.0f, 0.5f, -0.5f, -2.0f, 0.0f, 0.5f, -2.0f,
            -1.2f, -0.3f, -3.0f, 0.6f, -0.3f, -3.0f, -0.3f, 1.2f, -3.0f,
            0.5f, 0.6f, -2.0f, 0.9f, 0.9f, -2.0f, 0.9f, 0.5f, -2.0f,
        };
        // Normals three units long light correctly only while GL_NORMALIZE is on.
        static const GLfloat normals[] = {
            0, 0, 3, 0, 0, 3, 0, 0, 3, 0, 0, 3, 0, 0, 3, 0, 0, 3, 0, 0, 3, 0, 0, 3, 0, 0, 3,
        };
        // Alpha 0.5 changes the picture only while blending is on.
        static const GLfloat colours[] = {
            1, 0, 0, 0.5f, 1, 0, 0, 0.5f, 1, 0, 0, 0.5f,
            0, 1, 0, 0.5f, 0, 1, 0, 0.5f, 0, 1, 0, 0.5f,
            0, 0, 1, 0.5f, 0, 0, 1, 0.5f, 0, 0, 1, 0.5f,
        };
        // The arrays are not enabled here, so the draw depends on the engine keeping the vertex,
        // normal and colour arrays enabled.
        glVertexPointer(3, GL_FLOAT, 0, positions);
        glNormalPointer(GL_FLOAT, 0, normals);
        glColorPointer(4, GL_FLOAT, 0, colours);
        // Nine vertices make the three triangles; the blue one winds clockwise, so culling removes
        // it.
        glDrawArrays(GL_TRIANGLES, 0, 9);
        glDisable(GL_COLOR_MATERIAL);
        return ReadFrame();
    }
};

TEST_F(Zelk2DTest, TextShowsWhiteAtItsTopLeftPosition) {
    glClearColor(0.0f, 0.0f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    BeginQuarn2D();
    // Text returns 0 after drawing.
    EXPECT_EQ(Text(0, 0, "Hi"), 0);
    EXPECT_EQ(Text(30, 41, "~"), 0);
    EndQuarn2D();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    const struct {
        unsigned char c;
        int x, y;
    } glyphs[] = {{'H', 0, 0}, {'i', 8, 0}, {'~', 30, 41}};
    for (const auto& g : glyphs) {
        for (int row = 0; row < Draw2D::kGlyphHeight; ++row) {
            for (int col = 0; col < Draw2D::kGlyphWidth; ++col) {
                const bool set = Draw2D::Glyph(g.c)[row] & (0x80 >> col);
                const Rgba want = set ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 128, 255};
                const Rgba got = TopDown(g.x + col, g.y + row);
                ASSERT_TRUE(test::Near(got, want, 1)) << g.c << " pixel " << col << "," << row << ": " << got;
            }
        }
    }
    // Column 16 is just past "Hi" (two 8-pixel advances) and stays the clear colour.
    EXPECT_TRUE(test::Near(TopDown(16, 0), {0, 0, 128, 255}, 1));
}

TEST_F(Zelk2DTest, EndQuarn2DLeavesTheEngines3DStateAndOneSavedLevel) {
    // Three rounds show that repeated pairs do not pile up saved levels.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        BeginQuarn2D();
        Text(0, 0, "state");
        EndQuarn2D();

        const struct {
            GLenum cap;
            bool on;
        } caps[] = {
            {GL_TEXTURE_2D, false}, {GL_LIGHTING, true},      {GL_DEPTH_TEST, true},
            {GL_FOG, true},         {GL_CULL_FACE, true},     {GL_SCISSOR_TEST, true},
            {GL_NORMALIZE, true},   {GL_VERTEX_ARRAY, true},  {GL_COLOR_ARRAY, true},
            {GL_NORMAL_ARRAY, true}, {GL_BLEND, false},
        };
        for (const auto& c : caps) EXPECT_EQ(glIsEnabled(c.cap) == GL_TRUE, c.on) << std::hex << c.cap;
        EXPECT_EQ(GetInt(GL_DEPTH_FUNC), GL_LEQUAL);
        EXPECT_EQ(GetInt(GL_LIGHT_MODEL_COLOR_CONTROL), GL_SEPARATE_SPECULAR_COLOR);
        EXPECT_EQ(GetInt(GL_LIGHT_MODEL_LOCAL_VIEWER), 1);
        EXPECT_EQ(GetInt(GL_PERSPECTIVE_CORRECTION_HINT), GL_NICEST);
        EXPECT_EQ(GetInt(GL_ALPHA_TEST_FUNC), GL_GEQUAL);
        GLfloat alpha_ref = 0, clear_depth = 0;
        glGetFloatv(GL_ALPHA_TEST_REF, &alpha_ref);
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clear_depth);
        EXPECT_FLOAT_EQ(alpha_ref, 0.5f);
        EXPECT_FLOAT_EQ(clear_depth, 1.0f);

        // After each pair exactly one attribute level and one client attribute level remain saved.
        EXPECT_EQ(GetInt(GL_ATTRIB_STACK_DEPTH), 1);
        EXPECT_EQ(GetInt(GL_CLIENT_ATTRIB_STACK_DEPTH), 1);
        EXPECT_EQ(GetInt(GL_MODELVIEW_STACK_DEPTH), 2);
        EXPECT_EQ(GetInt(GL_PROJECTION_STACK_DEPTH), 2);
        EXPECT_EQ(GetInt(GL_TEXTURE_STACK_DEPTH), 2);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST_F(Zelk2DTest, BeginQuarn2DBringsBackThe2DLayersState) {
    // Replacing the projection the way a camera would checks that BeginQuarn2D restores the 2D
    // projection rather than keeping whatever is current.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();  // as a camera would replace it
    BeginQuarn2D();
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // An orthographic x scale of 2 / kWidth maps 0..kWidth across the view.
    EXPECT_FLOAT_EQ(projection[0], 2.0f / kWidth);
    EXPECT_FLOAT_EQ(projection[5], -2.0f / kHeight);  // y down
    // Inside the pair no attribute level is saved, and the modelview stack holds only its base
    // matrix.
    EXPECT_EQ(GetInt(GL_ATTRIB_STACK_DEPTH), 0);
    EXPECT_EQ(GetInt(GL_MODELVIEW_STACK_DEPTH), 1);
    EndQuarn2D();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Zelk2DTest, FrameAfterTextOverTheViewIsIdentical) {
    const Frame before = DrawScene();
    // The scene must show all three kinds of pixel for the comparison to mean anything.
    const Rgba red = TopDown(32, 32), green = TopDown(27, 27), culled = TopDown(44, 21);
    EXPECT_TRUE(red.r > 100 && red.g < 50) << red;
    EXPECT_TRUE(green.g > 100 && green.r < 50) << green;
    // The clear colour 0.94, 0.89, 0.69 reads back as 240, 227, 176 (for example 0.94 * 255 =
    // 239.7).
    EXPECT_TRUE(test::Near(culled, {240, 227, 176, 255})) << "the face turned away is culled: " << culled;

    BeginQuarn2D();
    Text(0, 0, "Hello");
    EndQuarn2D();
    // The frame with the text differs from the scene alone, so the text really lies over the view.
    EXPECT_TRUE(ReadFrame() != before) << "the text is not over the view";

    const Frame after = DrawScene();
    // The scene redrawn after the overlay has to match byte for byte.
    EXPECT_TRUE(after == before) << "the overlay changed the next frame";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // The same scene in the 2D layer's state looks different: the
    // comparison above does see a state that leaked.
    BeginQuarn2D();
    // Drawing inside the pair uses the 2D state, so a differing frame shows the comparison detects
    // leaked state.
    const Frame in_2d = DrawScene();
    EndQuarn2D();
    EXPECT_TRUE(in_2d != before);
}

TEST_F(Zelk2DTest, TextDrawsOnUnitZeroAndRestoresOnlyItsCapabilities) {
    // This test needs the engine's hardware info to report vertex buffer support.
    ASSERT_EQ(THardwareInfo::VBOSupport, 1) << "this driver lists vertex buffers";
    glClearColor(0.0f, 0.0f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    BeginQuarn2D();
    // A program that drew on another unit in its 2D pass.
    glActiveTextureARB(GL_TEXTURE1);
    glClientActiveTextureARB(GL_TEXTURE1);
    glEnable(GL_BLEND);
    Text(0, 0, "#");
    // Text leaves unit 0 active for both server and client state.
    EXPECT_EQ(GetInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(GetInt(GL_CLIENT_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    // Text leaves the current colour at opaque white.
    EXPECT_EQ((std::vector<GLfloat>(colour, colour + 4)), (std::vector<GLfloat>{1, 1, 1, 1}));
    EndQuarn2D();
    int lit = 0;
    for (int y = 0; y < Draw2D::kGlyphHeight; ++y) {
        for (int x = 0; x < Draw2D::kGlyphWidth; ++x) lit += TopDown(x, y) == Rgba{255, 255, 255, 255};
    }
    // Lit white pixels in the first cell prove the glyph was drawn with texture coordinates on the
    // right unit.
    EXPECT_GT(lit, 0) << "the glyph was drawn on unit 1 with no coordinates";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
}  // namespace voxtrel
