/*
 * Implements the editor's GUI interface on Qt widgets. Every window, menu, control, tree node,
 * canvas and timer gets a Record in records_, and its Gadget is its 1-based position there;
 * records are only appended. Qt signals never call the editor directly: each connected lambda
 * posts an event carrying the gadget into queue_, and WaitEvent hands those out one at a time
 * while pumping Qt's event loop. An application-wide event filter feeds key state, pointer
 * position and quit requests into the same queue. Modal boxes run between BeginModal and EndModal
 * on the queue.
 */
#include "editor/qt/qt_gui.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "editor/gui/file_filter.h"
#include "editor/qt/canvas_window.h"
#include "editor/qt/qt_keys.h"
#include "editor/qt/qt_text.h"
#include "editor/qt/tool_window.h"

namespace voxtrel::editor {

// One Qt entry per parsed group, in the form Name (*.ext), joined with ;; and a * extension
// becomes a bare *. For example, a group named Tiles with extension abc gives Tiles (*.abc).
QString NameFilters(const std::string& filter) {
    QStringList filters;
    for (const FileFilterGroup& group : ParseFileFilter(filter)) {
        const QString pattern = group.extension == "*" ? QStringLiteral("*") : "*." + DisplayText(group.extension);
        filters << DisplayText(group.name) + " (" + pattern + ")";
    }
    return filters.join(";;");
}

// Sees every event of the application before its receiver does.
class QtGui::InputFilter : public QObject {
public:
    explicit InputFilter(QtGui& gui) : gui_(gui) {}
    // Returning true swallows the event before its receiver sees it; FilterEvent decides.
    bool eventFilter(QObject* watched, QEvent* event) override { return gui_.FilterEvent(watched, event); }

private:
    QtGui& gui_;
};

QtGui::QtGui() : filter_(std::make_unique<InputFilter>(*this)) {
    // Fails early when no application object exists yet; main builds QApplication first.
    if (!qApp) throw std::logic_error("QtGui needs a QApplication");
    // The editor decides when the program ends, never the last window closing.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Installed on the application, the filter sees the events of every window, the canvases
    // included.
    qApp->installEventFilter(filter_.get());
    SetGui(this);
}

QtGui::~QtGui() {
    // Unregisters before teardown, so nothing reaches a half-destroyed object; the key source is
    // reset only if it is still this object's.
    SetGui(nullptr);
    if (CurrentKeySource() == &keys_) SetKeySource(nullptr);
    qApp->removeEventFilter(filter_.get());
    timers_.clear();
    // A window that Qt has already deleted reads as null through its QPointer, and deleting null
    // does nothing.
    for (const QPointer<ToolWindow>& window : windows_) delete window.data();
}

// ---- Records --------------------------------------------------------------

Gadget QtGui::Add(Record record) {
    records_.push_back(std::move(record));
    // The gadget number is the record's 1-based position, so the first record is gadget 1 and 0 is
    // never issued.
    return Gadget{static_cast<int>(records_.size())};
}

QtGui::Record& QtGui::Get(Gadget gadget) { return const_cast<Record&>(std::as_const(*this).Get(gadget)); }

const QtGui::Record& QtGui::Get(Gadget gadget) const {
    // Any number outside 1..size throws, 0 included.
    if (gadget.id < 1 || gadget.id > static_cast<int>(records_.size())) throw std::invalid_argument("no such gadget");
    return records_[gadget.id - 1];
}

QWidget* QtGui::Widget(Gadget gadget) const {
    if (!gadget) return nullptr;
    // Null for objects that are not widgets (menu actions, timers, bare tree nodes) and for
    // widgets Qt has since deleted, since QPointer clears itself.
    return qobject_cast<QWidget*>(Get(gadget).object.data());
}

ToolWindow* QtGui::Window(Gadget window) const {
    if (!window || Get(window).kind != Kind::Window) return nullptr;
    return static_cast<ToolWindow*>(Widget(window));
}

CanvasWindow* QtGui::Canvas(Gadget canvas) const {
    if (!canvas) return nullptr;
    return Get(canvas).canvas.data();
}

QWidget* QtGui::ParentWidget(Gadget parent) const {
    // Controls placed in a tool window go into its client area rather than into the window itself.
    if (ToolWindow* window = Window(parent)) return window->client();
    return Widget(parent);
}

Gadget QtGui::AddControl(Kind kind, QWidget* widget, int x, int y, int w, int h, Gadget parent) {
    widget->setGeometry(x, y, w, h);
    widget->show();
    Record record;
    record.kind = kind;
    record.parent = parent;
    record.object = widget;
    return Add(std::move(record));
}

// ---- Windows and menus -------------------------------------------------------

Gadget QtGui::CreateWindow(const std::string& title, int x, int y, int w, int h, Gadget parent, int style) {
    auto* window = new ToolWindow(Window(parent), style, QSize(w, h));
    window->setWindowTitle(DisplayText(title));
    window->move(x, y);
    Record record;
    record.kind = Kind::Window;
    record.parent = parent;
    record.object = window;
    record.text = title;
    const Gadget gadget = Add(std::move(record));
    // Close and resize become queued events carrying the window's gadget; a resize first
    // re-applies the anchored layouts of the window's direct children.
    window->on_close = [this, gadget] { queue_.Post(EVENT_WINDOWCLOSE, 0, gadget); };
    window->on_client_resize = [this, gadget] {
        LayOutChildren(gadget);
        queue_.Post(EVENT_WINDOWSIZE, 0, gadget);
    };
    // Kept for teardown and for choosing a dialog parent.
    windows_.emplace_back(window);
    window->show();
    return gadget;
}

int QtGui::ClientWidth(Gadget gadget) {
    if (CanvasWindow* canvas = Canvas(gadget)) {
        // A canvas reports device pixels, the size the engine draws in: a 400-wide canvas at ratio
        // 2 gives 800. Other gadgets report logical pixels.
        return static_cast<int>(std::lround(Widget(gadget)->width() * canvas->devicePixelRatio()));
    }
    if (ToolWindow* window = Window(gadget)) {
        window->layout()->activate();   // menus added since the last layout pass take their room
        return window->client()->width();
    }
    QWidget* widget = Widget(gadget);
    return widget ? widget->width() : 0;
}

int QtGui::ClientHeight(Gadget gadget) {
    if (CanvasWindow* canvas = Canvas(gadget)) {
        return static_cast<int>(std::lround(Widget(gadget)->height() * canvas->devicePixelRatio()));
    }
    if (ToolWindow* window = Window(gadget)) {
        window->layout()->activate();
        return window->client()->height();
    }
    QWidget* widget = Widget(gadget);
    return widget ? widget->height() : 0;
}

Gadget QtGui::CreateMenu(const std::string& text, int tag, Gadget parent, int key, int modifier) {
    Record record;
    record.parent = parent;
    record.text = text;
    // Under a tool window the menu goes on its menu bar. Otherwise the parent must be a menu and
    // the new gadget is an item in it, with empty text making a separator.
    if (ToolWindow* window = Window(parent)) {
        record.kind = Kind::Menu;
        record.object = window->menuBar()->addMenu(DisplayText(text));
        return Add(std::move(record));
    }
    auto* menu = qobject_cast<QMenu*>(Get(parent).object.data());
    if (!menu) throw std::invalid_argument("a menu item needs a menu");
    record.kind = Kind::MenuItem;
    if (text.empty()) {
        record.object = menu->addSeparator();
        return Add(std::move(record));
    }
    QAction* action = menu->addAction(DisplayText(text));
    action->setShortcut(HotkeyToQt(key, modifier));
    record.object = action;
    const Gadget gadget = Add(std::move(record));
    // Triggering posts the item's tag as the event data, with the item's gadget as source.
    QObject::connect(action, &QAction::triggered, [this, gadget, tag] { queue_.Post(EVENT_MENUACTION, tag, gadget); });
    return gadget;
}

void QtGui::UpdateWindowMenu(Gadget window) {
    // Laying out now lets a menu bar changed since creation take its room before sizes are read.
    if (ToolWindow* w = Window(window)) w->layout()->activate();
}

// ---- Controls -------------------------------------------------------------

Gadget QtGui::CreateButton(const std::string& text, int x, int y, int w, int h, Gadget parent, int) {
    auto* button = new QPushButton(DisplayText(text), ParentWidget(parent));
    const Gadget gadget = AddControl(Kind::Button, button, x, y, w, h, parent);
    // The record keeps the text as given, which GadgetText returns for every gadget that is not a
    // field.
    Get(gadget).text = text;
    QObject::connect(button, &QPushButton::clicked, [this, gadget] { queue_.Post(EVENT_GADGETACTION, 0, gadget); });
    return gadget;
}

Gadget QtGui::CreateSlider(int x, int y, int w, int h, Gadget parent, int) {
    auto* slider = new QScrollBar(Qt::Horizontal, ParentWidget(parent));
    // Starts with an empty range (position 0 only) until SetSliderRange gives it one.
    slider->setRange(0, 0);
    const Gadget gadget = AddControl(Kind::Slider, slider, x, y, w, h, parent);
    // Values set from code block this signal: only the user's moves post.
    QObject::connect(slider, &QScrollBar::valueChanged, [this, gadget] { queue_.Post(EVENT_GADGETACTION, 0, gadget); });
    return gadget;
}

void QtGui::SetSliderRange(Gadget slider, int visible, int total) {
    Record& record = Get(slider);
    // Stored so that SetSliderValue clamps against the same visible and total values.
    record.visible = visible;
    record.total = total;
    auto* bar = qobject_cast<QScrollBar*>(record.object.data());
    // Changing the range can move the value; the blocker keeps that from posting as a user action.
    const QSignalBlocker quiet(bar);
    bar->setRange(0, MaxSliderPosition(visible, total));
    // The page step is at least 1, even when visible is 0 or negative.
    bar->setPageStep(std::max(1, visible));
}

void QtGui::SetSliderValue(Gadget slider, int position) {
    const Record& record = Get(slider);
    auto* bar = qobject_cast<QScrollBar*>(record.object.data());
    const QSignalBlocker quiet(bar);
    bar->setValue(ClampSliderPosition(position, record.visible, record.total));
}

int QtGui::SliderValue(Gadget slider) { return qobject_cast<QScrollBar*>(Get(slider).object.data())->value(); }

Gadget QtGui::CreateLabel(const std::string& text, int x, int y, int w, int h, Gadget parent, int) {
    const Gadget gadget = AddControl(Kind::Label, new QLabel(DisplayText(text), ParentWidget(parent)), x, y, w, h, parent);
    Get(gadget).text = text;
    return gadget;
}

Gadget QtGui::CreateTextField(int x, int y, int w, int h, Gadget parent, int) {
    return AddControl(Kind::TextField, new QLineEdit(ParentWidget(parent)), x, y, w, h, parent);
}

void QtGui::SetGadgetText(Gadget gadget, const std::string& text) {
    Record& record = Get(gadget);
    record.text = text;
    QObject* object = record.object.data();
    // The record's text is updated for every kind. The widget is then chosen by its Qt type, a
    // window's title only for Window records, and a tree node through column 0 of its item.
    if (auto* field = qobject_cast<QLineEdit*>(object)) field->setText(DisplayText(text));
    else if (auto* label = qobject_cast<QLabel*>(object)) label->setText(DisplayText(text));
    else if (auto* button = qobject_cast<QPushButton*>(object)) button->setText(DisplayText(text));
    else if (auto* window = qobject_cast<QWidget*>(object); window && record.kind == Kind::Window) {
        window->setWindowTitle(DisplayText(text));
    } else if (record.item) {
        record.item->setText(0, DisplayText(text));
    }
}

std::string QtGui::GadgetText(Gadget gadget) {
    const Record& record = Get(gadget);
    // A field holds what the user typed; everything else what was set.
    if (auto* field = qobject_cast<QLineEdit*>(record.object.data())) {
        // Untouched field text returns the stored bytes, so text set from code survives even where
        // its display form differs; edited text is read as UTF-8.
        return field->text() == DisplayText(record.text) ? record.text : FromBytes(field->text().toUtf8());
    }
    return record.text;
}

Gadget QtGui::CreateComboBox(int x, int y, int w, int h, Gadget parent, int) {
    return AddControl(Kind::ComboBox, new QComboBox(ParentWidget(parent)), x, y, w, h, parent);
}

void QtGui::AddGadgetItem(Gadget combo, const std::string& text) {
    auto* box = qobject_cast<QComboBox*>(Get(combo).object.data());
    const QSignalBlocker quiet(box);
    // The original bytes ride along as item data, which GadgetItemText returns instead of the
    // shown text.
    box->addItem(DisplayText(text), ToBytes(text));
    // The toolkit's box selects its first item by itself; the editor's
    // starts with none until one is chosen.
    if (box->count() == 1) box->setCurrentIndex(-1);
}

void QtGui::SelectGadgetItem(Gadget combo, int index) {
    auto* box = qobject_cast<QComboBox*>(Get(combo).object.data());
    const QSignalBlocker quiet(box);
    // An index that is negative or past the end clears the selection to -1.
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

int QtGui::SelectedGadgetItem(Gadget combo) { return qobject_cast<QComboBox*>(Get(combo).object.data())->currentIndex(); }

std::string QtGui::GadgetItemText(Gadget combo, int index) {
    auto* box = qobject_cast<QComboBox*>(Get(combo).object.data());
    if (index < 0 || index >= box->count()) return {};
    return FromBytes(box->itemData(index).toByteArray());
}

int QtGui::CountGadgetItems(Gadget combo) { return qobject_cast<QComboBox*>(Get(combo).object.data())->count(); }

// ---- Tree views -----------------------------------------------------------

Gadget QtGui::CreateTreeView(int x, int y, int w, int h, Gadget parent, int) {
    auto* tree = new QTreeWidget(ParentWidget(parent));
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    const Gadget gadget = AddControl(Kind::TreeView, tree, x, y, w, h, parent);
    // A hidden root record is added straight after the tree's own record, so the root's gadget is
    // the tree's plus one.
    Record root;
    root.kind = Kind::TreeNode;
    root.item = tree->invisibleRootItem();
    root.tree = gadget;
    Add(std::move(root));
    return gadget;
}

// Computes the number without a lookup; tree must come from CreateTreeView.
Gadget QtGui::TreeViewRoot(Gadget tree) { return Gadget{tree.id + 1}; }

Gadget QtGui::AddTreeViewNode(const std::string& text, Gadget parent_node) {
    const Record& parent = Get(parent_node);
    // Nodes hang only off nodes, the hidden root included; any other kind throws.
    if (parent.kind != Kind::TreeNode) throw std::invalid_argument("a tree node needs a parent node");
    auto* item = new QTreeWidgetItem(parent.item, QStringList(DisplayText(text)));
    Record record;
    record.kind = Kind::TreeNode;
    record.parent = parent_node;
    record.text = text;
    record.item = item;
    record.tree = parent.tree;
    const Gadget gadget = Add(std::move(record));
    // The item carries its gadget number, so a selection maps straight back to its record.
    item->setData(0, Qt::UserRole, gadget.id);
    return gadget;
}

Gadget QtGui::NodeParent(Gadget node) { return Get(node).parent; }

Gadget QtGui::SelectedTreeViewNode(Gadget tree) {
    const QList<QTreeWidgetItem*> selected = qobject_cast<QTreeWidget*>(Get(tree).object.data())->selectedItems();
    // No selection gives the empty gadget; with several, the first selected item counts.
    if (selected.isEmpty()) return {};
    return Gadget{selected.front()->data(0, Qt::UserRole).toInt()};
}

void QtGui::SelectTreeViewNode(Gadget node) {
    const Record& record = Get(node);
    // The node's record names its tree, whose widget makes the item current.
    qobject_cast<QTreeWidget*>(Get(record.tree).object.data())->setCurrentItem(record.item);
}

// ---- Layout ---------------------------------------------------------------

void QtGui::SetGadgetLayout(Gadget gadget, int left, int right, int top, int bottom) {
    Record& record = Get(gadget);
    QWidget* widget = Widget(gadget);
    QWidget* parent = ParentWidget(record.parent);
    // A gadget with no widget, or no parent widget, gets no layout.
    if (!widget || !parent) return;
    // The anchors are stored with the gadget's geometry and its parent's size at this moment,
    // which LayOut later scales from.
    const QRect r = widget->geometry();
    record.has_layout = true;
    record.layout = {left, right, top, bottom, {r.x(), r.y(), r.width(), r.height()}, {parent->width(), parent->height()}};
}

void QtGui::LayOutChildren(Gadget window) {
    const QWidget* client = Window(window)->client();
    const ClientSize size{client->width(), client->height()};
    for (const Record& record : records_) {
        // Only direct children of this window that have a stored layout move.
        if (record.parent != window || !record.has_layout) continue;
        const GadgetRect r = LayOut(record.layout, size);
        if (auto* widget = qobject_cast<QWidget*>(record.object.data())) widget->setGeometry(r.x, r.y, r.w, r.h);
    }
}

// ---- Canvas -----------------------------------------------------------------

Gadget QtGui::CreateCanvas(int x, int y, int w, int h, Gadget parent, int) {
    // The number is reserved before the record exists so the callbacks can capture it; it matches
    // because AddControl below adds the next record.
    const Gadget gadget{static_cast<int>(records_.size()) + 1};
    CanvasWindow::Callbacks callbacks;
    callbacks.exposed = [this, gadget] { queue_.PostPaint(gadget); };
    callbacks.button = [this, gadget](int button, bool down) {
        // A click on the view takes the keys back from a text field.
        if (down) Widget(gadget)->setFocus(Qt::MouseFocusReason);
        queue_.Post(down ? EVENT_MOUSEDOWN : EVENT_MOUSEUP, button, gadget);
    };
    callbacks.wheel = [this, gadget](int steps) { queue_.Post(EVENT_MOUSEWHEEL, steps, gadget); };
    auto* canvas = new CanvasWindow(graphics_flags_, std::move(callbacks));
    QWidget* container = QWidget::createWindowContainer(canvas, ParentWidget(parent));
    // The container accepts focus on click, so the button callback's setFocus can take it from a
    // text field.
    container->setFocusPolicy(Qt::ClickFocus);
    AddControl(Kind::Canvas, container, x, y, w, h, parent);
    Get(gadget).canvas = canvas;
    // The newest canvas is the one whose pointer position is tracked.
    pointer_canvas_ = gadget;
    return gadget;
}

void QtGui::RedrawGadget(Gadget canvas) { queue_.PostPaint(canvas); }

void QtGui::SetGraphics(Gadget canvas) {
    CanvasWindow* window = Canvas(canvas);
    // A missing canvas, or a context that cannot be made current, raises a runtime error.
    if (!window || !window->MakeCurrent()) RaiseRuntimeError("Unable to open a graphics context");
    current_canvas_ = window;
}

void QtGui::Flip() {
    if (current_canvas_) current_canvas_->Flip();
}

// ---- Events and input ---------------------------------------------------------

Event QtGui::WaitEvent() {
    for (;;) {
        // Queued events go out before Qt is asked for more, so several events posted by one Qt
        // callback come out over several calls.
        if (const std::optional<Event> event = queue_.Take()) return *event;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Outside a running event loop Qt leaves objects it retired to us.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void QtGui::EnablePolledInput() {
    // From here on, pointer events update the pointer position, and key state is readable through
    // the key source.
    polled_input_ = true;
    SetKeySource(&keys_);
}

Gadget QtGui::CreateTimer(int hz) {
    auto timer = std::make_unique<QTimer>();
    timer->setTimerType(Qt::PreciseTimer);
    // The interval is in whole milliseconds: 60 Hz gives 16 ms, and a rate of 0 or below is
    // treated as 1 Hz.
    timer->setInterval(1000 / std::max(1, hz));
    Record record;
    record.kind = Kind::Timer;
    record.object = timer.get();
    const Gadget gadget = Add(std::move(record));
    QObject::connect(timer.get(), &QTimer::timeout, [this, gadget] { queue_.Post(EVENT_TIMERTICK, 0, gadget); });
    timer->start();
    // Owned here rather than by a Qt parent, and lives until the destructor clears timers_.
    timers_.push_back(std::move(timer));
    return gadget;
}

Gadget QtGui::GadgetOf(const QObject* window) const {
    // A linear search: tool windows match by their native window handle, canvases by the
    // CanvasWindow itself. No match gives the empty gadget.
    for (size_t i = 0; i < records_.size(); ++i) {
        const Record& record = records_[i];
        const bool match = record.kind == Kind::Window
                               ? record.object && static_cast<QWidget*>(record.object.data())->windowHandle() == window
                               : record.kind == Kind::Canvas && record.canvas == window;
        if (match) return Gadget{static_cast<int>(i) + 1};
    }
    return {};
}

bool QtGui::FilterEvent(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
            // Only events sent to native windows are tracked, so the copy each widget receives is
            // not counted again. Returning false lets every event go on.
            if (qobject_cast<QWindow*>(watched)) TrackPointer(event);
            return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Keys count only when sent to a tool window's native window or a canvas; other
            // receivers get theirs untouched.
            return GadgetOf(watched) && FilterKey(watched, event);
        case QEvent::Quit:
            // Only the application's own quit is turned into a terminate event and swallowed,
            // leaving the editor to decide when to end.
            if (watched != qApp) return false;
            queue_.Post(EVENT_APPTERMINATE, 0, {});
            return true;
        default: return false;
    }
}

bool QtGui::FilterKey(QObject* watched, QEvent* event) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool down = event->type() == QEvent::KeyPress;
    // Auto-repeat sends up/down pairs while a key is held; the downs say
    // "still held", the ups would say "released" in between.
    if (!down && key->isAutoRepeat()) return false;
    const int code = KeyCodeFromQt(*key);
    // Repeated downs still post key events below but leave the held-key state unchanged; a code of
    // 0 does neither.
    if (code != 0 && !key->isAutoRepeat()) {
        if (down) {
            keys_.Press(code);
        } else {
            keys_.Release(code);
        }
    }
    const Gadget source = GadgetOf(watched);
    ToolWindow* window = Window(source);
    // Typing is judged by the focus widget of the window the key came to. Window gives null for a
    // canvas source, so a canvas never counts as typing.
    const bool typing = window && qobject_cast<QLineEdit*>(window->focusWidget());
    if (code != 0) queue_.PostKey(down, code, source, typing);
    // Typed keys reach the field; Tab still walks the focus into the fields.
    return !typing && code != KEY_TAB;
}

void QtGui::TrackPointer(QEvent* event) {
    // Does nothing until EnablePolledInput has run and a canvas exists.
    if (!polled_input_ || !pointer_canvas_) return;
    const QWidget* view = Widget(pointer_canvas_);
    const CanvasWindow* canvas = Canvas(pointer_canvas_);
    if (!view || !canvas) return;
    const QPointF global = static_cast<QSinglePointEvent*>(event)->globalPosition();
    // Global position minus the canvas's top-left, in device pixels: a point 10.4 logical pixels
    // in at ratio 2 gives 20.8, floored to 20. Points outside the canvas pass through as negative
    // or oversized values.
    const QPointF local = (global - QPointF(view->mapToGlobal(QPoint(0, 0)))) * canvas->devicePixelRatio();
    queue_.PointerAt(static_cast<int>(std::floor(local.x())), static_cast<int>(std::floor(local.y())));
}

// ---- Boxes and requesters ---------------------------------------------------------

QWidget* QtGui::DialogParent() const {
    for (const QPointer<ToolWindow>& window : windows_) {
        // The first tool window still alive owns the dialogs; with none, dialogs have no parent.
        if (window) return window;
    }
    return nullptr;
}

int QtGui::RunModal(QDialog& dialog) {
    // exec runs Qt's event loop nested inside this call, so the queue is told a modal loop is
    // running.
    queue_.BeginModal();
    const int result = dialog.exec();
    queue_.EndModal();
    return result;
}

void QtGui::Notify(const std::string& text) {
    QMessageBox box(QMessageBox::Information, DisplayText(app_title_), DisplayText(text), QMessageBox::Ok,
                    DialogParent());
    RunModal(box);
}

int QtGui::Confirm(const std::string& text) {
    QMessageBox box(QMessageBox::Question, DisplayText(app_title_), DisplayText(text),
                    QMessageBox::Ok | QMessageBox::Cancel, DialogParent());
    box.setDefaultButton(QMessageBox::Ok);
    // 1 for Ok, 0 for anything else.
    return RunModal(box) == QMessageBox::Ok ? 1 : 0;
}

std::string QtGui::RequestFile(const std::string& title, const std::string& filter, bool save) {
    QFileDialog dialog(DialogParent(), DisplayText(title), QString(), NameFilters(filter));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The dialog completes the name itself, so that its question whether to
    // replace an existing file asks about the file that will be written.
    const std::string extension = save ? DefaultExtension(filter) : std::string();
    dialog.setDefaultSuffix(DisplayText(extension));
    // A cancelled dialog, or one that selected no file, gives an empty path.
    if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    // The path's bytes as the file system holds them.
    const std::string path = FromBytes(QFile::encodeName(dialog.selectedFiles().front()));
    return save ? WithDefaultExtension(path, extension) : path;
}

[[noreturn]] void QtGui::End() {
    // Streams are flushed by hand because _Exit skips exit handlers, destructors and stream
    // flushing.
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace voxtrel::editor
