/*
 * Checks the editor's event queue through its public calls: posting and taking events, bracketing
 * modal boxes with BeginModal and EndModal, key posting that a focused text field can absorb,
 * merging of paint requests and timer ticks, and the pointer position and speeds read when an
 * event is taken. Each test builds its own queue, so no state passes between tests. Within a test,
 * the expectations rely on the order of Post, Take and the modal calls.
 */
#include "editor/gui/event_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace voxtrel::editor {
namespace {

const Gadget kCanvas{7};
const Gadget kTimer{9};

// Takes events until Take returns an empty result and returns their ids in the order taken, so the
// queue is empty afterwards.
std::vector<int> Drain(EventQueue& queue) {
    std::vector<int> ids;
    while (const auto e = queue.Take()) ids.push_back(e->id);
    return ids;
}

TEST(EventQueueTest, AMouseUpSwallowedByAModalBoxIsPostedWhenTheLastBoxCloses) {
    EventQueue queue;
    queue.Post(EVENT_MOUSEDOWN, MOUSE_LEFT, kCanvas);
    queue.Post(EVENT_MOUSEDOWN, MOUSE_RIGHT, kCanvas);
    // Both presses are taken before the box opens, so the queue is empty going in and any event
    // found after the last EndModal was posted by the modal calls themselves.
    queue.Take();
    queue.Take();
    queue.BeginModal();
    queue.BeginModal();   // a box opened from within a box
    queue.EndModal();
    EXPECT_TRUE(queue.Empty()) << "the outer box is still up";
    // Closing the outermost box posts one release for each button still down, in the order the
    // buttons went down: left before right, each with the gadget the press came from.
    queue.EndModal();
    const auto left = queue.Take();
    const auto right = queue.Take();
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->id, EVENT_MOUSEUP);
    EXPECT_EQ(left->data, MOUSE_LEFT);
    EXPECT_EQ(left->source, kCanvas);
    EXPECT_EQ(right->data, MOUSE_RIGHT);
    EXPECT_TRUE(queue.Empty());

    // A release that did arrive is not repeated.
    queue.Post(EVENT_MOUSEDOWN, MOUSE_LEFT, kCanvas);
    // Here the press is still queued and its release is posted inside the box, so EndModal finds
    // no button down and adds no third event.
    queue.BeginModal();
    queue.Post(EVENT_MOUSEUP, MOUSE_LEFT, kCanvas);
    queue.EndModal();
    EXPECT_EQ(Drain(queue), (std::vector<int>{EVENT_MOUSEDOWN, EVENT_MOUSEUP}));
}

TEST(EventQueueTest, ATextFieldTakesTypedKeysButNotTheReleaseOfAKeyTheEditorSawGoDown) {
    struct Step {
        bool down;
        int code;
        bool typing;
        bool posted;
    };
    // Each row gives the key's direction and code, whether a text field has the focus, and whether
    // PostKey should return true and queue the event.
    const Step steps[] = {
        {true, 'T', false, true},         // held for the editor
        {true, '5', true, false},         // typed into the field
        {false, '5', true, false},
        {true, KEY_ESCAPE, true, true},   // Esc always reaches the editor
        {false, KEY_ESCAPE, true, true},
        {false, 'T', true, true},         // let go in the field: the editor saw it go down
        {false, 'T', true, false},        // a second release is the field's
        {true, KEY_LEFT, true, false},
        {false, KEY_LEFT, false, true},   // the focus left the field first
    };
    EventQueue queue;
    std::vector<int> expected;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << (s.down ? "down " : "up ") << s.code << (s.typing ? " typing" : ""));
        // PostKey reports whether it queued the event; only queued ones are expected back, as
        // KEYDOWN or KEYUP, in posting order.
        EXPECT_EQ(queue.PostKey(s.down, s.code, kCanvas, s.typing), s.posted);
        if (s.posted) expected.push_back(s.down ? EVENT_KEYDOWN : EVENT_KEYUP);
    }
    EXPECT_EQ(Drain(queue), expected);
    // Every key the editor saw go down also had its release posted ('T' through the field, Esc and
    // the left arrow directly), and '5' never reached the editor, so closing a box has nothing to
    // release.
    queue.BeginModal();
    queue.EndModal();
    EXPECT_TRUE(queue.Empty()) << "no key is left down";
}

TEST(EventQueueTest, AKeyHeldWhenABoxOpenedIsReleasedWhenItCloses) {
    EventQueue queue;
    queue.Post(EVENT_KEYDOWN, 'T', kCanvas);
    queue.Post(EVENT_KEYDOWN, KEY_LEFT, kCanvas);
    queue.Post(EVENT_KEYUP, KEY_LEFT, kCanvas);
    // Draining marks both presses as seen, but the left arrow's release also passed, so only 'T'
    // counts as held when the box opens.
    Drain(queue);
    queue.BeginModal();
    queue.EndModal();
    const auto up = queue.Take();
    ASSERT_TRUE(up);
    EXPECT_EQ(up->id, EVENT_KEYUP);
    EXPECT_EQ(up->data, 'T');
    EXPECT_TRUE(queue.Empty()) << "a key already up gets no second up";
}

TEST(EventQueueTest, TicksBehindAModalBoxCountAsOneAndOthersAreKept) {
    EventQueue queue;
    // Outside a modal box, repeated ticks from the same timer are each queued.
    queue.Post(EVENT_TIMERTICK, 0, kTimer);
    queue.Post(EVENT_TIMERTICK, 0, kTimer);
    EXPECT_EQ(Drain(queue).size(), 2u) << "outside a box every tick counts";

    queue.BeginModal();
    // Thirty ticks posted while a box is up come out as one, while the two identical menu actions
    // both survive and follow the tick in posting order.
    for (int i = 0; i < 30; ++i) queue.Post(EVENT_TIMERTICK, 0, kTimer);
    queue.Post(EVENT_MENUACTION, 101, {});
    queue.Post(EVENT_MENUACTION, 101, {});
    queue.EndModal();
    EXPECT_EQ(Drain(queue), (std::vector<int>{EVENT_TIMERTICK, EVENT_MENUACTION, EVENT_MENUACTION}));
}

TEST(EventQueueTest, ARedrawWhilePaintIsQueuedAddsNothing) {
    EventQueue queue;
    // Two paints for the same gadget merge while the first is still queued; gadget 8 is another
    // source and gets its own.
    queue.PostPaint(kCanvas);
    queue.PostPaint(kCanvas);
    queue.PostPaint(Gadget{8});
    EXPECT_EQ(Drain(queue).size(), 2u);
    queue.PostPaint(kCanvas);
    EXPECT_EQ(Drain(queue).size(), 1u) << "a paint taken is no longer pending";
}

TEST(EventQueueTest, TheEventTakenSetsThePolledPointerAndSpeedsCoverTheMotionSinceTheLastRead) {
    EventQueue queue;
    // The pointer is at (10, 20) when the click is posted and at (40, 70) when the tick is posted,
    // so each event carries the position current at its posting.
    queue.PointerAt(10, 20);
    queue.Post(EVENT_MOUSEDOWN, MOUSE_LEFT, kCanvas);
    queue.PointerAt(40, 70);   // seen before the click is handled
    queue.Post(EVENT_TIMERTICK, 0, kTimer);

    // Taking the click sets the polled position to where it was posted; the speeds are the motion
    // since the last read, starting from (0, 0): 10 - 0 and 20 - 0.
    queue.Take();
    EXPECT_EQ(queue.MouseX(), 10) << "the click reads where it was made";
    EXPECT_EQ(queue.MouseY(), 20);
    EXPECT_EQ(queue.MouseXSpeed(), 10);
    EXPECT_EQ(queue.MouseYSpeed(), 20);
    // Taking the tick moves the polled position to (40, 70), so the speeds are 40 - 10 = 30 and 70
    // - 20 = 50; reading the X speed consumes it, so a second read gives 0.
    queue.Take();
    EXPECT_EQ(queue.MouseXSpeed(), 30);
    EXPECT_EQ(queue.MouseYSpeed(), 50);
    EXPECT_EQ(queue.MouseXSpeed(), 0) << "a second read has no motion left";
}

}  // namespace
}  // namespace voxtrel::editor
