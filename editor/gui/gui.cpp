/*
 * Holds the pointer to the installed GUI backend and falls back to a built-in plain backend when
 * none is installed. The plain backend answers queries with 0, -1 or empty values and ignores
 * setters. It writes notifications to standard error and refuses every confirmation and requester.
 * Anything that must create a gadget or wait for an event raises a runtime error. SetGui also
 * routes user messages to whichever backend is current.
 */
#include "editor/gui/gui.h"

#include <cstdio>
#include <cstdlib>

namespace voxtrel::editor {
namespace {

// Used before a real backend exists (and by command-line tools): a box
// cannot be shown, so the text is at least not lost; nothing is confirmed
// or chosen; gadgets cannot be made.
class PlainGui final : public Gui {
public:
    void SetAppTitle(const std::string&) override {}

    // Each creator calls NoDisplay, which throws, so this backend never hands out a gadget id.
    Gadget CreateWindow(const std::string&, int, int, int, int, Gadget, int) override { return NoDisplay(); }
    int ClientWidth(Gadget) override { return 0; }
    int ClientHeight(Gadget) override { return 0; }
    Gadget CreateMenu(const std::string&, int, Gadget, int, int) override { return NoDisplay(); }
    void UpdateWindowMenu(Gadget) override {}

    Gadget CreateButton(const std::string&, int, int, int, int, Gadget, int) override { return NoDisplay(); }
    Gadget CreateSlider(int, int, int, int, Gadget, int) override { return NoDisplay(); }
    void SetSliderRange(Gadget, int, int) override {}
    void SetSliderValue(Gadget, int) override {}
    int SliderValue(Gadget) override { return 0; }
    Gadget CreateLabel(const std::string&, int, int, int, int, Gadget, int) override { return NoDisplay(); }
    Gadget CreateTextField(int, int, int, int, Gadget, int) override { return NoDisplay(); }
    void SetGadgetText(Gadget, const std::string&) override {}
    std::string GadgetText(Gadget) override { return {}; }

    Gadget CreateComboBox(int, int, int, int, Gadget, int) override { return NoDisplay(); }
    void AddGadgetItem(Gadget, const std::string&) override {}
    void SelectGadgetItem(Gadget, int) override {}
    int SelectedGadgetItem(Gadget) override { return -1; }
    std::string GadgetItemText(Gadget, int) override { return {}; }
    int CountGadgetItems(Gadget) override { return 0; }

    Gadget CreateTreeView(int, int, int, int, Gadget, int) override { return NoDisplay(); }
    Gadget TreeViewRoot(Gadget) override { return {}; }
    Gadget AddTreeViewNode(const std::string&, Gadget) override { return NoDisplay(); }
    Gadget NodeParent(Gadget) override { return {}; }
    Gadget SelectedTreeViewNode(Gadget) override { return {}; }
    void SelectTreeViewNode(Gadget) override {}
    void SetGadgetLayout(Gadget, int, int, int, int) override {}

    Gadget CreateCanvas(int, int, int, int, Gadget, int) override { return NoDisplay(); }
    void RedrawGadget(Gadget) override {}
    void SetGraphicsFlags(int) override {}
    void SetGraphics(Gadget) override {}
    void Flip() override {}

    // There is no return statement because NoDisplay never returns, so control cannot reach the
    // end of the function.
    Event WaitEvent() override { NoDisplay(); }
    void EnablePolledInput() override {}
    int MouseX() override { return 0; }
    int MouseY() override { return 0; }
    int MouseXSpeed() override { return 0; }
    int MouseYSpeed() override { return 0; }
    Gadget CreateTimer(int) override { return NoDisplay(); }

    void Notify(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    // 0 is Confirm's answer for Cancel, so every question is refused.
    int Confirm(const std::string&) override { return 0; }
    std::string RequestFile(const std::string&, const std::string&, bool) override { return {}; }

    [[noreturn]] void End() override {
        // All open output streams are flushed first, because std::exit skips the stack unwinding
        // that would otherwise run before the program ends with code 0.
        std::fflush(nullptr);
        std::exit(0);
    }

private:
    [[noreturn]] static Gadget NoDisplay() { RaiseRuntimeError("no GUI backend installed"); }
};

// current starts at plain_gui, so CurrentGui can be called before any SetGui and never
// dereferences null; plain_gui is defined first, so it exists before current points at it.
PlainGui plain_gui;
Gui* current = &plain_gui;

}  // namespace

Gui& CurrentGui() { return *current; }

void SetGui(Gui* gui) {
    // A null argument restores the plain backend, which keeps current non-null.
    current = gui ? gui : &plain_gui;
    // The sink captures nothing and looks up CurrentGui at each message, so it follows every later
    // SetGui call.
    SetMessageSink([](const std::string& text) { CurrentGui().Notify(text); });
}

}  // namespace voxtrel::editor
