#pragma once
// The event queue behind both GUI backends, with the polled pointer. The
// backend posts what the toolkit reports; the editor takes one event at a
// time. Kept free of any toolkit so that its rules hold for every backend:
//
// - Each event is stamped with the pointer position at the time it was
//   posted; taking it makes that the polled position, so a click reads the
//   position it was made at even when later motion has been seen already.
// - A modal box runs its own loop while the editor waits for its answer.
//   Timer ticks posted meanwhile count as one, and a mouse-up or key-up the
//   box swallowed is posted when the last box closes, so no button or key
//   stays "down" (a key still held repeats its key-downs).
// - A redraw request for a canvas whose paint is still queued adds nothing.
// - Keys typed into a text field belong to the field, but a key that went
//   down for the editor also comes up for it (PostKey).

#include <deque>
#include <map>
#include <optional>

#include "editor/gui/gui.h"

namespace voxtrel::editor {

// The queue of editor events and the polled pointer, shared by every backend.
class EventQueue {
public:
    void Post(int id, int data, Gadget source);
    // A key press or release from the toolkit. While a text field has the
    // keyboard focus (typing), the field takes the keys: only Esc is posted,
    // and the release of a key whose press was posted, so that a key held
    // while the focus moved into a field does not stay down for the editor.
    // True when the key was posted.
    bool PostKey(bool down, int code, Gadget source, bool typing);
    // A paint for the canvas unless one is queued for it already.
    void PostPaint(Gadget canvas);
    std::optional<Event> Take();
    bool Empty() const { return events_.empty(); }

    // Around every modal box; boxes may nest.
    void BeginModal();
    void EndModal();

    // The pointer as last reported, in canvas pixels.
    void PointerAt(int x, int y);
    int MouseX() const { return polled_x_; }
    int MouseY() const { return polled_y_; }
    int MouseXSpeed();
    int MouseYSpeed();

private:
    static constexpr int kButtons = 3;
    bool HasQueued(int id, Gadget source) const;

    std::deque<Event> events_;
    int modal_depth_ = 0;
    Gadget down_source_[kButtons];   // per button: the canvas of a down with no up yet
    bool down_[kButtons] = {};
    std::map<int, Gadget> keys_down_;   // key code -> source of its down
    int pointer_x_ = 0, pointer_y_ = 0;   // the pointer now
    int polled_x_ = 0, polled_y_ = 0;     // as of the last event taken
    int speed_x_ = 0, speed_y_ = 0;       // polled position at the last speed read
};

}  // namespace voxtrel::editor
