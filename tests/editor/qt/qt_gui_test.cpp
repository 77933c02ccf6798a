// The Qt backend's gadgets, keys and modal boxes, one small window at a time.

#include "editor/qt/qt_gui.h"

#include <QMenuBar>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <cmath>
#include <vector>

#include "editor/qt/canvas_window.h"
#include "editor/qt/qt_keys.h"
#include "editor/qt/tool_window.h"
#include "platform/key_source.h"
#include "tests/editor/qt/qt_fixture.h"

namespace voxtrel::editor {
namespace {

// Each test gets a fresh 400 by 300 window, created after the application title is set so that
// boxes can carry that title.
class QtControlsTest : public voxtrel::test::QtGuiTest {
protected:
    void SetUp() override {
        voxtrel::test::QtGuiTest::SetUp();
        gui().SetAppTitle("quadrimel");
        window_ = gui().CreateWindow("controls", 0, 0, 400, 300, {}, 15);
    }
    // Key events go to the tool window's QWindow rather than to the focused widget.
    QWindow* Handle() { return gui().Window(window_)->windowHandle(); }
    void SendKey(QEvent::Type type, int key, bool auto_repeat = false, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // The empty text and the auto_repeat flag are the only parts of the event the tests vary,
        // apart from key, type and modifiers.
        QKeyEvent event(type, key, mods, QString(), auto_repeat);
        QCoreApplication::sendEvent(Handle(), &event);
    }
    // Every event queued so far, without waiting for more.
    std::vector<Event> Queued() {
        // Flushes posted Qt events first, then drains the queue. WaitEvent is only called while
        // something is queued, so this never waits.
        QCoreApplication::processEvents();
        std::vector<Event> events;
        while (gui().Queued()) events.push_back(gui().WaitEvent());
        return events;
    }
    // Drains every queued event and drops the ones with other ids, so a later call will not see
    // them.
    std::vector<Event> QueuedOf(int id) {
        std::vector<Event> events;
        for (const Event& e : Queued()) {
            if (e.id == id) events.push_back(e);
        }
        return events;
    }
    // Answers the next modal box with this button, noting its caption.
    void AnswerNextBox(int button, QString* caption = nullptr) {
        // The modal box's exec blocks this thread, so the answer comes from a timer that fires
        // inside the box's own event loop. If no modal widget is up at that moment, nothing
        // happens and the caption is left unchanged.
        QTimer::singleShot(150, [button, caption] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!box) return;
            if (caption) *caption = box->windowTitle();
            box->done(button);
        });
    }

    Gadget window_;
};

TEST_F(QtControlsTest, SliderPositionsSetInCodePostNothingButTheUsersMovesDo) {
    const Gadget slider = gui().CreateSlider(10, 10, 200, 16, window_, SLIDER_SCROLLBAR);
    gui().SetSliderRange(slider, 1, 9);
    gui().SetSliderValue(slider, 12);
    // With range (1, 9), setting 12 reads back 8 and setting -1 reads back 0, so values are
    // clamped to 0..8.
    EXPECT_EQ(gui().SliderValue(slider), 8);
    gui().SetSliderValue(slider, -1);
    EXPECT_EQ(gui().SliderValue(slider), 0);
    EXPECT_TRUE(QueuedOf(EVENT_GADGETACTION).empty());

    auto* bar = qobject_cast<QScrollBar*>(gui().Widget(slider));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->orientation(), Qt::Horizontal);
    // triggerAction takes the same path as a user's click or drag, so unlike the calls from code
    // above it posts exactly one action.
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(gui().SliderValue(slider), 8);
    const std::vector<Event> actions = QueuedOf(EVENT_GADGETACTION);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].source, slider);
}

TEST_F(QtControlsTest, ButtonsAndMenuItemsPostTheirActionsAndHotkeysUseCtrl) {
    const Gadget button = gui().CreateButton("Zoom", 10, 10, 80, 26, window_, BUTTON_PUSH);
    const Gadget menu = gui().CreateMenu("&File", 0, window_, 0, 0);
    const Gadget item = gui().CreateMenu("&New", 101, menu, 'N', MODIFIER_CONTROL);
    const Gadget exit = gui().CreateMenu("Exit", 105, menu, KEY_F4, MODIFIER_CONTROL);
    const Gadget separator = gui().CreateMenu("", 0, menu, 0, 0);
    // The test reads the window's menu bar after this call, which is where the created menus show
    // up.
    gui().UpdateWindowMenu(window_);

    // The button is clicked before the menu items are triggered, and the expected list below
    // follows this order.
    qobject_cast<QAbstractButton*>(gui().Widget(button))->click();
    const QList<QAction*> items = gui().Window(window_)->menuBar()->actions()[0]->menu()->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), "&New");
    // MODIFIER_CONTROL becomes Ctrl in the shortcut, for a letter as well as for a function key.
    EXPECT_EQ(items[0]->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(items[1]->shortcut(), QKeySequence("Ctrl+F4"));
    EXPECT_TRUE(items[2]->isSeparator());
    items[0]->trigger();
    items[1]->trigger();

    const std::vector<Event> events = Queued();
    std::vector<std::pair<int, int>> got;
    for (const Event& e : events) {
        // Only action events are kept; anything else the window queued is left out of the
        // comparison.
        if (e.id == EVENT_GADGETACTION || e.id == EVENT_MENUACTION) got.push_back({e.id, e.source.id});
    }
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{
                       {EVENT_GADGETACTION, button.id}, {EVENT_MENUACTION, item.id}, {EVENT_MENUACTION, exit.id}}));
    for (const Event& e : events) {
        if (e.id == EVENT_MENUACTION) {
            // A menu event's data is the number given when the item was created, 101 or 105.
            EXPECT_EQ(e.data, e.source == item ? 101 : 105);
        }
    }
    (void)separator;
}

TEST_F(QtControlsTest, KeysArePostedAndAHeldKeyReadsAsHeld) {
    const Gadget slider = gui().CreateSlider(10, 10, 200, 16, window_, SLIDER_SCROLLBAR);
    gui().SetSliderRange(slider, 1, 9);
    gui().SetSliderValue(slider, 4);
    gui().Widget(slider)->setFocus();
    gui().EnablePolledInput();
    // Drains whatever setup queued, so only the key events below are compared.
    Queued();

    SendKey(QEvent::KeyPress, Qt::Key_T);
    // Auto-repeat: up/down pairs while the key is held.
    SendKey(QEvent::KeyRelease, Qt::Key_T, true);
    // A repeat release does not clear the held state that the polled key source reports.
    EXPECT_EQ(CurrentKeySource()->KeyDown('T'), 1) << "polled keys see a held key";
    SendKey(QEvent::KeyPress, Qt::Key_T, true);
    SendKey(QEvent::KeyRelease, Qt::Key_T);
    // The press and its repeat press count as a single hit.
    EXPECT_EQ(CurrentKeySource()->KeyHit('T'), 1) << "a repeat is no new hit";
    EXPECT_EQ(CurrentKeySource()->KeyDown('T'), 0);
    SendKey(QEvent::KeyPress, Qt::Key_Left);
    SendKey(QEvent::KeyPress, Qt::Key_1, false, Qt::KeypadModifier);
    std::vector<std::pair<int, int>> got;
    for (const Event& e : Queued()) {
        got.push_back({e.id, e.data});
        EXPECT_EQ(e.source, window_);
    }
    // The repeat release posts nothing, the repeat press posts a second KEYDOWN, and the final
    // release posts the KEYUP. The keypad 1 maps to KEY_NUM0 + 1, not to the digit key.
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{EVENT_KEYDOWN, 'T'},
                                                     {EVENT_KEYDOWN, 'T'},
                                                     {EVENT_KEYUP, 'T'},
                                                     {EVENT_KEYDOWN, KEY_LEFT},
                                                     {EVENT_KEYDOWN, KEY_NUM0 + 1}}));
    // The slider has the focus, yet Left still does not change its value.
    EXPECT_EQ(gui().SliderValue(slider), 4) << "the grid's keys do not move a focused control";
}

TEST_F(QtControlsTest, KeysTypedIntoATextFieldStayThereExceptEsc) {
    const Gadget field = gui().CreateTextField(10, 10, 30, 20, window_, 0);
    gui().Widget(field)->setFocus();
    Queued();
    SendKey(QEvent::KeyPress, Qt::Key_5);
    SendKey(QEvent::KeyPress, Qt::Key_Left);
    SendKey(QEvent::KeyPress, Qt::Key_Escape);
    const std::vector<Event> keys = QueuedOf(EVENT_KEYDOWN);
    ASSERT_EQ(keys.size(), 1u);
    // 5 and Left stay in the field; only Escape reaches the editor.
    EXPECT_EQ(keys[0].data, KEY_ESCAPE);

    gui().SetGadgetText(field, "12");
    EXPECT_EQ(gui().GadgetText(field), "12");
    qobject_cast<QLineEdit*>(gui().Widget(field))->setText("-3");
    // GadgetText reflects text set straight on the widget, not only text set through
    // SetGadgetText.
    EXPECT_EQ(gui().GadgetText(field), "-3") << "a field reads what the user typed";
}

TEST_F(QtControlsTest, AKeyLetGoWhileATextFieldHasTheFocusIsReleasedForTheEditorToo) {
    const Gadget field = gui().CreateTextField(10, 10, 30, 20, window_, 0);
    Queued();
    SendKey(QEvent::KeyPress, Qt::Key_T);
    gui().Widget(field)->setFocus();
    // T was pressed before the field took the focus, so its release is still posted. The second
    // press and release, made while the field has the focus, post nothing.
    SendKey(QEvent::KeyRelease, Qt::Key_T);
    SendKey(QEvent::KeyPress, Qt::Key_T);
    SendKey(QEvent::KeyRelease, Qt::Key_T);
    std::vector<std::pair<int, int>> got;
    for (const Event& e : Queued()) got.push_back({e.id, e.data});
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{EVENT_KEYDOWN, 'T'}, {EVENT_KEYUP, 'T'}}));
}

TEST_F(QtControlsTest, AMouseUpSwallowedByABoxIsPostedAfterItAndItsTicksCountAsOne) {
    const Gadget canvas = gui().CreateCanvas(0, 0, 200, 200, window_, 0);
    gui().EnablePolledInput();
    QWindow* view = gui().Canvas(canvas);
    ASSERT_TRUE(view);
    Queued();

    const QPointF at(20, 30);
    QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(view, &press);
    const std::vector<Event> down = QueuedOf(EVENT_MOUSEDOWN);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].data, MOUSE_LEFT);
    EXPECT_EQ(down[0].source, canvas);
    // In the canvas's device pixels.
    EXPECT_EQ(gui().MouseX(), std::lround(20 * view->devicePixelRatio()));
    EXPECT_EQ(gui().MouseY(), std::lround(30 * view->devicePixelRatio()));

    // The click opens a box; the button comes up while the box has the input.
    gui().CreateTimer(60);
    QString caption;
    AnswerNextBox(QMessageBox::Ok, &caption);
    // Notify blocks until the box is answered; the mouse-up happens while the box holds the input.
    gui().Notify("Surface nicht in Liste.");
    EXPECT_EQ(caption, "quadrimel");
    // What the box left queued, before the timer can tick again.
    int ticks = 0, ups = 0;
    // Drained without processEvents, so the timer cannot add new ticks during the count.
    while (gui().Queued()) {
        const Event e = gui().WaitEvent();
        ticks += e.id == EVENT_TIMERTICK;
        ups += e.id == EVENT_MOUSEUP && e.data == MOUSE_LEFT && e.source == canvas;
    }
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(ticks, 1) << "the box was up for several ticks, which count as one";
}

TEST_F(QtControlsTest, ConfirmBoxesAnswerOneForOkOnly) {
    AnswerNextBox(QMessageBox::Ok);
    EXPECT_EQ(gui().Confirm("All data will be lost."), 1);
    AnswerNextBox(QMessageBox::Cancel);
    // Any answer other than Ok, here Cancel, reads as 0.
    EXPECT_EQ(gui().Confirm("All data will be lost."), 0);
    AnswerNextBox(QDialog::Rejected);
    // A rejected file requester yields an empty string.
    EXPECT_EQ(gui().RequestFile("Select tile file to open", "Tile Files:tile;All Files:*", false), "");
}

TEST_F(QtControlsTest, ComboItemsAndTreeNodesGiveTheirBytesBack) {
    const std::string latin1 = "B\xe4ume";   // not UTF-8: shown as Latin-1
    const Gadget combo = gui().CreateComboBox(10, 10, 120, 20, window_, 0);
    gui().AddGadgetItem(combo, "wall");
    gui().AddGadgetItem(combo, latin1);
    gui().AddGadgetItem(combo, "");
    EXPECT_EQ(gui().CountGadgetItems(combo), 3);
    EXPECT_EQ(gui().SelectedGadgetItem(combo), -1) << "nothing chosen yet";
    EXPECT_EQ(gui().GadgetItemText(combo, 1), latin1);
    // The widget shows a different encoding, while GadgetItemText returns the exact bytes that
    // were added.
    EXPECT_EQ(qobject_cast<QComboBox*>(gui().Widget(combo))->itemText(1), QString::fromUtf8("B\xc3\xa4ume"));
    gui().SelectGadgetItem(combo, 2);
    EXPECT_EQ(gui().SelectedGadgetItem(combo), 2);
    gui().SelectGadgetItem(combo, 3);
    // Index 3 is past the three items (0..2), so the selection reads as none, and the text of item
    // 3 is empty.
    EXPECT_EQ(gui().SelectedGadgetItem(combo), -1);
    EXPECT_EQ(gui().GadgetItemText(combo, 3), "");

    const Gadget tree = gui().CreateTreeView(10, 40, 200, 200, window_, 0);
    const Gadget root = gui().TreeViewRoot(tree);
    const Gadget folder = gui().AddTreeViewNode("stone", root);
    const Gadget leaf = gui().AddTreeViewNode(latin1 + ".jpg", folder);
    // With no node chosen, the returned Gadget tests false.
    EXPECT_FALSE(gui().SelectedTreeViewNode(tree));
    gui().SelectTreeViewNode(leaf);
    EXPECT_EQ(gui().SelectedTreeViewNode(tree), leaf);
    EXPECT_EQ(gui().GadgetText(leaf), latin1 + ".jpg");
    EXPECT_EQ(gui().NodeParent(leaf), folder);
    EXPECT_EQ(gui().NodeParent(folder), root);
    // Nodes added under TreeViewRoot become top-level items, so the folder is the only one.
    EXPECT_EQ(qobject_cast<QTreeWidget*>(gui().Widget(tree))->topLevelItemCount(), 1);
}

TEST_F(QtControlsTest, ClosingTheWindowPostsACloseAndLeavesItOpen) {
    // Closing only posts WINDOWCLOSE; the window stays visible for the editor to decide what
    // happens next.
    gui().Window(window_)->close();
    const std::vector<Event> closes = QueuedOf(EVENT_WINDOWCLOSE);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].source, window_);
    EXPECT_TRUE(gui().Window(window_)->isVisible());
}

TEST_F(QtControlsTest, TheApplicationBeingToldToQuitPostsTerminateAndKeepsRunning) {
    QEvent quit(QEvent::Quit);
    // A Quit event sent to the application posts APPTERMINATE instead of ending the event loop.
    QCoreApplication::sendEvent(qApp, &quit);
    EXPECT_EQ(QueuedOf(EVENT_APPTERMINATE).size(), 1u);
    EXPECT_TRUE(gui().Window(window_)->isVisible());
}

TEST(QtMappingTest, RequesterFiltersBecomeNameFilters) {
    // Each "Name:ext" pair, separated by ';', becomes "Name (*.ext)" and the pairs are joined by
    // ";;". An extension of '*' becomes "(*)".
    EXPECT_EQ(NameFilters("Tile Files:tile;All Files:*").toStdString(), "Tile Files (*.tile);;All Files (*)");
    EXPECT_EQ(NameFilters("3DS Mesh:3ds;All Files:*").toStdString(), "3DS Mesh (*.3ds);;All Files (*)");
    EXPECT_EQ(NameFilters("").toStdString(), "");
}

TEST(QtMappingTest, QtKeysBecomeTheEditorsKeyCodes) {
    struct Case {
        int qt;
        bool keypad;
        int code;
    };
    const Case cases[] = {
        {Qt::Key_Escape, false, 27}, {Qt::Key_Left, false, 37}, {Qt::Key_Up, false, 38},
        {Qt::Key_Right, false, 39},  {Qt::Key_Down, false, 40}, {Qt::Key_A, false, 65},
        {Qt::Key_Z, false, 90},      {Qt::Key_T, false, 84},    {Qt::Key_0, false, 48},
        {Qt::Key_9, false, 57},      {Qt::Key_5, true, 101},    {Qt::Key_F4, false, 115},
        {Qt::Key_Return, false, 13}, {Qt::Key_Space, false, 32}, {Qt::Key_Eacute, false, 0},
        {Qt::Key_Minus, false, KEY_MINUS}, {Qt::Key_Minus, true, KEY_NUMSUBTRACT}, {Qt::Key_Exclam, false, 0},
    };
    // Letters and digits map to their uppercase character codes and keypad digits map to a
    // separate range. Keys with no mapping, such as Eacute and Exclam, give 0.
    for (const Case& c : cases) EXPECT_EQ(KeyCodeFromQt(c.qt, c.keypad, false), c.code) << c.qt;
    EXPECT_EQ(KeyCodeFromQt(Qt::Key_Shift, false, false), KEY_LSHIFT);
    // The third argument picks the right Shift over the left one.
    EXPECT_EQ(KeyCodeFromQt(Qt::Key_Shift, false, true), KEY_RSHIFT);
}

}  // namespace
}  // namespace voxtrel::editor
