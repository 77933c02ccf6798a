// The debug overlay without a GL context: its keys, the texts of its pages
// for a small fixed scene, and the two overlay entities it keeps.

#include "engine/render/debug_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/api/voxtrel.h"
#include "engine/render/engine_state.h"
#include "tests/overlay/debug_text_print.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/fake_key_source.h"

namespace voxtrel {

namespace {

// The scene every test inspects:
//   root   pivot at (1, 2, 3)
//   +- box  cube at local (0, 0, 2), yaw 90, scale (1, 1, 2), two surfaces:
//   |   |   the cube's and one triangle with corners on its own x, y and z axes
//   |   +- tip  pivot
//   +- lamp pivot
class DebugOverlayTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = CreatePivot();
        NameEntity(root, "root");
        PositionEntity(root, 1, 2, 3);
        box = CreateCube(root);
        NameEntity(box, "box");
        PositionEntity(box, 0, 0, 2);
        RotateEntity(box, 0, 90, 0);
        ScaleEntity(box, 1, 1, 2);
        // The triangle is the mesh's second surface, after the cube's, so surf_no 2 selects it in
        // later tests.
        corner = CreateSurface(box);
        AddVertex(corner, 1, 0, 0);
        AddVertex(corner, 0, 1, 0);
        AddVertex(corner, 0, 0, 1);
        AddTriangle(corner, 0, 1, 2);
        tip = CreatePivot(box);
        NameEntity(tip, "tip");
        // Numbered 3, after box's child tip; see Page's numbering.
        lamp = CreatePivot(root);
        NameEntity(lamp, "lamp");
    }

    // One frame of the overlay on root; the keys are hit before it.
    DebugTexts Frame(std::initializer_list<int> keys = {}, const CameraPtr& camera = nullptr) {
        // Keys go onto the fake source before InspectEntity, so this frame reacts to them.
        for (const int key : keys) this->keys.Hit(key);
        DebugTexts texts;
        // selected keeps the entity the overlay chose from root's subtree, for comparison with the
        // expected descendant.
        selected = TDebug::InspectEntity(root, camera, texts);
        return texts;
    }

    // Selects descendant n of root (1 box, 2 tip, 3 lamp) and shows a page.
    DebugTexts Page(int n, int page, const CameraPtr& camera = nullptr) {
        // Setting cno directly skips stepping with plus and minus. The page key is KEY_NUM0 +
        // page, which relies on the digit keys having consecutive codes.
        TDebug::cno = n;
        return Frame({KEY_NUM0 + page}, camera);
    }

    static void ExpectTexts(const DebugTexts& got, const DebugTexts& want) {
        for (size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
            // The shorter list is padded with a (-1,-1) "(none)" line. A missing or extra line
            // then fails at its own index, and the following lines are still compared.
            const DebugText none{-1, -1, "(none)"};
            EXPECT_EQ(i < got.size() ? got[i] : none, i < want.size() ? want[i] : none) << "line " << i;
        }
    }

    test::FakeKeySource keys;
    std::shared_ptr<TPivot> root, tip, lamp;
    MeshPtr box;
    SurfacePtr corner;
    EntityPtr selected;
};

// ---- Keys -----------------------------------------------------------------------

TEST_F(DebugOverlayTest, PlusAndMinusStepThroughTheDescendantsWithinRange) {
    // Minus at 0 stays at 0 and plus at 3 stays at 3: cno is held between 0 and the number of
    // root's descendants.
    const struct {
        int key;
        int cno;
    } steps[] = {
        {KEY_NUMSUBTRACT, 0},  // root itself
        {KEY_NUMADD, 1},      {KEY_NUMADD, 2}, {KEY_NUMADD, 3}, {KEY_NUMADD, 3}, {KEY_NUMSUBTRACT, 2},
    };
    const EntityPtr order[] = {root, box, tip, lamp};
    for (const auto& step : steps) {
        const DebugTexts texts = Frame({step.key});
        EXPECT_EQ(TDebug::cno, step.cno);
        EXPECT_EQ(selected, order[step.cno]) << "cno " << step.cno;
        // "Entity: n/3" is 11 characters for a one-digit n.
        EXPECT_EQ(texts.front().text.substr(0, 11), "Entity: " + std::to_string(step.cno) + "/3");
    }
}

TEST_F(DebugOverlayTest, AnEntityWithoutChildrenIsSelectedItselfWhateverTheKeys) {
    DebugTexts texts;
    keys.Hit(KEY_NUMADD);
    // tip has no children, so plus moves nothing: cno stays 0 and the header reads 0/0.
    EXPECT_EQ(TDebug::InspectEntity(tip, nullptr, texts), tip);
    EXPECT_EQ(TDebug::cno, 0);
    EXPECT_EQ(texts[0], (DebugText{0, 0, "Entity: 0/0. Name: tip. Class: Pivot"}));
    // Null in gives null out.
    EXPECT_EQ(TDebug::InspectEntity(nullptr, nullptr, texts), nullptr);
}

TEST_F(DebugOverlayTest, StarAndSlashStepThroughTheSurfacesOfASelectedMesh) {
    // box now has the cube's surface, the triangle and this empty one.
    CreateSurface(box);  // three surfaces
    TDebug::cno = 1;
    const struct {
        int key;
        int surf_no;
    } steps[] = {
        {0, 1},  // a mesh starts on its first surface
        {KEY_NUMMULTIPLY, 2}, {KEY_NUMMULTIPLY, 3}, {KEY_NUMMULTIPLY, 3}, {KEY_NUMMULTIPLY, 3},
        {KEY_NUMMULTIPLY, 3}, {KEY_NUMDIVIDE, 2},   {KEY_NUMDIVIDE, 1},   {KEY_NUMDIVIDE, 1},
    };
    for (const auto& step : steps) {
        Frame({step.key});
        EXPECT_EQ(TDebug::surf_no, step.surf_no);
    }
    // Selecting a pivot sets surf_no back to 0.
    Frame({KEY_NUMADD});  // tip, a pivot
    EXPECT_EQ(TDebug::surf_no, 0);
}

TEST_F(DebugOverlayTest, DigitsOneToFiveChooseThePageAndZeroTogglesTheOverlayEntities) {
    const struct {
        int digit;
        const char* title;
    } pages[] = {{2, "2. Surface Info"}, {3, "3. Brush Info"}, {4, "3. Camera Info"},
                 {5, "3. Camera Info"},  {1, "1. Entity Position Info"}};
    for (const auto& page : pages) {
        const DebugTexts texts = Page(1, page.digit);
        EXPECT_EQ(TDebug::info, page.digit);
        // The title is the second line, 40 pixels down.
        EXPECT_EQ(texts[1], (DebugText{0, 40, page.title}));
    }
    // The overlay entities start shown, and each 0 key flips the flag.
    EXPECT_EQ(TDebug::show_ents, 1);
    Frame({KEY_NUM0});
    EXPECT_EQ(TDebug::show_ents, 0);
    Frame({KEY_NUM0});
    EXPECT_EQ(TDebug::show_ents, 1);
}

TEST_F(DebugOverlayTest, SteppingLeavesTheColoursTheProgramGave) {
    EntityColor(box, 10, 20, 30);
    // box is selected and left several times; afterwards its entity brush must still hold the
    // colours given here, read back times 255.
    for (const int key : {KEY_NUMADD, KEY_NUMADD, KEY_NUMSUBTRACT, KEY_NUMSUBTRACT, KEY_NUMADD}) Frame({key});
    EXPECT_FLOAT_EQ(box->brush->red * 255.0f, 10.0f);
    EXPECT_FLOAT_EQ(box->brush->green * 255.0f, 20.0f);
    EXPECT_FLOAT_EQ(box->brush->blue * 255.0f, 30.0f);
}

// ---- Pages --------------------------------------------------------------------

TEST_F(DebugOverlayTest, PageOneShowsPositionsAnglesAndTheMatrixColumnByRow) {
    // Root is neither turned nor scaled, so the global position is root's (1,2,3) plus box's local
    // (0,0,2), giving (1,2,5). Lines are 20 pixels apart, with an empty line between groups. The
    // matrix rows sit at y 400 to 460, with columns 100 pixels apart.
    ExpectTexts(Page(1, 1), {
                                {0, 0, "Entity: 1/3. Name: box. Class: Mesh"},
                                {0, 40, "1. Entity Position Info"},
                                {0, 80, "Global:"},
                                {0, 100, "X: 1.00000000"},
                                {0, 120, "Y: 2.00000000"},
                                {0, 140, "Z: 5.00000000"},
                                {0, 160, "Pitch: 0.00000000"},
                                {0, 180, "Yaw: 90.0000000"},
                                {0, 200, "Roll: 0.00000000"},
                                {0, 240, "Local:"},
                                {0, 260, "X: 0.00000000"},
                                {0, 280, "Y: 0.00000000"},
                                {0, 300, "Z: 2.00000000"},
                                {0, 320, "Pitch: 0.00000000"},
                                {0, 340, "Yaw: 90.0000000"},
                                {0, 360, "Roll: 0.00000000"},
                                // Stored with z negated; the yawed x axis points along stored -z,
                                // the doubled z axis along stored +x. cos 90 is not quite 0.
                                {0, 400, "0.00000000"},
                                {100, 400, "0.00000000"},
                                {200, 400, "2.00000000"},
                                {300, 400, "1.00000000"},
                                {0, 420, "0.00000000"},
                                {100, 420, "1.00000000"},
                                {200, 420, "0.00000000"},
                                {300, 420, "2.00000000"},
                                {0, 440, "-1.00000000"},
                                {100, 440, "0.00000000"},
                                {200, 440, "0.00000000"},
                                {300, 440, "-5.00000000"},
                                {0, 460, "0.00000000"},
                                {100, 460, "0.00000000"},
                                {200, 460, "0.00000000"},
                                {300, 460, "1.00000000"},
                            });
}

TEST_F(DebugOverlayTest, PositionsBelowATenThousandthShowAsZero) {
    // With root at the origin the lamp's global and local positions are equal.
    PositionEntity(root, 0, 0, 0);
    PositionEntity(lamp, 0.00005f, -0.00009f, 0.0001f);
    const DebugTexts texts = Page(3, 1);
    // Values with magnitude below 0.0001 print as zero, so 0.00005 and -0.00009 both do; 0.0001
    // prints in full float precision.
    EXPECT_EQ(texts[3].text, "X: 0.00000000");
    EXPECT_EQ(texts[4].text, "Y: 0.00000000");
    EXPECT_EQ(texts[5].text, "Z: 9.99999975e-05") << "0.0001 is not strictly below";
    EXPECT_EQ(texts[10].text, "X: 0.00000000");
    // texts[16..19] is the first matrix row, so 19, 23 and 27 are the translation column's x, y
    // and z.
    EXPECT_EQ(texts[19].text, "0.00000000") << "the matrix's x translation";
    EXPECT_EQ(texts[23].text, "0.00000000");
    EXPECT_EQ(texts[27].text, "-9.99999975e-05") << "z held negated";
}

TEST_F(DebugOverlayTest, PageTwoCountsTheSelectedSurfaceAgainstTheMesh) {
    TDebug::surf_no = 2;  // the triangle
    // The mesh totals are the cube surface's 24 vertices and 12 triangles plus the triangle's 3
    // and 1. Vmin and Vmax show a new surface's starting values.
    ExpectTexts(Page(1, 2), {
                                {0, 0, "Entity: 1/3. Name: box. Class: Mesh"},
                                {0, 40, "2. Surface Info"},
                                {0, 80, "Surface 2/2"},
                                {0, 100, "Vertices: 3/27"},
                                {0, 120, "Triangles: 1/13"},
                                {0, 160, "Alpha Enabled: 0"},
                                {0, 200, "Surf Vmin: 1000000"},
                                {0, 220, "Surf Vmax: 0"},
                            });
    // For a pivot only the header and the note are written; there is no title line.
    ExpectTexts(Page(3, 2), {
                                {0, 0, "Entity: 3/3. Name: lamp. Class: Pivot"},
                                {0, 80, "Entity is not a mesh!"},
                            });
    // Added under root after lamp, so it becomes descendant 4 and the header total becomes 4.
    const MeshPtr empty = CreateMesh(root);
    NameEntity(empty, "empty");
    ExpectTexts(Page(4, 2), {
                                {0, 0, "Entity: 4/4. Name: empty. Class: Mesh"},
                                {0, 40, "2. Surface Info"},
                                {0, 80, "No surface"},
                            });
}

TEST_F(DebugOverlayTest, PageThreeShowsTheSurfaceBrushAndTheEntityBrush) {
    auto stone = std::make_shared<TTexture>();
    stone->file = "stone.png";
    stone->flags = 9;
    auto glow = std::make_shared<TTexture>();
    glow->file = "glow.png";
    glow->flags = 2;
    glow->blend = 3;
    TBrush& paint = *corner->brush;
    paint.name = "rock";
    paint.red = 0.00005f;  // written as it is: the brush page rounds nothing
    paint.green = 0.5f;
    paint.blue = 0.25f;
    paint.alpha = 0.75f;
    paint.blend = 1;
    paint.fx = 6;
    // Slots 0 and 2 are filled. Each slot takes three lines, 60 pixels per slot, so the empty slot
    // 1 leaves a gap from 300 to 340. Slot 0's blend shows 2 although it was never set here.
    paint.BrushTexture(stone, 0, 0);
    paint.BrushTexture(glow, 0, 2);
    // The entity brush is listed in the column at x 200; its colour stays at the default 1.0 while
    // FX and alpha show what was set here.
    EntityFX(box, 1);
    EntityAlpha(box, 0.5f);
    TDebug::surf_no = 2;  // the triangle
    ExpectTexts(Page(1, 3), {
                                {0, 0, "Entity: 1/3. Name: box. Class: Mesh"},
                                {0, 40, "3. Brush Info"},
                                {0, 80, "Surface 2/2 Brush:"},
                                {0, 100, "Name: rock"},
                                {0, 120, "Red: 4.99999987e-05"},
                                {0, 140, "Green: 0.500000000"},
                                {0, 160, "Blue: 0.250000000"},
                                {0, 180, "Alpha: 0.750000000"},
                                {0, 200, "Blend: 1"},
                                {0, 220, "FX: 6"},
                                {0, 240, "Tex0 Name: stone.png"},
                                {0, 260, "Tex0 Flags: 9"},
                                {0, 280, "Tex0 Blend: 2"},
                                {0, 360, "Tex2 Name: glow.png"},
                                {0, 380, "Tex2 Flags: 2"},
                                {0, 400, "Tex2 Blend: 3"},
                                {200, 80, "Entity Brush:"},
                                {200, 100, "Name: "},
                                {200, 120, "Red: 1.00000000"},
                                {200, 140, "Green: 1.00000000"},
                                {200, 160, "Blue: 1.00000000"},
                                {200, 180, "Alpha: 0.500000000"},
                                {200, 200, "Blend: 0"},
                                {200, 220, "FX: 1"},
                            });
    corner->brush = nullptr;
    const DebugTexts no_brush = Page(1, 3);
    EXPECT_EQ(no_brush[3], (DebugText{0, 100, "No brush"}));
    // A pivot has no surface, but the entity brush column is still written.
    const DebugTexts pivot = Page(2, 3);
    EXPECT_EQ(pivot[2], (DebugText{0, 100, "No surface"}));
    EXPECT_EQ(pivot[3], (DebugText{200, 80, "Entity Brush:"}));
}

TEST_F(DebugOverlayTest, PagesFourAndFiveShowTheCamerasViewTest) {
    // Without a camera the camera page holds only the note, with the title before it.
    ExpectTexts(Page(3, 4), {
                                {0, 0, "Entity: 3/3. Name: lamp. Class: Pivot"},
                                {0, 40, "3. Camera Info"},
                                {0, 80, "Camera entity not specified!"},
                            });
    // A view whose planes all lie ten units beyond everything: the sphere's
    // radius plus the distance to the last plane.
    const CameraPtr camera = CreateCamera();
    for (auto& plane : camera->frustum) plane[3] = 10.0f;
    // The widest global scale is box's 2 on z.
    MeshCullRadius(box, 2.0f);
    const DebugTexts in_view = Page(1, 5, camera);
    // Radius 2 times the box's widest scale 2, plus 10.
    EXPECT_EQ(in_view.back(), (DebugText{0, 80, "EntityInView: 14.0000000"}));
    // At -10 every plane lies inside the sphere's reach, and the result reads 0; page 4 reports
    // the same value as page 5.
    for (auto& plane : camera->frustum) plane[3] = -10.0f;
    EXPECT_EQ(Page(1, 4, camera).back(), (DebugText{0, 80, "EntityInView: 0.00000000"}));
}

// ---- Marker labels ---------------------------------------------------------------

TEST_F(DebugOverlayTest, LabelsMarkTheCullingCentreAndTheGlobalPosition) {
    // A camera whose last render mapped the interface's x and y from -1..1
    // straight onto a 200 x 200 viewport.
    const CameraPtr camera = CreateCamera();
    // Indices 0, 5, 10 and 15 are the diagonal of a 4x4 matrix, so the model and projection
    // matrices become identities.
    for (int i = 0; i < 16; i += 5) camera->mod_mat[i] = camera->proj_mat[i] = 1.0;
    camera->viewport[2] = camera->viewport[3] = 200;
    camera->vwidth = camera->vheight = 200;

    const auto parent = CreatePivot();
    PositionEntity(parent, 0.25f, 0, 0);
    ScaleEntity(parent, 0.5f, 0.5f, 0.5f);
    const auto pivot = CreatePivot(parent);
    // Parent scale 0.5 turns the local (0.5, -1) into (0.25, -0.5), and adding the parent's 0.25
    // on x gives (0.5, -0.5).
    PositionEntity(pivot, 0.5f, -1.0f, 0);  // global (0.5, -0.5, 0)
    const MeshPtr mesh = CreateCube(parent);
    PositionMesh(mesh, 1, 0, 0);  // bounds centre at local (1, 0, 0), global (0.75, 0, 0)

    DebugTexts texts;
    TDebug::InspectEntity(pivot, camera, texts);
    // Pixel x = (0.5 + 1) / 2 * 200 = 150. Pixel y counts down from the top: (1 - (-0.5)) / 2 *
    // 200 = 150.
    EXPECT_EQ(texts[0], (DebugText{150, 150, "X"})) << "a pivot's X sits on its position";
    EXPECT_EQ(texts[1], (DebugText{150, 150, "O"}));
    texts.clear();
    TDebug::InspectEntity(mesh, camera, texts);
    // X sits on the culling centre, global x 0.75: (1.75) / 2 * 200 = 175. O sits on the mesh's
    // position at the parent's 0.25, which gives 125. Both are at y 0, which gives 100.
    EXPECT_EQ(texts[0], (DebugText{175, 100, "X"}));
    EXPECT_EQ(texts[1], (DebugText{125, 100, "O"}));
    texts.clear();
    TDebug::InspectEntity(mesh, nullptr, texts);
    EXPECT_EQ(texts[0].y, 0) << "no camera, no labels: the header comes first";
}

// ---- The overlay entities ----------------------------------------------------------

TEST_F(DebugOverlayTest, TheSphereFollowsTheSelectedMeshsCullingSphere) {
    // Root's scale 2 times box's (1,3,1) makes 6 the widest global scale; box's turn is undone so
    // the offsets stay on the world axes.
    ScaleEntity(root, 2, 2, 2);
    RotateEntity(box, 0, 0, 0);
    ScaleEntity(box, 1, 3, 1);
    PositionMesh(box, 1, 0, 0);  // bounds x 0..2: centre at local (1, 0, 0)
    Page(1, 1);
    const MeshPtr sphere = TDebug::bounding_sphere;
    ASSERT_TRUE(sphere);
    EXPECT_EQ(sphere->hide, 0);
    // The sphere has no parent, so it is placed directly in world coordinates.
    EXPECT_EQ(sphere->GetParent(), nullptr);
    // box at (1, 2, 3) + 2 (0, 0, 2); the centre 2 units further along x.
    EXPECT_NEAR(EntityX(sphere, 1), 3.0f, 1e-5f);
    EXPECT_NEAR(EntityY(sphere, 1), 2.0f, 1e-5f);
    // box's local (0,0,2) is doubled by root's scale: 3 + 4 = 7 on z. The bounds centre x of 1 is
    // doubled to 2, so x is 1 + 2 = 3.
    EXPECT_NEAR(EntityZ(sphere, 1), 7.0f, 1e-5f);
    // The cube's half diagonal sqrt(3), times the widest global scale 6.
    for (const float scale : {EntityScaleX(sphere), EntityScaleY(sphere), EntityScaleZ(sphere)}) {
        EXPECT_NEAR(scale, 6.0f * std::sqrt(3.0f), 1e-4f);
    }

    PositionEntity(box, 0, 0, -1);
    Frame();
    // Root's z 3 plus 2 * (-1) gives 1.
    EXPECT_NEAR(EntityZ(sphere, 1), 1.0f, 1e-5f) << "the next frame follows the mesh";
    EXPECT_EQ(TDebug::bounding_sphere, sphere) << "made once";

    Frame({KEY_NUMADD});  // tip
    // Selecting a pivot hides the sphere.
    EXPECT_EQ(sphere->hide, 1);
    Frame({KEY_NUMSUBTRACT, KEY_NUM0});  // box again, overlay entities off
    // With the overlay entities switched off, both stay hidden even on a mesh.
    EXPECT_EQ(sphere->hide, 1);
    EXPECT_EQ(TDebug::debug_mesh->hide, 1);
}

TEST_F(DebugOverlayTest, TheSurfaceCopyHoldsTheSelectedSurfaceInWorldSpace) {
    ScaleEntity(box, 1, 1, 1);
    TDebug::surf_no = 2;  // the triangle
    Page(1, 1);
    const MeshPtr copy = TDebug::debug_mesh;
    ASSERT_TRUE(copy);
    const SurfacePtr surf = TDebug::debug_surf;
    EXPECT_EQ(surf, GetSurface(copy, 1));
    EXPECT_EQ(copy->hide, 0);
    // The copy is drawn with order -99 and a half-transparent red brush.
    EXPECT_EQ(copy->order, -99);
    EXPECT_FLOAT_EQ(copy->brush->red, 1.0f);
    EXPECT_FLOAT_EQ(copy->brush->green, 0.0f);
    EXPECT_FLOAT_EQ(copy->brush->alpha, 0.5f);
    // box sits at (1, 2, 5) turned 90 degrees: its x axis points along the
    // world's z, its z axis along the world's -x.
    const float want[3][3] = {{1, 2, 6}, {1, 3, 5}, {0, 2, 5}};
    ASSERT_EQ(CountTriangles(surf), 1);
    ASSERT_EQ(CountVertices(surf), 3);
    for (int c = 0; c < 3; ++c) {
        const int v = TriangleVertex(surf, 0, c);
        // The copy writes three fresh vertices per triangle, so triangle 0's corners are vertices
        // 0, 1 and 2.
        EXPECT_EQ(v, c);
        EXPECT_NEAR(VertexX(surf, v), want[c][0], 1e-5f) << c;
        EXPECT_NEAR(VertexY(surf, v), want[c][1], 1e-5f) << c;
        EXPECT_NEAR(VertexZ(surf, v), want[c][2], 1e-5f) << c;
    }
    // reset_bounds is left at 1 on the copy after it is rewritten.
    EXPECT_EQ(copy->reset_bounds, 1);

    keys.Hit(KEY_NUMDIVIDE);
    Frame();
    // Three vertices per triangle: the cube's 12 triangles make 36 copied vertices, not the cube's
    // own 24.
    EXPECT_EQ(CountTriangles(surf), 12) << "the cube's surface replaces the triangle";
    EXPECT_EQ(CountVertices(surf), 36);

    const MeshPtr empty = CreateMesh(root);
    // The surfaceless mesh is descendant 4. The copy is hidden and also emptied.
    Page(4, 1);
    EXPECT_EQ(copy->hide, 1) << "a mesh without surfaces";
    EXPECT_EQ(CountVertices(surf), 0);
    Page(3, 1);
    EXPECT_EQ(copy->hide, 1) << "a pivot";
}

TEST_F(DebugOverlayTest, TheSurfaceCopyStopsWhereSixteenBitIndicesEnd) {
    const MeshPtr big = CreateMesh(root);
    const SurfacePtr surf = CreateSurface(big);
    AddVertex(surf, 0, 0, 0);
    AddVertex(surf, 0, 1, 0);
    AddVertex(surf, 1, 0, 0);
    // 21845 triangles, each with three fresh vertices, use 65535 vertices, which is as many as
    // 16-bit indices can number.
    for (int t = 0; t < TDebug::kMaxCopiedTris; ++t) AddTriangle(surf, 0, 1, 2);
    ASSERT_EQ(TDebug::kMaxCopiedTris, 21845);

    DebugTexts texts = Page(4, 2);
    EXPECT_EQ(CountTriangles(TDebug::debug_surf), 21845);
    // The last line is Surf Vmax at 220, so no note follows it.
    EXPECT_EQ(texts.back().y, 220) << "all of it copied: no note";

    AddTriangle(surf, 2, 1, 0);
    texts = Page(4, 2);
    EXPECT_EQ(CountTriangles(TDebug::debug_surf), 21845);
    // One triangle over the limit: the copy stays at 21845 triangles and 65535 vertices, and a
    // note at 240 gives copied against total.
    EXPECT_EQ(CountVertices(TDebug::debug_surf), 65535);
    EXPECT_EQ(texts.back(), (DebugText{0, 240, "Surface copy: 21845/21846 triangles"}));
    const SurfacePtr copy = TDebug::debug_surf;
    // The last corner of the last triangle is 3 * 21845 - 1.
    EXPECT_EQ(TriangleVertex(copy, 21844, 2), 65534) << "no index wrapped";

    keys.Hit(KEY_NUM0);  // with the copy hidden the note goes too
    texts = Frame();
    EXPECT_EQ(texts.back().y, 220);
}

TEST_F(DebugOverlayTest, AfterClearWorldTheOverlayEntitiesAreMadeAnew) {
    Page(1, 1);
    const MeshPtr old_sphere = TDebug::bounding_sphere, old_copy = TDebug::debug_mesh;
    // ClearWorld drops the overlay entities and the copied surface, so the statics must not keep
    // pointing at them.
    ClearWorld();
    EXPECT_EQ(TDebug::bounding_sphere, nullptr);
    EXPECT_EQ(TDebug::debug_mesh, nullptr);
    EXPECT_EQ(TDebug::debug_surf, nullptr);

    root = CreatePivot();
    box = CreateCube(root);
    TDebug::cno = 1;
    Frame();
    // The next frame on a mesh makes both entities again and adds each to the entity list.
    ASSERT_TRUE(TDebug::bounding_sphere && TDebug::debug_mesh);
    EXPECT_NE(TDebug::bounding_sphere, old_sphere);
    EXPECT_NE(TDebug::debug_mesh, old_copy);
    int listed = 0;
    for (const auto& entity : TEntity::entity_list) {
        listed += entity == TDebug::bounding_sphere || entity == TDebug::debug_mesh;
    }
    EXPECT_EQ(listed, 2) << "both in the entity list, so the render pass draws them";
    EXPECT_EQ(TDebug::bounding_sphere->hide, 0);
    EXPECT_EQ(TDebug::debug_mesh->hide, 0);
}

TEST_F(DebugOverlayTest, EngineResetRestoresTheStartValues) {
    Page(1, 3);
    keys.Hit(KEY_NUM0);
    Frame();
    // ResetEngineState returns the selection, the page, the show flag and the overlay entities to
    // their starting values, whatever the frames before changed.
    ResetEngineState();
    EXPECT_EQ(TDebug::cno, 0);
    EXPECT_EQ(TDebug::surf_no, 0);
    EXPECT_EQ(TDebug::info, 1);
    EXPECT_EQ(TDebug::show_ents, 1);
    EXPECT_EQ(TDebug::bounding_sphere, nullptr);
    EXPECT_EQ(TDebug::debug_mesh, nullptr);
    EXPECT_EQ(TDebug::debug_surf, nullptr);
}

}  // namespace
}  // namespace voxtrel
