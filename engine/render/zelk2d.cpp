#include "engine/render/zelk2d.h"

#include <GL/glew.h>

#include "engine/render/gl_state.h"
#include "engine/render/hardware_info.h"
#include "platform/draw2d.h"

namespace voxtrel {

int TZelk2D::BeginQuarn2D() {
    RestoreLayerState();
    return 0;
}

int TZelk2D::EndQuarn2D() {
    SaveLayerState();
    SetEngineGLState();
    // A 2D pass may leave texturing on; untextured surfaces must not pick it up.
    glDisable(GL_TEXTURE_2D);
    return 0;
}

int TZelk2D::Text(int x, int y, std::string_view text) {
    // The 2D layer draws on unit 0; a 2D pass may have selected another.
    if (THardwareInfo::VBOSupport && glActiveTextureARB && glClientActiveTextureARB) {
        glActiveTextureARB(GL_TEXTURE0);
        glClientActiveTextureARB(GL_TEXTURE0);
    }
    glDisable(GL_LIGHTING);
    glColor3f(1.0f, 1.0f, 1.0f);
    glEnable(GL_BLEND);
    Draw2D::DrawText(text, float(x), float(y));
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    return 0;
}

}  // namespace voxtrel
