// The menu commands and the "set Texture" button: the document's files, the
// view's switches, the texture modes and the About boxes.

#include <string>

#include "editor/app/texture_tree.h"
#include "editor/app/user_interface.h"
#include "editor/app/view_controls.h"
#include "editor/files/export_3ds.h"
#include "editor/files/tile_document.h"
#include "editor/model/document.h"
#include "editor/model/grab_handles.h"
#include "editor/model/texture_modes.h"
#include "engine/api/voxtrel.h"
#include "platform/filesystem.h"

namespace voxtrel::editor {
namespace {

constexpr const char* kLoseAll = "All data will be lost.";
constexpr const char* kTileFilter = "Tile Files:tile;All Files:*";
constexpr const char* k3dsFilter = "3DS Mesh:3ds;All Files:*";
// The colour the exporter is given: only whether it is 0 matters there.
constexpr int kExportColour = 0xCCCCCC;

constexpr const char* kCredits = "quadrimel: a tile editor for textured 3D building blocks.";
constexpr const char* kControls = "Controlls: Up/down/left/right/A/Z - Move, T-Turn, 1-9 Points";

}  // namespace

void Tbedienung::MenuAction(int tag) {
    switch (tag) {
        case MENU_NEW: NewDocument(); break;
        case MENU_OPEN: OpenDocument(); break;
        case MENU_SAVE: SaveDocument(); break;
        case MENU_EXIT: CurrentGui().End(); break;
        case MENU_WIREFRAMES: ToggleWireframes(); break;
        case MENU_CENTER: ResetRotation(); break;
        case MENU_ABOUT: About(); break;
        case MENU_SAVE3DS: ExportDocument(); break;
        case MENU_TRANSPARENT: CycleTransparency(); break;
        case MENU_TEXMODETRIS: SetTextureMode(MTRIS); break;
        case MENU_TEXMODECUBE: SetTextureMode(MCUBE); break;
        case MENU_TEXMODESPHERE: SetTextureMode(MSPHERE); break;
        case MENU_TEXMODECYLINDER: SetTextureMode(MZYLINDER); break;
        case MENU_TEXMODECUBE2: SetTextureMode(MCUBE2); break;
        case MENU_TEXMODEPLANAR: SetTextureMode(MPLANE); break;
        default: break;
    }
}

// ---- Files ------------------------------------------------------------------

void Tbedienung::NewDocument() {
    if (Confirm(kLoseAll)) T3dmesh::clean();
}

void Tbedienung::OpenDocument() {
    if (!Confirm(kLoseAll)) return;
    const std::string path = CurrentGui().RequestFile("Select tile file to open", kTileFilter, false);
    if (path.empty()) return;
    // A file that cannot be read, is no tile or is damaged is told there and
    // leaves the document as it was.
    OpenTileFile(path);
}

void Tbedienung::SaveDocument() {
    const std::string path = CurrentGui().RequestFile("Select tile file to save", kTileFilter, true);
    if (path.empty()) return;
    SaveTileFile(path);   // tells the user when the file could not be written
}

void Tbedienung::ExportDocument() {
    const std::string path = CurrentGui().RequestFile("Select 3DS file to export", k3dsFilter, true);
    if (path.empty()) return;
    if (!export3ds(T3dmesh::Mesh, path, "", kExportColour)) {
        Notify("Could not export " + path + ": the file cannot be written.");
    }
}

// ---- View ---------------------------------------------------------------------

void Tbedienung::About() {
    Notify(kCredits);
    Notify(kControls);
}

void Tbedienung::ToggleWireframes() {
    Wireframes = 1 - Wireframes;
    Wireframe(Wireframes);
}

void Tbedienung::ResetRotation() {
    rotx = roty = 0.0f;
    RotateEntity(Worldpivot, 0, 0, 0);
}

void Tbedienung::CycleTransparency() {
    Tanfasspunkt::transparenz = NextTransparency(Tanfasspunkt::transparenz);
    Tanfasspunkt::alphaall(Tanfasspunkt::transparenz);
}

void Tbedienung::SetTextureMode(int mode) {
    T3dmesh::UVMODE = mode;
    T3dmesh::setpickmode();
}

// ---- "set Texture" ------------------------------------------------------------------

std::string Tbedienung::SelectedSurfaceName() {
    Gui& gui = CurrentGui();
    if (gui.SelectedGadgetItem(texBox) < 0) gui.SelectGadgetItem(texBox, 0);
    return gui.GadgetItemText(texBox, gui.SelectedGadgetItem(texBox));
}

// The chosen tree image becomes the selected surface's texture. Whatever
// stands in the way is told once and changes nothing.
void Tbedienung::SetTexture() {
    const DocSurfacePtr s = T3dmesh::getsurfacebyname(SelectedSurfaceName());
    if (!s) return;   // the lookup has told the user
    if (!CurrentGui().SelectedTreeViewNode(treeview)) {
        Notify("Choose a texture in the tree first.");
        return;
    }
    const std::string path = CurrentDir() + "/tex" + treenodepath(treeview, {});
    if (FileType(path) == 2) {
        Notify("This is a folder: choose a texture in it. " + path);
        return;
    }
    const std::shared_ptr<TBrush> brush = LoadBrush(path, 1, 1.0f, 1.0f);
    if (!GetBrushTexture(brush, 0)) {
        Notify("Cannot load the texture " + path);
        return;
    }
    // Later rebuilds paint the surface with it too. The surface's placement
    // numbers stay as they are and are not put on the new texture.
    s->brush = brush;
    s->missing_texture.clear();
    PaintSurface(s->surface, brush);
}

}  // namespace voxtrel::editor
