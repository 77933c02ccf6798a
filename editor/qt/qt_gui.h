#pragma once
// The editor's GUI on Qt 6 Widgets. Needs a QApplication; installs itself as
// the current backend for its lifetime and closes its windows when it goes.
//
// Everything runs on the GUI thread: WaitEvent lets Qt dispatch until one of
// the editor's events is queued, and Qt's callbacks only post events, so the
// editor's code (and its runtime errors) never runs inside a Qt callback
// except within a modal box that the editor itself opened.
//
// Keys: every key reaching one of the editor's windows is posted and kept
// from the controls, so a focused slider or list never moves along with the
// grid; only while a text field has the focus do keys go to the field (Esc
// is still posted, and so is the release of a key whose press was: see
// EventQueue::PostKey). Of the key-up/key-down pairs that auto-repeat
// makes, the key-up is dropped: a held key reads as held.

#include <QPointer>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "editor/gui/event_queue.h"
#include "editor/gui/gadget_layout.h"
#include "editor/gui/gui.h"
#include "platform/key_source.h"

class QDialog;
class QEvent;
class QObject;
class QTimer;
class QTreeWidgetItem;
class QWidget;
class QWindow;

namespace voxtrel::editor {

class CanvasWindow;
class ToolWindow;

// A requester filter ("Tile Files:tile;All Files:*") as Qt's file dialog
// takes it ("Tile Files (*.tile);;All Files (*)").
QString NameFilters(const std::string& filter);

// The GUI services on Qt 6 Widgets.
class QtGui : public Gui {
public:
    QtGui();
    ~QtGui() override;
    QtGui(const QtGui&) = delete;
    QtGui& operator=(const QtGui&) = delete;

    void SetAppTitle(const std::string& title) override { app_title_ = title; }
    Gadget CreateWindow(const std::string& title, int x, int y, int w, int h, Gadget parent, int style) override;
    int ClientWidth(Gadget gadget) override;
    int ClientHeight(Gadget gadget) override;
    Gadget CreateMenu(const std::string& text, int tag, Gadget parent, int key, int modifier) override;
    void UpdateWindowMenu(Gadget window) override;
    Gadget CreateButton(const std::string& text, int x, int y, int w, int h, Gadget parent, int style) override;
    Gadget CreateSlider(int x, int y, int w, int h, Gadget parent, int style) override;
    void SetSliderRange(Gadget slider, int visible, int total) override;
    void SetSliderValue(Gadget slider, int position) override;
    int SliderValue(Gadget slider) override;
    Gadget CreateLabel(const std::string& text, int x, int y, int w, int h, Gadget parent, int style) override;
    Gadget CreateTextField(int x, int y, int w, int h, Gadget parent, int style) override;
    void SetGadgetText(Gadget gadget, const std::string& text) override;
    std::string GadgetText(Gadget gadget) override;
    Gadget CreateComboBox(int x, int y, int w, int h, Gadget parent, int style) override;
    void AddGadgetItem(Gadget combo, const std::string& text) override;
    void SelectGadgetItem(Gadget combo, int index) override;
    int SelectedGadgetItem(Gadget combo) override;
    std::string GadgetItemText(Gadget combo, int index) override;
    int CountGadgetItems(Gadget combo) override;
    Gadget CreateTreeView(int x, int y, int w, int h, Gadget parent, int style) override;
    Gadget TreeViewRoot(Gadget tree) override;
    Gadget AddTreeViewNode(const std::string& text, Gadget parent_node) override;
    Gadget NodeParent(Gadget node) override;
    Gadget SelectedTreeViewNode(Gadget tree) override;
    void SelectTreeViewNode(Gadget node) override;
    void SetGadgetLayout(Gadget gadget, int left, int right, int top, int bottom) override;
    Gadget CreateCanvas(int x, int y, int w, int h, Gadget parent, int style) override;
    void RedrawGadget(Gadget canvas) override;
    void SetGraphicsFlags(int flags) override { graphics_flags_ = flags; }
    void SetGraphics(Gadget canvas) override;
    void Flip() override;
    Event WaitEvent() override;
    // The pointer for MouseX and the speeds, and the keys for the engine's
    // polled keyboard (KeyHit, KeyDown).
    void EnablePolledInput() override;
    int MouseX() override { return queue_.MouseX(); }
    int MouseY() override { return queue_.MouseY(); }
    int MouseXSpeed() override { return queue_.MouseXSpeed(); }
    int MouseYSpeed() override { return queue_.MouseYSpeed(); }
    Gadget CreateTimer(int hz) override;
    void Notify(const std::string& text) override;
    int Confirm(const std::string& text) override;
    std::string RequestFile(const std::string& title, const std::string& filter, bool save) override;
    [[noreturn]] void End() override;

    // For tests and tools: the Qt objects behind gadgets (null for none or
    // for another kind), and whether an editor event is waiting.
    QWidget* Widget(Gadget gadget) const;
    ToolWindow* Window(Gadget window) const;
    CanvasWindow* Canvas(Gadget canvas) const;
    bool Queued() const { return !queue_.Empty(); }

private:
    enum class Kind { Window, Menu, MenuItem, Button, Slider, Label, TextField, ComboBox, TreeView, TreeNode, Canvas, Timer };
    struct Record {
        Kind kind = Kind::Window;
        Gadget parent;
        QPointer<QObject> object;   // the widget, menu, action or timer
        QPointer<CanvasWindow> canvas;
        std::string text;           // as given: labels, buttons, windows, tree nodes
        QTreeWidgetItem* item = nullptr;
        Gadget tree;                // tree nodes: their tree view
        int visible = 1, total = 1;
        bool has_layout = false;
        GadgetLayout layout;
    };
    class InputFilter;

    Gadget Add(Record record);
    Record& Get(Gadget gadget);
    const Record& Get(Gadget gadget) const;
    QWidget* ParentWidget(Gadget parent) const;
    Gadget AddControl(Kind kind, QWidget* widget, int x, int y, int w, int h, Gadget parent);
    void LayOutChildren(Gadget window);
    bool FilterEvent(QObject* watched, QEvent* event);
    bool FilterKey(QObject* watched, QEvent* event);
    void TrackPointer(QEvent* event);
    // The window or canvas gadget whose QWindow this is; none if not ours.
    Gadget GadgetOf(const QObject* window) const;
    QWidget* DialogParent() const;
    int RunModal(QDialog& dialog);

    std::vector<Record> records_;   // gadget id n is records_[n - 1]
    std::vector<QPointer<ToolWindow>> windows_;
    std::vector<std::unique_ptr<QTimer>> timers_;
    std::unique_ptr<InputFilter> filter_;
    EventQueue queue_;
    KeyState keys_;
    std::string app_title_;
    int graphics_flags_ = 0;
    bool polled_input_ = false;
    Gadget pointer_canvas_;      // the canvas the pointer is measured against
    QPointer<CanvasWindow> current_canvas_;
};

}  // namespace voxtrel::editor
