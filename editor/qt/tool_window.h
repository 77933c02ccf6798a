#pragma once
// A top-level window of the editor: an optional menu bar and status bar
// around a client area in which gadgets sit at fixed places, moved by their
// layouts when the client area is resized.

#include <QMainWindow>
#include <QSize>
#include <functional>

namespace voxtrel::editor {

// A top-level editor window on Qt: menu bar, status bar and client area.
class ToolWindow : public QMainWindow {
public:
    // outer: the size with the frame, as asked for; style: WindowStyle bits.
    ToolWindow(QWidget* parent, int style, QSize outer);

    QWidget* client() const { return client_; }
    // Called when the user (or the system) asks to close the window, which
    // stays open: whether the program ends is the editor's choice.
    std::function<void()> on_close;
    // Called after the client area changed size.
    std::function<void()> on_client_resize;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void FitFrame();
    void SetOuterSize(QSize size);

    QWidget* client_ = nullptr;
    QSize outer_;
    bool resizable_ = true;
    bool frame_fitted_ = false;
};

}  // namespace voxtrel::editor
