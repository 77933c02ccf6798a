#pragma once
// Geometry rules that every GUI backend shares: where a gadget goes when its
// parent is resized, and which positions a slider can take.

namespace voxtrel::editor {

struct GadgetRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const GadgetRect&) const = default;
};

struct ClientSize {
    int w = 0, h = 0;
    bool operator==(const ClientSize&) const = default;
};

// A gadget's edge rules (EdgeRule per edge) with the place and the parent's
// client size at the moment they were given.
struct GadgetLayout {
    int left = 0, right = 0, top = 0, bottom = 0;
    GadgetRect rect;
    ClientSize parent;
};

// The gadget's place for a parent of client size now. Per axis: both edges
// kept stretches it; one edge kept keeps its size and its distance to that
// edge; both free keeps its size and its centre's share of the parent.
GadgetRect LayOut(const GadgetLayout& layout, ClientSize now);

// Sliders with range (visible, total) take positions 0 to total - visible.
int MaxSliderPosition(int visible, int total);
int ClampSliderPosition(int position, int visible, int total);

}  // namespace voxtrel::editor
