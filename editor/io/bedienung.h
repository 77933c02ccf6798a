#pragma once
// Tbedienung, the editor's user interface: the main window with its menus,
// the column of controls on the right, the GL canvas on the left with the
// scene it shows, and one pass of the main loop. Like all editor state it
// lives in type-level globals; there is no instance.

#include <memory>
#include <string>

#include "editor/io/gui.h"

namespace voxtrel {
class TCamera;
class TPivot;
}  // namespace voxtrel

namespace voxtrel::editor {

class Tbedienung {
public:
    // The main window's title and every message box's caption.
    static constexpr const char* kAppTitle = "quadrimel";

    // Menu tags, as menu events carry them. No item has tag 104.
    static constexpr int MENU_NEW = 101;
    static constexpr int MENU_OPEN = 102;
    static constexpr int MENU_SAVE = 103;
    static constexpr int MENU_EXIT = 105;
    static constexpr int MENU_WIREFRAMES = 106;
    static constexpr int MENU_CENTER = 107;
    static constexpr int MENU_ABOUT = 108;
    static constexpr int MENU_SAVE3DS = 109;
    static constexpr int MENU_TRANSPARENT = 110;
    static constexpr int MENU_TEXMODETRIS = 111;
    static constexpr int MENU_TEXMODECUBE = 112;
    static constexpr int MENU_TEXMODESPHERE = 113;
    static constexpr int MENU_TEXMODECYLINDER = 114;
    static constexpr int MENU_TEXMODECUBE2 = 115;
    static constexpr int MENU_TEXMODEPLANAR = 116;

    // The width of the control column right of the canvas.
    static constexpr int kControlStrip = 250;

    static inline Gadget win, can;
    static inline Gadget filemenu, editmenu, texmenu, helpmenu;   // editmenu is "&View"
    // texscalebtn is captioned "move texture" and texmovebtn "scale texture".
    static inline Gadget zoombtn, zoomresetbtn, delbtn, turnbtn, getsurfbtn, texrotatebtn, texscalebtn,
        texmovebtn, texbtn, auswahlxyzbutton;
    static inline Gadget anzslider, zoomslider;
    static inline Gadget texBox, treeview;
    static inline Gadget auswahlxmin, auswahlxmax, auswahlymin, auswahlymax, auswahlzmin, auswahlzmax;
    static inline std::shared_ptr<TCamera> cam;
    static inline std::shared_ptr<TPivot> Worldpivot;   // carries the camera: moving it moves the view

    // Builds the window, menus, controls and canvas, sets the engine's GL
    // state up on the canvas, makes the scene and the document's first
    // surfaces (one per name of the surface list) and starts the tick timer.
    // Ends the program (runtime error) when the texture folder cannot be read.
    static int Erstelle();
    // Waits for one event and handles it.
    static int Update();
    // Makes the canvas the current graphics target.
    static int setgraph();

    // Every global back to its start value (none).
    static void ResetState();

private:
    static void CreateMenus();
    static void CreateButtons();
    static void CreateSurfaceBox();
    static void CreateTextureTree();
    static void CreateRangeFields();
    static void CreateCanvas();
    static void CreateScene();
    static void MakeMarkers();
    static void Paint();
    static void Resize();
};

}  // namespace voxtrel::editor
