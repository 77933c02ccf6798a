#pragma once
// The GL state that the engine and the 2D drawing layer hand back and forth
// on one context. The 2D layer's state is kept as one saved level on the
// attribute stacks and on the matrix stacks; the engine's 3D state is what
// SetEngineGLState applies. GraphicsInit and the 2D bridge share these.

namespace voxtrel {

// True when the current context has a colour matrix stack (GL_ARB_imaging).
// Without it GL_COLOR is not a valid matrix mode: a push would land on the
// texture stack and leave GL_INVALID_ENUM behind, so the stacks skip it.
bool HasColorMatrixStack();

// Model-view, projection, texture and (when present) colour, in that order:
// glMatrixMode and glPushMatrix / glPopMatrix on each. The matrix mode is
// left on the last stack touched.
void PushMatrixStacks();
void PopMatrixStacks();

// Saves the 2D layer's state: every server and client attribute, then one
// level on each matrix stack.
void SaveLayerState();
// Restores what SaveLayerState saved (client attributes, server attributes,
// then the matrix stacks).
void RestoreLayerState();

// The engine's standing capabilities and client arrays: lighting, depth
// test, fog, culling, scissor test, normalisation; vertex, colour and normal
// arrays.
void EnableEngineCapabilities();
// EnableEngineCapabilities plus separate specular colour, a local viewer,
// clear depth 1 with less-or-equal depth test, the nicest perspective
// correction, the alpha test's >= 0.5 and the front faces' fill mode.
void SetEngineGLState();

// Whether front faces draw as lines. The mode belongs to the engine's 3D
// state, not to the context: the 2D layer's state swap and a new context
// both bring GL back to filled faces, and SetEngineGLState puts it back.
// Setting it only records it; ApplyFrontFaceMode hands it to GL.
void SetFrontFaceLines(bool lines);
void ApplyFrontFaceMode();

}  // namespace voxtrel
