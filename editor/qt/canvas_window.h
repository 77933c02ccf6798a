#pragma once
// The GL canvas: a native child window with its own GL context, embedded in
// the widget tree through a window container. A window of its own (not a
// widget drawing into an offscreen buffer) keeps the engine's fixed-function
// state, its viewport and scissor on the real default framebuffer and lets
// a flip be a real buffer swap.
//
// Each flip keeps a copy of the frame it shows. When the canvas is uncovered
// the copy is shown again at once, before the editor's own paint comes round:
// while a modal box runs its own event loop the editor draws nothing, and a
// window's uncovered pixels are undefined until something draws them.

#include <QOpenGLContext>
#include <QWindow>
#include <functional>
#include <memory>

namespace voxtrel::editor {

// The GL canvas on Qt: a native window with its own context.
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
    // Shows the frame drawn since the last flip; the context must be current.
    void Flip();
    QOpenGLContext* context() const { return context_.get(); }

protected:
    void exposeEvent(QExposeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    static int ButtonNumber(Qt::MouseButton button);
    QSize DeviceSize() const;
    // Framebuffer blits need GL 3.0 or ARB_framebuffer_object.
    bool CanKeepFrames() const;
    // Copies the back buffer into the kept frame.
    void KeepFrame();
    // Shows the kept frame, stretched to the canvas; false when there is none.
    bool ShowKeptFrame();

    Callbacks callbacks_;
    std::unique_ptr<QOpenGLContext> context_;
    // The last frame shown, in a framebuffer object of the canvas's own
    // context (the GL names die with it). None until the first flip.
    unsigned kept_framebuffer_ = 0, kept_colour_ = 0;
    QSize kept_size_;
    int wheel_remainder_ = 0;   // eighths of a degree short of a whole step
};

}  // namespace voxtrel::editor
