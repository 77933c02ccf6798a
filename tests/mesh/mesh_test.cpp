/*
 * Tests TMesh as a scene entity that owns surfaces, keeps lazily computed bounds and raises dirty
 * flags when edited. Three flags are tracked: reset_bounds on the mesh, reset_col_tree on the
 * collider holder and reset_vbo on each surface. Most tests first clear these so that only the
 * operation under test can set them. Copies share the surface list and the collider holder but
 * keep their own brush and bone list, and CopyBonesList rebuilds that bone list from the copied
 * hierarchy. AddMesh merging is checked for brush equality, index offsets and the 16-bit vertex
 * limit.
 */
#include "engine/mesh/mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/animation/bone.h"
#include "engine/material/brush.h"
#include "engine/material/texture.h"
#include "engine/scene/pivot.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel {
namespace {

using MeshTest = test::EngineTest;

// A box spanning (0..2, 0..1, 0..1) as one surface with one triangle per face pair.
std::shared_ptr<TMesh> Box(float w = 2, float h = 1, float d = 1) {
    auto m = TMesh::CreateMesh();
    auto s = m->CreateSurface();
    s->AddVertex(0, 0, 0);
    // The far corner (w, h, d) as the second vertex makes the bounds cover the whole box, although
    // only three vertices exist.
    s->AddVertex(w, h, d);
    s->AddVertex(w, 0, 0);
    s->AddTriangle(0, 1, 2);
    // All three normals point up, and the flip, scale and fit tests read them back.
    for (int v = 0; v < 3; ++v) s->VertexNormal(v, 0, 1, 0);
    return m;
}

TEST_F(MeshTest, CreateMeshIsListedAttachedAndNamed) {
    auto parent = TPivot::CreatePivot();
    auto m = TMesh::CreateMesh(parent);
    EXPECT_EQ(m->EntityClass(), "Mesh");
    EXPECT_EQ(m->GetParent(), parent);
    EXPECT_TRUE(TEntity::entity_list.Contains(m.get()));
    // A new mesh starts with its bounds marked stale and its collider flag clear.
    EXPECT_EQ(m->reset_bounds, 1);
    EXPECT_EQ(m->col_tree->reset_col_tree, 0);
    EXPECT_EQ(m->CountSurfaces(), 0);
}

TEST_F(MeshTest, SurfacesAreNumberedFromOne) {
    auto m = TMesh::CreateMesh();
    auto first = m->CreateSurface();
    auto second = m->CreateSurface();
    EXPECT_EQ(m->CountSurfaces(), 2);
    EXPECT_EQ(m->GetSurface(1), first);
    EXPECT_EQ(m->GetSurface(2), second);
    // Index 0, negative indices and one past the count all give nullptr.
    for (int bad : {0, -1, 3}) EXPECT_EQ(m->GetSurface(bad), nullptr) << bad;
}

TEST_F(MeshTest, CreateSurfaceWithBrushGivesTwoSeparateCopies) {
    auto m = TMesh::CreateMesh();
    auto b = TBrush::CreateBrush();
    b->red = 0.5f;
    auto s = m->CreateSurface(b);
    // The surface gets its own brush copy, and the mesh brush receives the same values. Editing
    // one brush reaches neither the other nor b.
    EXPECT_NE(s->brush, b);
    EXPECT_EQ(m->FindSurface(b), s) << "FindSurface compares by drawing fields, not identity";
    EXPECT_FLOAT_EQ(s->brush->red, 0.5f);
    EXPECT_FLOAT_EQ(m->brush->red, 0.5f);
    s->brush->red = 0.1f;
    EXPECT_FLOAT_EQ(m->brush->red, 0.5f);
    EXPECT_FLOAT_EQ(b->red, 0.5f);
    // FindSurface matches brushes by value. Once the surface's red is 0.1, b at 0.5 no longer
    // matches until b is set to 0.1 as well.
    EXPECT_EQ(m->FindSurface(b), nullptr);
    b->red = 0.1f;
    EXPECT_EQ(m->FindSurface(b), s);
}

TEST_F(MeshTest, CountsSumOverSurfaces) {
    auto m = Box();
    auto s = m->CreateSurface();
    s->AddVertex(0, 0, 0);
    // Box gives 3 vertices and the extra surface 1 more, so 4. The extra surface has no triangle,
    // so the triangle count stays 1.
    EXPECT_EQ(m->CountVertices(), 4);
    EXPECT_EQ(m->CountTriangles(), 1);
}

TEST_F(MeshTest, BoundsOfAnEmptyMesh) {
    for (bool with_surface : {false, true}) {
        SCOPED_TRACE(with_surface);
        auto m = TMesh::CreateMesh();
        if (with_surface) m->CreateSurface();
        m->GetBounds();
        // With no vertices, min and max keep their start values of 1e9 and -1e9, so the width
        // comes out as -2e9.
        EXPECT_FLOAT_EQ(m->min_x, 1e9f);
        EXPECT_FLOAT_EQ(m->max_z, -1e9f);
        EXPECT_FLOAT_EQ(m->MeshWidth(), -2e9f);
        // The expected radius is √3 × 1e9. This matches √3 times the largest half-extent, which
        // the box tests below also fit.
        EXPECT_NEAR(m->cull_radius, 1.7320508e9f, 1e3f);
    }
}

TEST_F(MeshTest, BoundsAreInterfaceFrameAndLazy) {
    auto m = Box();
    EXPECT_FLOAT_EQ(m->MeshWidth(), 2.0f);
    EXPECT_FLOAT_EQ(m->MeshHeight(), 1.0f);
    EXPECT_FLOAT_EQ(m->MeshDepth(), 1.0f);
    EXPECT_FLOAT_EQ(m->max_z, 1.0f);
    // Half of the largest extent is 1 (from width 2), and √3 × 1 is the expected radius.
    EXPECT_FLOAT_EQ(m->cull_radius, std::sqrt(3.0f));
    // Reading the sizes computed the bounds and cleared the flag.
    EXPECT_EQ(m->reset_bounds, 0);
    // A direct surface edit does not reach the bounds.
    m->GetSurface(1)->VertexCoords(1, 10, 10, 10);
    EXPECT_FLOAT_EQ(m->MeshWidth(), 2.0f);
    // ScaleMesh raises reset_bounds even for a unit scale. The next read therefore sees the vertex
    // moved to x = 10, and the width becomes 10 - 0.
    m->ScaleMesh(1, 1, 1);
    EXPECT_FLOAT_EQ(m->MeshWidth(), 10.0f);
}

TEST_F(MeshTest, FixedCullRadiusSurvivesBounds) {
    auto m = Box();
    m->MeshCullRadius(5);
    m->GetBounds();
    // A fixed radius is stored negated, and GetBounds leaves a negative radius alone even after
    // the mesh is scaled.
    EXPECT_FLOAT_EQ(m->cull_radius, -5.0f);
    m->ScaleMesh(2, 2, 2);
    m->GetBounds();
    EXPECT_FLOAT_EQ(m->cull_radius, -5.0f);
}

// Which flags every mesh-level operation raises, from a clean state.
TEST_F(MeshTest, DirtyFlagTable) {
    // Each case names an operation and gives the exact values that the mesh's bounds flag, the
    // collider flag and the first surface's reset_vbo must hold after it.
    struct Case {
        const char* name;
        std::function<void(TMesh&)> op;
        int bounds, col_tree, vbo;
    };
    const Case cases[] = {
        {"ScaleMesh", [](TMesh& m) { m.ScaleMesh(2, 2, 2); }, 1, 1, 1},
        {"PositionMesh", [](TMesh& m) { m.PositionMesh(1, 1, 1); }, 1, 1, 1},
        {"RotateMesh", [](TMesh& m) { m.RotateMesh(10, 20, 30); }, 1, 1, 5},
        {"FitMesh", [](TMesh& m) { m.FitMesh(0, 0, 0, 1, 1, 1); }, 1, 1, 5},
        {"FlipMesh", [](TMesh& m) { m.FlipMesh(); }, 0, 1, 20},
        {"UpdateNormals", [](TMesh& m) { m.UpdateNormals(); }, 0, 0, 4},
        {"TransformMesh", [](TMesh& m) { TMatrix id; id.LoadIdentity(); m.TransformMesh(id); }, 0, 0, 0},
        {"PaintMesh", [](TMesh& m) { m.PaintMesh(TBrush::CreateBrush()); }, 0, 0, 0},
        {"GetBounds", [](TMesh& m) { m.GetBounds(); }, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = Box();
        // Reading the bounds clears reset_bounds. The other two flags are cleared by hand, so
        // every case starts from zeros.
        m->GetBounds();
        m->col_tree->reset_col_tree = 0;
        m->GetSurface(1)->reset_vbo = 0;
        c.op(*m);
        EXPECT_EQ(m->reset_bounds, c.bounds);
        EXPECT_EQ(m->col_tree->reset_col_tree, c.col_tree);
        EXPECT_EQ(m->GetSurface(1)->reset_vbo, c.vbo);
    }
    auto m = Box();
    m->GetBounds();
    m->col_tree->reset_col_tree = 0;
    m->CreateSurface();
    EXPECT_EQ(m->reset_bounds, 1);
    EXPECT_EQ(m->col_tree->reset_col_tree, 1);
    // A newly created surface starts with reset_vbo at -1, and creating it marks the bounds and
    // collider stale.
    EXPECT_EQ(m->GetSurface(2)->reset_vbo, -1);

    auto target = Box();
    target->GetBounds();
    target->col_tree->reset_col_tree = 0;
    target->GetSurface(1)->reset_vbo = 0;
    // Merging into target marks target's bounds and collider stale and sets its existing surface's
    // reset_vbo to -1, because the vertices were appended to that surface.
    Box()->AddMesh(target);
    EXPECT_EQ(target->reset_bounds, 1);
    EXPECT_EQ(target->col_tree->reset_col_tree, 1);
    EXPECT_EQ(target->GetSurface(1)->reset_vbo, -1);
}

TEST_F(MeshTest, CopyEntitySharesSurfacesAndColliderHolder) {
    auto src = Box();
    src->HideEntity();
    src->alpha_order = 3;
    src->brush->red = 0.25f;
    auto copy = std::dynamic_pointer_cast<TMesh>(src->CopyEntity(nullptr));
    ASSERT_NE(copy, nullptr);
    // The copy shares the surface list and collider holder by pointer. Its hide and alpha_order
    // are reset, and its brush is a separate object holding the same values.
    EXPECT_EQ(copy->surf_list, src->surf_list);
    EXPECT_EQ(copy->col_tree, src->col_tree);
    EXPECT_EQ(copy->hide, 0);
    EXPECT_FLOAT_EQ(copy->alpha_order, 0.0f);
    EXPECT_EQ(copy->EntityClass(), "Mesh");
    EXPECT_NE(copy->brush, src->brush);
    EXPECT_FLOAT_EQ(copy->brush->red, 0.25f);
    EXPECT_TRUE(TEntity::entity_list.Contains(copy.get()));

    // Scaling through one moves the shared vertices of both; only the
    // receiver's bounds are flagged.
    src->GetBounds();
    copy->GetBounds();
    copy->ScaleMesh(3, 1, 1);
    // Vertex 1 of the shared surface was at x = 2, so scaling the copy by 3 moves it to 6 in the
    // source too.
    EXPECT_FLOAT_EQ(src->GetSurface(1)->VertexX(1), 6.0f);
    EXPECT_EQ(copy->reset_bounds, 1);
    EXPECT_EQ(src->reset_bounds, 0);

    // A new surface shows in both lists but counts only for its creator.
    auto extra = copy->CreateSurface();
    EXPECT_EQ(copy->CountSurfaces(), 2);
    // Both lists hold the new surface, yet the counts differ, so CountSurfaces does not just
    // report the shared list's size.
    EXPECT_EQ(src->CountSurfaces(), 1);
    EXPECT_TRUE(src->surf_list->Contains(extra.get()));
}

TEST_F(MeshTest, CopyEntityCopiesDeformedSurfacesAndFindsBones) {
    auto src = Box();
    auto deformed = src->GetSurface(1)->Copy();
    // The deformed copy gets its own bone-index data, so the checks below can tell whether
    // CopyEntity shares or duplicates it.
    deformed->vert_bone1_no->assign(4, 1);
    src->anim_surf_list.AddLast(deformed);
    auto bone = std::make_shared<TBone>();
    bone->class_name = "Bone";
    // Like any entity, the bone needs a parent and a place in the entity list for the copy to find
    // it.
    bone->AddParent(src);
    bone->EntityListAdd(TEntity::entity_list);
    auto copy = std::dynamic_pointer_cast<TMesh>(src->CopyEntity(nullptr));
    ASSERT_EQ(copy->anim_surf_list.Count(), 1);
    auto a = copy->anim_surf_list.First();
    EXPECT_NE(a, deformed);
    EXPECT_EQ(a->vert_coords, deformed->vert_coords);
    EXPECT_EQ(a->vert_bone1_no, deformed->vert_bone1_no);  // shared, not copied
    // Each copied deformed surface starts with reset_vbo at -1.
    EXPECT_EQ(a->reset_vbo, -1);
    ASSERT_EQ(copy->bones.size(), 1u);
    // The bone listed on the copy is the copy's own child, not the source's bone.
    EXPECT_EQ(copy->bones[0], copy->GetChild(1));
    EXPECT_EQ(copy->no_bones, 0);
}

// Every mesh of a copied hierarchy lists the bones below it, depth first,
// whatever lies between (bones above meshes, pivots, meshes without bones),
// and a copy started anywhere in it, after another copy, does the same.
TEST_F(MeshTest, CopiedMeshesListTheBonesBelowThem) {
    // Creates a bone under the given parent and lists it, the way the copy code expects bones to
    // be set up.
    const auto bone = [](const std::shared_ptr<TEntity>& parent) {
        auto b = std::make_shared<TBone>();
        b->class_name = "Bone";
        b->AddParent(parent);
        b->EntityListAdd(TEntity::entity_list);
        return b;
    };
    // a -> (b1 -> (b2, m2 -> b3)), (p -> b4), m3
    auto a = Box();
    auto b1 = bone(a);
    bone(b1);
    auto m2 = Box();
    m2->EntityParent(b1, 0);
    bone(m2);
    auto p = TPivot::CreatePivot(a);
    bone(p);
    Box()->EntityParent(a, 0);

    // Walks the copy, and for each mesh compares its bones list with what CopyBonesList collects
    // from that mesh's subtree.
    const std::function<void(const TEntity&)> expect_bones_below = [&](const TEntity& e) {
        if (const auto* m = dynamic_cast<const TMesh*>(&e)) {
            std::vector<std::shared_ptr<TBone>> below;
            int count = 0;
            TMesh::CopyBonesList(*m, below, count);
            EXPECT_EQ(m->bones, below) << "a mesh named " << m->EntityName() << " with " << count << " bones below";
        }
        for (const auto& child : e.child_list) expect_bones_below(*child);
    };
    // The names appear in failure messages and tell the meshes apart.
    a->NameEntity("a"), m2->NameEntity("m2");
    const auto whole = a->CopyEntity(nullptr);
    // b1, b2, b3 and b4 all lie below a.
    ASSERT_EQ(std::dynamic_pointer_cast<TMesh>(whole)->bones.size(), 4u);
    expect_bones_below(*whole);
    // Copying m2 under the pivot leaves it with just b3 below it.
    const auto part = m2->CopyEntity(p);
    ASSERT_EQ(std::dynamic_pointer_cast<TMesh>(part)->bones.size(), 1u);
    expect_bones_below(*part);
    // Copying b1 into the first copy checks the mesh m2 inside a subtree whose root is not a mesh.
    expect_bones_below(*b1->CopyEntity(whole));
}

TEST_F(MeshTest, FreeEntityDropsOwnStateButLeavesSharedSurfaces) {
    auto src = Box();
    auto copy = std::dynamic_pointer_cast<TMesh>(src->CopyEntity(nullptr));
    src->anim_surf_list.AddLast(std::make_shared<TSurface>());
    src->bones.push_back(std::make_shared<TBone>());
    // The second FreeEntity call is expected to change nothing more.
    src->FreeEntity();
    src->FreeEntity();
    EXPECT_FALSE(TEntity::entity_list.Contains(src.get()));
    EXPECT_TRUE(src->anim_surf_list.IsEmpty());
    EXPECT_TRUE(src->bones.empty());
    // The copy still sees its 3 vertices, so freeing did not clear the shared surfaces.
    EXPECT_EQ(copy->GetSurface(1)->no_verts, 3);
    EXPECT_EQ(src->surf_list, copy->surf_list);
}

TEST_F(MeshTest, CopyMeshCopiesGeometryOnly) {
    auto src = Box();
    src->PositionEntity(5, 0, 0);
    auto copy = src->CopyMesh();
    EXPECT_NE(copy->GetSurface(1), src->GetSurface(1));
    // The copied surfaces are new objects with the same coordinate values, and the entity position
    // of 5 is not carried over.
    EXPECT_EQ(copy->GetSurface(1)->vert_coords[3], src->GetSurface(1)->vert_coords[3]);
    EXPECT_FLOAT_EQ(copy->EntityX(), 0.0f);
}

TEST_F(MeshTest, AddMeshMergesEqualBrushesWithOffsetCorners) {
    auto target = Box();
    auto source = Box();
    source->CreateSurface();  // empty: adds nothing, not even a surface
    // Both boxes have default brushes, so source's triangle joins target's surface with its
    // indices shifted by target's 3 vertices: 0 and 1 become 3 and 4.
    source->AddMesh(target);
    ASSERT_EQ(target->CountSurfaces(), 1);
    auto q = target->GetSurface(1);
    EXPECT_EQ(q->no_verts, 6);
    EXPECT_EQ(q->no_tris, 2);
    EXPECT_EQ(q->TriangleVertex(1, 0), 3);
    EXPECT_EQ(q->TriangleVertex(1, 1), 4);
    EXPECT_FLOAT_EQ(q->VertexNY(4), 1.0f);

    auto red = Box();
    // A red of 0 differs from the default, so this box must go to a new second surface.
    red->GetSurface(1)->brush->red = 0.0f;
    red->GetSurface(1)->VertexColor(0, 10, 20, 30, 0.5f);
    red->GetSurface(1)->VertexTexCoords(0, 0.5f, 0.25f, 0, 1);
    red->AddMesh(target);
    ASSERT_EQ(target->CountSurfaces(), 2);
    auto r = target->GetSurface(2);
    EXPECT_FLOAT_EQ(r->brush->red, 0.0f);
    // The new surface gets its own brush copy, and the vertex colour, alpha and set-1 texture
    // coordinates come across.
    EXPECT_NE(r->brush, red->GetSurface(1)->brush);
    EXPECT_NEAR(r->VertexGreen(0), 20.0f, 1e-3);
    EXPECT_FLOAT_EQ(r->VertexAlpha(0), 0.5f);
    EXPECT_FLOAT_EQ(r->VertexV(0, 1), 0.25f);
}

// 16-bit indices: a merge that would pass 65,536 vertices goes on in a new surface.
TEST_F(MeshTest, AddMeshNeverPassesSixteenBitIndices) {
    // Two merges of 40,000 vertices would make 80,000, which is past the limit, so the second
    // merge opens a new surface.
    auto big = TMesh::CreateMesh();
    auto s = big->CreateSurface();
    for (int i = 0; i < 40000; ++i) s->AddVertex(static_cast<float>(i), 0, 0);
    // Each target surface starts from index 0, so in both surfaces the triangle keeps indices
    // 39997 to 39999 unshifted.
    s->AddTriangle(39997, 39998, 39999);
    auto target = TMesh::CreateMesh();
    big->AddMesh(target);
    big->AddMesh(target);
    ASSERT_EQ(target->CountSurfaces(), 2);
    for (int i = 1; i <= 2; ++i) {
        auto q = target->GetSurface(i);
        EXPECT_EQ(q->no_verts, 40000);
        EXPECT_EQ(q->TriangleVertex(0, 0), 39997);
    }
    Box()->AddMesh(target);  // still fits in the first
    // 40,000 + 3 = 40,003 in the first surface, because both brushes are the default one.
    EXPECT_EQ(target->GetSurface(1)->no_verts, 40003);
}

// A one-surface mesh of `verts` vertices (one triangle) in the given brush.
std::shared_ptr<TMesh> Painted(const TBrush& brush, int verts = 3) {
    auto m = TMesh::CreateMesh();
    auto s = m->CreateSurface();
    // The vertices lie along x at 0, 1, 2 and so on, and only the first three form the triangle.
    for (int i = 0; i < verts; ++i) s->AddVertex(static_cast<float>(i), 0, 0);
    s->AddTriangle(0, 1, 2);
    *s->brush = brush;
    return m;
}

// Every field other than red and green keeps TBrush's default value.
TBrush Coloured(float red, float green) {
    TBrush b;
    b.red = red;
    b.green = green;
    return b;
}

// The surface a merge goes to: the first whose brush compares equal (0 and
// -0 alike, a NaN like nothing, textures by what they draw) and that has
// room for the vertices; else a new one.
TEST_F(MeshTest, AddMeshTakesTheFirstEqualSurfaceWithRoom) {
    auto shared_name = std::make_shared<TTexture>();
    auto same_name = std::make_shared<TTexture>();  // another object drawing the same GL texture
    auto other_set = std::make_shared<TTexture>();
    // All three textures hold the same GL name, so only coords tells other_set apart.
    shared_name->gltex = same_name->gltex = other_set->gltex = {7};
    other_set->coords = 1;
    TBrush textured = Coloured(1, 1);
    textured.BrushTexture(shared_name);
    TBrush same_texture = textured, other_texture = textured;
    same_texture.tex[0] = same_name;
    other_texture.tex[0] = other_set;

    // Red, green, red, half red with green -0, a NaN, textured; the first
    // red one has room for 3 vertices more.
    const auto make_target = [&] {
        auto target = TMesh::CreateMesh();
        const TBrush brushes[] = {Coloured(1, 0), Coloured(0, 1), Coloured(1, 0), Coloured(0.5f, -0.0f),
                                  Coloured(NAN, 1), textured};
        // PaintSurface gives each surface its brush. The first red surface is then filled to three
        // vertices short of kMaxIndexedVerts.
        for (const TBrush& b : brushes) target->CreateSurface()->PaintSurface(std::make_shared<TBrush>(b));
        auto first = target->GetSurface(1);
        while (first->no_verts < TSurface::kMaxIndexedVerts - 3) first->AddVertex(0, 0, 0);
        return target;
    };

    struct Case {
        const char* what;
        TBrush brush;
        int verts;
        int surface;  // 7: a new one
    } const cases[] = {
        {"equal to a full first: the next equal one", Coloured(1, 0), 10, 3},
        {"small enough for the first", Coloured(1, 0), 3, 1},
        {"green 0 finds green -0", Coloured(0.5f, 0.0f), 10, 4},
        {"another colour", Coloured(0, 1), 3, 2},
        {"a NaN equals nothing, not even an equal NaN", Coloured(NAN, 1), 3, 7},
        {"a texture drawing the same", same_texture, 3, 6},
        {"a texture on another coordinate set", other_texture, 3, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto target = make_target();
        // A new surface is expected to start empty, so its count is just the merged vertices.
        const int before = c.surface == 7 ? 0 : target->GetSurface(c.surface)->no_verts;
        Painted(c.brush, c.verts)->AddMesh(target);
        // The target keeps six surfaces unless the merge opened a seventh.
        ASSERT_EQ(target->CountSurfaces(), c.surface == 7 ? 7 : 6);
        EXPECT_EQ(target->GetSurface(c.surface)->no_verts, before + c.verts);
    }

    // One collapse over many meshes: later meshes find surfaces earlier ones made.
    auto root = Painted(Coloured(0, 0));
    const TBrush children[] = {Coloured(0.5f, 0), Coloured(0, 0), Coloured(NAN, 0), Coloured(0.5f, -0.0f)};
    for (const TBrush& b : children) Painted(b)->EntityParent(root, 0);
    // The collapse merges the root and then each child in order into one new mesh. The second
    // child therefore joins the root's surface, and the last child joins the first child's
    // surface.
    auto flat = root->CollapseAnimMesh();
    ASSERT_EQ(flat->CountSurfaces(), 3);
    EXPECT_EQ(flat->GetSurface(1)->no_verts, 6);  // root and the second child
    EXPECT_EQ(flat->GetSurface(2)->no_verts, 6);  // the first and the last child
    EXPECT_EQ(flat->GetSurface(3)->no_verts, 3);  // the NaN
}

TEST_F(MeshTest, FlipMeshTwiceRestoresEverything) {
    auto m = Box();
    auto s = m->GetSurface(1);
    const auto tris = s->tris;
    const auto norms = s->vert_norm;
    m->FlipMesh();
    // One flip reverses each triangle's winding, which puts vertex 2 first, and negates the
    // normals.
    EXPECT_EQ(s->TriangleVertex(0, 0), 2);
    EXPECT_FLOAT_EQ(s->VertexNY(0), -1.0f);
    m->FlipMesh();
    EXPECT_EQ(s->tris, tris);
    // A second flip must bring back the exact triangle list and normals.
    EXPECT_EQ(s->vert_norm, norms);
}

TEST_F(MeshTest, PaintMeshKeepsFrames) {
    auto m = Box();
    m->GetSurface(1)->brush->tex_frame = 2;
    auto b = TBrush::CreateBrush(0, 255, 0);
    b->tex_frame = 5;
    m->PaintMesh(b);
    // PaintMesh copies the colour into each surface brush but keeps the surface's own texture
    // frame and brush object.
    EXPECT_EQ(m->GetSurface(1)->brush->tex_frame, 2);
    EXPECT_FLOAT_EQ(m->GetSurface(1)->brush->red, 0.0f);
    EXPECT_NE(m->GetSurface(1)->brush, b);
}

TEST_F(MeshTest, ScalePositionRotateWorkInInterfaceFrame) {
    auto m = Box();
    auto s = m->GetSurface(1);
    m->PositionMesh(1, 2, 3);
    // PositionMesh adds the offset to the vertex data: z becomes 1 + 3 = 4, and scaling by 2 then
    // gives 8, while the up normal stays at 1.
    EXPECT_FLOAT_EQ(s->VertexZ(1), 4.0f);
    m->ScaleMesh(2, 2, 2);
    EXPECT_FLOAT_EQ(s->VertexZ(1), 8.0f);
    EXPECT_FLOAT_EQ(s->VertexNY(0), 1.0f);

    auto r = Box();
    auto rs = r->GetSurface(1);
    r->RotateMesh(0, 90, 0);  // yaw 90 turns forward (+z) to -x, so +x to +z
    EXPECT_NEAR(rs->VertexX(2), 0.0f, 1e-6);
    // Vertex 2 at (2, 0, 0) ends at (0, 0, 2).
    EXPECT_NEAR(rs->VertexZ(2), 2.0f, 1e-6);
    r->RotateMesh(90, 0, 0);  // pitch 90 tips forward down, so up to forward
    EXPECT_NEAR(rs->VertexNY(0), 0.0f, 1e-6);
    // The up normal (0, 1, 0) becomes (0, 0, 1).
    EXPECT_NEAR(rs->VertexNZ(0), 1.0f, 1e-6);
}

TEST_F(MeshTest, FitMeshUniformCentresTheShorterAxes) {
    auto m = Box(2, 1, 1);
    // A uniform fit takes the smallest ratio, 4 / 2 = 2. The y and z spans, 2 units after scaling,
    // are then centred in 4, which gives 1 to 3.
    m->FitMesh(0, 0, 0, 4, 4, 4, 1);
    auto s = m->GetSurface(1);
    EXPECT_FLOAT_EQ(s->VertexX(0), 0.0f);
    EXPECT_FLOAT_EQ(s->VertexX(1), 4.0f);
    EXPECT_FLOAT_EQ(s->VertexY(0), 1.0f);
    EXPECT_FLOAT_EQ(s->VertexY(1), 3.0f);
    EXPECT_FLOAT_EQ(s->VertexZ(1), 3.0f);
    EXPECT_FLOAT_EQ(s->VertexNY(0), 0.5f);  // times 0.5 on every axis, not renormalised
    EXPECT_FLOAT_EQ(m->MeshWidth(), 4.0f);
}

// A flat axis or a wanted size of 0 never leaves zero or NaN normals.
TEST_F(MeshTest, FitMeshKeepsUsableNormalsOnDegenerateAxes) {
    struct Case {
        const char* name;
        float w, h, d;
        int uniform;
        float want_y;  // normal y of the flat floor, (0, 1, 0) before
    };
    const Case cases[] = {
        {"flat in y, not uniform", 4, 4, 4, 0, 1.0f},
        {"flat in y, uniform", 4, 4, 4, 1, 1.0f},
        {"wanted height 0", 4, 0, 4, 0, 1.0f},
        {"everything 0, uniform", 0, 0, 0, 1, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = TMesh::CreateMesh();
        auto s = m->CreateSurface();
        s->AddVertex(0, 0, 0);
        s->AddVertex(0, 0, 1);
        s->AddVertex(1, 0, 0);
        s->AddTriangle(0, 1, 2);
        for (int v = 0; v < 3; ++v) s->VertexNormal(v, 0, 1, 0);
        // The triangle is flat in y, so its height stays 0 whatever height is wanted. The normals
        // must stay (0, 1, 0).
        m->FitMesh(1, 2, 3, c.w, c.h, c.d, c.uniform);
        for (int v = 0; v < 3; ++v) {
            EXPECT_TRUE(std::isfinite(s->VertexX(v)) && std::isfinite(s->VertexY(v)) && std::isfinite(s->VertexZ(v)));
            EXPECT_FLOAT_EQ(s->VertexNX(v), 0.0f);
            EXPECT_FLOAT_EQ(s->VertexNY(v), c.want_y);
            EXPECT_FLOAT_EQ(s->VertexNZ(v), 0.0f);
        }
    }
    // A slanted normal squashed to height 0 ends up along y.
    auto m = Box(2, 1, 1);
    auto s = m->GetSurface(1);
    s->VertexNormal(0, 0.6f, 0.8f, 0);
    s->VertexNormal(1, 1, 0, 0);
    // Width and depth match Box(2, 1, 1), so only y is squashed. The expected first normal loses
    // its x and keeps 0.8 without renormalising.
    m->FitMesh(0, 0, 0, 2, 0, 1);
    EXPECT_FLOAT_EQ(s->VertexY(1), 0.0f);
    EXPECT_FLOAT_EQ(s->VertexNX(0), 0.0f);
    EXPECT_FLOAT_EQ(s->VertexNY(0), 0.8f);
    EXPECT_FLOAT_EQ(s->VertexNX(1), 1.0f);  // nothing along y to keep
}

TEST_F(MeshTest, TransformMeshMovesPositionsNotNormals) {
    auto m = Box();
    TMatrix t;
    t.LoadIdentity();
    // Row 3 holds the translation, as in the matrix tests. Positions move by 5 in x, and the
    // normal's x stays 0.
    t.grid[3][0] = 5;
    m->TransformMesh(t);
    EXPECT_FLOAT_EQ(m->GetSurface(1)->VertexX(0), 5.0f);
    EXPECT_FLOAT_EQ(m->GetSurface(1)->VertexNX(0), 0.0f);
}

TEST_F(MeshTest, CollapseAnimMeshGathersTheHierarchyInWorldSpace) {
    auto root = Box();
    root->PositionEntity(10, 0, 0);
    auto child = Box();
    child->EntityParent(root, 0);  // local (0,0,0) under root
    // The root sits at x = 10 and the child at its local origin, so both boxes' first vertices end
    // at x = 10 in one surface of 6.
    auto target = root->CollapseAnimMesh();
    ASSERT_NE(target, nullptr);
    // The collapsed mesh is not in the entity list and has an empty class name.
    EXPECT_FALSE(TEntity::entity_list.Contains(target.get()));
    EXPECT_EQ(target->EntityClass(), "");
    ASSERT_EQ(target->CountSurfaces(), 1);
    auto s = target->GetSurface(1);
    EXPECT_EQ(s->no_verts, 6);
    EXPECT_FLOAT_EQ(s->VertexX(0), 10.0f);
    EXPECT_FLOAT_EQ(s->VertexX(3), 10.0f);
    EXPECT_FLOAT_EQ(root->GetSurface(1)->VertexX(0), 10.0f);  // left transformed
}

TEST_F(MeshTest, EntityBlendReachesSurfaceBrushes) {
    auto m = Box();
    m->CreateSurface();
    m->GetSurface(2)->brush = nullptr;
    m->EntityBlend(3);
    EXPECT_EQ(m->GetSurface(1)->brush->blend, 3);
    // A surface without a brush is skipped, and its brush stays null.
    EXPECT_EQ(m->GetSurface(2)->brush, nullptr);
}

TEST_F(MeshTest, BoundingSphereUsesTheBoundsCentre) {
    auto m = Box(2, 2, 2);
    m->PositionEntity(10, 0, 0);
    m->GetBounds();
    float x, y, z, r;
    m->BoundingSphereNew(x, y, z, r);
    // The bounds of Box(2, 2, 2) span 0 to 2. The centre (1, 1, 1) plus the position of 10 gives x
    // = 11, and the radius √3 comes from the half-extent 1.
    EXPECT_FLOAT_EQ(x, 11.0f);
    EXPECT_FLOAT_EQ(y, 1.0f);
    EXPECT_FLOAT_EQ(z, 1.0f);
    EXPECT_FLOAT_EQ(r, std::sqrt(3.0f));
}

}  // namespace
}  // namespace voxtrel
