#include "editor/app/canvas_click.h"

#include "editor/model/document.h"
#include "editor/model/grab_handles.h"
#include "editor/model/selection_markers.h"
#include "engine/api/voxtrel.h"
#include "engine/mesh/mesh.h"

namespace voxtrel::editor {

int Tvexaldo::anz = 0;
std::array<std::shared_ptr<T3dortsvektor>, 3> Tvexaldo::punkte;

namespace {

// The text of the selected item; item 0 is selected first when none is.
std::string SelectedSurfaceName(SurfaceBox* box) {
    if (!box) return "";
    if (box->SelectedItem() < 0) box->SelectItem(0);
    const int i = box->SelectedItem();
    return i < 0 ? "" : box->ItemText(i);
}

bool IsTile(const EntityPtr& e) { return e && e == T3dmesh::Mesh; }

}  // namespace

void Tvexaldo::Reset() {
    anz = 0;
    punkte = {};
}

int Tvexaldo::wahl(int mode, const ClickView& view) {
    const EntityPtr e = CameraPick(view.cam, view.mx, view.my);
    switch (mode) {
    case ADD_CORNER: AddCorner(e, view); break;
    case ZOOM: Zoom(e, view); break;
    case DELETE_TRIANGLE: DeleteTriangle(e); break;
    case GET_SURFACE: GetSurface(e, view); break;
    default: break;
    }
    return 0;
}

void Tvexaldo::AddCorner(const EntityPtr& e, const ClickView& view) {
    // Only handles take corners; the tile in front of one hides it.
    if (!e || IsTile(e)) return;
    const float x = PickedX(), y = PickedY(), z = PickedZ();
    std::shared_ptr<T3dortsvektor> corner = Tanfasspunkt::getpos(x, y, z);
    // Some other pickable thing, far from every handle: not a corner.
    if (!corner) return;
    punkte[static_cast<size_t>(anz)] = corner;
    // A used handle cannot be picked again until the grid is next laid out.
    HideEntity(Tanfasspunkt::find(x, y, z)->mesh);
    Tselectionsprite::setpos(*corner);
    if (++anz < 3) return;
    Tanfasspunkt::showall();
    anz = 0;
    MakeTriangle(view);
}

void Tvexaldo::MakeTriangle(const ClickView& view) {
    const DocSurfacePtr s = T3dmesh::getsurfacebyname(SelectedSurfaceName(view.surfaces));
    // The lookup has told the user; with no surface to hold it the triangle is dropped.
    if (!s) return;
    const TrisPtr t = T3dtris::neu(T3dvertice::conv_ap(*punkte[0]), T3dvertice::conv_ap(*punkte[1]),
                                   T3dvertice::conv_ap(*punkte[2]));
    s->addtris(t, 1);
    T3dmesh::setpickmode();
}

void Tvexaldo::Zoom(const EntityPtr& e, const ClickView& view) {
    if (!e) return;
    const float x = PickedX(), y = PickedY(), z = PickedZ();
    Tanfasspunkt::anordnen(x, y, z, Tanfasspunkt::ls * 0.5f);
    Tanfasspunkt::scaleall(Tanfasspunkt::HandleScale(view.density));
    PositionEntity(view.pivot, x, y, z);
}

void Tvexaldo::DeleteTriangle(const EntityPtr& e) {
    if (!IsTile(e)) return;
    T3dmesh::removetris(PickedSurface(), PickedTriangle());
    T3dmesh::setpickmode();
}

void Tvexaldo::GetSurface(const EntityPtr& e, const ClickView& view) {
    if (!IsTile(e) || !view.surfaces) return;
    const std::string name = T3dmesh::getsurfacename(PickedSurface());
    // Every match is selected in turn, so the last of equal names wins.
    const int n = view.surfaces->CountItems();
    for (int i = 0; i < n; ++i) {
        if (view.surfaces->ItemText(i) == name) view.surfaces->SelectItem(i);
    }
}

}  // namespace voxtrel::editor
