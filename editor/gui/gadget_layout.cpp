/*
 * Computes a gadget's rectangle for a resized parent, one axis at a time, from the rectangle and
 * parent size recorded with its edge rules, and bounds slider positions to their range.
 */
#include "editor/gui/gadget_layout.h"

#include <algorithm>

#include "editor/gui/gui.h"

namespace voxtrel::editor {
namespace {

struct Span {
    int start, size;
};

Span LayOutAxis(int start, int size, int near_edge, int far_edge, int parent_was, int parent_now) {
    const int grow = parent_now - parent_was;
    const bool near_kept = near_edge == EDGE_ALIGNED;
    const bool far_kept = far_edge == EDGE_ALIGNED;
    if (near_kept && far_kept) return {start, size + grow};
    if (near_kept) return {start, size};
    if (far_kept) return {start + grow, size};
    // A parent that had no size gives no share to scale by, so the gadget stays where it was.
    if (parent_was <= 0) return {start, size};
    // The product is taken in long long so that large sizes cannot overflow. For start 10, size 20
    // and a parent growing from 100 to 200: centre = 40, 40 * 200 / 100 = 80, (80 - 20) / 2 = 30,
    // and the new centre 40 is again a fifth of the parent.
    const long long centre = 2LL * start + size;   // twice the centre
    return {static_cast<int>(centre * parent_now / parent_was - size) / 2, size};
}

}  // namespace

GadgetRect LayOut(const GadgetLayout& layout, ClientSize now) {
    const GadgetRect& r = layout.rect;
    const Span x = LayOutAxis(r.x, r.w, layout.left, layout.right, layout.parent.w, now.w);
    const Span y = LayOutAxis(r.y, r.h, layout.top, layout.bottom, layout.parent.h, now.h);
    // A stretched gadget whose parent shrank by more than its size would get a negative size, so
    // each size is floored at 0.
    return {x.start, y.start, std::max(0, x.size), std::max(0, y.size)};
}

// With total below visible there is nothing to scroll, and the only position is 0.
int MaxSliderPosition(int visible, int total) { return std::max(0, total - visible); }

int ClampSliderPosition(int position, int visible, int total) {
    return std::clamp(position, 0, MaxSliderPosition(visible, total));
}

}  // namespace voxtrel::editor
