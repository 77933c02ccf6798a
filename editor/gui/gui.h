#pragma once
// The GUI services that the editor's document, files and event handlers call:
// windows, menus, gadgets, the GL canvas, the event queue, polled input, the
// tick timer, message boxes and file requesters. The editor program installs
// the Qt backend (editor/qt/); tests install a fake (editor/gui/fake_gui.h)
// that records what the editor asked for and replays scripted input.
//
// Units: gadget positions and sizes are pixels of the parent's client area
// (x right, y down). A canvas is measured in its device pixels, the pixels GL
// draws into: its client size, and the polled mouse position, which is taken
// relative to the canvas. On a high-DPI screen those differ from the layout's
// pixels by the screen's scale.
//
// The debug-log channel is the engine's (engine/material/debug_log.h); a
// runtime error is voxtrel::RuntimeError, which only main's RunMain catches.

#include <string>

#include "editor/model/user_message.h"
#include "platform/key_codes.h"
#include "platform/runtime_error.h"

namespace voxtrel::editor {

// A window, menu, menu item, control, canvas, tree node or timer. 0 is none.
struct Gadget {
    int id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const Gadget&) const = default;
};

// Event ids as the main loop dispatches on them.
enum EventId : int {
    EVENT_NONE = 0,
    EVENT_APPTERMINATE = 259,
    EVENT_KEYDOWN = 513,     // data: virtual-key code (platform/key_codes.h)
    EVENT_KEYUP = 514,       // data: virtual-key code
    EVENT_MOUSEDOWN = 1025,  // data: button
    EVENT_MOUSEUP = 1026,    // data: button
    EVENT_MOUSEWHEEL = 1028, // data: signed wheel steps, away from the user positive
    EVENT_TIMERTICK = 2049,
    EVENT_GADGETACTION = 8193,
    EVENT_GADGETPAINT = 8194,
    EVENT_WINDOWSIZE = 16386,
    EVENT_WINDOWCLOSE = 16387,
    EVENT_MENUACTION = 32769,  // data: the item's tag
};

enum MouseButton : int { MOUSE_LEFT = 1, MOUSE_RIGHT = 2, MOUSE_MIDDLE = 3 };

enum Modifier : int { MODIFIER_SHIFT = 1, MODIFIER_CONTROL = 2, MODIFIER_ALT = 4 };

enum WindowStyle : int {
    WINDOW_TITLEBAR = 1,
    WINDOW_RESIZABLE = 2,
    WINDOW_MENU = 4,
    WINDOW_STATUS = 8,
};

enum GadgetStyle : int {
    SLIDER_SCROLLBAR = 1,  // a horizontal scroll bar
    BUTTON_PUSH = 8,
};

// Per edge of the parent: keep the distance to it, or leave it free.
enum EdgeRule : int { EDGE_FREE = 0, EDGE_ALIGNED = 1 };

// One event as the main loop takes it.
struct Event {
    int id = EVENT_NONE;
    int data = 0;
    Gadget source;
    // The pointer in canvas pixels when the event was queued; taking the
    // event makes it the polled position.
    int mouse_x = 0;
    int mouse_y = 0;
};

// The GUI services; a backend implements them (Qt, or the fake for tests).
class Gui {
public:
    virtual ~Gui() = default;

    // The caption of the main window's owner and of every message box.
    virtual void SetAppTitle(const std::string& title) = 0;

    // --- Windows and menus
    // (w, h) includes the window's frame; the client area is what is left
    // between the frame, the menu bar and the status bar. Shown at once.
    virtual Gadget CreateWindow(const std::string& title, int x, int y, int w, int h, Gadget parent,
                                int style) = 0;
    virtual int ClientWidth(Gadget gadget) = 0;
    virtual int ClientHeight(Gadget gadget) = 0;
    // parent is a window (a menu of its menu bar) or a menu (an item).
    // Empty text makes a separator. The hotkey is a virtual-key code (0 for
    // none) with Modifier bits. Choosing the item posts EVENT_MENUACTION with tag.
    virtual Gadget CreateMenu(const std::string& text, int tag, Gadget parent, int key = 0,
                              int modifier = 0) = 0;
    // Shows menus added after the window appeared.
    virtual void UpdateWindowMenu(Gadget window) = 0;

    // --- Controls. A press or a move by the user posts EVENT_GADGETACTION.
    virtual Gadget CreateButton(const std::string& text, int x, int y, int w, int h, Gadget parent,
                                int style = BUTTON_PUSH) = 0;
    // Positions run from 0 to total - visible; values set from code are
    // clamped to that and post no action.
    virtual Gadget CreateSlider(int x, int y, int w, int h, Gadget parent, int style = SLIDER_SCROLLBAR) = 0;
    virtual void SetSliderRange(Gadget slider, int visible, int total) = 0;
    virtual void SetSliderValue(Gadget slider, int position) = 0;
    virtual int SliderValue(Gadget slider) = 0;
    virtual Gadget CreateLabel(const std::string& text, int x, int y, int w, int h, Gadget parent,
                               int style = 0) = 0;
    virtual Gadget CreateTextField(int x, int y, int w, int h, Gadget parent, int style = 0) = 0;
    // Text of a field, label, button or window, or a tree node's text.
    // Texts are byte strings and come back byte for byte.
    virtual void SetGadgetText(Gadget gadget, const std::string& text) = 0;
    virtual std::string GadgetText(Gadget gadget) = 0;

    virtual Gadget CreateComboBox(int x, int y, int w, int h, Gadget parent, int style = 0) = 0;
    virtual void AddGadgetItem(Gadget combo, const std::string& text) = 0;
    virtual void SelectGadgetItem(Gadget combo, int index) = 0;   // out of range selects none
    virtual int SelectedGadgetItem(Gadget combo) = 0;             // -1 for none
    virtual std::string GadgetItemText(Gadget combo, int index) = 0;
    virtual int CountGadgetItems(Gadget combo) = 0;

    virtual Gadget CreateTreeView(int x, int y, int w, int h, Gadget parent, int style = 0) = 0;
    // The invisible node above the top level.
    virtual Gadget TreeViewRoot(Gadget tree) = 0;
    virtual Gadget AddTreeViewNode(const std::string& text, Gadget parent_node) = 0;
    // A node's parent node (the root's is none).
    virtual Gadget NodeParent(Gadget node) = 0;
    virtual Gadget SelectedTreeViewNode(Gadget tree) = 0;   // none when nothing is selected
    virtual void SelectTreeViewNode(Gadget node) = 0;

    // Edge rules (EdgeRule) against the parent's client area, from the
    // gadget's current place and the parent's current size.
    virtual void SetGadgetLayout(Gadget gadget, int left, int right, int top, int bottom) = 0;

    // --- The GL canvas: its own context, made with the graphics flags.
    virtual Gadget CreateCanvas(int x, int y, int w, int h, Gadget parent, int style = 0) = 0;
    // Queues an EVENT_GADGETPAINT for the canvas (one while one is pending).
    virtual void RedrawGadget(Gadget canvas) = 0;
    // Buffers for canvases made from now on (GraphicsFlags of
    // platform/gl_window.h: back buffer 2, depth buffer 8).
    virtual void SetGraphicsFlags(int flags) = 0;
    // Makes the canvas's GL context current.
    virtual void SetGraphics(Gadget canvas) = 0;
    // Shows the current canvas's back buffer, in step with the display.
    virtual void Flip() = 0;

    // --- Events and input
    // Blocks until an event is queued, then takes it.
    virtual Event WaitEvent() = 0;
    // Starts tracking the pointer for MouseX/MouseY and the speeds.
    virtual void EnablePolledInput() = 0;
    virtual int MouseX() = 0;
    virtual int MouseY() = 0;
    // Pointer motion since the previous read of the same axis.
    virtual int MouseXSpeed() = 0;
    virtual int MouseYSpeed() = 0;
    // Posts EVENT_TIMERTICK every 1000 / hz ms (truncated) until the program
    // ends; ticks that pile up behind a message box count as one.
    virtual Gadget CreateTimer(int hz) = 0;

    // --- Boxes and requesters (modal)
    // A message box titled with the application title; returns when dismissed.
    virtual void Notify(const std::string& text) = 0;
    // An OK/Cancel box titled with the application title: 1 for OK, else 0.
    virtual int Confirm(const std::string& text) = 0;
    // filter: "Tile Files:tile;All Files:*" (see editor/gui/file_filter.h).
    // The chosen path, or "" when cancelled. A save requester gives a name
    // typed without an extension the filter's first (WithDefaultExtension).
    virtual std::string RequestFile(const std::string& title, const std::string& filter, bool save) = 0;

    // Ends the program at once with exit code 0.
    [[noreturn]] virtual void End() = 0;
};

// The installed backend. Before any is installed, a plain one answers:
// notifications go to standard error, every confirmation and requester is
// refused, and anything that needs a display raises a runtime error.
Gui& CurrentGui();
// Installs a backend (not owned; it must outlive its use); null goes back
// to the plain one. Either shows the messages of Notify from then on.
void SetGui(Gui* gui);

// Shorthand for the installed backend. Notify (editor/model/user_message.h)
// shows its message boxes too.
inline int Confirm(const std::string& text) { return CurrentGui().Confirm(text); }

// A failure nothing handles: its text goes to standard error and the program
// ends with -1 (through RunMain).
[[noreturn]] inline void RaiseRuntimeError(const std::string& text) { throw RuntimeError(text); }

}  // namespace voxtrel::editor
