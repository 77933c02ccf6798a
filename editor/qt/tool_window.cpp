#include "editor/qt/tool_window.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QStatusBar>
#include <QWindow>

#include "editor/gui/gui.h"

namespace voxtrel::editor {
namespace {

// The client area tells its window when it changes size.
class ClientArea : public QWidget {
public:
    explicit ClientArea(std::function<void()>& on_resize) : on_resize_(on_resize) {}

protected:
    void resizeEvent(QResizeEvent*) override {
        if (on_resize_) on_resize_();
    }

private:
    std::function<void()>& on_resize_;
};

}  // namespace

ToolWindow::ToolWindow(QWidget* parent, int style, QSize outer) : QMainWindow(parent, Qt::Window), outer_(outer) {
    client_ = new ClientArea(on_client_resize);
    setCentralWidget(client_);
    if (style & WINDOW_MENU) menuBar();
    if (style & WINDOW_STATUS) statusBar();
    if (!(style & WINDOW_TITLEBAR)) setWindowFlag(Qt::FramelessWindowHint);
    resizable_ = (style & WINDOW_RESIZABLE) != 0;
    SetOuterSize(outer);
}

void ToolWindow::SetOuterSize(QSize size) {
    if (resizable_) {
        resize(size);
    } else {
        setFixedSize(size);
    }
}

void ToolWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (on_close) on_close();
}

bool ToolWindow::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    if (!frame_fitted_ && (event->type() == QEvent::Show || event->type() == QEvent::Move ||
                           event->type() == QEvent::Resize)) {
        FitFrame();
    }
    return handled;
}

// The size asked for includes the window manager's frame, which is known
// only once the window is on screen: the window then gives up the frame's
// share. Without a window manager there is no frame.
void ToolWindow::FitFrame() {
    if (!windowHandle()) return;
    const QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull()) return;
    frame_fitted_ = true;
    SetOuterSize({outer_.width() - frame.left() - frame.right(), outer_.height() - frame.top() - frame.bottom()});
}

}  // namespace voxtrel::editor
