#include "editor/gui/event_queue.h"

namespace voxtrel::editor {

void EventQueue::Post(int id, int data, Gadget source) {
    // Ticks only ask for the next frame and the motion since the last one;
    // many of them behind a box would replay stale work.
    if (id == EVENT_TIMERTICK && modal_depth_ > 0 && HasQueued(EVENT_TIMERTICK, source)) return;
    if ((id == EVENT_MOUSEDOWN || id == EVENT_MOUSEUP) && data >= 1 && data <= kButtons) {
        down_[data - 1] = id == EVENT_MOUSEDOWN;
        down_source_[data - 1] = source;
    }
    if (id == EVENT_KEYDOWN) keys_down_[data] = source;
    if (id == EVENT_KEYUP) keys_down_.erase(data);
    events_.push_back({id, data, source, pointer_x_, pointer_y_});
}

bool EventQueue::PostKey(bool down, int code, Gadget source, bool typing) {
    const bool held = keys_down_.contains(code);
    if (typing && code != KEY_ESCAPE && (down || !held)) return false;
    Post(down ? EVENT_KEYDOWN : EVENT_KEYUP, code, source);
    return true;
}

void EventQueue::PostPaint(Gadget canvas) {
    if (!HasQueued(EVENT_GADGETPAINT, canvas)) Post(EVENT_GADGETPAINT, 0, canvas);
}

std::optional<Event> EventQueue::Take() {
    if (events_.empty()) return std::nullopt;
    const Event event = events_.front();
    events_.pop_front();
    polled_x_ = event.mouse_x;
    polled_y_ = event.mouse_y;
    return event;
}

void EventQueue::BeginModal() { ++modal_depth_; }

void EventQueue::EndModal() {
    if (modal_depth_ == 0 || --modal_depth_ > 0) return;
    // The box took the input while it was up: a button or key released over
    // it never reached the editor's window. Whoever saw the down must see an up.
    for (int b = 0; b < kButtons; ++b) {
        if (down_[b]) Post(EVENT_MOUSEUP, b + 1, down_source_[b]);
    }
    const std::map<int, Gadget> keys = keys_down_;
    for (const auto& [key, source] : keys) Post(EVENT_KEYUP, key, source);
}

void EventQueue::PointerAt(int x, int y) {
    pointer_x_ = x;
    pointer_y_ = y;
}

int EventQueue::MouseXSpeed() {
    const int speed = polled_x_ - speed_x_;
    speed_x_ = polled_x_;
    return speed;
}

int EventQueue::MouseYSpeed() {
    const int speed = polled_y_ - speed_y_;
    speed_y_ = polled_y_;
    return speed;
}

bool EventQueue::HasQueued(int id, Gadget source) const {
    for (const Event& e : events_) {
        if (e.id == id && e.source == source) return true;
    }
    return false;
}

}  // namespace voxtrel::editor
