/*
 * Checks GraphicsInit and Graphics3D against a live GL context. It covers the capabilities and
 * fixed-function settings they enable, the single saved level of the 2D layer's state that
 * RestoreLayerState pops back, the driver values read into THardwareInfo, and the default texture
 * filter each call adds. EnableStates and Wireframe are checked for what they change and what they
 * leave. Graphics3D is checked for the window, buffers and pixel projection it sets up in its own
 * window.
 */
#include "engine/render/global.h"

#include <GL/glew.h>

#include "engine/material/texture_filter.h"
#include "engine/render/gl_state.h"
#include "engine/render/hardware_info.h"
#include "tests/support/gl_fixture.h"

namespace voxtrel::test {
namespace {

using Global = TvoxtrelGlobal;
using GraphicsInitTest = GLTest;

GLint Integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// These are the capabilities and client arrays that GraphicsInit turns on and EnableStates must
// restore, and the texture-coordinate array is not among them.
void ExpectEngineCapabilities() {
    for (GLenum cap : {GL_LIGHTING, GL_DEPTH_TEST, GL_FOG, GL_CULL_FACE, GL_SCISSOR_TEST, GL_NORMALIZE,
                       GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY}) {
        EXPECT_TRUE(glIsEnabled(cap)) << std::hex << cap;
    }
}

TEST_F(GraphicsInitTest, SetsTheEngineStateAndSavesOneLayerLevel) {
    EXPECT_EQ(Global::GraphicsInit(), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    ExpectEngineCapabilities();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    // Lighting keeps specular colour separate and uses a local viewer, and the depth test passes
    // on less-or-equal, so fragments at an equal depth still draw.
    EXPECT_EQ(Integer(GL_LIGHT_MODEL_COLOR_CONTROL), GL_SEPARATE_SPECULAR_COLOR);
    EXPECT_EQ(Integer(GL_LIGHT_MODEL_LOCAL_VIEWER), 1);
    EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_LEQUAL);
    GLfloat clear_depth = 0;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clear_depth);
    EXPECT_EQ(clear_depth, 1.0f);
    EXPECT_EQ(Integer(GL_PERSPECTIVE_CORRECTION_HINT), GL_NICEST);
    // The alpha test passes fragments whose alpha is at least 0.5.
    EXPECT_EQ(Integer(GL_ALPHA_TEST_FUNC), GL_GEQUAL);
    GLfloat alpha_ref = 0;
    glGetFloatv(GL_ALPHA_TEST_REF, &alpha_ref);
    EXPECT_FLOAT_EQ(alpha_ref, 0.5f);

    // One saved level of the 2D layer on every stack.
    EXPECT_EQ(Integer(GL_ATTRIB_STACK_DEPTH), 1);
    EXPECT_EQ(Integer(GL_CLIENT_ATTRIB_STACK_DEPTH), 1);
    // Matrix stacks start at depth 1 and attribute stacks at 0, so these values mean one push on
    // each.
    EXPECT_EQ(Integer(GL_MODELVIEW_STACK_DEPTH), 2);
    EXPECT_EQ(Integer(GL_PROJECTION_STACK_DEPTH), 2);
    EXPECT_EQ(Integer(GL_TEXTURE_STACK_DEPTH), 2);
    // The matrix mode is left on the last stack pushed: the colour matrix when the driver has one,
    // and otherwise the texture stack.
    if (HasColorMatrixStack()) {
        EXPECT_EQ(Integer(GL_COLOR_MATRIX_STACK_DEPTH), 2);
        EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_COLOR);
    } else {
        EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_TEXTURE);
    }
}

TEST_F(GraphicsInitTest, RestoringTheLayerStateGivesBackWhatWasThere) {
    Global::GraphicsInit();
    // One pop undoes the one saved level, so the GL defaults return with lighting and arrays off,
    // the depth function GL_LESS, and every stack back at its base.
    RestoreLayerState();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_LESS);
    EXPECT_EQ(Integer(GL_ATTRIB_STACK_DEPTH), 0);
    EXPECT_EQ(Integer(GL_MODELVIEW_STACK_DEPTH), 1);
    EXPECT_EQ(Integer(GL_TEXTURE_STACK_DEPTH), 1);
}

TEST_F(GraphicsInitTest, QueriesTheDriver) {
    Global::GraphicsInit();
    EXPECT_FALSE(THardwareInfo::Vendor.empty());
    EXPECT_FALSE(THardwareInfo::OGLVersion.empty());
    EXPECT_FALSE(THardwareInfo::Extensions.empty());
    // These values come from the driver, and GL requires at least 8 lights and a 64-pixel texture
    // size, so the bounds hold on a conforming context.
    EXPECT_GE(THardwareInfo::MaxLights, 8);
    EXPECT_GE(THardwareInfo::MaxTexSize, 64);
    EXPECT_GE(THardwareInfo::MaxTextures, 1);
    // vbo_enabled follows the parsed extension flag.
    EXPECT_EQ(Global::vbo_enabled, THardwareInfo::VBOSupport);
    EXPECT_EQ(THardwareInfo::VBOSupport, 1);  // Mesa lists vertex buffer objects
}

TEST_F(GraphicsInitTest, EachCallAddsOneDefaultFilter) {
    Global::GraphicsInit();
    Global::GraphicsInit();
    // Each call adds a filter without checking for an existing one, so two calls leave two, each
    // with empty text and flags 9.
    ASSERT_EQ(TTextureFilter::filter_list.Count(), 2);
    for (const auto& filter : TTextureFilter::filter_list) {
        EXPECT_EQ(filter->text, "");
        EXPECT_EQ(filter->flags, 9);
    }
}

TEST_F(GraphicsInitTest, EnableStatesReenablesCapabilitiesAndArrays) {
    Global::GraphicsInit();
    glDisable(GL_LIGHTING);
    glDisable(GL_SCISSOR_TEST);
    glDisableClientState(GL_NORMAL_ARRAY);
    // A changed depth function lets the check below show that EnableStates leaves settings other
    // than enables alone.
    glDepthFunc(GL_ALWAYS);
    // Returns 0 after turning back on the capabilities and client arrays listed above.
    EXPECT_EQ(Global::EnableStates(), 0);
    ExpectEngineCapabilities();
    EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_ALWAYS);  // only capabilities and arrays
}

TEST_F(GraphicsInitTest, WireframeDrawsFrontFacesAsLines) {
    Global::GraphicsInit();
    // Mode 1 draws front faces as lines and leaves back faces filled.
    Global::Wireframe(1);
    GLint modes[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_LINE);
    EXPECT_EQ(modes[1], GL_FILL);

    // A counter-clockwise quad over the whole view: only its outline is drawn.
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_DEPTH_TEST);
    // With the colour array off, glColor3f decides the colour, and because the normal array stays
    // on, an array of zero normals is supplied too.
    glDisableClientState(GL_COLOR_ARRAY);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScissor(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    // The square spans -0.5 to 0.5 in clip space, which is pixels 16 to 48 of the 64-wide window,
    // and it is wound counter-clockwise so that it faces front.
    const GLfloat quad[] = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0};
    const GLfloat normals[12] = {};
    glVertexPointer(3, GL_FLOAT, 0, quad);
    glNormalPointer(GL_FLOAT, 0, normals);
    glDrawArrays(GL_QUADS, 0, 4);
    EXPECT_EQ(ReadPixel(32, 32), (Rgba{0, 0, 0, 255}));
    int outline = 0;  // the left edge runs near x = 16
    for (int x = 14; x <= 18; ++x) outline += ReadPixel(x, 32) == Rgba{255, 255, 255, 255};
    // Exactly one white pixel near the edge, with a black centre, shows an outline one pixel wide.
    EXPECT_EQ(outline, 1);

    Global::Wireframe(0);
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_FILL);
    // Mode 0 fills polygons again, so the centre turns white.
    glDrawArrays(GL_QUADS, 0, 4);
    EXPECT_EQ(ReadPixel(32, 32), (Rgba{255, 255, 255, 255}));
    // The arrays point at locals of this test and are switched off before those locals go out of
    // scope.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
}

// The engine's own window, outside the test fixture's; resetting the
// engine closes it.
using Graphics3DTest = EngineTest;

TEST_F(Graphics3DTest, OpensAWindowWithDepthAndAccumulationBuffers) {
    // Mode 2 is windowed and the flags are -1, and Graphics3D returns 0 and keeps a handle to the
    // new window.
    ASSERT_EQ(Global::Graphics3D(320, 240, 0, 2, 60, -1), 0);
    ASSERT_NE(Global::Window(), nullptr);
    EXPECT_EQ(Global::width, 320);
    EXPECT_EQ(Global::height, 240);
    EXPECT_EQ(Global::depth, 0);  // mode 2 is windowed
    EXPECT_EQ(Global::mode, 2);
    EXPECT_EQ(Global::rate, 60);

    // The window has depth and accumulation bits and is double-buffered, and the viewport covers
    // all 320 x 240 pixels.
    EXPECT_GT(Integer(GL_DEPTH_BITS), 0);
    EXPECT_GT(Integer(GL_ACCUM_RED_BITS), 0);
    EXPECT_EQ(Integer(GL_DOUBLEBUFFER), GL_TRUE);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 320);
    EXPECT_EQ(viewport[3], 240);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    // As after one GraphicsInit, there is one default filter and lighting is on.
    EXPECT_EQ(TTextureFilter::filter_list.Count(), 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // Saved under the engine's state: the 2D layer's pixel projection.
    RestoreLayerState();
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLfloat projection[16] = {};
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // The layer's projection maps pixels with an x scale of 2 / 320 and a negative y scale of -2 /
    // 240, so y grows downward.
    EXPECT_FLOAT_EQ(projection[0], 2.0f / 320);
    EXPECT_FLOAT_EQ(projection[5], -2.0f / 240);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Graphics3DTest, WithoutTheAccumulationFlagTheWindowStillOpens) {
    // Flags 2 + 8 leave out part of what -1 asks for. In mode 0 a depth of 0 becomes 16, as
    // Graphics3DRequest shows, and the window still gets a depth buffer.
    ASSERT_EQ(Global::Graphics3D(64, 48, 0, 0, 60, 2 + 8), 0);
    EXPECT_EQ(Global::depth, 16);
    EXPECT_GT(Integer(GL_DEPTH_BITS), 0);
}

}  // namespace
}  // namespace voxtrel::test
