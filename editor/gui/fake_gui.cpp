/*
 * An in-memory GUI that keeps every gadget as a FakeGadget record keyed by handle, so the editor
 * can be driven without a toolkit. Windows, controls, menus, timers and tree nodes are linked by
 * parent handle, and Get and Edit throw on an unknown handle. Events pass through the shared
 * EventQueue, so its rules for modal boxes, typing and paints hold here as they do for a real
 * backend. Notify, Confirm and RequestFile record their question, run during_modal between
 * BeginModal and EndModal, and answer from prepared queues.
 */
#include "editor/gui/fake_gui.h"

#include <algorithm>

#include "editor/gui/file_filter.h"

namespace voxtrel::editor {

Gadget FakeGui::Add(FakeGadget gadget) {
    // Handles come from a counter that only goes up, so no handle is given out twice.
    const Gadget handle{next_id_++};
    gadgets_.emplace(handle.id, std::move(gadget));
    return handle;
}

Gadget FakeGui::AddControl(FakeKind kind, const std::string& text, int x, int y, int w, int h, Gadget parent,
                           int style) {
    FakeGadget g;
    g.kind = kind;
    g.parent = parent;
    g.text = text;
    g.rect = {x, y, w, h};
    g.style = style;
    return Add(std::move(g));
}

const FakeGadget& FakeGui::Get(Gadget gadget) const {
    const auto it = gadgets_.find(gadget.id);
    // An unknown handle throws instead of creating a record, so a caller that touches a gadget
    // that was never made fails at once.
    if (it == gadgets_.end()) throw std::invalid_argument("no such gadget");
    return it->second;
}

// Shares Get's lookup, including its throw on an unknown handle.
FakeGadget& FakeGui::Edit(Gadget gadget) { return const_cast<FakeGadget&>(Get(gadget)); }

std::vector<Gadget> FakeGui::Children(Gadget parent) const {
    std::vector<Gadget> children;
    for (const auto& [id, g] : gadgets_) {
        if (g.parent == parent) children.push_back(Gadget{id});
    }
    return children;
}

Gadget FakeGui::Find(Gadget parent, const std::string& text) const {
    for (Gadget child : Children(parent)) {
        if (Get(child).text == text) return child;
    }
    // An empty Gadget when no child of parent carries the text.
    return {};
}

Gadget FakeGui::CreateWindow(const std::string& title, int x, int y, int w, int h, Gadget parent, int style) {
    FakeGadget g;
    g.kind = FakeKind::Window;
    g.parent = parent;
    g.text = title;
    g.rect = {x, y, w, h};
    g.style = style;
    // The client area is the window less its frame, clamped at 0, so a window smaller than its
    // frame gets a zero-sized client area.
    g.client = {std::max(0, w - kFrameWidth), std::max(0, h - kFrameHeight)};
    return Add(std::move(g));
}

Gadget FakeGui::CreateMenu(const std::string& text, int tag, Gadget parent, int key, int modifier) {
    FakeGadget g;
    g.kind = FakeKind::Menu;
    g.parent = parent;
    g.text = text;
    g.tag = tag;
    g.key = key;
    g.modifier = modifier;
    return Add(std::move(g));
}

Gadget FakeGui::CreateButton(const std::string& text, int x, int y, int w, int h, Gadget parent, int style) {
    return AddControl(FakeKind::Button, text, x, y, w, h, parent, style);
}

Gadget FakeGui::CreateSlider(int x, int y, int w, int h, Gadget parent, int style) {
    return AddControl(FakeKind::Slider, "", x, y, w, h, parent, style);
}

void FakeGui::SetSliderRange(Gadget slider, int visible, int total) {
    FakeGadget& g = Edit(slider);
    g.visible = visible;
    g.total = total;
    // A new range may no longer hold the old position, so the position is clamped again.
    g.position = ClampSliderPosition(g.position, visible, total);
}

void FakeGui::SetSliderValue(Gadget slider, int position) {
    FakeGadget& g = Edit(slider);
    g.position = ClampSliderPosition(position, g.visible, g.total);
}

void FakeGui::MoveSlider(Gadget slider, int position) {
    SetSliderValue(slider, position);
    // Unlike SetSliderValue, this stands for a user's drag: the action is posted after the clamp,
    // so its handler reads the clamped position.
    Post(EVENT_GADGETACTION, 0, slider);
}

Gadget FakeGui::CreateLabel(const std::string& text, int x, int y, int w, int h, Gadget parent, int style) {
    return AddControl(FakeKind::Label, text, x, y, w, h, parent, style);
}

Gadget FakeGui::CreateTextField(int x, int y, int w, int h, Gadget parent, int style) {
    return AddControl(FakeKind::TextField, "", x, y, w, h, parent, style);
}

Gadget FakeGui::CreateComboBox(int x, int y, int w, int h, Gadget parent, int style) {
    return AddControl(FakeKind::ComboBox, "", x, y, w, h, parent, style);
}

void FakeGui::SelectGadgetItem(Gadget combo, int index) {
    FakeGadget& g = Edit(combo);
    // An index outside the items clears the selection to -1 instead of failing.
    g.selected = index >= 0 && index < static_cast<int>(g.items.size()) ? index : -1;
}

std::string FakeGui::GadgetItemText(Gadget combo, int index) {
    const FakeGadget& g = Get(combo);
    return index >= 0 && index < static_cast<int>(g.items.size()) ? g.items[index] : std::string();
}

Gadget FakeGui::CreateTreeView(int x, int y, int w, int h, Gadget parent, int style) {
    const Gadget tree = AddControl(FakeKind::TreeView, "", x, y, w, h, parent, style);
    FakeGadget root;
    root.kind = FakeKind::TreeNode;
    // Each tree view gets its own root node, which has no parent; SelectTreeViewNode finds a
    // node's tree by climbing to this root.
    Edit(tree).root = Add(std::move(root));
    return tree;
}

Gadget FakeGui::AddTreeViewNode(const std::string& text, Gadget parent_node) {
    FakeGadget node;
    node.kind = FakeKind::TreeNode;
    node.parent = parent_node;
    node.text = text;
    return Add(std::move(node));
}

void FakeGui::SelectTreeViewNode(Gadget node) {
    Gadget root = node;
    while (Get(root).parent) root = Get(root).parent;
    for (auto& [id, g] : gadgets_) {
        if (g.kind == FakeKind::TreeView && g.root == root) g.selected_node = node;
    }
}

void FakeGui::SetGadgetLayout(Gadget gadget, int left, int right, int top, int bottom) {
    FakeGadget& g = Edit(gadget);
    g.has_layout = true;
    // Stores the edges, the current rect and the parent's current client size; ResizeWindow later
    // passes the layout to LayOut with the new client size.
    g.layout = {left, right, top, bottom, g.rect, g.parent ? Get(g.parent).client : ClientSize{}};
}

Gadget FakeGui::CreateCanvas(int x, int y, int w, int h, Gadget parent, int style) {
    const Gadget canvas = AddControl(FakeKind::Canvas, "", x, y, w, h, parent, style);
    Edit(canvas).client = {w, h};
    return canvas;
}

void FakeGui::ResizeWindow(Gadget window, int client_w, int client_h) {
    FakeGadget& w = Edit(window);
    // The frame keeps its size, so the outer rect changes by the client change: a client going
    // from 200 to 300 wide widens the rect by 100.
    w.rect.w += client_w - w.client.w;
    w.rect.h += client_h - w.client.h;
    w.client = {client_w, client_h};
    for (auto& [id, g] : gadgets_) {
        // Only direct children with a layout move; gadgets deeper down keep their rects.
        if (g.parent != window || !g.has_layout) continue;
        g.rect = LayOut(g.layout, w.client);
        // A canvas's client area follows its new rect, as CreateCanvas set it.
        if (g.kind == FakeKind::Canvas) g.client = {g.rect.w, g.rect.h};
    }
    Post(EVENT_WINDOWSIZE, 0, window);
}

void FakeGui::PostKey(bool down, int code, Gadget window) {
    // Typing follows whether the focused gadget is a text field; the window is still the source of
    // the posted event.
    const bool typing = focus && Get(focus).kind == FakeKind::TextField;
    queue_.PostKey(down, code, window, typing);
}

Event FakeGui::WaitEvent() {
    const std::optional<Event> event = queue_.Take();
    // An empty queue throws NoMoreEvents instead of waiting, so a loop driven through this GUI
    // ends when the posted events run out.
    if (!event) throw NoMoreEvents();
    return *event;
}

Gadget FakeGui::CreateTimer(int hz) {
    FakeGadget g;
    g.kind = FakeKind::Timer;
    g.hz = hz;
    return Add(std::move(g));
}

void FakeGui::RunModal() {
    queue_.BeginModal();
    // during_modal acts while the box is up, and the events it posts meet the modal rules;
    // EndModal then posts an up for any button or key still down.
    if (during_modal) during_modal();
    queue_.EndModal();
}

void FakeGui::Notify(const std::string& text) {
    notifications.push_back(text);
    RunModal();
}

int FakeGui::Confirm(const std::string& text) {
    confirmations.push_back(text);
    RunModal();
    // With no prepared answer, the box answers 1.
    if (confirm_answers.empty()) return 1;
    const int answer = confirm_answers.front();
    confirm_answers.pop_front();
    return answer;
}

std::string FakeGui::RequestFile(const std::string& title, const std::string& filter, bool save) {
    file_requests.push_back({title, filter, save});
    RunModal();
    // With no prepared answer, the requester returns an empty name.
    if (file_answers.empty()) return {};
    std::string answer = file_answers.front();
    file_answers.pop_front();
    // The answers are what the user typed; a save requester completes the name.
    return save ? WithDefaultExtension(answer, DefaultExtension(filter)) : answer;
}

}  // namespace voxtrel::editor
