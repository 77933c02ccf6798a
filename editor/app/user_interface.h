#pragma once
// Tbedienung, the editor's user interface: the main window with its menus,
// the column of controls on the right, the GL canvas on the left with the
// scene it shows, and one pass of the main loop. Like all editor state it
// lives in type-level globals; there is no instance.

#include <memory>
#include <string>

#include "editor/gui/gui.h"

namespace voxtrel {
class TCamera;
class TPivot;
}  // namespace voxtrel

namespace voxtrel::editor {

// Tbedienung: the user interface (window, controls, scene, event handlers).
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

    // The view's accumulated turn, degrees: rotx from horizontal mouse
    // motion (turns the yaw), roty from vertical (the pitch).
    static inline float rotx = 0.0f, roty = 0.0f;
    static inline int t_key = 0;                          // T is held: the view orbits
    static inline int left_mouse = 0, right_mouse = 0;    // the buttons are held
    static inline int mx = 0, my = 0;                     // the last left click, canvas pixels
    // What the next left click does (Tvexaldo's modes: 0 corner, 1 zoom,
    // 2 delete, 3 get surface, -1 a texture drag is armed).
    static inline int mouseselctmode = 0;
    // The texture drag in progress.
    static constexpr int TEXDRAG_NONE = 0, TEXDRAG_MOVE = 1, TEXDRAG_SCALE = 2, TEXDRAG_ROTATE = 3;
    static inline int texmode = TEXDRAG_NONE;
    static inline int Wireframes = 0;
    // The grid position the keys move: x and y lie in the ground plane
    // (world x and z), z is the height (world y).
    static inline int gitterposx = 0, gitterposy = 0, gitterposz = 0;

    // Builds the window, menus, controls and canvas, sets the engine's GL
    // state up on the canvas, makes the scene and the document's first
    // surfaces (one per name of the surface list) and starts the tick timer.
    // Ends the program (runtime error) when the texture folder cannot be read.
    static int Erstelle();
    // Waits for one event and handles it. Esc, "Exit", closing the main
    // window and the toolkit's terminate end the program (exit code 0).
    static int Update();
    // Handles one event that has been taken from the queue (Update's second half).
    static void HandleEvent(const Event& event);
    // A new grid of n + 2 handles per side (the density slider takes n,
    // clamped to its range), the range fields showing every handle.
    static int update_blockanzahl(int n);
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

    // The event handlers (event_handling.cpp).
    static void KeyDown(int key);
    static void MoveGrid();
    static void MouseDown(int button);
    static void MouseUp(int button);
    static void Wheel(int steps);
    static void Tick();
    static void DragTexture(int dx, int dy);
    static void GadgetAction(Gadget source);
    static void ResetZoom();
    static void ApplyRangeFields();
    static void Paint();
    static void Resize();
    static float HandleScale();

    // The menu commands (menu_commands.cpp).
    static void MenuAction(int tag);
    static void NewDocument();
    static void OpenDocument();
    static void SaveDocument();
    static void ExportDocument();
    static void About();
    static void ToggleWireframes();
    static void ResetRotation();
    static void CycleTransparency();
    static void SetTextureMode(int mode);
    static void SetTexture();
    static std::string SelectedSurfaceName();
};

}  // namespace voxtrel::editor
