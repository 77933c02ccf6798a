/*
 * Tests Tbedienung's window building and main loop against the fake GUI, with the engine's GL
 * state on the test's own context. Build writes the surface list and texture folder into a scratch
 * workspace and calls Erstelle, which fills Tbedienung's static gadgets, camera and pivot and
 * T3dmesh's surface list; B::Update is then stepped by hand to handle queued events. Because
 * Tbedienung and T3dmesh both keep static state, SetUp and TearDown reset them around every test.
 */
#include "editor/app/user_interface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/gui/fake_gui.h"
#include "editor/model/document.h"
#include "editor/model/surface.h"
#include "engine/api/voxtrel.h"
#include "engine/render/global.h"
#include "engine/scene/camera.h"
#include "engine/scene/pivot.h"
#include "tests/editor/editor_workspace.h"
#include "tests/support/gl_fixture.h"

namespace voxtrel::editor {
namespace {

using B = Tbedienung;

// The window builder against the fake GUI; the engine's GL state is set up
// on the test's own context, which stays current.
class BedienungTest : public voxtrel::test::GLTest {
protected:
    void SetUp() override {
        // The GL context is set up before the static state is reset and torn down only after it,
        // so the resets run while the context is current.
        voxtrel::test::GLTest::SetUp();
        B::ResetState();
        T3dmesh::Reset();
    }
    void TearDown() override {
        B::ResetState();
        T3dmesh::Reset();
        voxtrel::test::GLTest::TearDown();
    }
    // The default list has three CR LF lines, so three surfaces.
    void Build(const std::string& surface_list = "wall\r\nfloor\r\nroof\r\n") {
        ws_.MakeStartFiles(surface_list);
        B::Erstelle();
    }
    // Every child of the main window except the canvas and the menus, in child order; the resize
    // test matches rectangles by this order, index by index.
    std::vector<Gadget> ControlColumn() const {
        std::vector<Gadget> column;
        for (Gadget g : gui_.Children(B::win)) {
            if (g != B::can && gui_.Get(g).kind != FakeKind::Menu) column.push_back(g);
        }
        return column;
    }

    test::EditorWorkspace ws_;
    FakeGui gui_;
};

TEST_F(BedienungTest, BuildsTheWindowWithItsFourMenus) {
    Build();
    const FakeGadget& win = gui_.Get(B::win);
    EXPECT_EQ(win.text, "quadrimel");
    EXPECT_EQ(win.rect, (GadgetRect{0, 0, 612, 750}));
    EXPECT_EQ(win.style, 15);
    EXPECT_EQ(gui_.graphics_flags, 10);
    EXPECT_TRUE(gui_.polled_input);
    EXPECT_GE(gui_.menu_updates, 1);

    struct Item {
        std::string text;
        int tag, key, modifier;
    };
    // Separators show up as entries with empty text and all-zero numbers.
    const auto items = [&](Gadget menu) {
        std::vector<Item> out;
        for (Gadget g : gui_.Children(menu)) {
            const FakeGadget& m = gui_.Get(g);
            out.push_back({m.text, m.tag, m.key, m.modifier});
        }
        return out;
    };
    const auto expect_menu = [&](Gadget menu, const char* title, const std::vector<Item>& expected) {
        SCOPED_TRACE(title);
        EXPECT_EQ(gui_.Get(menu).text, title);
        EXPECT_EQ(gui_.Get(menu).parent, B::win);
        const std::vector<Item> got = items(menu);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, expected[i].text);
            EXPECT_EQ(got[i].tag, expected[i].tag) << expected[i].text;
            EXPECT_EQ(got[i].key, expected[i].key) << expected[i].text;
            EXPECT_EQ(got[i].modifier, expected[i].modifier) << expected[i].text;
        }
    };
    // Tags run from 101 to 116 with 104 absent, which the menu commands test uses as a tag no item
    // has.
    expect_menu(B::filemenu, "&File",
                {{"&New", 101, 78, 2}, {"&Open", 102, 79, 2}, {"", 0, 0, 0}, {"&Save as", 103, 83, 2},
                 {"&Export a 3DS Mesh", 109, 69, 2}, {"", 0, 0, 0}, {"Exit", 105, 115, 2}});
    expect_menu(B::editmenu, "&View",
                {{"&Wireframes", 106, 87, 2}, {"&Reset rotation", 107, 82, 2}, {"change block &transpaenz", 110, 84, 2}});
    expect_menu(B::texmenu, "Texturemode",
                {{"Tris", 111, 0, 0}, {"Cube", 112, 0, 0}, {"Cube2", 115, 0, 0}, {"Planar", 116, 0, 0},
                 {"Sphere", 113, 0, 0}, {"Cylinder", 114, 0, 0}});
    expect_menu(B::helpmenu, "&Help", {{"&About", 108, 0, 0}});
}

TEST_F(BedienungTest, PlacesTheControlsInTheRightHandColumnAndTheCanvasLeftOfThem) {
    Build();
    struct Control {
        Gadget gadget;
        FakeKind kind;
        std::string text;
        GadgetRect rect;
    };
    const Control controls[] = {
        {B::zoombtn, FakeKind::Button, "Zoom", {375, 5, 80, 26}},
        {B::zoomresetbtn, FakeKind::Button, "Reset Zoom", {455, 5, 120, 26}},
        {B::delbtn, FakeKind::Button, "Delete", {375, 30, 80, 26}},
        {B::turnbtn, FakeKind::Button, "turn last tris", {455, 30, 120, 26}},
        {B::getsurfbtn, FakeKind::Button, "get surface", {375, 55, 80, 26}},
        {B::texrotatebtn, FakeKind::Button, "rotate texture", {455, 55, 120, 26}},
        {B::texscalebtn, FakeKind::Button, "move texture", {375, 80, 80, 26}},
        {B::texmovebtn, FakeKind::Button, "scale texture", {455, 80, 120, 26}},
        {B::auswahlxyzbutton, FakeKind::Button, "change X/Y/Z", {375, 550, 120, 26}},
        {B::anzslider, FakeKind::Slider, "", {375, 105, 200, 16}},
        {gui_.Find(B::win, "Texture: "), FakeKind::Label, "Texture: ", {375, 130, 50, 20}},
        {B::texBox, FakeKind::ComboBox, "", {435, 130, 120, 20}},
        {B::treeview, FakeKind::TreeView, "", {375, 160, 210, 280}},
        {B::texbtn, FakeKind::Button, "set Texture", {375, 450, 120, 26}},
        {B::zoomslider, FakeKind::Slider, "", {375, 480, 200, 16}},
        {B::auswahlxmin, FakeKind::TextField, "0", {375, 500, 30, 20}},
        {B::auswahlxmax, FakeKind::TextField, "0", {375, 525, 30, 20}},
        {B::auswahlymin, FakeKind::TextField, "0", {410, 500, 30, 20}},
        {B::auswahlymax, FakeKind::TextField, "0", {410, 525, 30, 20}},
        {B::auswahlzmin, FakeKind::TextField, "0", {445, 500, 30, 20}},
        {B::auswahlzmax, FakeKind::TextField, "0", {445, 525, 30, 20}},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.text + " at " + std::to_string(c.rect.x) + "," + std::to_string(c.rect.y));
        ASSERT_TRUE(c.gadget);
        const FakeGadget& g = gui_.Get(c.gadget);
        EXPECT_EQ(g.kind, c.kind);
        EXPECT_EQ(g.text, c.text);
        EXPECT_EQ(g.rect, c.rect);
        EXPECT_EQ(g.parent, B::win);
        EXPECT_EQ(g.style, c.kind == FakeKind::Button ? 8 : c.kind == FakeKind::Slider ? 1 : 0);
        EXPECT_TRUE(g.has_layout);
        // Each control is anchored to the right and top edges with left and bottom free, which is
        // why a resize moves it right without changing its size.
        EXPECT_EQ((std::vector<int>{g.layout.left, g.layout.right, g.layout.top, g.layout.bottom}),
                  (std::vector<int>{0, 1, 1, 0}));
    }
    EXPECT_EQ(ControlColumn().size(), std::size(controls)) << "no control more or less";
    // Density 1 of positions 0-8, zoom 1 of 0-19.
    EXPECT_EQ(gui_.Get(B::anzslider).position, 1);
    EXPECT_EQ(MaxSliderPosition(gui_.Get(B::anzslider).visible, gui_.Get(B::anzslider).total), 8);
    EXPECT_EQ(gui_.Get(B::zoomslider).position, 1);
    EXPECT_EQ(MaxSliderPosition(gui_.Get(B::zoomslider).visible, gui_.Get(B::zoomslider).total), 19);

    const int cw = gui_.ClientWidth(B::win), ch = gui_.ClientHeight(B::win);
    const FakeGadget& canvas = gui_.Get(B::can);
    EXPECT_EQ(canvas.kind, FakeKind::Canvas);
    // The canvas takes the client area less a 250-pixel column on the right and is anchored to all
    // four edges, so it stretches with the window.
    EXPECT_EQ(canvas.rect, (GadgetRect{0, 0, cw - 250, ch}));
    EXPECT_EQ((std::vector<int>{canvas.layout.left, canvas.layout.right, canvas.layout.top, canvas.layout.bottom}),
              (std::vector<int>{1, 1, 1, 1}));
    // The engine's graphics size is the canvas size, not the window's.
    EXPECT_EQ(TvoxtrelGlobal::width, cw - 250);
    EXPECT_EQ(TvoxtrelGlobal::height, ch);
    EXPECT_EQ(TvoxtrelGlobal::depth, 32);
    EXPECT_EQ(TvoxtrelGlobal::mode, 0);
    EXPECT_EQ(TvoxtrelGlobal::rate, 60);
    EXPECT_EQ(gui_.current_canvas, B::can) << "the engine was set up on the canvas";

    // The timer has no parent, so it is searched for among the top-level gadgets; its 60 Hz
    // matches the engine rate.
    const std::vector<Gadget> timers = gui_.Children({});
    const auto timer = std::find_if(timers.begin(), timers.end(),
                                    [&](Gadget g) { return gui_.Get(g).kind == FakeKind::Timer; });
    ASSERT_NE(timer, timers.end());
    EXPECT_EQ(gui_.Get(*timer).hz, 60);
}

TEST_F(BedienungTest, MakesTheSceneTheCanvasShows) {
    Build();
    ASSERT_TRUE(B::Worldpivot && B::cam);
    EXPECT_EQ(GetParent(B::cam), B::Worldpivot);
    // The camera is a child of the world pivot and sits 2 units along negative z from it.
    EXPECT_FLOAT_EQ(EntityZ(B::cam), -2.0f);
    EXPECT_FLOAT_EQ(B::cam->range_near, 0.1f);
    EXPECT_FLOAT_EQ(B::cam->range_far, 30.0f);
    // The test's window is smaller than the canvas: its corner shows the clear colour.
    RenderWorld();
    // Each channel may be off by one from the expected clear colour.
    EXPECT_TRUE(voxtrel::test::Near(ReadPixel(4, 4), {239, 228, 176, 255}, 1)) << ReadPixel(4, 4);
}

TEST_F(BedienungTest, TheSurfaceBoxAndTheDocumentHoldOneEntryPerLineOfTheList) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> items;
    };
    // For "a\nb\nc\n\n" the line end after c closes c and the next one opens an empty line, giving
    // four entries; a lone trailing line end adds none, and an empty file still yields one empty
    // name.
    const Case cases[] = {
        {"CR LF lines", "a\r\nb\r\nc\r\n", {"a", "b", "c"}},
        {"no final line end", "a\r\nb\r\nc", {"a", "b", "c"}},
        {"an empty last line", "a\nb\nc\n\n", {"a", "b", "c", ""}},
        {"an empty file", "", {""}},
        {"names as they are", " Wand \nB\xe4ume\n", {" Wand ", "B\xe4ume"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses its own workspace and fake GUI and resets the document and engine state
        // at the end, so the next Erstelle starts from nothing.
        test::EditorWorkspace ws;
        ws.MakeStartFiles(c.file);
        FakeGui gui;
        B::Erstelle();
        std::vector<std::string> items;
        for (int i = 0; i < gui.CountGadgetItems(B::texBox); ++i) items.push_back(gui.GadgetItemText(B::texBox, i));
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(gui.SelectedGadgetItem(B::texBox), 0);
        std::vector<std::string> surfaces;
        for (const DocSurfacePtr& s : *T3dmesh::surfaces) surfaces.push_back(s->name);
        EXPECT_EQ(surfaces, c.items) << "combo items and document surfaces correspond";
        T3dmesh::Reset();
        ResetEngineState();
    }
}

TEST_F(BedienungTest, WithoutTheListFileTheSurfaceBoxOffersOneEmptyNameAndTheUserIsTold) {
    ws_.MakeDir("tex");
    B::Erstelle();
    // Without the list one empty name is still offered and selected, so neither the box nor the
    // document is empty, and a single notification tells the user.
    EXPECT_EQ(gui_.CountGadgetItems(B::texBox), 1);
    EXPECT_EQ(gui_.GadgetItemText(B::texBox, 0), "");
    EXPECT_EQ(gui_.SelectedGadgetItem(B::texBox), 0);
    EXPECT_EQ(gui_.notifications.size(), 1u);
}

TEST_F(BedienungTest, WithoutTheTextureFolderTheProgramEnds) {
    ws_.Write("config/surfacenames.txt", "a\n");
    // The surface list is present but the tex folder is not; the error from filling the tree
    // passes out of Erstelle uncaught.
    EXPECT_THROW(B::Erstelle(), RuntimeError);
}

TEST_F(BedienungTest, AfterAResizeTheCanvasGrowsAndTheControlsMoveRightKeepingTheirSize) {
    Build();
    std::vector<GadgetRect> before;
    for (Gadget g : ControlColumn()) before.push_back(gui_.Get(g).rect);
    const GadgetRect canvas = gui_.Get(B::can).rect;
    const int cw = gui_.ClientWidth(B::win), ch = gui_.ClientHeight(B::win);
    while (gui_.Queued()) gui_.WaitEvent();

    // Events from building were drained above, so only the resize's take effect; the canvas grows
    // by the same 100 by 50 as the client area.
    gui_.ResizeWindow(B::win, cw + 100, ch + 50);
    EXPECT_EQ(gui_.Get(B::can).rect, (GadgetRect{0, 0, canvas.w + 100, canvas.h + 50}));
    const std::vector<Gadget> column = ControlColumn();
    for (size_t i = 0; i < column.size(); ++i) {
        const GadgetRect r = gui_.Get(column[i]).rect;
        EXPECT_EQ(r, (GadgetRect{before[i].x + 100, before[i].y, before[i].w, before[i].h})) << i;
    }
    // The main loop brings the engine's screen and the camera to the new size.
    B::Update();
    EXPECT_EQ(TvoxtrelGlobal::width, canvas.w + 100);
    EXPECT_EQ(TvoxtrelGlobal::height, canvas.h + 50);
    EXPECT_EQ(B::cam->vheight, canvas.h + 50);

    // Shrinking undoes it.
    gui_.ResizeWindow(B::win, cw, ch);
    EXPECT_EQ(gui_.Get(B::can).rect, canvas);
    EXPECT_EQ(gui_.Get(B::zoombtn).rect, before[0]);
}

TEST_F(BedienungTest, TheLoopDrawsOnPaintAsksForAFrameOnEachTickAndEndsOnClose) {
    Build();
    while (gui_.Queued()) gui_.WaitEvent();
    // A tick handled by Update queues a paint event for the canvas; the test takes it off the
    // queue itself and posts it back so the next Update handles it.
    gui_.Tick(Gadget{});
    B::Update();
    const Event paint = gui_.WaitEvent();
    EXPECT_EQ(paint.id, EVENT_GADGETPAINT);
    EXPECT_EQ(paint.source, B::can);
    gui_.Post(paint.id, paint.data, paint.source);
    B::Update();
    // Handling the paint flips the canvas once.
    EXPECT_EQ(gui_.flips, 1);

    // A close from another gadget is ignored, and Update returns normally.
    gui_.Post(EVENT_WINDOWCLOSE, 0, B::treeview);   // not the main window
    B::Update();
    gui_.Post(EVENT_WINDOWCLOSE, 0, B::win);
    // Closing the main window and terminating the application each end the loop, which the fake
    // GUI reports by throwing Ended.
    EXPECT_THROW(B::Update(), FakeGui::Ended);
    gui_.Post(EVENT_APPTERMINATE, 0, {});
    EXPECT_THROW(B::Update(), FakeGui::Ended);
}

}  // namespace
}  // namespace voxtrel::editor
