/*
 * Builds the editor's main window through the current GUI: the menus, a column of controls at the
 * right, a GL canvas filling the rest, and the engine scene the canvas shows. Erstelle runs the
 * steps in a fixed order: the window before any gadget, the canvas before the engine's graphics
 * set-up, and the scene before the document's surfaces are loaded. Every handle lands in a
 * Tbedienung static, which ResetState empties again. The right-hand controls keep their place
 * against the right edge while the canvas stretches with the window.
 */
#include "editor/app/user_interface.h"

#include <vector>

#include "editor/app/texture_tree.h"
#include "editor/files/surface_list.h"
#include "editor/model/document.h"
#include "editor/model/selection_markers.h"
#include "engine/api/voxtrel.h"
#include "engine/render/global.h"
#include "platform/filesystem.h"
#include "platform/gl_window.h"

namespace voxtrel::editor {
namespace {

// Every control of the right-hand column keeps its size and its distance
// to the right and top edges; the canvas stretches with the window.
void KeepRightTop(Gadget gadget) { CurrentGui().SetGadgetLayout(gadget, EDGE_FREE, EDGE_ALIGNED, EDGE_ALIGNED, EDGE_FREE); }

// One menu entry for AddMenu. A nonzero key is always bound with Ctrl, so the Exit entry's KEY_F4
// becomes Ctrl+F4; entries with empty text and tag 0 are created like any other item.
struct MenuItem {
    const char* text;
    int tag;
    int key;   // Ctrl + key; 0 none
};

// Creates the top-level menu (tag 0) on the window, stores its handle through the menu reference,
// then hangs each item below it in list order.
void AddMenu(Gadget& menu, const char* title, Gadget window, std::initializer_list<MenuItem> items) {
    Gui& gui = CurrentGui();
    menu = gui.CreateMenu(title, 0, window);
    for (const MenuItem& item : items) {
        gui.CreateMenu(item.text, item.tag, menu, item.key, item.key ? MODIFIER_CONTROL : 0);
    }
}

}  // namespace

// Clears handles and input state only; the gadgets and entities behind them are not freed here.
void Tbedienung::ResetState() {
    win = can = {};
    filemenu = editmenu = texmenu = helpmenu = {};
    zoombtn = zoomresetbtn = delbtn = turnbtn = getsurfbtn = texrotatebtn = texscalebtn = texmovebtn = texbtn =
        auswahlxyzbutton = {};
    anzslider = zoomslider = {};
    texBox = treeview = {};
    auswahlxmin = auswahlxmax = auswahlymin = auswahlymax = auswahlzmin = auswahlzmax = {};
    cam = nullptr;
    Worldpivot = nullptr;
    rotx = roty = 0.0f;
    t_key = left_mouse = right_mouse = 0;
    mx = my = 0;
    mouseselctmode = 0;
    texmode = TEXDRAG_NONE;
    Wireframes = 0;
    gitterposx = gitterposy = gitterposz = 0;
}

// Graphics flags are set before the window exists, and KeepRightTop runs on each control right
// after it is made. Always returns 0.
int Tbedienung::Erstelle() {
    Gui& gui = CurrentGui();
    gui.SetGraphicsFlags(GRAPHICS_BACKBUFFER + GRAPHICS_DEPTHBUFFER);
    gui.EnablePolledInput();
    win = gui.CreateWindow(kAppTitle, 0, 0, 612, 750, {}, WINDOW_TITLEBAR + WINDOW_RESIZABLE + WINDOW_MENU + WINDOW_STATUS);
    CreateMenus();
    CreateButtons();

    // Grid density: a value n gives n + 2 handles per side, so the start value 1 matches the 3 x 3
    // x 3 grid that StartEditor creates.
    anzslider = gui.CreateSlider(375, 105, 200, 16, win, SLIDER_SCROLLBAR);
    gui.SetSliderRange(anzslider, 1, 9);
    gui.SetSliderValue(anzslider, 1);
    KeepRightTop(anzslider);

    CreateSurfaceBox();
    CreateTextureTree();

    texbtn = gui.CreateButton("set Texture", 375, 450, 120, 26, win, BUTTON_PUSH);
    KeepRightTop(texbtn);

    zoomslider = gui.CreateSlider(375, 480, 200, 16, win, SLIDER_SCROLLBAR);
    gui.SetSliderRange(zoomslider, 1, 20);
    gui.SetSliderValue(zoomslider, 1);
    KeepRightTop(zoomslider);

    CreateRangeFields();
    CreateCanvas();
    // CreateCanvas has already stored the canvas size in TvoxtrelGlobal, and setgraph makes the
    // canvas the graphics target before the engine's graphics are initialised; the camera and
    // light are only made after that.
    setgraph();
    TvoxtrelGlobal::GraphicsInit();
    CreateScene();
    // The document reads the list the combo box was filled from, so items
    // and surfaces correspond name for name.
    T3dmesh::loadsurfacefile(kSurfaceNamesPath);
    MakeMarkers();
    // Started last, once the window, canvas and scene exist.
    gui.CreateTimer(60);
    return 0;
}

void Tbedienung::CreateMenus() {
    Gui& gui = CurrentGui();
    AddMenu(filemenu, "&File", win,
            {{"&New", MENU_NEW, 'N'},
             {"&Open", MENU_OPEN, 'O'},
             {"", 0, 0},
             {"&Save as", MENU_SAVE, 'S'},
             {"&Export a 3DS Mesh", MENU_SAVE3DS, 'E'},
             {"", 0, 0},
             {"Exit", MENU_EXIT, KEY_F4}});
    AddMenu(editmenu, "&View", win,
            {{"&Wireframes", MENU_WIREFRAMES, 'W'},
             {"&Reset rotation", MENU_CENTER, 'R'},
             {"change block &transpaenz", MENU_TRANSPARENT, 'T'}});
    // Not in tag order: the modes stand as users think of them.
    AddMenu(texmenu, "Texturemode", win,
            {{"Tris", MENU_TEXMODETRIS, 0},
             {"Cube", MENU_TEXMODECUBE, 0},
             {"Cube2", MENU_TEXMODECUBE2, 0},
             {"Planar", MENU_TEXMODEPLANAR, 0},
             {"Sphere", MENU_TEXMODESPHERE, 0},
             {"Cylinder", MENU_TEXMODECYLINDER, 0}});
    AddMenu(helpmenu, "&Help", win, {{"&About", MENU_ABOUT, 0}});
    // The menu bar is redrawn once, after all four menus are in place.
    gui.UpdateWindowMenu(win);
}

void Tbedienung::CreateButtons() {
    Gui& gui = CurrentGui();
    // Holds a reference to the Tbedienung static, so assigning through b.global fills that static.
    struct Button {
        Gadget& global;
        const char* text;
        int x, y, w;
    };
    const Button buttons[] = {
        {zoombtn, "Zoom", 375, 5, 80},
        {zoomresetbtn, "Reset Zoom", 455, 5, 120},
        {delbtn, "Delete", 375, 30, 80},
        {turnbtn, "turn last tris", 455, 30, 120},
        {getsurfbtn, "get surface", 375, 55, 80},
        {texrotatebtn, "rotate texture", 455, 55, 120},
        {texscalebtn, "move texture", 375, 80, 80},
        {texmovebtn, "scale texture", 455, 80, 120},
        {auswahlxyzbutton, "change X/Y/Z", 375, 550, 120},
    };
    // Every button is 26 pixels high; the two columns start at x 375 and x 455.
    for (const Button& b : buttons) b.global = gui.CreateButton(b.text, b.x, b.y, b.w, 26, win, BUTTON_PUSH);
    for (const Button& b : buttons) KeepRightTop(b.global);
}

void Tbedienung::CreateSurfaceBox() {
    Gui& gui = CurrentGui();
    const Gadget label = gui.CreateLabel("Texture: ", 375, 130, 50, 20, win);
    texBox = gui.CreateComboBox(435, 130, 120, 20, win);
    // One item per name in the surface list, in the order ReadSurfaceNames returns them; item 0 is
    // selected so there is a choice from the start.
    for (const std::string& name : ReadSurfaceNames(kSurfaceNamesPath).names) gui.AddGadgetItem(texBox, name);
    gui.SelectGadgetItem(texBox, 0);
    KeepRightTop(texBox);
    // The label's handle is kept only here; nothing else refers to it.
    KeepRightTop(label);
}

void Tbedienung::CreateTextureTree() {
    treeview = CurrentGui().CreateTreeView(375, 160, 210, 280, win);
    // Lists the tex folder below the current directory under the tree's root (the empty parent);
    // SetTexture builds its paths from the same folder.
    filltexturetree(treeview, CurrentDir() + "/tex", {});
    KeepRightTop(treeview);
}

void Tbedienung::CreateRangeFields() {
    Gui& gui = CurrentGui();
    // Column by axis (x, y, z), row by bound (minimum, maximum).
    Gadget* fields[] = {&auswahlxmin, &auswahlxmax, &auswahlymin, &auswahlymax, &auswahlzmin, &auswahlzmax};
    // Example: i = 0 (xmin) sits at (375, 500), i = 1 (xmax) at (375, 525), i = 5 (zmax) at (445,
    // 525).
    for (int i = 0; i < 6; ++i) *fields[i] = gui.CreateTextField(375 + 35 * (i / 2), 500 + 25 * (i % 2), 30, 20, win);
    for (Gadget* field : fields) KeepRightTop(*field);
    for (Gadget* field : fields) gui.SetGadgetText(*field, "0");
}

void Tbedienung::CreateCanvas() {
    Gui& gui = CurrentGui();
    // The width is the window's client width less the 250-pixel control strip; with all four edges
    // aligned the canvas grows and shrinks with the window.
    can = gui.CreateCanvas(0, 0, gui.ClientWidth(win) - kControlStrip, gui.ClientHeight(win), win);
    gui.SetGadgetLayout(can, EDGE_ALIGNED, EDGE_ALIGNED, EDGE_ALIGNED, EDGE_ALIGNED);
    // The engine's own window set-up is not used: the canvas is the screen.
    TvoxtrelGlobal::width = gui.ClientWidth(can);
    TvoxtrelGlobal::height = gui.ClientHeight(can);
    TvoxtrelGlobal::depth = 32;
    TvoxtrelGlobal::mode = 0;
    TvoxtrelGlobal::rate = 60;
}

void Tbedienung::CreateScene() {
    // The camera is a child of Worldpivot, 2 units behind it, so turning the pivot swings the
    // camera around the pivot.
    Worldpivot = CreatePivot();
    cam = CreateCamera(Worldpivot);
    PositionEntity(cam, 0, 0, -2);
    // Only what lies between 0.1 and 30 units from the camera is drawn.
    CameraRange(cam, 0.1f, 30);
    CameraClsColor(cam, 239, 228, 176);
    // Nothing refers to the light again.
    const LightPtr light = CreateLight(1);
    RotateEntity(light, 25, 65, 12);
}

void Tbedienung::MakeMarkers() { Tselectionsprite::makethree(); }

// Always returns 0.
int Tbedienung::setgraph() {
    CurrentGui().SetGraphics(can);
    return 0;
}

}  // namespace voxtrel::editor
