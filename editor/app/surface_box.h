#pragma once
// The surface combo box as a canvas click reads and selects it.

#include <string>

#include "editor/app/canvas_click.h"
#include "editor/gui/gui.h"

namespace voxtrel::editor {

// The combo box gadget behind a canvas click's SurfaceBox.
class GadgetSurfaceBox final : public SurfaceBox {
public:
    explicit GadgetSurfaceBox(Gadget combo) : combo_(combo) {}

    int SelectedItem() override { return CurrentGui().SelectedGadgetItem(combo_); }
    void SelectItem(int index) override { CurrentGui().SelectGadgetItem(combo_, index); }
    int CountItems() override { return CurrentGui().CountGadgetItems(combo_); }
    std::string ItemText(int index) override { return CurrentGui().GadgetItemText(combo_, index); }

private:
    Gadget combo_;
};

}  // namespace voxtrel::editor
