/*
 * Tests the editor's GUI layer against FakeGui: scripted answers for confirmations and file
 * requesters, the fallback used when no fake is alive, slider clamping and which slider moves
 * queue an action, the anchoring rules of LayOut, and the splitting of file filter strings into
 * named extensions with a default extension added to saved names. The scope of a FakeGui matters.
 * While one exists, Notify, Confirm and its requesters are answered and recorded by it. Once it is
 * destroyed, Confirm and CurrentGui fall back to a plain backend.
 */
#include "editor/gui/gui.h"

#include <gtest/gtest.h>

#include "editor/gui/fake_gui.h"
#include "editor/gui/file_filter.h"
#include "editor/gui/gadget_layout.h"

namespace voxtrel::editor {
namespace {

TEST(GuiTest, FakeRecordsBoxesAndRequestersAndAnswersFromItsScripts) {
    {
        FakeGui gui;
        // Scripted answers are used once each: the first Confirm gets 0 from the script, the
        // second finds the script used up and gets 1; the file script gives one path, then the
        // empty string of a cancelled requester.
        gui.confirm_answers = {0};
        gui.file_answers = {"/tmp/a.tile"};
        Notify("first");
        EXPECT_EQ(Confirm("sure?"), 0);
        EXPECT_EQ(Confirm("again?"), 1);
        EXPECT_EQ(gui.RequestFile("Open", "Tile Files:tile", false), "/tmp/a.tile");
        EXPECT_EQ(gui.RequestFile("Save", "3DS Mesh:3ds", true), "");   // cancelled
        EXPECT_EQ(gui.notifications, std::vector<std::string>{"first"});
        EXPECT_EQ(gui.confirmations.size(), 2u);
        ASSERT_EQ(gui.file_requests.size(), 2u);
        EXPECT_TRUE(gui.file_requests[1].save);
        EXPECT_EQ(gui.file_requests[1].filter, "3DS Mesh:3ds");
        // End raises FakeGui::Ended, so the test goes on running after the call.
        EXPECT_THROW(gui.End(), FakeGui::Ended);
    }
    // Without a backend the plain one refuses every confirmation and cannot
    // make a window.
    EXPECT_EQ(Confirm("unattended"), 0);
    EXPECT_EQ(CurrentGui().RequestFile("t", "f", false), "");
    EXPECT_THROW(CurrentGui().CreateWindow("w", 0, 0, 10, 10, {}, 0), RuntimeError);
}

TEST(GuiTest, SliderPositionsAreClampedAndOnlyTheUsersMovesPostActions) {
    struct Case {
        int visible, total, set, expected;
    };
    // Each row is visible span, total range, value set and value read back. The top position is
    // total minus visible, and values outside 0 to that are clamped: for (1, 9) both 9 and 10 read
    // 8 and -3 reads 0; with visible at or above total, as in (5, 5) and (9, 1), only 0 is left.
    const Case cases[] = {
        {1, 9, 1, 1},  {1, 9, 8, 8},   {1, 9, 9, 8},  {1, 9, 10, 8}, {1, 9, -3, 0},
        {1, 20, 19, 19}, {1, 20, 25, 19}, {5, 5, 2, 0}, {9, 1, 4, 0},
    };
    FakeGui gui;
    const Gadget window = gui.CreateWindow("w", 0, 0, 300, 200, {}, 15);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "range (" << c.visible << ", " << c.total << ") set " << c.set);
        // A fresh slider per row, so no range or value from an earlier row carries over.
        const Gadget slider = gui.CreateSlider(0, 0, 100, 16, window, SLIDER_SCROLLBAR);
        gui.SetSliderRange(slider, c.visible, c.total);
        // SetSliderValue is the program's own move: it clamps but must leave the queue empty.
        gui.SetSliderValue(slider, c.set);
        EXPECT_EQ(gui.SliderValue(slider), c.expected);
        EXPECT_FALSE(gui.Queued()) << "a position set from code posted an action";
        // MoveSlider is the user's move: it clamps the same way and queues one EVENT_GADGETACTION
        // from this slider.
        gui.MoveSlider(slider, c.set);
        EXPECT_EQ(gui.SliderValue(slider), c.expected);
        const Event e = gui.WaitEvent();
        EXPECT_EQ(e.id, EVENT_GADGETACTION);
        EXPECT_EQ(e.source, slider);
    }
}

TEST(GuiTest, LayoutKeepsTheDistanceToEveryAlignedEdge) {
    const GadgetRect place{375, 30, 80, 26};
    const ClientSize was{596, 670}, now{696, 720};   // 100 wider, 50 taller
    struct Case {
        int left, right, top, bottom;
        GadgetRect expected;
    };
    // Flags are left, right, top and bottom anchors. Anchored on both sides of an axis the gadget
    // grows by the change (80 + 100 = 180, 26 + 50 = 76). Anchored to the far side only, it moves
    // by it (375 + 100 = 475, 30 + 50 = 80). Unanchored, its centre keeps its share: x centre 415
    // of 596 becomes about 484.6 of 696, less half the width gives 444.6, kept as 444; y centre 43
    // of 670 becomes about 46.2 of 720, so the top is 33.
    const Case cases[] = {
        {0, 1, 1, 0, {475, 30, 80, 26}},    // the control column: moves right, keeps size
        {1, 1, 1, 1, {375, 30, 180, 76}},   // the canvas: stretches
        {1, 0, 1, 0, {375, 30, 80, 26}},    // pinned to the top left
        {1, 0, 0, 1, {375, 80, 80, 26}},    // pinned to the bottom
        {0, 0, 0, 0, {444, 33, 80, 26}},    // free: keeps its centre's share of the parent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << c.right << c.top << c.bottom);
        EXPECT_EQ(LayOut({c.left, c.right, c.top, c.bottom, place, was}, now), c.expected);
        // Laying out for the size the gadget was placed in gives back the original rectangle for
        // every anchoring.
        EXPECT_EQ(LayOut({c.left, c.right, c.top, c.bottom, place, was}, was), place);
    }
    // Shrunk below its size, a stretching gadget ends at zero, not negative.
    EXPECT_EQ(LayOut({1, 1, 1, 1, place, was}, {100, 10}), (GadgetRect{375, 30, 0, 0}));
}

TEST(GuiTest, FileFiltersSplitIntoNamedExtensions) {
    struct Case {
        const char* filter;
        std::vector<FileFilterGroup> groups;
    };
    // Groups are separated by ';' and each is 'name:extension'; an entry without a colon serves as
    // both name and extension, and an empty entry after a trailing ';' or an empty filter yields
    // no group.
    const Case cases[] = {
        {"Tile Files:tile;All Files:*", {{"Tile Files", "tile"}, {"All Files", "*"}}},
        {"3DS Mesh:3ds;All Files:*", {{"3DS Mesh", "3ds"}, {"All Files", "*"}}},
        {"Images:jpg", {{"Images", "jpg"}}},
        {"tile", {{"tile", "tile"}}},
        {"Tile Files:tile;", {{"Tile Files", "tile"}}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseFileFilter(c.filter), c.groups) << c.filter;
}

TEST(GuiTest, ASaveRequesterGivesANameWithoutExtensionTheFiltersFirst) {
    // The default extension is the first group's, and a '*' in that place gives none, even when a
    // later group has a real extension.
    EXPECT_EQ(DefaultExtension("Tile Files:tile;All Files:*"), "tile");
    EXPECT_EQ(DefaultExtension("3DS Mesh:3ds;All Files:*"), "3ds");
    EXPECT_EQ(DefaultExtension("All Files:*;Tile Files:tile"), "");
    EXPECT_EQ(DefaultExtension(""), "");
    struct Case {
        const char* typed;
        const char* extension;
        const char* saved;
    };
    // The extension is appended only when the last path component is not empty and has no dot; a
    // leading dot, as in '.hidden', counts as one, and an empty extension adds nothing.
    const Case cases[] = {
        {"castle", "tile", "castle.tile"},
        {"/home/me/tiles/castle", "tile", "/home/me/tiles/castle.tile"},
        {"castle.tile", "tile", "castle.tile"},
        {"castle.v2", "tile", "castle.v2"},              // a name with a dot has its extension
        {"/home/me/old.d/castle", "3ds", "/home/me/old.d/castle.3ds"},   // a dot in a folder does not count
        {".hidden", "tile", ".hidden"},
        {"castle", "", "castle"},
        {"", "tile", ""},
        {"/home/me/", "tile", "/home/me/"},
    };
    for (const Case& c : cases) EXPECT_EQ(WithDefaultExtension(c.typed, c.extension), c.saved) << c.typed;

    FakeGui gui;
    // Each of the three requests takes one scripted 'castle'; only the two save requests add their
    // filter's default extension.
    gui.file_answers = {"castle", "castle", "castle"};
    EXPECT_EQ(gui.RequestFile("Save", "Tile Files:tile;All Files:*", true), "castle.tile");
    EXPECT_EQ(gui.RequestFile("Export", "3DS Mesh:3ds;All Files:*", true), "castle.3ds");
    EXPECT_EQ(gui.RequestFile("Open", "Tile Files:tile;All Files:*", false), "castle") << "opening takes the name as it is";
}

}  // namespace
}  // namespace voxtrel::editor
