#include "editor/io/gui.h"

#include <cstdio>

namespace voxtrel::editor {
namespace {

// Used before a real backend exists (and by command-line tools): a box
// cannot be shown, so the text is at least not lost.
class PlainGui final : public Gui {
public:
    void Notify(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    int Confirm(const std::string&) override { return 0; }
};

PlainGui plain_gui;
Gui* current = &plain_gui;

}  // namespace

Gui& CurrentGui() { return *current; }

void SetGui(Gui* gui) { current = gui ? gui : &plain_gui; }

}  // namespace voxtrel::editor
