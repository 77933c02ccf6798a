/*
 * Implements the GL canvas window. It owns one context made from the requested format, and turns
 * Qt mouse and wheel events into the editor's button numbers and whole wheel steps. Flip first
 * blits the default framebuffer into a private framebuffer object, then swaps. An expose event
 * blits that copy back and swaps before telling the editor, so an uncovered canvas has a picture
 * at once. Both blits save and restore the framebuffer bindings and the scissor test through
 * BlitState, so the engine's GL state survives them.
 */
#include "editor/qt/canvas_window.h"

#include <QMouseEvent>
#include <QOpenGLExtraFunctions>
#include <QWheelEvent>
#include <cmath>

#include "editor/gui/gui.h"
#include "platform/gl_window.h"

namespace voxtrel::editor {
namespace {

constexpr int kWheelStep = 120;   // eighths of a degree per notch

// Built from the GraphicsFlags bits: a 24-bit depth buffer only with GRAPHICS_DEPTHBUFFER, and
// double buffering only with GRAPHICS_BACKBUFFER; otherwise no depth and single buffering.
QSurfaceFormat CanvasFormat(int flags) {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setDepthBufferSize(flags & GRAPHICS_DEPTHBUFFER ? 24 : 0);
    format.setSwapBehavior(flags & GRAPHICS_BACKBUFFER ? QSurfaceFormat::DoubleBuffer
                                                       : QSurfaceFormat::SingleBuffer);
    format.setSwapInterval(1);   // flips wait for the vertical blank
    return format;
}

}  // namespace

CanvasWindow::CanvasWindow(int flags, Callbacks callbacks) : callbacks_(std::move(callbacks)) {
    setSurfaceType(QSurface::OpenGLSurface);
    setFormat(CanvasFormat(flags));
    context_ = std::make_unique<QOpenGLContext>();
    context_->setFormat(format());
    // Creation can fail; MakeCurrent, Flip and CanKeepFrames all check isValid() before using the
    // context.
    context_->create();
}

CanvasWindow::~CanvasWindow() {
    // The context goes before its window, and not while it is current on a
    // surface that is already gone.
    if (context_ && QOpenGLContext::currentContext() == context_.get()) context_->doneCurrent();
    context_.reset();
}

bool CanvasWindow::MakeCurrent() {
    // Makes the native window on first use, before the context is bound to it.
    if (!handle()) create();
    return context_->isValid() && context_->makeCurrent(this);
}

void CanvasWindow::Flip() {
    // Swapping a window that is not on screen has no defined result.
    if (!isExposed() || !context_->isValid()) return;
    // The copy is taken before the swap, while the back buffer still holds the new frame; after a
    // swap its contents are undefined.
    KeepFrame();
    context_->swapBuffers(this);
}

void CanvasWindow::exposeEvent(QExposeEvent*) {
    if (!isExposed()) return;
    ShowKeptFrame();
    if (callbacks_.exposed) callbacks_.exposed();
}

QSize CanvasWindow::DeviceSize() const {
    // Logical size scaled to pixels and rounded: a 400 x 300 canvas at ratio 1.5 gives 600 x 450.
    const qreal ratio = devicePixelRatio();
    return {static_cast<int>(std::lround(width() * ratio)), static_cast<int>(std::lround(height() * ratio))};
}

bool CanvasWindow::CanKeepFrames() const {
    return context_->isValid() &&
           (context_->format().majorVersion() >= 3 || context_->hasExtension("GL_ARB_framebuffer_object"));
}

namespace {

// The framebuffer bindings and the scissor test, which a blit obeys, as the
// engine had them: put back when the blit is done.
class BlitState {
public:
    explicit BlitState(QOpenGLExtraFunctions& gl) : gl_(gl) {
        gl_.glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_);
        gl_.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_);
        scissor_ = gl_.glIsEnabled(GL_SCISSOR_TEST);
        gl_.glDisable(GL_SCISSOR_TEST);
    }
    ~BlitState() {
        gl_.glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_));
        gl_.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_));
        if (scissor_) gl_.glEnable(GL_SCISSOR_TEST);
    }
    BlitState(const BlitState&) = delete;
    BlitState& operator=(const BlitState&) = delete;

private:
    QOpenGLExtraFunctions& gl_;
    GLint read_ = 0, draw_ = 0;
    GLboolean scissor_ = GL_FALSE;
};

}  // namespace

void CanvasWindow::KeepFrame() {
    // Skipped when another context is current, since the GL calls below would go to it, or when
    // blits are unsupported.
    if (QOpenGLContext::currentContext() != context_.get() || !CanKeepFrames()) return;
    QOpenGLExtraFunctions& gl = *context_->extraFunctions();
    const QSize size = DeviceSize();
    // Zero width or height gives no storage to allocate, so nothing is kept.
    if (size.isEmpty()) return;
    if (!kept_framebuffer_) {
        gl.glGenFramebuffers(1, &kept_framebuffer_);
        gl.glGenRenderbuffers(1, &kept_colour_);
    }
    const BlitState state(gl);
    // Storage is reallocated only when the pixel size changes. The renderbuffer binding is put
    // back by hand because BlitState does not cover it.
    if (size != kept_size_) {
        GLint renderbuffer = 0;
        gl.glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, kept_colour_);
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.width(), size.height());
        gl.glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(renderbuffer));
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, kept_framebuffer_);
        gl.glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, kept_colour_);
        kept_size_ = size;
    }
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, context_->defaultFramebufferObject());
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, kept_framebuffer_);
    gl.glBlitFramebuffer(0, 0, size.width(), size.height(), 0, 0, size.width(), size.height(), GL_COLOR_BUFFER_BIT,
                         GL_NEAREST);
}

bool CanvasWindow::ShowKeptFrame() {
    if (!kept_framebuffer_ || kept_size_.isEmpty() || !context_->isValid()) return false;
    // Whatever context the editor has current stays current afterwards.
    QOpenGLContext* const previous = QOpenGLContext::currentContext();
    QSurface* const previous_surface = previous ? previous->surface() : nullptr;
    // The kept framebuffer's name belongs to this context, so this context must be current for the
    // blit.
    if (!context_->makeCurrent(this)) return false;
    {
        QOpenGLExtraFunctions& gl = *context_->extraFunctions();
        const QSize size = DeviceSize();
        const BlitState state(gl);
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, kept_framebuffer_);
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, context_->defaultFramebufferObject());
        // A canvas resized since keeps the picture whole, stretched.
        gl.glBlitFramebuffer(0, 0, kept_size_.width(), kept_size_.height(), 0, 0, size.width(), size.height(),
                             GL_COLOR_BUFFER_BIT, size == kept_size_ ? GL_NEAREST : GL_LINEAR);
    }
    // Presents the restored copy at once, without waiting for the editor's paint.
    context_->swapBuffers(this);
    // Rebinds the caller's context to its own surface, or releases this one if none was current,
    // so the call leaves the binding as it found it.
    if (previous && previous != context_.get()) {
        previous->makeCurrent(previous_surface);
    } else if (!previous) {
        context_->doneCurrent();
    }
    return true;
}

// Maps Qt buttons to the editor's numbers; 0 marks any other button, which the press and release
// handlers drop.
int CanvasWindow::ButtonNumber(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton: return MOUSE_LEFT;
        case Qt::RightButton: return MOUSE_RIGHT;
        case Qt::MiddleButton: return MOUSE_MIDDLE;
        default: return 0;
    }
}

void CanvasWindow::mousePressEvent(QMouseEvent* event) {
    if (const int b = ButtonNumber(event->button()); b && callbacks_.button) callbacks_.button(b, true);
}

void CanvasWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (const int b = ButtonNumber(event->button()); b && callbacks_.button) callbacks_.button(b, false);
}

void CanvasWindow::wheelEvent(QWheelEvent* event) {
    // Fine-grained wheels report fractions of a notch; only whole notches count.
    wheel_remainder_ += event->angleDelta().y();
    // Integer division truncates toward zero, so the remainder keeps its sign: 200 eighths give 1
    // step and leave 80; -200 give -1 and leave -80.
    const int steps = wheel_remainder_ / kWheelStep;
    wheel_remainder_ -= steps * kWheelStep;
    if (steps != 0 && callbacks_.wheel) callbacks_.wheel(steps);
}

}  // namespace voxtrel::editor
