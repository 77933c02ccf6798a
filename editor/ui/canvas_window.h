#pragma once
// The GL canvas: a native child window with its own GL context, embedded in
// the widget tree through a window container. A window of its own (not a
// widget drawing into an offscreen buffer) keeps the engine's fixed-function
// state, its viewport and scissor on the real default framebuffer and lets
// a flip be a real buffer swap.

#include <QOpenGLContext>
#include <QWindow>
#include <functional>
#include <memory>

namespace voxtrel::editor {

class CanvasWindow : public QWindow {
public:
    struct Callbacks {
        std::function<void()> exposed;
        std::function<void(int button, bool down)> button;
        std::function<void(int steps)> wheel;
    };

    // flags: GraphicsFlags (back buffer, depth buffer). A compatibility
    // context, since the engine draws with the fixed-function pipeline.
    CanvasWindow(int flags, Callbacks callbacks);
    ~CanvasWindow() override;

    // False when no GL context could be made.
    bool MakeCurrent();
    void Flip();
    QOpenGLContext* context() const { return context_.get(); }

protected:
    void exposeEvent(QExposeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    static int ButtonNumber(Qt::MouseButton button);

    Callbacks callbacks_;
    std::unique_ptr<QOpenGLContext> context_;
    int wheel_remainder_ = 0;   // eighths of a degree short of a whole step
};

}  // namespace voxtrel::editor
