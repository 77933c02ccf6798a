#include "editor/ui/canvas_window.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include "editor/io/gui.h"
#include "platform/gl_window.h"

namespace voxtrel::editor {
namespace {

constexpr int kWheelStep = 120;   // eighths of a degree per notch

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
    context_->create();
}

CanvasWindow::~CanvasWindow() {
    // The context goes before its window, and not while it is current on a
    // surface that is already gone.
    if (context_ && QOpenGLContext::currentContext() == context_.get()) context_->doneCurrent();
    context_.reset();
}

bool CanvasWindow::MakeCurrent() {
    if (!handle()) create();
    return context_->isValid() && context_->makeCurrent(this);
}

void CanvasWindow::Flip() {
    // Swapping a window that is not on screen has no defined result.
    if (isExposed() && context_->isValid()) context_->swapBuffers(this);
}

void CanvasWindow::exposeEvent(QExposeEvent*) {
    if (isExposed() && callbacks_.exposed) callbacks_.exposed();
}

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
    const int steps = wheel_remainder_ / kWheelStep;
    wheel_remainder_ -= steps * kWheelStep;
    if (steps != 0 && callbacks_.wheel) callbacks_.wheel(steps);
}

}  // namespace voxtrel::editor
