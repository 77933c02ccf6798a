#pragma once
// Tvexaldo, the click state. A left click on the canvas picks under the
// mouse and then, by the click mode, adds a corner of the next triangle,
// zooms the grid onto the picked point, deletes the picked triangle or
// selects the picked triangle's surface in the surface combo box. Three
// corners make one triangle on the selected surface.

#include <array>
#include <memory>
#include <string>

#include "editor/model/position.h"

namespace voxtrel {
class TCamera;
class TEntity;
}  // namespace voxtrel

namespace voxtrel::editor {

// The surface combo box, as a click reads and selects its items.
class SurfaceBox {
public:
    virtual ~SurfaceBox() = default;
    virtual int SelectedItem() = 0;            // -1 for none
    virtual void SelectItem(int index) = 0;    // out of range selects none
    virtual int CountItems() = 0;
    virtual std::string ItemText(int index) = 0;
};

// What a click needs of the user interface; the event handler fills it in.
struct ClickView {
    float mx = 0.0f;   // the click in canvas pixels from the top-left
    float my = 0.0f;
    std::shared_ptr<TCamera> cam;
    std::shared_ptr<TEntity> pivot;   // carries the camera: the view turns about it
    int density = 0;                  // the grid-density slider's position
    SurfaceBox* surfaces = nullptr;   // none: a box without items
};

// Tvexaldo: what a left click on the canvas does (add a corner, zoom, delete, get surface).
class Tvexaldo {
public:
    // Click modes: what the next left click does.
    static constexpr int ADD_CORNER = 0;
    static constexpr int ZOOM = 1;
    static constexpr int DELETE_TRIANGLE = 2;
    static constexpr int GET_SURFACE = 3;
    static constexpr int TEXTURE_DRAG = -1;   // the press starts a drag; the click does nothing

    static int anz;   // corners collected for the next triangle, 0 to 2
    static std::array<std::shared_ptr<T3dortsvektor>, 3> punkte;   // in click order

    // Picks through view.cam at (mx, my), then acts by mode. A miss, or a
    // hit on something the mode does not act on, changes nothing.
    static int wahl(int mode, const ClickView& view);

    // Back to start-up values (tests).
    static void Reset();

private:
    using EntityPtr = std::shared_ptr<TEntity>;

    // Each takes the entity the click picked (null on a miss).
    static void AddCorner(const EntityPtr& e, const ClickView& view);
    static void MakeTriangle(const ClickView& view);
    static void Zoom(const EntityPtr& e, const ClickView& view);
    static void DeleteTriangle(const EntityPtr& e);
    static void GetSurface(const EntityPtr& e, const ClickView& view);
};

}  // namespace voxtrel::editor
