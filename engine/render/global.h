#pragma once
// The engine's global state and world operations. TvoxtrelGlobal has no
// instances: its screen, ambient, vertex-buffer and anti-aliasing values are
// type-level globals, its operations type-level functions.
//
// A program either calls Graphics3D, which opens the engine's own window and
// sets it up, or makes its own GL canvas current, writes width, height,
// depth, mode and rate itself and calls GraphicsInit.

#include <memory>

namespace voxtrel {

class GLWindow;

// What Graphics3D asks of the platform for its arguments.
struct GraphicsRequest {
    int width = 0;
    int height = 0;
    int depth = 0;
    int rate = 0;
    int flags = 0;
};

class TvoxtrelGlobal {
public:
    // Screen (canvas) size in pixels; cameras take their default viewport
    // from it and convert top-down y with height.
    static inline int width = 0;
    static inline int height = 0;
    static inline int depth = 0;  // colour bits asked of the platform, 0 windowed
    static inline int mode = 0;   // 0 or 1 full screen, anything else windowed
    static inline int rate = 0;

    // Light-model ambient of every surface that is not full-bright, 0-1.
    static inline float ambient_red = 0.5f;
    static inline float ambient_green = 0.5f;
    static inline float ambient_blue = 0.5f;

    static inline int vbo_enabled = 0;  // large surfaces draw from vertex buffers

    // Accumulation-buffer anti-aliasing: on/off, passes per frame, the pass
    // being rendered and, per pass, the projection's sub-pixel (x, y) offset.
    static inline int aa = 0;
    static inline int ACSIZE = 0;
    static inline int jitter = 0;
    static inline float j[16][2] = {};

    // flags -1 means back, depth and accumulation buffer (42). Opens the
    // window, installs its key state as the engine's key source and runs
    // GraphicsInit on it; a window that cannot be opened is a RuntimeError
    // that names the reason (no display, no GL context of the asked kind)
    // with the window library's own message. A second call replaces the
    // window: the new context shares the old one's GL objects, so textures
    // and vertex buffers stay as they are (or, where the driver refuses to
    // share, are made again: GLObjectsLost).
    static int Graphics3D(int width, int height, int depth, int mode, int rate, int flags);
    static GraphicsRequest Graphics3DRequest(int width, int height, int depth, int mode, int rate, int flags);

    // Sets up the engine's state on the current GL context; once per context.
    // Leaves the 2D layer's state as one saved level on the GL stacks. The
    // GL lights made so far are set up on it again (TLight::RestoreGLLights).
    static int GraphicsInit();
    // For a new context that does not share the old one's GL objects, after
    // GraphicsInit on it: the cached textures are uploaded again from their
    // images, and every surface makes new vertex buffers on its next draw.
    // Graphics3D calls it when the driver refused to share; a program that
    // moves the engine to a canvas of its own without sharing calls it too.
    static void GLObjectsLost();
    static int EnableStates();
    static int AmbientLight(float red, float green, float blue);  // 0-255
    // 0 switches anti-aliasing off; 1-16 passes as InitJitter supports them.
    static int AntiAlias(int samples);
    static int Wireframe(int on);
    // Frees every entity and/or every texture; brushes are never registered.
    static int ClearWorld(int entities, int brushes, int textures);

    // The render pass and the collision rules belong to the world; their
    // work lives with TRenderPass and TCollisionPair.
    static int RenderWorld();
    static int Collisions(int source, int destination, int method, int response);
    static int ClearCollisions();
    // One step of the world, once per frame before rendering: the collision
    // pass, then every playing animation advanced by step x its speed (its
    // work lives with the animation).
    static int UpdateWorld(float step);

    // The engine's window from Graphics3D (null for a program's own canvas).
    static GLWindow* Window();

    // Start-up values; also closes the window Graphics3D opened.
    static void ResetState();
};

// Loads ACSIZE and j for a sample count: 1 and 2 give two passes; 3, 4, 5, 6,
// 8, 9, 12 and 16 their own number; any other count turns anti-aliasing off.
int InitJitter(int samples);

}  // namespace voxtrel
