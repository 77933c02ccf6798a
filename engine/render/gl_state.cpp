/*
 * Hands one GL context back and forth between the 2D layer and the engine: SaveLayerState pushes
 * the 2D state as one level on the attribute and matrix stacks, SetEngineGLState applies the
 * engine's 3D state on top, and RestoreLayerState pops back to the 2D state. The wireframe flag is
 * kept here rather than read from GL, so SetEngineGLState can apply it again after any swap or on
 * a new context.
 */
#include "engine/render/gl_state.h"

#include <GL/glew.h>

#include <string_view>

namespace voxtrel {
namespace {

constexpr GLenum kMatrixStacks[] = {GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE, GL_COLOR};
constexpr GLenum kEngineCapabilities[] = {GL_LIGHTING,     GL_DEPTH_TEST, GL_FOG, GL_CULL_FACE,
                                          GL_SCISSOR_TEST, GL_NORMALIZE};
constexpr GLenum kEngineArrays[] = {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY};

bool front_face_lines = false;

// Whole-name match: a longer extension that begins with the name is not it.
bool ExtensionNamed(std::string_view extensions, std::string_view name) {
    // Each hit must have a space or the string's edge on both sides, and the search resumes one
    // past the hit. Example: in "GL_ARB_imaging2 GL_ARB_imaging" the hit at 0 ends before '2' and
    // is rejected; the hit at 16 ends at the string's end (30) and matches.
    for (size_t at = extensions.find(name); at != std::string_view::npos; at = extensions.find(name, at + 1)) {
        const size_t end = at + name.size();
        const bool starts = at == 0 || extensions[at - 1] == ' ';
        const bool ends = end == extensions.size() || extensions[end] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

}  // namespace

bool HasColorMatrixStack() {
    const GLubyte* text = glGetString(GL_EXTENSIONS);
    if (!text) return false;
    return ExtensionNamed(reinterpret_cast<const char*>(text), "GL_ARB_imaging");
}

void PushMatrixStacks() {
    const bool color = HasColorMatrixStack();
    for (GLenum mode : kMatrixStacks) {
        // GL_COLOR is the last entry of kMatrixStacks, so the break skips only the colour stack
        // and never one of the other three.
        if (mode == GL_COLOR && !color) break;
        glMatrixMode(mode);
        glPushMatrix();
    }
}

void PopMatrixStacks() {
    const bool color = HasColorMatrixStack();
    for (GLenum mode : kMatrixStacks) {
        if (mode == GL_COLOR && !color) break;
        glMatrixMode(mode);
        glPopMatrix();
    }
}

void SaveLayerState() {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    PushMatrixStacks();
}

void RestoreLayerState() {
    glPopClientAttrib();
    glPopAttrib();
    PopMatrixStacks();
}

void EnableEngineCapabilities() {
    for (GLenum cap : kEngineCapabilities) {
        glEnable(cap);
    }
    for (GLenum array : kEngineArrays) glEnableClientState(array);
}

void SetEngineGLState() {
    EnableEngineCapabilities();
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glAlphaFunc(GL_GEQUAL, 0.5f);
    ApplyFrontFaceMode();
}

void SetFrontFaceLines(bool lines) { front_face_lines = lines; }

void ApplyFrontFaceMode() { glPolygonMode(GL_FRONT, front_face_lines ? GL_LINE : GL_FILL); }

}  // namespace voxtrel
