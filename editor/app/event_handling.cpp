// One pass of the main loop: keys, the mouse, the wheel, timer ticks, the
// controls, paint and resize. The menu commands are in menu_commands.cpp.

#include <algorithm>
#include <climits>
#include <string>

#include "editor/app/canvas_click.h"
#include "editor/app/surface_box.h"
#include "editor/app/user_interface.h"
#include "editor/app/view_controls.h"
#include "editor/model/document.h"
#include "editor/model/grab_handles.h"
#include "editor/model/surface.h"
#include "engine/api/voxtrel.h"
#include "engine/material/debug_log.h"
#include "engine/render/global.h"
#include "engine/scene/camera.h"
#include "engine/scene/pivot.h"

namespace voxtrel::editor {

int Tbedienung::Update() {
    HandleEvent(CurrentGui().WaitEvent());
    return 0;
}

void Tbedienung::HandleEvent(const Event& event) {
    Gui& gui = CurrentGui();
    switch (event.id) {
        case EVENT_KEYDOWN: KeyDown(event.data); break;
        case EVENT_KEYUP:
            if (event.data == 'T') t_key = 0;
            break;
        case EVENT_MOUSEDOWN: MouseDown(event.data); break;
        case EVENT_MOUSEUP: MouseUp(event.data); break;
        case EVENT_MOUSEWHEEL: Wheel(event.data); break;
        case EVENT_TIMERTICK: Tick(); break;
        case EVENT_GADGETACTION: GadgetAction(event.source); break;
        case EVENT_GADGETPAINT: Paint(); break;
        case EVENT_WINDOWSIZE: Resize(); break;
        case EVENT_WINDOWCLOSE:
            if (event.source == win) gui.End();
            break;
        case EVENT_APPTERMINATE: gui.End(); break;
        case EVENT_MENUACTION: MenuAction(event.data); break;
        default: break;   // every other event is taken and ignored
    }
}

// ---- Keys -------------------------------------------------------------------

void Tbedienung::KeyDown(int key) {
    switch (key) {
        case KEY_ESCAPE: CurrentGui().End(); break;
        case KEY_LEFT:
        case KEY_UP:
        case KEY_RIGHT:
        case KEY_DOWN: {
            const TXYInt step = GridStep(rotx, key);
            gitterposx += step.X;
            gitterposy += step.Y;
            MoveGrid();
            break;
        }
        case 'A':
            ++gitterposz;
            MoveGrid();
            break;
        case 'Z':
            --gitterposz;
            MoveGrid();
            break;
        case '0': update_blockanzahl(10); break;
        case 'T': t_key = 1; break;
        default:
            if (key >= '1' && key <= '9') update_blockanzahl(key - '0');
            break;
    }
}

// The grid back to size 1 around the grid position, and the view turning
// about it. The grid's ground plane is the world's x-z plane.
void Tbedienung::MoveGrid() {
    const auto gx = static_cast<float>(gitterposx), gy = static_cast<float>(gitterposy),
               gz = static_cast<float>(gitterposz);
    PositionEntity(Worldpivot, gx, gz, gy);
    Tanfasspunkt::anordnen(gx, gz, gy, 1.0f);
    Tanfasspunkt::scaleall(HandleScale());
    Tanfasspunkt::showall();
}

int Tbedienung::update_blockanzahl(int n) {
    Gui& gui = CurrentGui();
    gui.SetSliderValue(anzslider, n);
    Tanfasspunkt::resetanz(gui.SliderValue(anzslider) + 2);
    Tanfasspunkt::scaleall(HandleScale());
    // The fields show the requested density, also where the slider clamped it.
    const std::string max = std::to_string(static_cast<long long>(n) + 2);
    for (Gadget field : {auswahlxmin, auswahlymin, auswahlzmin}) gui.SetGadgetText(field, "0");
    for (Gadget field : {auswahlxmax, auswahlymax, auswahlzmax}) gui.SetGadgetText(field, max);
    return 0;
}

float Tbedienung::HandleScale() { return Tanfasspunkt::HandleScale(CurrentGui().SliderValue(anzslider)); }

// ---- Mouse and wheel -----------------------------------------------------------

void Tbedienung::MouseDown(int button) {
    Gui& gui = CurrentGui();
    if (button == MOUSE_LEFT) {
        mx = gui.MouseX();
        my = gui.MouseY();
        GadgetSurfaceBox box(texBox);
        ClickView view;
        view.mx = static_cast<float>(mx);
        view.my = static_cast<float>(my);
        view.cam = cam;
        view.pivot = Worldpivot;
        view.density = gui.SliderValue(anzslider);
        view.surfaces = &box;
        Tvexaldo::wahl(mouseselctmode, view);
        // One click per mode; a texture drag goes on while the button is held.
        mouseselctmode = Tvexaldo::ADD_CORNER;
        left_mouse = 1;
    } else if (button == MOUSE_RIGHT) {
        right_mouse = 1;
    }
}

void Tbedienung::MouseUp(int button) {
    if (button == MOUSE_LEFT) {
        left_mouse = 0;
        texmode = TEXDRAG_NONE;
    } else if (button == MOUSE_RIGHT) {
        right_mouse = 0;
    }
}

void Tbedienung::Wheel(int steps) {
    Gui& gui = CurrentGui();
    // The slider clamps; the sum must not wrap on its way there.
    const long long wanted = static_cast<long long>(gui.SliderValue(zoomslider)) + steps;
    gui.SetSliderValue(zoomslider, static_cast<int>(std::clamp<long long>(wanted, INT_MIN, INT_MAX)));
    CameraZoom(cam, static_cast<float>(gui.SliderValue(zoomslider) + 1) * 0.5f);
}

// ---- Timer ticks --------------------------------------------------------------------

void Tbedienung::Tick() {
    Gui& gui = CurrentGui();
    // Read on every tick, so that each read covers exactly one tick.
    const int dx = gui.MouseXSpeed();
    const int dy = gui.MouseYSpeed();
    if (right_mouse || t_key) {
        rotx += static_cast<float>(dx);
        roty += static_cast<float>(dy);
        RotateEntity(Worldpivot, roty, -rotx, 0);
    }
    if (left_mouse && texmode != TEXDRAG_NONE) DragTexture(dx, dy);
    gui.RedrawGadget(can);
}

void Tbedienung::DragTexture(int dx, int dy) {
    Gui& gui = CurrentGui();
    const DocSurfacePtr s = T3dmesh::getsurfacebyname(gui.GadgetItemText(texBox, gui.SelectedGadgetItem(texBox)));
    if (!s) {
        // The lookup has told the user; telling it again on every tick would
        // bury the editor in boxes.
        texmode = TEXDRAG_NONE;
        return;
    }
    // The numbers are the surface's own and saved with it; the texture, if
    // the surface has one, shows them (on every surface that shares it).
    const std::shared_ptr<TTexture> tex = s->brush ? GetBrushTexture(s->brush, 0) : nullptr;
    switch (texmode) {
        case TEXDRAG_MOVE:
            s->texx -= static_cast<float>(dx) * 0.01f;
            s->texy -= static_cast<float>(dy) * 0.01f;
            if (tex) PositionTexture(tex, s->texx, s->texy);
            break;
        case TEXDRAG_SCALE:
            s->texsx += static_cast<float>(dx) * 0.01f;
            s->texsy += static_cast<float>(dy) * 0.01f;
            if (tex) ScaleTexture(tex, s->texsx, s->texsy);
            break;
        case TEXDRAG_ROTATE:
            s->texr += static_cast<float>(dx + dy) * 0.5f;
            if (tex) RotateTexture(tex, s->texr);
            break;
        default: break;
    }
}

// ---- Controls ---------------------------------------------------------------------

void Tbedienung::GadgetAction(Gadget source) {
    Gui& gui = CurrentGui();
    const auto arm_drag = [](int mode) {
        mouseselctmode = Tvexaldo::TEXTURE_DRAG;
        texmode = mode;
    };
    if (source == zoombtn) mouseselctmode = Tvexaldo::ZOOM;
    else if (source == delbtn) mouseselctmode = Tvexaldo::DELETE_TRIANGLE;
    else if (source == getsurfbtn) mouseselctmode = Tvexaldo::GET_SURFACE;
    else if (source == zoomresetbtn) ResetZoom();
    else if (source == turnbtn) {
        T3dsurface::turnlast();
        T3dmesh::setpickmode();
    } else if (source == texscalebtn) arm_drag(TEXDRAG_MOVE);   // captioned "move texture"
    else if (source == texmovebtn) arm_drag(TEXDRAG_SCALE);     // captioned "scale texture"
    else if (source == texrotatebtn) arm_drag(TEXDRAG_ROTATE);
    else if (source == auswahlxyzbutton) ApplyRangeFields();
    else if (source == texbtn) SetTexture();
    else if (source == zoomslider) CameraZoom(cam, static_cast<float>(gui.SliderValue(zoomslider) + 1) * 0.5f);
    else if (source == anzslider) update_blockanzahl(gui.SliderValue(anzslider));
    // The combo box, the tree and the text fields act only when read.
}

// The grid at the origin with size 1 again; the grid position the keys move
// on from stays as it was.
void Tbedienung::ResetZoom() {
    Tanfasspunkt::anordnen(0, 0, 0, 1.0f);
    Tanfasspunkt::scaleall(HandleScale());
    PositionEntity(Worldpivot, 0, 0, 0);
}

void Tbedienung::ApplyRangeFields() {
    Gui& gui = CurrentGui();
    const auto read = [&gui](Gadget field) { return ParseRangeField(gui.GadgetText(field)); };
    Tanfasspunkt::vx = read(auswahlxmin);
    Tanfasspunkt::bx = read(auswahlxmax);
    Tanfasspunkt::vy = read(auswahlymin);
    Tanfasspunkt::by = read(auswahlymax);
    Tanfasspunkt::vz = read(auswahlzmin);
    Tanfasspunkt::bz = read(auswahlzmax);
    Tanfasspunkt::showall();
}

// ---- Paint and resize ---------------------------------------------------------------

void Tbedienung::Paint() {
    setgraph();
    RenderWorld();
    CurrentGui().Flip();
}

void Tbedienung::Resize() {
    Gui& gui = CurrentGui();
    TvoxtrelGlobal::width = gui.ClientWidth(can);
    TvoxtrelGlobal::height = gui.ClientHeight(can);
    CameraViewport(cam, 0, 0, TvoxtrelGlobal::width, TvoxtrelGlobal::height);
    DebugLog("EVENT_WINDOWSIZE");
}

}  // namespace voxtrel::editor
