// The editor's main window on the real toolkit: it opens with its canvas, the
// engine draws the first frame in the camera's clear colour, the frame
// reaches the screen, and resizing moves the controls and grows the canvas.

#include <GL/glew.h>

#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <string>

#include "editor/app/user_interface.h"
#include "editor/qt/tool_window.h"
#include "engine/api/voxtrel.h"
#include "engine/render/global.h"
#include "tests/editor/editor_workspace.h"
#include "tests/editor/qt/qt_fixture.h"

namespace voxtrel::editor {
namespace {

using B = Tbedienung;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}
constexpr Rgb kClear{239, 228, 176};

Rgb BackBufferPixel(int x, int y) {
    unsigned char p[4] = {};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

class MainWindowTest : public voxtrel::test::QtGuiTest {
protected:
    void Build() {
        ws_.MakeStartFiles();
        ws_.Write("tex/bricks.jpg", "x");
        ws_.Write("tex/stone/granite.JPG", "x");
        CurrentGui().SetAppTitle(B::kAppTitle);
        B::Erstelle();
    }
    QWidget* Widget(Gadget g) { return gui().Widget(g); }

    test::EditorWorkspace ws_;
};

TEST_F(MainWindowTest, OpensAndTheFirstFrameShowsTheClearColourOnScreen) {
    Build();
    ToolWindow* window = gui().Window(B::win);
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), "quadrimel");
    // No window manager: no frame, so the window is the size asked for.
    EXPECT_EQ(window->frameGeometry(), QRect(0, 0, 612, 750));
    const QWidget* client = window->client();
    const QWidget* view = Widget(B::can);
    EXPECT_EQ(view->geometry(), QRect(0, 0, client->width() - 250, client->height()));
    EXPECT_GT(client->height(), 600) << "menu bar and status bar take their usual room";

    // The canvas is measured in the pixels GL draws into.
    const double scale = view->devicePixelRatioF();
    const int w = gui().ClientWidth(B::can), h = gui().ClientHeight(B::can);
    EXPECT_EQ(w, std::lround(view->width() * scale));
    EXPECT_EQ(h, std::lround(view->height() * scale));
    EXPECT_EQ(TvoxtrelGlobal::width, w);
    EXPECT_EQ(TvoxtrelGlobal::height, h);

    // The first paint, as the main loop handles it, with the frame read back
    // before the flip: every corner of the canvas has been cleared.
    ASSERT_TRUE(WaitFor(EVENT_GADGETPAINT)) << "the canvas never asked to be painted";
    B::setgraph();
    RenderWorld();
    for (const auto& [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, h / 2}}) {
        EXPECT_EQ(BackBufferPixel(x, y), kClear) << "at " << x << ", " << y;
    }
    gui().Flip();
    Pump(200);

    // What the user sees: the whole window, saved for people to look at.
    QScreen* screen = window->screen();
    const QRect frame = window->frameGeometry();
    const QImage shot = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
    const std::string name = scale == 1.0 ? "editor_window.png" : "editor_window_scaled.png";
    EXPECT_TRUE(shot.save(QString::fromStdString((voxtrel::test::ArtefactDir() / name).string())));
    const QPoint centre = view->mapTo(window, view->rect().center()) * shot.devicePixelRatio();
    if (shot.rect().contains(centre)) {
        const QColor c = shot.pixelColor(centre);
        EXPECT_EQ((Rgb{c.red(), c.green(), c.blue()}), kClear) << "the frame did not reach the screen";
    }
}

TEST_F(MainWindowTest, ResizingGrowsTheCanvasAndMovesTheControlColumnRight) {
    Build();
    ToolWindow* window = gui().Window(B::win);
    const QRect canvas = Widget(B::can)->geometry();
    const QRect tree = Widget(B::treeview)->geometry();
    const QRect zoom = Widget(B::zoombtn)->geometry();
    const int canvas_pixels = gui().ClientWidth(B::can);
    const double scale = Widget(B::can)->devicePixelRatioF();

    window->resize(window->width() + 100, window->height() + 50);
    // The resize reaches the window through the X server; size events from
    // the start may still be queued before it.
    const QRect grown = canvas.adjusted(0, 0, 100, 50);
    for (int i = 0; i < 20 && Widget(B::can)->geometry() != grown; ++i) WaitFor(EVENT_WINDOWSIZE, 250);
    EXPECT_EQ(Widget(B::can)->geometry(), canvas.adjusted(0, 0, 100, 50));
    EXPECT_EQ(Widget(B::treeview)->geometry(), tree.translated(100, 0));
    EXPECT_EQ(Widget(B::zoombtn)->geometry(), zoom.translated(100, 0));
    EXPECT_EQ(gui().ClientWidth(B::can), canvas_pixels + std::lround(100 * scale));
}

}  // namespace
}  // namespace voxtrel::editor
