// Canvas clicks on the engine's own window: the editor's scene as start-up
// makes it, rendered once, then clicks at the projected centres of handles
// and triangles, as the mouse would give them.
#include "editor/app/canvas_click.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/files/surface_list.h"
#include "editor/gui/fake_gui.h"
#include "editor/model/document.h"
#include "editor/model/grab_handles.h"
#include "editor/model/selection_markers.h"
#include "engine/api/voxtrel.h"
#include "engine/mesh/mesh.h"
#include "engine/scene/camera.h"
#include "engine/scene/sprite.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel::editor::test {
namespace {

namespace fs = std::filesystem;

// The combo box: a list of texts and the selected index.
class ListBox : public SurfaceBox {
public:
    // The texts that SetUp reads from the surface-names file; the tests also append to them or
    // replace them to build their cases.
    std::vector<std::string> items;
    // Index of the chosen item, or -1 for none; the tests write it directly, which bypasses the
    // range check in SelectItem.
    int selected = 0;

    int SelectedItem() override { return selected; }
    // Any index outside 0..CountItems()-1 becomes -1, so on an empty list every selection is
    // cleared.
    void SelectItem(int index) override { selected = index >= 0 && index < CountItems() ? index : -1; }
    int CountItems() override { return static_cast<int>(items.size()); }
    // Uses at(), so an index past the end throws std::out_of_range instead of reading past the
    // vector.
    std::string ItemText(int index) override { return items.at(static_cast<size_t>(index)); }
};

struct Corner {
    float x, y, z;
};

// Each test gets a 256 by 256 window with the editor's static state built as at start-up. That
// state outlives a test, so both SetUp and TearDown reset it.
class ClickTest : public voxtrel::test::EngineTest {
protected:
    static constexpr int kSize = 256;

    void SetUp() override {
        EngineTest::SetUp();
        ResetEditor();
        // The runtime folder is copied into this test's own working directory before the surface
        // names are read, so the reads below see the copy.
        fs::copy(VOXTREL_EDITOR_RUNTIME_DIR, work_.path(), fs::copy_options::recursive);
        ASSERT_EQ(Graphics3D(kSize, kSize, 0, 2), 0);
        // The scene and the grid as the editor starts them.
        pivot_ = CreatePivot();
        // The camera is made under the pivot and placed 2 units behind it on z, so moving the
        // pivot, as a zoom click does, moves the view with it.
        cam_ = CreateCamera(pivot_);
        PositionEntity(cam_, 0, 0, -2);
        CameraRange(cam_, 0.1f, 30);
        CameraClsColor(cam_, 239, 228, 176);
        RotateEntity(CreateLight(1), 25, 65, 12);
        // The box gets the same names that the next line loads the document's surfaces from, so an
        // index in the box names a surface of the document.
        box_.items = ReadSurfaceNames(kSurfaceNamesPath).names;
        T3dmesh::loadsurfacefile(kSurfaceNamesPath);
        Tselectionsprite::makethree();
        // Builds 27 handles, 3 per side; handle m sits at column m % 3, row m / 3 % 3 and layer m
        // / 9, and layer 0 is the one nearest the camera.
        Tanfasspunkt::createfield(3);
        Tanfasspunkt::scaleall(0.05f);
        // The scene is rendered once so that the first projection and pick have a frame to work
        // on; tests that change the scene render again before they click.
        RenderWorld();
    }
    void TearDown() override {
        ResetEditor();
        EngineTest::TearDown();
    }
    // Clears the editor's static mesh, handle, marker and click state.
    static void ResetEditor() {
        T3dmesh::Reset();
        Tanfasspunkt::Reset();
        Tselectionsprite::Reset();
        Tvexaldo::Reset();
    }

    // A click at canvas pixel (x, y); the density slider at its start position 1.
    void ClickAt(float x, float y, int mode) {
        // The view carries everything wahl reads: the pixel, the camera, the pivot, the density
        // and the surface box.
        ClickView view;
        view.mx = x;
        view.my = y;
        view.cam = cam_;
        view.pivot = pivot_;
        view.density = 1;
        view.surfaces = &box_;
        // wahl acts according to the mode: ADD_CORNER, DELETE_TRIANGLE, GET_SURFACE, ZOOM or
        // TEXTURE_DRAG, as the tests below use them.
        Tvexaldo::wahl(mode, view);
    }
    // A click where the point (x, y, z) shows.
    void ClickOn(float x, float y, float z, int mode = Tvexaldo::ADD_CORNER) {
        // CameraProject must return 0; ProjectedX and ProjectedY then hold the point's canvas
        // pixel.
        ASSERT_EQ(CameraProject(cam_, x, y, z), 0);
        ClickAt(ProjectedX(), ProjectedY(), mode);
    }
    void ClickHandle(int m, int mode = Tvexaldo::ADD_CORNER) {
        const Tanfasspunkt& h = Handle(m);
        ClickOn(h.x, h.y, h.z, mode);
    }
    static const Tanfasspunkt& Handle(int m) { return *Tanfasspunkt::list.at(static_cast<size_t>(m)); }
    // A handle stays hidden while it is a chosen corner, so this count equals the corners clicked
    // so far.
    static int HiddenHandles() {
        int n = 0;
        for (const HandlePtr& h : Tanfasspunkt::list) n += h->mesh->Hidden();
        return n;
    }
    // One marker shows for each chosen corner, at most three.
    static int ShownMarkers() {
        int n = 0;
        for (const MarkerPtr& m : Tselectionsprite::three) n += 1 - m->mesh->Hidden();
        return n;
    }
    // Returns null when no surface of the document has that name.
    static DocSurfacePtr Surface(const std::string& name) {
        for (const DocSurfacePtr& s : *T3dmesh::surfaces) {
            if (s->name == name) return s;
        }
        return nullptr;
    }
    static int TriangleCount() {
        int n = 0;
        for (const DocSurfacePtr& s : *T3dmesh::surfaces) n += static_cast<int>(s->trislist.size());
        return n;
    }
    // A triangle made straight in the document, then rebuilt and rendered.
    void AddTriangle(const std::string& surface, Corner a, Corner b, Corner c) {
        // The triangle goes into the surface without any clicks; setpickmode then rebuilds the
        // mesh so it can be picked, and the render lets the next click hit it.
        Surface(surface)->addtris(
            T3dtris::neu(T3dvertice::neu(a.x, a.y, a.z), T3dvertice::neu(b.x, b.y, b.z), T3dvertice::neu(c.x, c.y, c.z)),
            0);
        T3dmesh::setpickmode();
        RenderWorld();
    }
    void ClickCentroid(Corner a, Corner b, Corner c, int mode) {
        // The centroid lies inside the triangle, so the click lands on its face and not on an
        // edge.
        ClickOn((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3, mode);
    }

    WorkDir work_;
    FakeGui gui_;
    std::shared_ptr<TPivot> pivot_;
    CameraPtr cam_;
    ListBox box_;
};

TEST_F(ClickTest, ThreeHandleClicksMakeOneTriangleOnTheSelectedSurface) {
    // Index 1 of the box as SetUp fills it.
    box_.selected = 1;   // "Floor"
    // These handles sit at (-0.5, -0.5, -0.5), (0.5, -0.5, -0.5) and (0.5, 0.5, -0.5).
    const int corners[3] = {0, 2, 8};   // three handles of the front layer
    for (int k = 0; k < 2; ++k) {
        ClickHandle(corners[k]);
        // anz counts the corners chosen so far.
        EXPECT_EQ(Tvexaldo::anz, k + 1);
        EXPECT_EQ(Handle(corners[k]).mesh->Hidden(), 1);
        EXPECT_EQ(HiddenHandles(), k + 1);
        // Marker k belongs to corner k and sits exactly on that corner's handle.
        const Tselectionsprite& marker = *Tselectionsprite::three[static_cast<size_t>(k)];
        EXPECT_EQ(marker.mesh->Hidden(), 0);
        EXPECT_EQ(marker.x, Handle(corners[k]).x);
        EXPECT_EQ(marker.y, Handle(corners[k]).y);
        EXPECT_EQ(marker.z, Handle(corners[k]).z);
    }
    EXPECT_EQ(TriangleCount(), 0);
    // Kept so the test can show that the third corner rebuilds the mesh.
    const MeshPtr before = T3dmesh::Mesh;
    ClickHandle(corners[2]);

    // The third corner finishes the triangle: the counter returns to 0, the handles show again and
    // the markers hide.
    EXPECT_EQ(Tvexaldo::anz, 0);
    EXPECT_EQ(HiddenHandles(), 0);
    EXPECT_EQ(ShownMarkers(), 0);
    const DocSurfacePtr floor = Surface("Floor");
    ASSERT_EQ(floor->trislist.size(), 1u);
    EXPECT_EQ(TriangleCount(), 1);
    const T3dtris& t = *floor->trislist[0];
    // UVs follow the click order: first (0,0), then (1,0), then (1,1).
    const float uv[3][2] = {{0, 0}, {1, 0}, {1, 1}};
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        const T3dvertice& v = *t.V[static_cast<size_t>(c)];
        EXPECT_EQ(v.x, Handle(corners[c]).x);
        EXPECT_EQ(v.y, Handle(corners[c]).y);
        EXPECT_EQ(v.z, Handle(corners[c]).z);
        EXPECT_EQ(v.u, uv[c][0]);
        EXPECT_EQ(v.v, uv[c][1]);
        // The engine surface's vertex carries the same UV as the document's vertex.
        EXPECT_EQ(VertexU(floor->surface, v.id), uv[c][0]);
        EXPECT_EQ(VertexV(floor->surface, v.id), uv[c][1]);
    }
    EXPECT_EQ(T3dsurface::lasttris, floor->trislist[0]);
    // Rebuilt: a new pickable mesh shows the triangle.
    EXPECT_NE(T3dmesh::Mesh, before);
    // The old mesh is freed once the new one replaces it.
    EXPECT_TRUE(before->IsFreed());
    EXPECT_EQ(T3dmesh::Mesh->pick_mode, 2);
    EXPECT_EQ(CountTriangles(floor->surface), 1);
    EXPECT_TRUE(gui_.notifications.empty());
}

TEST_F(ClickTest, TheTriangleGoesToTheSelectedItemOrItemZeroAndIsDroppedWithoutASurface) {
    // "Nowhere" becomes index 10, so the box held ten names, with "Wall" at 0, "Floor" at 1 and
    // "Door" at 4.
    box_.items.push_back("Nowhere");   // in the box, not in the document
    struct Case {
        const char* what;
        int selected;
        const char* surface;   // null: dropped
        int selected_after;
    };
    // With no selection (-1) the triangle goes to item 0, and the box is left selecting 0; any
    // other index is kept.
    const Case cases[] = {
        {"none selected: item 0", -1, "Wall", 0},
        {"the selected item", 4, "Door", 4},
        {"a name the document lacks", 10, nullptr, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        box_.selected = c.selected;
        const int before = TriangleCount();
        const MeshPtr mesh = T3dmesh::Mesh;
        gui_.notifications.clear();
        // Handles 18, 20 and 26 lie on the z = 0.5 layer.
        for (const int m : {18, 20, 26}) ClickHandle(m);   // the back layer, seen past the front one
        EXPECT_EQ(box_.selected, c.selected_after);
        EXPECT_EQ(Tvexaldo::anz, 0);
        EXPECT_EQ(ShownMarkers(), 0);
        EXPECT_EQ(HiddenHandles(), 0);
        if (c.surface) {
            EXPECT_EQ(Surface(c.surface)->trislist.size(), 1u);
            EXPECT_EQ(TriangleCount(), before + 1);
            EXPECT_TRUE(gui_.notifications.empty());
        } else {
            // A dropped triangle leaves the count unchanged, does not rebuild the mesh, and posts
            // one notification that names the missing surface.
            EXPECT_EQ(TriangleCount(), before);
            EXPECT_EQ(T3dmesh::Mesh, mesh);
            EXPECT_EQ(gui_.notifications, std::vector<std::string>{"Surface nicht in Liste. Gesuchtes Surface: Nowhere"});
        }
        // Each case ends with a render, so the next case picks from the current mesh.
        RenderWorld();
    }
}

TEST_F(ClickTest, ACornerClickWhoseRayMeetsTheTileFirstIsIgnored) {
    // A large triangle facing the camera between the grid's front and middle layers.
    AddTriangle("Wall", {-2, -2, -0.25f}, {-2, 4, -0.25f}, {4, -2, -0.25f});
    // Handle 17, at (0.5, 0.5, 0), shows past the front layer but behind the tile.
    ClickHandle(17);
    // The pick stops at the tile at z -0.25, in front of the handle at z 0, so no corner is taken.
    EXPECT_EQ(PickedEntity(), T3dmesh::Mesh);
    EXPECT_EQ(Tvexaldo::anz, 0);
    EXPECT_EQ(HiddenHandles(), 0);
    EXPECT_EQ(ShownMarkers(), 0);
    // Without the tile the same click takes the handle.
    HideEntity(T3dmesh::Mesh);
    ClickHandle(17);
    EXPECT_EQ(Tvexaldo::anz, 1);
    EXPECT_EQ(Handle(17).mesh->Hidden(), 1);
}

TEST_F(ClickTest, ClicksThatHitNothingTheModeActsOnChangeNothing) {
    // A wall far behind the grid: pickable, more than 2 from every handle.
    const MeshPtr wall = CreateCube();
    // Scaled 40 by 40 at z 20, the cube covers canvas pixel (2, 2), where these cases click.
    PositionEntity(wall, 0, 0, 20);
    ScaleEntity(wall, 40, 40, 1);
    EntityPickMode(wall, 2);
    AddTriangle("Wall", {-0.8f, -0.3f, -1}, {-0.8f, 0.3f, -1}, {-0.2f, 0.3f, -1});
    const MeshPtr mesh = T3dmesh::Mesh;
    struct Case {
        const char* what;
        int mode;
        float x, y;   // canvas pixel
        // Held by pointer so the expected entity is compared by value when the check runs.
        const EntityPtr* picked;
    };
    const EntityPtr wall_entity = wall;
    const Case cases[] = {
        {"a corner click on the far wall", Tvexaldo::ADD_CORNER, 2, 2, &wall_entity},
        {"a delete on the far wall", Tvexaldo::DELETE_TRIANGLE, 2, 2, &wall_entity},
        {"get surface on the far wall", Tvexaldo::GET_SURFACE, 2, 2, &wall_entity},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClickAt(c.x, c.y, c.mode);
        EXPECT_EQ(PickedEntity(), *c.picked);
        EXPECT_EQ(Tvexaldo::anz, 0);
        EXPECT_EQ(HiddenHandles(), 0);
        EXPECT_EQ(ShownMarkers(), 0);
        // ls stays 1: the grid keeps its start size.
        EXPECT_EQ(Tanfasspunkt::ls, 1.0f);
        EXPECT_EQ(T3dmesh::Mesh, mesh);
        EXPECT_EQ(box_.selected, 0);
    }
    // Handles under delete, get surface and a texture drag's press: nothing either.
    for (const int mode : {Tvexaldo::DELETE_TRIANGLE, Tvexaldo::GET_SURFACE, Tvexaldo::TEXTURE_DRAG}) {
        SCOPED_TRACE(mode);
        ClickHandle(8, mode);
        EXPECT_EQ(PickedEntity(), Handle(8).mesh);
        EXPECT_EQ(Tvexaldo::anz, 0);
        EXPECT_EQ(HiddenHandles(), 0);
        EXPECT_EQ(T3dmesh::Mesh, mesh);
        EXPECT_EQ(box_.selected, 0);
    }
    // A zoom into the void.
    HideEntity(wall);
    // With the wall hidden, pixel (2, 2) hits nothing; the zoom leaves the grid size and the pivot
    // as they were.
    ClickAt(2, 2, Tvexaldo::ZOOM);
    EXPECT_EQ(PickedEntity(), nullptr);
    EXPECT_EQ(Tanfasspunkt::ls, 1.0f);
    EXPECT_EQ(EntityZ(pivot_), 0.0f);

    // Only the triangle made by AddTriangle exists.
    EXPECT_EQ(TriangleCount(), 1);
    EXPECT_TRUE(gui_.notifications.empty());
}

TEST_F(ClickTest, ZoomHalvesTheGridAroundThePickedPointAndMovesTheView) {
    ClickHandle(8, Tvexaldo::ZOOM);   // the front top-right handle, on its front face
    ASSERT_EQ(PickedEntity(), Handle(8).mesh);
    const float px = PickedX(), py = PickedY(), pz = PickedZ();
    // -0.55 is the handle's centre z of -0.5 less its scale of 0.05.
    EXPECT_NEAR(pz, -0.55f, 1e-4f);
    // The grid size halves from 1 to 0.5, and the grid is centred on the picked point.
    EXPECT_EQ(Tanfasspunkt::ls, 0.5f);
    EXPECT_EQ(Tanfasspunkt::lx, px);
    EXPECT_EQ(Tanfasspunkt::lz, pz);
    ASSERT_EQ(Tanfasspunkt::list.size(), 27u);
    // At size 0.5 the 3-per-side grid spans ±0.25 around the picked point: handle 0 at -0.25,
    // handle 26 at +0.25, handle 13 in the middle.
    EXPECT_FLOAT_EQ(Handle(0).x, px - 0.25f);
    EXPECT_FLOAT_EQ(Handle(0).y, py - 0.25f);
    EXPECT_FLOAT_EQ(Handle(26).z, pz + 0.25f);
    EXPECT_FLOAT_EQ(Handle(13).x, px);
    // The handles shrink with the grid: a fifth of the spacing at density 1.
    EXPECT_FLOAT_EQ(Handle(0).mesh->sx, 0.025f);
    EXPECT_FLOAT_EQ(Tselectionsprite::three[0]->mesh->scale_x, 0.05f);
    // The pivot, and with it the camera, moves to the picked point.
    EXPECT_EQ(EntityX(pivot_), px);
    EXPECT_EQ(EntityZ(pivot_), pz);
    EXPECT_EQ(Tvexaldo::anz, 0);
    EXPECT_EQ(HiddenHandles(), 0);

    // From the moved view, a second zoom halves it again.
    RenderWorld();
    ClickHandle(13, Tvexaldo::ZOOM);
    ASSERT_NE(PickedEntity(), nullptr);
    // 0.5 halves to 0.25, so the outer handles now lie 0.125 from the new pick.
    EXPECT_EQ(Tanfasspunkt::ls, 0.25f);
    EXPECT_FLOAT_EQ(Handle(0).x, PickedX() - 0.125f);
    EXPECT_FLOAT_EQ(Handle(26).y, PickedY() + 0.125f);
}

TEST_F(ClickTest, DeleteRemovesTheClickedTriangleOnly) {
    // Three triangles in front of the grid, facing the camera.
    const Corner a[3] = {{-0.8f, -0.3f, -1}, {-0.8f, 0.3f, -1}, {-0.2f, 0.3f, -1}};
    const Corner b[3] = {{0.2f, -0.3f, -1}, {0.2f, 0.3f, -1}, {0.8f, 0.3f, -1}};
    const Corner c[3] = {{-0.3f, -0.8f, -1}, {-0.3f, -0.4f, -1}, {0.3f, -0.4f, -1}};
    AddTriangle("Wall", a[0], a[1], a[2]);
    AddTriangle("Wall", b[0], b[1], b[2]);
    AddTriangle("Floor", c[0], c[1], c[2]);
    ClickCentroid(b[0], b[1], b[2], Tvexaldo::DELETE_TRIANGLE);

    const DocSurfacePtr wall = Surface("Wall");
    ASSERT_EQ(wall->trislist.size(), 1u);
    // The Wall triangle that remains is a, whose first corner has x -0.8.
    EXPECT_EQ(wall->trislist[0]->V[0]->x, a[0].x);
    EXPECT_EQ(CountTriangles(wall->surface), 1);
    EXPECT_EQ(Surface("Floor")->trislist.size(), 1u);
    EXPECT_EQ(T3dmesh::Mesh->pick_mode, 2);

    // The rebuilt tile is picked where a triangle is left, not where b was.
    RenderWorld();
    // The click at c's centroid removes c, leaving Floor empty.
    ClickCentroid(c[0], c[1], c[2], Tvexaldo::DELETE_TRIANGLE);
    EXPECT_TRUE(Surface("Floor")->trislist.empty());
    RenderWorld();
    // Nothing is left where b was, so this pick misses the tile and Wall keeps a.
    ClickCentroid(b[0], b[1], b[2], Tvexaldo::DELETE_TRIANGLE);
    EXPECT_NE(PickedEntity(), T3dmesh::Mesh);
    EXPECT_EQ(wall->trislist.size(), 1u);
    EXPECT_TRUE(gui_.notifications.empty());
}

TEST_F(ClickTest, GetSurfaceSelectsTheClickedTrianglesNameInTheBox) {
    const Corner d[3] = {{-0.8f, -0.3f, -1}, {-0.8f, 0.3f, -1}, {-0.2f, 0.3f, -1}};
    // A Floor triangle on the right; the clicks go to the Door triangle d on the left.
    AddTriangle("Floor", {0.2f, -0.3f, -1}, {0.2f, 0.3f, -1}, {0.8f, 0.3f, -1});
    AddTriangle("Door", d[0], d[1], d[2]);
    struct Case {
        const char* what;
        std::vector<std::string> items;
        int selected_after;
    };
    const Case cases[] = {
        {"the item of that name", box_.items, 4},
        {"of two equal items the last", {"Wall", "Door", "Floor", "Door", "Roof"}, 3},
        {"a name the box lacks leaves the selection", {"Wall", "Floor"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        box_.items = c.items;
        // Reset for each case, so a case that finds nothing still shows 0.
        box_.selected = 0;
        ClickCentroid(d[0], d[1], d[2], Tvexaldo::GET_SURFACE);
        EXPECT_EQ(box_.selected, c.selected_after);
    }
    EXPECT_TRUE(gui_.notifications.empty());
}

}  // namespace
}  // namespace voxtrel::editor::test
