// The main loop's handling of keys, the mouse, the wheel, timer ticks and
// the controls, on the fake GUI with the whole editor started.

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "editor/app/canvas_click.h"
#include "editor/app/view_controls.h"
#include "editor/model/selection_markers.h"
#include "engine/mesh/mesh.h"
#include "engine/scene/camera.h"
#include "engine/scene/pivot.h"
#include "engine/scene/sprite.h"
#include "tests/editor/app/editor_session.h"

namespace voxtrel::editor::test {
namespace {

using Events = EditorSession;

TEST_F(Events, StartUpLeavesTheGridTheViewAndTheControlsAtTheirStart) {
    EXPECT_EQ(gui_.app_title, "quadrimel");
    ASSERT_EQ(Tanfasspunkt::list.size(), 27u);
    std::vector<float> seen;
    for (size_t m = 0; m < 27; ++m) {
        const Tanfasspunkt& h = *Tanfasspunkt::list[m];
        // Each index step moves 0.5 from -0.5: for example, m = 17 gives x 0.5, y (5 % 3) 0.5 and
        // z (17 / 9) 0.
        EXPECT_EQ(h.x, -0.5f + 0.5f * static_cast<float>(m % 3)) << m;
        EXPECT_EQ(h.y, -0.5f + 0.5f * static_cast<float>(m / 3 % 3)) << m;
        EXPECT_EQ(h.z, -0.5f + 0.5f * static_cast<float>(m / 9)) << m;
        EXPECT_FLOAT_EQ(EntityScaleX(h.mesh), 0.05f);
        EXPECT_EQ(h.mesh->brush->alpha, 0.5f);
        EXPECT_FALSE(h.mesh->Hidden());
    }
    // The three markers and one more, all hidden.
    ASSERT_EQ(Tselectionsprite::list.size(), 4u);
    for (const MarkerPtr& marker : Tselectionsprite::list) EXPECT_TRUE(marker->mesh->Hidden());
    // The fourth sprite is a separate object from the third marker.
    EXPECT_NE(Tselectionsprite::list[3], Tselectionsprite::three[2]);
    // The markers start at 0.1, twice the handles' 0.05.
    EXPECT_FLOAT_EQ(Tselectionsprite::three[0]->mesh->scale_x, 0.1f);

    EXPECT_EQ(EntityX(B::Worldpivot), 0.0f);
    EXPECT_EQ(EntityZ(B::cam), -2.0f);
    // The zoom slider at 1 gives a camera zoom of (1 + 1) * 0.5 = 1.
    EXPECT_EQ(gui_.SliderValue(B::anzslider), 1);
    EXPECT_EQ(gui_.SliderValue(B::zoomslider), 1);
    for (Gadget f : {B::auswahlxmin, B::auswahlxmax, B::auswahlymin, B::auswahlymax, B::auswahlzmin, B::auswahlzmax}) {
        EXPECT_EQ(gui_.GadgetText(f), "0");
    }
    // The box holds one item for each surface of the document.
    EXPECT_EQ(T3dmesh::surfaces->size(), static_cast<size_t>(gui_.CountGadgetItems(B::texBox)));
    EXPECT_EQ(B::mouseselctmode, 0);
    EXPECT_EQ(B::texmode, 0);
}

TEST_F(Events, ArrowKeysStepTheGridAlongTheViewsQuarterTurn) {
    struct Case {
        float rotx;
        int key;
        int dx, dy;   // change of gitterposx, gitterposy
    };
    // Arrow keys step along the world axes by the quarter turn that rotx falls in after whole
    // degrees are reduced into 0..359: 316..45 is 0, 46..135 is 90, 136..225 is 180, and 226..315
    // is 270.
    const Case cases[] = {
        {0, KEY_LEFT, -1, 0},   {0, KEY_RIGHT, 1, 0},    {0, KEY_UP, 0, 1},      {0, KEY_DOWN, 0, -1},
        {90, KEY_LEFT, 0, 1},   {90, KEY_RIGHT, 0, -1},  {90, KEY_UP, 1, 0},     {90, KEY_DOWN, -1, 0},
        {180, KEY_LEFT, 1, 0},  {180, KEY_RIGHT, -1, 0}, {180, KEY_UP, 0, -1},   {180, KEY_DOWN, 0, 1},
        {270, KEY_LEFT, 0, -1}, {270, KEY_RIGHT, 0, 1},  {270, KEY_UP, -1, 0},   {270, KEY_DOWN, 1, 0},
        // Sector bounds belong to the sector they are listed with.
        {45, KEY_UP, 0, 1},     {46, KEY_UP, 1, 0},      {135, KEY_UP, 1, 0},    {136, KEY_UP, 0, -1},
        {225, KEY_UP, 0, -1},   {226, KEY_UP, -1, 0},    {315, KEY_UP, -1, 0},   {316, KEY_UP, 0, 1},
        {359, KEY_UP, 0, 1},    {360, KEY_UP, 0, 1},     {405, KEY_UP, 0, 1},    {450, KEY_UP, 1, 0},
        // Whole degrees toward zero: -0.5 is 0, -46 is 314, 45.9 is 45.
        {-0.5f, KEY_UP, 0, 1},  {-46, KEY_UP, -1, 0},    {45.9f, KEY_UP, 0, 1},  {-360, KEY_UP, 0, 1},
        // A turn far beyond int still has its angle (1e10 is 280 past whole turns).
        {1e10f, KEY_UP, -1, 0}, {-1e10f, KEY_UP, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("rotx " + std::to_string(c.rotx) + ", key " + std::to_string(c.key));
        // Reset for each case, since a key steps these stored counters.
        B::gitterposx = 3;
        B::gitterposy = -2;
        B::gitterposz = 1;
        B::rotx = c.rotx;
        Key(c.key);
        EXPECT_EQ(B::gitterposx, 3 + c.dx);
        EXPECT_EQ(B::gitterposy, -2 + c.dy);
        EXPECT_EQ(B::gitterposz, 1);
        // The ground plane is the world's x-z plane; the grid and the view follow.
        const float gx = static_cast<float>(3 + c.dx), gy = static_cast<float>(-2 + c.dy);
        // The pivot's x follows gitterposx, its y follows gitterposz and its z follows gitterposy.
        EXPECT_EQ(EntityX(B::Worldpivot), gx);
        EXPECT_EQ(EntityY(B::Worldpivot), 1.0f);
        EXPECT_EQ(EntityZ(B::Worldpivot), gy);
        EXPECT_EQ(Tanfasspunkt::lx, gx);
        EXPECT_EQ(Tanfasspunkt::lz, gy);
        EXPECT_EQ(Tanfasspunkt::ls, 1.0f);
    }
}

TEST_F(Events, AAndZMoveTheGridUpAndDownAndBringItBackToSizeOne) {
    // Puts the grid at the origin at size 0.25.
    Tanfasspunkt::anordnen(0, 0, 0, 0.25f);   // as a zoom click leaves it
    Key('A');
    Key('A');
    Key('Z');
    // Starting from 0, A, A and then Z give 1 + 1 - 1 = 1.
    EXPECT_EQ(B::gitterposz, 1);
    EXPECT_EQ(EntityY(B::Worldpivot), 1.0f);
    // The grid's height follows the key, and its size returns to 1.
    EXPECT_EQ(Tanfasspunkt::ly, 1.0f);
    EXPECT_EQ(Tanfasspunkt::ls, 1.0f);
    EXPECT_FLOAT_EQ(EntityScaleX(Tanfasspunkt::list[0]->mesh), 0.05f);
    // Handle 0 lies 0.5 below the grid's centre at height 1.
    EXPECT_EQ(Tanfasspunkt::list[0]->y, 0.5f);
    Key('Q');   // no effect
    EXPECT_EQ(B::gitterposz, 1);
}

TEST_F(Events, DigitKeysAndTheDensitySliderSetTheGrid) {
    struct Case {
        int key;
        int per_side;
        int slider;
        const char* max_field;   // the requested density + 2, even where the slider clamped it
    };
    const Case cases[] = {{'1', 3, 1, "3"}, {'2', 4, 2, "4"},  {'5', 7, 5, "7"},
                          {'8', 10, 8, "10"}, {'9', 10, 8, "11"}, {'0', 10, 8, "12"}};
    const auto expect_grid = [&](int per_side, int slider, const std::string& max_field) {
        EXPECT_EQ(Tanfasspunkt::anz, per_side);
        EXPECT_EQ(Tanfasspunkt::list.size(), static_cast<size_t>(per_side * per_side * per_side));
        EXPECT_EQ(gui_.SliderValue(B::anzslider), slider);
        // Handle scale is 0.1 / (slider + 1): at slider 1 that is 0.05, at slider 8 it is 0.1 / 9.
        EXPECT_FLOAT_EQ(EntityScaleX(Tanfasspunkt::list.back()->mesh), 0.1f / static_cast<float>(slider + 1));
        for (Gadget f : {B::auswahlxmin, B::auswahlymin, B::auswahlzmin}) EXPECT_EQ(gui_.GadgetText(f), "0");
        for (Gadget f : {B::auswahlxmax, B::auswahlymax, B::auswahlzmax}) EXPECT_EQ(gui_.GadgetText(f), max_field);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("key ") + static_cast<char>(c.key));
        Key(c.key);
        expect_grid(c.per_side, c.slider, c.max_field);
    }
    // Slider position p gives p + 2 handles per side; p = 0 gives 2 per side, which is 8 handles.
    for (int p : {0, 3, 8}) {
        SCOPED_TRACE("slider at " + std::to_string(p));
        gui_.MoveSlider(B::anzslider, p);
        Run();
        expect_grid(p + 2, p, std::to_string(p + 2));
    }
}

TEST_F(Events, BlockTransparencyStepsDownByAFifthAndWrapsToOpaque) {
    std::vector<float> seen;
    // Nine steps from the start alpha of 0.5.
    for (int i = 0; i < 9; ++i) {
        Menu(B::MENU_TRANSPARENT);
        seen.push_back(Tanfasspunkt::transparenz);
        // Every handle's alpha follows transparenz after each step.
        for (const HandlePtr& h : Tanfasspunkt::list) ASSERT_EQ(h->mesh->brush->alpha, Tanfasspunkt::transparenz);
    }
    // 0.5 steps to 0.3 and 0.1, wraps to 1.0, then steps to 0.8, 0.6 and 0.4.
    const float near[] = {0.3f, 0.1f, 1.0f, 0.8f, 0.6f, 0.4f};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(seen[static_cast<size_t>(i)], near[i], 1e-6f) << i;
    // Single precision leaves a little above 0.2, which is not below the
    // threshold: the next step lands just above 0, not at 0.
    EXPECT_GE(seen[6], 0.2f);
    EXPECT_GT(seen[7], 0.0f);
    EXPECT_LT(seen[7], 1e-6f);
    // From just above 0, the next step wraps to opaque.
    EXPECT_EQ(seen[8], 1.0f);
}

TEST_F(Events, TheWheelZoomsInSliderStepsWithinItsRange) {
    struct Case {
        int steps;
        int position;
    };
    // Steps add to the slider, which starts at 1: 1 + 5 = 6, +100 clamps at 19, -3 gives 16, -100
    // clamps at 0. INT_MAX and INT_MIN clamp the same way, without wrapping.
    const Case cases[] = {{5, 6}, {100, 19}, {1, 19}, {-3, 16}, {-100, 0}, {-1, 0}, {INT_MAX, 19}, {INT_MIN, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        Post(EVENT_MOUSEWHEEL, c.steps, B::can);
        EXPECT_EQ(gui_.SliderValue(B::zoomslider), c.position);
        // Zoom is (position + 1) * 0.5, so position 19 gives 10.
        EXPECT_EQ(B::cam->zoom, static_cast<float>(c.position + 1) * 0.5f);
    }
    gui_.MoveSlider(B::zoomslider, 3);
    Run();
    // Moving the slider directly to 3 gives (3 + 1) * 0.5 = 2.
    EXPECT_EQ(B::cam->zoom, 2.0f);
}

TEST_F(Events, TheViewOrbitsByTheMouseSpeedWhileTheRightButtonOrTIsHeld) {
    // Motion while nothing is held is read and dropped: it turns nothing later.
    Move(40, 40);
    Tick();
    // The button goes down after the earlier motion was read, so that motion turns nothing.
    MouseDown(MOUSE_RIGHT);
    Tick();
    EXPECT_EQ(B::rotx, 0.0f);

    Move(10, -4);
    Tick();
    Move(5, 0);
    Tick();
    // rotx adds the x motions, 10 + 5 = 15; roty adds the y motions, -4 + 0.
    EXPECT_EQ(B::rotx, 15.0f);
    EXPECT_EQ(B::roty, -4.0f);
    // The pivot's yaw is -rotx and its pitch is roty.
    EXPECT_NEAR(EntityYaw(B::Worldpivot), -15.0f, 1e-3f);
    EXPECT_NEAR(EntityPitch(B::Worldpivot), -4.0f, 1e-3f);
    MouseUp(MOUSE_RIGHT);
    Move(7, 7);
    Tick();
    EXPECT_EQ(B::rotx, 15.0f);

    Key('T');
    Move(-20, 3);
    Tick();
    // Holding T adds to the current angles: 15 - 20 = -5 and -4 + 3 = -1.
    EXPECT_EQ(B::rotx, -5.0f);
    EXPECT_EQ(B::roty, -1.0f);
    KeyUp('T');
    Move(9, 9);
    Tick();
    EXPECT_EQ(B::rotx, -5.0f);

    Menu(B::MENU_CENTER);
    // The centre menu zeroes both angles and turns the pivot back.
    EXPECT_EQ(B::rotx, 0.0f);
    EXPECT_EQ(B::roty, 0.0f);
    EXPECT_NEAR(EntityYaw(B::Worldpivot), 0.0f, 1e-5f);
    EXPECT_NEAR(EntityPitch(B::Worldpivot), 0.0f, 1e-5f);
}

// A range field takes the keys typed into it, but letting go of T there
// still ends the orbit that T began.
TEST_F(Events, TLetGoWhileARangeFieldHasTheFocusStopsTheOrbit) {
    gui_.PressKey('T', B::win);
    // Handles the key-down before the focus moves, so T starts the orbit.
    Run();
    ASSERT_EQ(B::t_key, 1);
    // From here on, keys go to the range field.
    gui_.Focus(B::auswahlxmax);
    gui_.PressKey('5', B::win);
    gui_.ReleaseKey('5', B::win);
    gui_.ReleaseKey('T', B::win);
    Run();
    EXPECT_EQ(B::t_key, 0);
    EXPECT_EQ(Tanfasspunkt::anz, 3) << "a digit typed into the field left the grid alone";
    Move(12, 5);
    Tick();
    EXPECT_EQ(B::rotx, 0.0f) << "the view turned after T was let go";

    // With the field still focused, a T press and release queue nothing.
    gui_.PressKey('T', B::win);
    gui_.ReleaseKey('T', B::win);
    EXPECT_FALSE(gui_.Queued()) << "a T typed into the field is the field's";
}

TEST_F(Events, EveryTickAsksForAFrameAndPaintDrawsIt) {
    const int flips = gui_.flips;
    // The tick goes in without Post, so each Update below handles a single event.
    gui_.Tick(Gadget{});
    // Handling the tick queues a paint event.
    B::Update();
    ASSERT_TRUE(gui_.Queued());
    // The paint event flips the frame once.
    B::Update();
    EXPECT_EQ(gui_.flips, flips + 1);
    EXPECT_FALSE(gui_.Queued());
}

TEST_F(Events, ATextureDragChangesTheSurfacesNumbersAndItsTexture) {
    struct Case {
        const char* what;
        const Gadget* button;
        int dx, dy;
        float texx, texy, texsx, texsy, texr;
    };
    const Case cases[] = {
        {"move", &B::texscalebtn, 10, -20, -0.1f, 0.2f, 1, 1, 0},
        {"scale", &B::texmovebtn, 50, 25, 0, 0, 1.5f, 1.25f, 0},
        {"rotate", &B::texrotatebtn, 10, 4, 0, 0, 1, 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Surface 0 is the one the box selects at start-up.
        const DocSurfacePtr s = T3dmesh::surfaces->at(0);   // the selected item's
        // The numbers and the texture are reset for each case, since a drag adds to them.
        s->texx = s->texy = s->texr = 0;
        s->texsx = s->texsy = 1;
        const auto tex = GetBrushTexture(s->brush, 0);
        ASSERT_TRUE(tex);
        PositionTexture(tex, 0, 0);
        ScaleTexture(tex, 1, 1);
        RotateTexture(tex, 0);
        Press(*c.button);
        // The button press arms the texture drag mode.
        EXPECT_EQ(B::mouseselctmode, Tvexaldo::TEXTURE_DRAG);
        // The press that starts a drag makes no corner, even on a handle.
        PointAtHandle(6);
        Tick();   // the pointing is no drag
        // The press starts the drag, disarms the mode, and takes no corner.
        MouseDown(MOUSE_LEFT);
        EXPECT_EQ(Tvexaldo::anz, 0);
        EXPECT_EQ(B::mouseselctmode, 0);
        Move(c.dx, c.dy);
        Tick();
        EXPECT_FLOAT_EQ(s->texx, c.texx);
        EXPECT_FLOAT_EQ(s->texy, c.texy);
        EXPECT_FLOAT_EQ(s->texsx, c.texsx);
        EXPECT_FLOAT_EQ(s->texsy, c.texsy);
        EXPECT_FLOAT_EQ(s->texr, c.texr);
        // The texture gets the negated offset, the reciprocal scale and the angle as stored.
        EXPECT_FLOAT_EQ(tex->u_pos, -c.texx);
        EXPECT_FLOAT_EQ(tex->u_scale, 1.0f / c.texsx);
        EXPECT_FLOAT_EQ(tex->angle, c.texr);
        // Releasing the button ends the drag.
        MouseUp(MOUSE_LEFT);
        EXPECT_EQ(B::texmode, 0);
        // After release, motion changes nothing.
        Move(30, 30);
        Tick();
        EXPECT_FLOAT_EQ(s->texx, c.texx);
        EXPECT_FLOAT_EQ(s->texr, c.texr);
    }
    EXPECT_TRUE(gui_.notifications.empty());
}

TEST_F(Events, ADragOnASurfaceTheDocumentLacksIsToldOnceAndEnds) {
    // The box has "ghost", but the document has no surface by that name.
    gui_.AddGadgetItem(B::texBox, "ghost");
    gui_.SelectGadgetItem(B::texBox, gui_.CountGadgetItems(B::texBox) - 1);
    Press(B::texscalebtn);
    gui_.MovePointer(1, 1);
    MouseDown(MOUSE_LEFT);
    // Five ticks of motion give only one notification, because the first one ends the drag.
    for (int i = 0; i < 5; ++i) {
        Move(3, 3);
        Tick();
    }
    EXPECT_EQ(gui_.notifications, std::vector<std::string>{"Surface nicht in Liste. Gesuchtes Surface: ghost"});
    EXPECT_EQ(B::texmode, 0);
}

TEST_F(Events, ADragOnASurfaceWithoutATextureStoresTheNumbersOnly) {
    const DocSurfacePtr s = T3dmesh::surfaces->at(0);
    // A fresh brush with no texture.
    s->brush = CreateBrush();
    Press(B::texrotatebtn);
    gui_.MovePointer(1, 1);
    MouseDown(MOUSE_LEFT);
    Move(4, 6);
    Tick();
    // (4 + 6) / 2 = 5.
    EXPECT_EQ(s->texr, 5.0f);
    EXPECT_TRUE(gui_.notifications.empty());
}

TEST_F(Events, LeftClicksActByTheArmedModeOnceThenAddCornersAgain) {
    // Three corners make a triangle on the selected surface.
    gui_.SelectGadgetItem(B::texBox, 2);
    MakeFrontTriangle();
    // The triangle goes to surface 2, the box's selected item.
    EXPECT_EQ(T3dmesh::surfaces->at(2)->trislist.size(), 1u);
    // mx and my follow the pointer; left_mouse is 0 again after the release.
    EXPECT_EQ(B::mx, pointer_x_);
    EXPECT_EQ(B::my, pointer_y_);
    EXPECT_EQ(B::left_mouse, 0);

    // get surface picks the triangle's surface into the box.
    gui_.SelectGadgetItem(B::texBox, 0);
    Press(B::getsurfbtn);
    // The point (0.25, 0.25, -0.5) lies inside the triangle on handles 6, 8 and 2.
    ClickAt(0.25f, 0.25f, -0.5f);
    EXPECT_EQ(gui_.SelectedGadgetItem(B::texBox), 2);
    EXPECT_EQ(B::mouseselctmode, 0);

    // turn last tris flips it: now it faces away, and a delete click misses.
    Press(B::turnbtn);
    Press(B::delbtn);
    ClickAt(0.25f, 0.25f, -0.5f);
    EXPECT_EQ(CountTriangles(), 1u);
    Press(B::turnbtn);
    Press(B::delbtn);
    ClickAt(0.25f, 0.25f, -0.5f);
    EXPECT_EQ(CountTriangles(), 0u);

    // Zoom halves the grid about the clicked handle and turns the view there.
    Press(B::zoombtn);
    ClickHandle(8);
    EXPECT_EQ(Tanfasspunkt::ls, 0.5f);
    // The tolerance allows for the pick landing on the surface of handle 8, not at its centre x of
    // 0.5.
    EXPECT_NEAR(EntityX(B::Worldpivot), 0.5f, 0.06f);
    EXPECT_EQ(B::mouseselctmode, 0);
    ClickHandle(0);   // the next click adds a corner again
    EXPECT_EQ(Tvexaldo::anz, 1);
}

TEST_F(Events, ResetZoomKeepsTheStoredGridPositionForTheNextKey) {
    // Right sets gitterposx to 1; A sets gitterposz to 1.
    Key(KEY_RIGHT);
    Key('A');
    Press(B::zoombtn);
    ClickHandle(13);
    // Resetting the zoom puts the pivot back at the origin and the grid back to size 1, but keeps
    // the stored counters.
    Press(B::zoomresetbtn);
    EXPECT_EQ(EntityX(B::Worldpivot), 0.0f);
    EXPECT_EQ(EntityY(B::Worldpivot), 0.0f);
    EXPECT_EQ(Tanfasspunkt::ls, 1.0f);
    EXPECT_EQ(Tanfasspunkt::lx, 0.0f);
    Key(KEY_UP);
    // Up sets gitterposy to 1, so the pivot goes to (1, 1, 1), with x from gitterposx and y from
    // gitterposz.
    EXPECT_EQ(EntityX(B::Worldpivot), 1.0f);
    EXPECT_EQ(EntityY(B::Worldpivot), 1.0f);
    EXPECT_EQ(EntityZ(B::Worldpivot), 1.0f);
}

TEST_F(Events, RangeFieldsReadAsClampedIntegersAndShowThoseHandles) {
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"2", 2},       {" 7", 7},          {"+4", 4},           {"-1", -1},           {"12abc", 12},
        {"", 0},        {"abc", 0},         {"-", 0},            {"1.9", 1},           {"007", 7},
        {"2147483647", INT_MAX},           {"2147483648", INT_MAX},                    {"99999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},          {"-2147483649", INT_MIN},                   {"-99999999999999999999", INT_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseRangeField(c.text), c.value) << '"' << c.text << '"';

    // Only the x = 0 slab of the grid, then all of it (ranges wider than the grid).
    gui_.SetGadgetText(B::auswahlxmax, "0");
    gui_.SetGadgetText(B::auswahlymax, "2");
    gui_.SetGadgetText(B::auswahlzmax, "99999999999");
    Press(B::auswahlxyzbutton);
    EXPECT_EQ(Tanfasspunkt::bx, 0);
    EXPECT_EQ(Tanfasspunkt::bz, INT_MAX);
    const auto shown = [] {
        int n = 0;
        for (const HandlePtr& h : Tanfasspunkt::list) n += h->mesh->Hidden() ? 0 : 1;
        return n;
    };
    EXPECT_EQ(shown(), 9);
    // The x minimum clamps to INT_MIN and "x" reads as 0, so the same slab stays shown.
    gui_.SetGadgetText(B::auswahlxmin, "-99999999999");
    gui_.SetGadgetText(B::auswahlxmax, "x");   // no number: 0
    Press(B::auswahlxyzbutton);
    EXPECT_EQ(Tanfasspunkt::vx, INT_MIN);
    EXPECT_EQ(shown(), 9);
    // x up to 2 covers the whole grid.
    gui_.SetGadgetText(B::auswahlxmax, "2");
    Press(B::auswahlxyzbutton);
    EXPECT_EQ(shown(), 27);
}

TEST_F(Events, EscClosingTheMainWindowAndTerminatingEndTheProgram) {
    const struct {
        const char* what;
        int id, data;
        bool main_window;
    } cases[] = {{"Esc", EVENT_KEYDOWN, KEY_ESCAPE, true},
                 {"Exit", EVENT_MENUACTION, B::MENU_EXIT, false},
                 {"closing the window", EVENT_WINDOWCLOSE, 0, true},
                 {"terminate", EVENT_APPTERMINATE, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The triangle is made before each case; the program still ends without asking for
        // confirmation.
        MakeFrontTriangle();   // unsaved work does not hold it up
        gui_.Post(c.id, c.data, c.main_window ? B::win : Gadget{});
        // Ending the program shows up as FakeGui::Ended thrown from Update.
        EXPECT_THROW(B::Update(), FakeGui::Ended);
        EXPECT_TRUE(gui_.confirmations.empty());
    }
    // Another window's close is not the program's.
    Post(EVENT_WINDOWCLOSE, 0, B::can);
}

}  // namespace
}  // namespace voxtrel::editor::test
