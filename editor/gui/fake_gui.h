#pragma once
// A GUI backend for tests. It keeps every gadget as plain data that tests can
// inspect, lays gadgets out with the rules the real backend uses, records
// every notification, confirmation and requester, answers them from scripts,
// and replays injected input through the shared event queue. Installs itself
// for its lifetime.
//
// The canvas draws into whatever GL context the test made current.

#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/gui/event_queue.h"
#include "editor/gui/gadget_layout.h"
#include "editor/gui/gui.h"

namespace voxtrel::editor {

enum class FakeKind { Window, Menu, Button, Slider, Label, TextField, ComboBox, TreeView, TreeNode, Canvas, Timer };

// A gadget of the fake backend as plain data.
struct FakeGadget {
    FakeKind kind = FakeKind::Window;
    Gadget parent;
    std::string text;
    GadgetRect rect;         // in the parent's client area (a window: its outer place)
    int style = 0;
    ClientSize client;       // windows and canvases
    int tag = 0, key = 0, modifier = 0;       // menus
    bool has_layout = false;
    GadgetLayout layout;
    int visible = 1, total = 1, position = 0;   // sliders
    std::vector<std::string> items;              // combo boxes
    int selected = -1;
    Gadget root, selected_node;                  // tree views
    int hz = 0;                                  // timers
};

// A file requester as the editor asked for it.
struct FileRequest {
    std::string title, filter;
    bool save = false;
};

// The GUI services for tests, scripted and inspectable.
class FakeGui : public Gui {
public:
    // WaitEvent with nothing queued: a real backend would block for ever.
    struct NoMoreEvents : std::logic_error {
        NoMoreEvents() : std::logic_error("the fake GUI's event queue is empty") {}
    };
    // End was called.
    struct Ended : std::logic_error {
        Ended() : std::logic_error("the program ended") {}
    };

    // A window's client area is its outer size less these.
    static constexpr int kFrameWidth = 16;
    static constexpr int kFrameHeight = 80;

    FakeGui() { SetGui(this); }
    ~FakeGui() override { SetGui(nullptr); }
    FakeGui(const FakeGui&) = delete;
    FakeGui& operator=(const FakeGui&) = delete;

    // --- Gui
    void SetAppTitle(const std::string& title) override { app_title = title; }
    Gadget CreateWindow(const std::string& title, int x, int y, int w, int h, Gadget parent, int style) override;
    int ClientWidth(Gadget gadget) override { return Get(gadget).client.w; }
    int ClientHeight(Gadget gadget) override { return Get(gadget).client.h; }
    Gadget CreateMenu(const std::string& text, int tag, Gadget parent, int key, int modifier) override;
    void UpdateWindowMenu(Gadget) override { ++menu_updates; }
    Gadget CreateButton(const std::string& text, int x, int y, int w, int h, Gadget parent, int style) override;
    Gadget CreateSlider(int x, int y, int w, int h, Gadget parent, int style) override;
    void SetSliderRange(Gadget slider, int visible, int total) override;
    void SetSliderValue(Gadget slider, int position) override;
    int SliderValue(Gadget slider) override { return Get(slider).position; }
    Gadget CreateLabel(const std::string& text, int x, int y, int w, int h, Gadget parent, int style) override;
    Gadget CreateTextField(int x, int y, int w, int h, Gadget parent, int style) override;
    void SetGadgetText(Gadget gadget, const std::string& text) override { Edit(gadget).text = text; }
    std::string GadgetText(Gadget gadget) override { return Get(gadget).text; }
    Gadget CreateComboBox(int x, int y, int w, int h, Gadget parent, int style) override;
    void AddGadgetItem(Gadget combo, const std::string& text) override { Edit(combo).items.push_back(text); }
    void SelectGadgetItem(Gadget combo, int index) override;
    int SelectedGadgetItem(Gadget combo) override { return Get(combo).selected; }
    std::string GadgetItemText(Gadget combo, int index) override;
    int CountGadgetItems(Gadget combo) override { return static_cast<int>(Get(combo).items.size()); }
    Gadget CreateTreeView(int x, int y, int w, int h, Gadget parent, int style) override;
    Gadget TreeViewRoot(Gadget tree) override { return Get(tree).root; }
    Gadget AddTreeViewNode(const std::string& text, Gadget parent_node) override;
    Gadget NodeParent(Gadget node) override { return Get(node).parent; }
    Gadget SelectedTreeViewNode(Gadget tree) override { return Get(tree).selected_node; }
    void SelectTreeViewNode(Gadget node) override;
    void SetGadgetLayout(Gadget gadget, int left, int right, int top, int bottom) override;
    Gadget CreateCanvas(int x, int y, int w, int h, Gadget parent, int style) override;
    void RedrawGadget(Gadget canvas) override { queue_.PostPaint(canvas); }
    void SetGraphicsFlags(int flags) override { graphics_flags = flags; }
    void SetGraphics(Gadget canvas) override { current_canvas = canvas; }
    void Flip() override { ++flips; }
    Event WaitEvent() override;
    void EnablePolledInput() override { polled_input = true; }
    int MouseX() override { return queue_.MouseX(); }
    int MouseY() override { return queue_.MouseY(); }
    int MouseXSpeed() override { return queue_.MouseXSpeed(); }
    int MouseYSpeed() override { return queue_.MouseYSpeed(); }
    Gadget CreateTimer(int hz) override;
    void Notify(const std::string& text) override;
    int Confirm(const std::string& text) override;
    std::string RequestFile(const std::string& title, const std::string& filter, bool save) override;
    [[noreturn]] void End() override { throw Ended(); }

    // --- Inspection
    const FakeGadget& Get(Gadget gadget) const;
    // Gadgets with this parent (menus, controls, tree nodes), in creation order.
    std::vector<Gadget> Children(Gadget parent) const;
    // The first child of parent whose text is text; none if there is none.
    Gadget Find(Gadget parent, const std::string& text) const;
    bool Queued() const { return !queue_.Empty(); }

    // --- The user's input, as the real toolkit would report it
    // The window's client area takes this size; its gadgets follow their
    // layouts and an EVENT_WINDOWSIZE is posted.
    void ResizeWindow(Gadget window, int client_w, int client_h);
    void Press(Gadget button) { Post(EVENT_GADGETACTION, 0, button); }
    void MoveSlider(Gadget slider, int position);
    void ChooseMenu(Gadget item) { Post(EVENT_MENUACTION, Get(item).tag, item); }
    void MovePointer(int x, int y) { queue_.PointerAt(x, y); }
    void Tick(Gadget timer) { Post(EVENT_TIMERTICK, 0, timer); }
    // The keyboard focus: while it is on a text field, keys go through the
    // field's rule (EventQueue::PostKey). None gives them to the window.
    void Focus(Gadget gadget) { focus = gadget; }
    // A key pressed or released with a window active.
    void PressKey(int code, Gadget window) { PostKey(true, code, window); }
    void ReleaseKey(int code, Gadget window) { PostKey(false, code, window); }
    void Post(int id, int data, Gadget source) { queue_.Post(id, data, source); }

    std::string app_title;
    int graphics_flags = 0;
    bool polled_input = false;
    Gadget current_canvas;
    Gadget focus;
    int flips = 0;
    int menu_updates = 0;

    std::vector<std::string> notifications;   // every Notify text, in order
    std::vector<std::string> confirmations;   // every Confirm text, in order
    std::deque<int> confirm_answers;          // scripted answers; OK once empty
    std::vector<FileRequest> file_requests;   // every requester, in order
    std::deque<std::string> file_answers;     // scripted paths; cancelled once empty
    // Runs while each box or requester is up, as input that arrives meanwhile.
    std::function<void()> during_modal;

private:
    Gadget Add(FakeGadget gadget);
    Gadget AddControl(FakeKind kind, const std::string& text, int x, int y, int w, int h, Gadget parent, int style);
    FakeGadget& Edit(Gadget gadget);
    void RunModal();
    void PostKey(bool down, int code, Gadget window);

    std::map<int, FakeGadget> gadgets_;
    int next_id_ = 1;
    EventQueue queue_;
};

}  // namespace voxtrel::editor
