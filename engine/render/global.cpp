/*
 * Owns the engine's window and the GL set-up on it, and holds TvoxtrelGlobal's screen, ambient,
 * vertex-buffer and anti-aliasing values. Graphics3D opens or replaces the window, hands it the
 * key source and the 2D layer, then runs GraphicsInit, which queries the driver, saves the 2D
 * layer's state and applies the engine's 3D state. AntiAlias and InitJitter load the per-pass
 * sub-pixel offsets from fixed tables; the world operations forward to the render pass and
 * collision code.
 */
#include "engine/render/global.h"

#include <GL/glew.h>

#include <algorithm>
#include <span>
#include <string>

#include "engine/collision/collision_pair.h"
#include "engine/material/texture.h"
#include "engine/material/texture_filter.h"
#include "engine/math/utility.h"
#include "engine/mesh/surface.h"
#include "engine/render/gl_state.h"
#include "engine/render/hardware_info.h"
#include "engine/render/render_pass.h"
#include "engine/scene/light.h"
#include "platform/draw2d.h"
#include "platform/gl_window.h"
#include "platform/key_source.h"
#include "platform/runtime_error.h"

namespace voxtrel {
namespace {

struct JitterPoint {
    float x, y;
};

// The classic accumulation-buffer jitter patterns, one per pass count,
// offsets in pixels.
constexpr JitterPoint kJitter2[] = {{0.25f, 0.75f}, {0.75f, 0.25f}};
constexpr JitterPoint kJitter3[] = {{0.5033923f, 0.8317967f}, {0.7806016f, 0.2504381f}, {0.2261829f, 0.41315535f}};
constexpr JitterPoint kJitter4[] = {{0.375f, 0.25f}, {0.125f, 0.75f}, {0.875f, 0.25f}, {0.625f, 0.75f}};
constexpr JitterPoint kJitter5[] = {{0.5f, 0.5f}, {0.3f, 0.1f}, {0.7f, 0.9f}, {0.9f, 0.3f}, {0.1f, 0.7f}};
constexpr JitterPoint kJitter6[] = {{0.46464646f, 0.46464646f}, {0.13131313f, 0.7979798f},
                                    {0.53535354f, 0.86868685f}, {0.86868685f, 0.53535354f},
                                    {0.7979798f, 0.13131313f},  {0.2020202f, 0.2020202f}};
constexpr JitterPoint kJitter8[] = {{0.5625f, 0.4375f}, {0.0625f, 0.9375f}, {0.3125f, 0.6875f}, {0.6875f, 0.8125f},
                                    {0.8125f, 0.1875f}, {0.9375f, 0.5625f}, {0.4375f, 0.0625f}, {0.1875f, 0.3125f}};
constexpr JitterPoint kJitter9[] = {{0.5f, 0.5f},          {0.16666667f, 0.9444444f}, {0.5f, 0.16666667f},
                                    {0.5f, 0.8333333f},    {0.16666667f, 0.2777778f}, {0.8333333f, 0.3888889f},
                                    {0.16666667f, 0.6111111f}, {0.8333333f, 0.7222222f}, {0.8333333f, 0.055555556f}};
constexpr JitterPoint kJitter12[] = {{0.41666666f, 0.625f}, {0.9166667f, 0.875f},   {0.25f, 0.375f},
                                     {0.41666666f, 0.125f}, {0.75f, 0.125f},        {0.083333336f, 0.125f},
                                     {0.75f, 0.625f},       {0.25f, 0.875f},        {0.5833333f, 0.375f},
                                     {0.9166667f, 0.375f},  {0.083333336f, 0.625f}, {0.5833333f, 0.875f}};
constexpr JitterPoint kJitter16[] = {{0.375f, 0.4375f}, {0.625f, 0.0625f}, {0.875f, 0.1875f}, {0.125f, 0.0625f},
                                     {0.375f, 0.6875f}, {0.875f, 0.4375f}, {0.625f, 0.5625f}, {0.375f, 0.9375f},
                                     {0.625f, 0.3125f}, {0.125f, 0.5625f}, {0.125f, 0.8125f}, {0.375f, 0.1875f},
                                     {0.875f, 0.9375f}, {0.875f, 0.6875f}, {0.125f, 0.3125f}, {0.625f, 0.8125f}};

// The table for a sample count; empty for a count that has none.
std::span<const JitterPoint> JitterTable(int samples) {
    switch (samples) {
        case 1:
        case 2: return kJitter2;
        case 3: return kJitter3;
        case 4: return kJitter4;
        case 5: return kJitter5;
        case 6: return kJitter6;
        case 8: return kJitter8;
        case 9: return kJitter9;
        case 12: return kJitter12;
        case 16: return kJitter16;
        default: return {};
    }
}

std::unique_ptr<GLWindow>& EngineWindow() {
    // A function-local static owns the window; every path reaches it through here, and resetting
    // it destroys the window.
    static std::unique_ptr<GLWindow> window;
    return window;
}

// The engine reads keys from the window's key state while the window lives.
void CloseEngineWindow() {
    // The key source is cleared only while it still points at this window's key state, so one the
    // program installed itself is kept; it has to be cleared before the reset frees that key
    // state.
    if (EngineWindow() && CurrentKeySource() == &EngineWindow()->keys()) SetKeySource(nullptr);
    EngineWindow().reset();
}

}  // namespace

int InitJitter(int samples) {
    const std::span<const JitterPoint> table = JitterTable(samples);
    // An empty table zeroes aa as well as ACSIZE, so AntiAlias with an unsupported count ends with
    // anti-aliasing off.
    if (table.empty()) {
        TvoxtrelGlobal::aa = 0;
        TvoxtrelGlobal::ACSIZE = 0;
        return 0;
    }
    TvoxtrelGlobal::ACSIZE = static_cast<int>(table.size());
    // No table holds more than 16 points, which fits j's 16 rows; rows past ACSIZE keep whatever
    // values they had.
    for (size_t i = 0; i < table.size(); ++i) {
        TvoxtrelGlobal::j[i][0] = table[i].x;
        TvoxtrelGlobal::j[i][1] = table[i].y;
    }
    return 0;
}

GraphicsRequest TvoxtrelGlobal::Graphics3DRequest(int w, int h, int d, int m, int r, int flags) {
    GraphicsRequest request;
    request.width = w;
    request.height = h;
    request.rate = r;
    // -1 asks for back, depth and accumulation buffers together; any other value is passed through
    // as given.
    request.flags = flags == -1 ? GRAPHICS_BACKBUFFER + GRAPHICS_DEPTHBUFFER + GRAPHICS_ACCUMBUFFER : flags;
    // Unsigned, so a negative mode is windowed too.
    const bool full_screen = static_cast<unsigned>(m) <= 1u;
    // Example: m 1 with d 0 asks for 16 bits full screen; m 2, or m -1 (4294967295 as unsigned),
    // asks for depth 0, a window.
    request.depth = full_screen ? (d == 0 ? 16 : d) : 0;
    return request;
}

int TvoxtrelGlobal::Graphics3D(int w, int h, int d, int m, int r, int flags) {
    const GraphicsRequest request = Graphics3DRequest(w, h, d, m, r, flags);
    // The globals are written before the window opens, so they hold the asked values even when
    // opening then throws.
    depth = request.depth;
    mode = m;
    width = w;
    rate = r;
    height = h;
    GLWindow* old = EngineWindow().get();
    // The font is made again on first use; deleted here while its context
    // is surely current.
    if (old) {
        old->MakeCurrent();
        Draw2D::Release();
    }
    std::string why;
    auto window =
        GLWindow::Open({request.width, request.height, request.depth, request.rate, request.flags}, why, old);
    CloseEngineWindow();
    if (!window) throw RuntimeError("Unable to open a graphics context: " + why);
    EngineWindow() = std::move(window);
    SetKeySource(&EngineWindow()->keys());
    // The 2D layer shares the context: its state is what GraphicsInit saves.
    Draw2D::Init(request.width, request.height);
    GraphicsInit();
    // The textures and vertex buffers made so far belong to the old
    // context's objects (or to none, before the first window).
    if (!EngineWindow()->SharesObjects()) GLObjectsLost();
    return 0;
}

int TvoxtrelGlobal::GraphicsInit() {
    TTextureFilter::AddDefaultFilter();
    // glewExperimental has to be set before glewInit so GLEW loads entry points the driver does
    // not advertise; GetInfo after it needs this context to be current.
    glewExperimental = GL_TRUE;
    glewInit();
    THardwareInfo::GetInfo();
    vbo_enabled = THardwareInfo::VBOSupport;
    // SaveLayerState runs before SetEngineGLState, so the pushed level holds the 2D layer's state
    // and the engine's state is what stays current.
    SaveLayerState();
    SetEngineGLState();
    TLight::RestoreGLLights();
    return 0;
}

void TvoxtrelGlobal::GLObjectsLost() {
    TTexture::UploadAllAgain();
    TSurface::ForgetAllBuffers();
}

int TvoxtrelGlobal::EnableStates() {
    EnableEngineCapabilities();
    return 0;
}

int TvoxtrelGlobal::AmbientLight(float red, float green, float blue) {
    // Scaled by kInv255 from the 0-255 arguments into the 0-1 range the ambient globals hold.
    ambient_red = red * kInv255;
    ambient_green = green * kInv255;
    ambient_blue = blue * kInv255;
    return 0;
}

int TvoxtrelGlobal::AntiAlias(int samples) {
    // aa is set first; InitJitter clears it again when the count has no table, so aa ends on 1
    // only for a supported count.
    aa = 1;
    if (samples == 0) {
        aa = 0;
        return 0;
    }
    return InitJitter(samples);
}

int TvoxtrelGlobal::Wireframe(int on) {
    SetFrontFaceLines(on != 0);
    ApplyFrontFaceMode();
    return 0;
}

GLWindow* TvoxtrelGlobal::Window() { return EngineWindow().get(); }

void TvoxtrelGlobal::ResetState() {
    CloseEngineWindow();
    SetFrontFaceLines(false);
    width = height = depth = mode = rate = 0;
    ambient_red = ambient_green = ambient_blue = 0.5f;
    vbo_enabled = 0;
    aa = ACSIZE = jitter = 0;
    std::fill(&j[0][0], &j[0][0] + 32, 0.0f);
}

int TvoxtrelGlobal::RenderWorld() { return TRenderPass::RenderWorld(); }

int TvoxtrelGlobal::Collisions(int source, int destination, int method, int response) {
    return TCollisionPair::Collisions(source, destination, method, response);
}

int TvoxtrelGlobal::ClearCollisions() { return TCollisionPair::ClearCollisions(); }

}  // namespace voxtrel
