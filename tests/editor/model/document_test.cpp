// The tile document: adding, rebuilding, deleting and turning triangles.
#include "editor/model/document.h"

#include <gtest/gtest.h>

#include "engine/material/texture.h"
#include "tests/editor/editor_fixture.h"

namespace voxtrel::editor::test {
namespace {

// Adds to EditorTest a check that a surface's triangle list and its engine surface agree.
class DocumentTest : public EditorTest {
protected:
    // The triangles' numbers and their corners' vertex numbers match the
    // engine surface made by the last rebuild, in list order.
    static void ExpectRenewedInOrder(const T3dsurface& s) {
        // Each triangle has three vertices of its own, none shared, so a list of n triangles must
        // give n engine triangles and 3n vertices.
        ASSERT_EQ(CountTriangles(s.surface), static_cast<int>(s.trislist.size()));
        ASSERT_EQ(CountVertices(s.surface), 3 * static_cast<int>(s.trislist.size()));
        for (size_t k = 0; k < s.trislist.size(); ++k) {
            const T3dtris& t = *s.trislist[k];
            // Triangle ids count from 1, while vertex ids and the engine's triangle indices count
            // from 0: list entry k = 2 has id 3 and vertices 6, 7 and 8.
            EXPECT_EQ(t.id, static_cast<int>(k) + 1);
            for (int c = 0; c < 3; ++c) {
                const T3dvertice& v = *t.V[c];
                const int id = static_cast<int>(3 * k) + c;
                EXPECT_EQ(v.id, id);
                EXPECT_EQ(TriangleVertex(s.surface, static_cast<int>(k), c), id);
                EXPECT_EQ(VertexX(s.surface, id), v.x);
                EXPECT_EQ(VertexY(s.surface, id), v.y);
                EXPECT_EQ(VertexZ(s.surface, id), v.z);
                EXPECT_EQ(VertexU(s.surface, id), v.u);
                EXPECT_EQ(VertexV(s.surface, id), v.v);
            }
        }
    }
};

TEST_F(DocumentTest, AddedTriangleIsRenewedAtOnceAndTakesTheModeAtTheRebuild) {
    StartDocument({"wall", "floor"});
    const DocSurfacePtr floor = Surface(1);
    // A triangle in the plane y = 0.5, spanning -0.5 to 0.5 on x and z.
    const TrisPtr t = Tri({-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
    // Flag 1 makes this the remembered triangle: lasttris, lastsurface and lasttrisid point at it,
    // as checked below.
    ASSERT_TRUE(floor->addtris(t, 1));

    EXPECT_EQ(t->id, 1);
    EXPECT_EQ(T3dsurface::lasttris, t);
    EXPECT_EQ(T3dsurface::lastsurface, floor);
    EXPECT_EQ(T3dsurface::lasttrisid, 1);
    ExpectRenewedInOrder(*floor);
    // Before any mode change the engine surface already holds texture coordinates, for example U 1
    // at vertex 1 and V 1 at vertex 2.
    EXPECT_EQ(VertexU(floor->surface, 1), 1.0f);
    EXPECT_EQ(VertexV(floor->surface, 2), 1.0f);

    // Setting UVMODE alone changes nothing; the cube mapping reaches the corners at the next
    // setpickmode rebuild.
    T3dmesh::UVMODE = MCUBE;
    T3dmesh::setpickmode();
    // Level at y = 0.5: the floor plan, shifted down by half.
    EXPECT_EQ(t->V[0]->u, -1.0f);
    EXPECT_EQ(t->V[0]->v, -1.0f);
    EXPECT_EQ(t->V[2]->u, 0.0f);
    EXPECT_EQ(t->V[2]->v, 0.0f);
    ExpectRenewedInOrder(*floor);
    // The empty wall surface is rebuilt too and stays empty.
    EXPECT_EQ(CountTriangles(Surface(0)->surface), 0);
    // Smooth normals and polygon picking come with every rebuild.
    EXPECT_FLOAT_EQ(VertexNY(floor->surface, 0), -1.0f);
    EXPECT_EQ(T3dmesh::Mesh->pick_mode, 2);
    EXPECT_EQ(T3dmesh::Mesh->obscurer, 1);
}

TEST_F(DocumentTest, RebuildsKeepSurfaceOrderAndLeaveOneMesh) {
    StartDocument({"a", "b", "c"});
    Surface(2)->addtris(TriNo(0), 1);
    Surface(0)->addtris(TriNo(1), 1);
    Surface(0)->addtris(TriNo(2), 1);
    // Taken before the rebuilds: each setpickmode makes a new mesh, and a steady count shows the
    // old one is freed.
    const int entities = CountEntities();
    for (int i = 0; i < 10; ++i) {
        const MeshPtr before = T3dmesh::Mesh;
        T3dmesh::setpickmode();
        EXPECT_NE(T3dmesh::Mesh, before);
        EXPECT_EQ(CountEntities(), entities);
    }
    ASSERT_EQ(CountSurfaces(T3dmesh::Mesh), 3);
    for (int i = 0; i < 3; ++i) {
        // Engine surfaces are numbered from 1 and follow the document's list order, whichever
        // surface got triangles first.
        EXPECT_EQ(GetSurface(T3dmesh::Mesh, i + 1), Surface(i)->surface);
        ExpectRenewedInOrder(*Surface(i));
    }
    // No rebuild here raised a notification.
    EXPECT_TRUE(gui_.notifications.empty());
}

TEST_F(DocumentTest, RebuildOfNoSurfacesGivesAnEmptyPickableMesh) {
    // neu starts a document with no surfaces; rebuilding it still yields a mesh set for picking.
    T3dmesh::neu();
    T3dmesh::setpickmode();
    EXPECT_EQ(CountSurfaces(T3dmesh::Mesh), 0);
    EXPECT_EQ(T3dmesh::Mesh->pick_mode, 2);
}

TEST_F(DocumentTest, DeleteRemovesThePickedTriangleAndRenumbers) {
    StartDocument({"a", "b"});
    const DocSurfacePtr a = Surface(0);
    std::vector<TrisPtr> made;
    for (int k = 0; k < 4; ++k) {
        made.push_back(TriNo(k));
        a->addtris(made.back(), 1);
    }
    // A triangle on the other surface checks that deletion stays within the surface given.
    Surface(1)->addtris(TriNo(9), 0);
    T3dmesh::setpickmode();

    T3dmesh::removetris(a->surface, 1);   // the engine's 0-based index
    // Removing index 1 drops made[1]; the rest close up and are renumbered 1 to 3, and the
    // remembered triangle made[3] is kept.
    ASSERT_EQ(a->trislist.size(), 3u);
    EXPECT_EQ(a->trislist[0], made[0]);
    EXPECT_EQ(a->trislist[1], made[2]);
    EXPECT_EQ(a->trislist[2], made[3]);
    ExpectRenewedInOrder(*a);
    EXPECT_EQ(Surface(1)->trislist.size(), 1u);
    EXPECT_EQ(T3dsurface::lasttris, made[3]);

    // An index that no triangle has changes nothing.
    T3dmesh::removetris(a->surface, 7);
    EXPECT_EQ(a->trislist.size(), 3u);
    ExpectRenewedInOrder(*a);
}

TEST_F(DocumentTest, DeletingTheLastTriangleForgetsIt) {
    StartDocument({"a"});
    Surface(0)->addtris(TriNo(0), 1);
    T3dmesh::setpickmode();
    // Deleting the remembered triangle clears lasttris and lastsurface, so a later turnlast has
    // nothing to act on and the surface stays empty.
    T3dmesh::removetris(Surface(0)->surface, 0);
    EXPECT_EQ(T3dsurface::lasttris, nullptr);
    EXPECT_EQ(T3dsurface::lastsurface, nullptr);
    T3dsurface::turnlast();
    T3dmesh::setpickmode();
    EXPECT_TRUE(Surface(0)->trislist.empty());
}

TEST_F(DocumentTest, TurnLastSwapsTheFirstCornersAndMovesItToTheEnd) {
    StartDocument({"a"});
    const DocSurfacePtr a = Surface(0);
    const TrisPtr first = TriNo(0), last = TriNo(1);
    a->addtris(first, 1);
    a->addtris(last, 1);
    a->addtris(TriNo(2), 0);   // made without flag: not the last triangle
    T3dmesh::setpickmode();
    // The corners are kept before turning so the swap can be checked by identity.
    const VerticePtr v0 = last->V[0], v1 = last->V[1];

    // turnlast swaps corners 0 and 1 of the remembered triangle, reversing its winding, and moves
    // it to the end of its list; with three triangles it becomes id 3.
    T3dsurface::turnlast();
    T3dmesh::setpickmode();
    ASSERT_EQ(a->trislist.size(), 3u);
    EXPECT_EQ(a->trislist.back(), last);
    EXPECT_EQ(last->V[0], v1);
    EXPECT_EQ(last->V[1], v0);
    EXPECT_EQ(T3dsurface::lasttrisid, 3);
    ExpectRenewedInOrder(*a);

    // A second turn swaps the corners back; the triangle is already last and stays there.
    T3dsurface::turnlast();
    T3dmesh::setpickmode();
    EXPECT_EQ(last->V[0], v0);
    EXPECT_EQ(a->trislist.back(), last);
    ExpectRenewedInOrder(*a);
}

// An earlier deletion renumbers the last triangle; turning it must still
// move it, not leave a second copy behind.
TEST_F(DocumentTest, TurnLastAfterAnEarlierDeletionKeepsOneCopy) {
    StartDocument({"a"});
    const DocSurfacePtr a = Surface(0);
    a->addtris(TriNo(0), 1);
    const TrisPtr last = TriNo(1);
    a->addtris(last, 1);
    T3dmesh::setpickmode();
    // Deleting the first triangle renumbers the remembered one from 2 to 1.
    T3dmesh::removetris(a->surface, 0);
    EXPECT_EQ(last->id, 1);

    T3dsurface::turnlast();
    T3dmesh::setpickmode();
    // Turning after that renumbering must still move the one triangle: the list keeps a single
    // entry.
    ASSERT_EQ(a->trislist.size(), 1u);
    EXPECT_EQ(a->trislist[0], last);
    ExpectRenewedInOrder(*a);
}

TEST_F(DocumentTest, CleanEmptiesSurfacesAndKeepsNamesBrushesAndTextures) {
    WriteTinyBmp("t.bmp");
    StartDocument({"a", "b"}, "t.bmp");
    const DocSurfacePtr a = Surface(0);
    const auto brush = a->brush;
    const auto texture = GetBrushTexture(brush, 0);
    ASSERT_NE(texture, nullptr);
    a->addtris(TriNo(0), 1);
    // Texture placement set away from its defaults, so the effect of clean shows: offset back to
    // 0, scale to 1, rotation to 0.
    a->texx = 0.25f;
    a->texsy = 3.0f;
    a->texr = 45.0f;
    // The texture itself is turned too; clean resets only the surface's own fields and leaves this
    // angle at 45.
    RotateTexture(texture, 45.0f);
    T3dmesh::setpickmode();
    const int entities = CountEntities();

    // clean keeps both surfaces with their names, brushes and textures, drops every triangle and
    // rebuilds without adding entities.
    T3dmesh::clean();
    ASSERT_EQ(T3dmesh::surfaces->size(), 2u);
    EXPECT_EQ(a->name, "a");
    EXPECT_EQ(a->brush, brush);
    EXPECT_EQ(GetBrushTexture(GetSurfaceBrush(a->surface), 0), texture);
    EXPECT_EQ(texture->angle, 45.0f);
    EXPECT_TRUE(a->trislist.empty());
    EXPECT_EQ(a->texx, 0.0f);
    EXPECT_EQ(a->texsy, 1.0f);
    EXPECT_EQ(a->texr, 0.0f);
    EXPECT_EQ(CountSurfaces(T3dmesh::Mesh), 2);
    EXPECT_EQ(CountEntities(), entities);
    // The previous document's last triangle does not come back.
    EXPECT_EQ(T3dsurface::lasttris, nullptr);
    T3dsurface::turnlast();
    EXPECT_TRUE(a->trislist.empty());
}

TEST_F(DocumentTest, ClearLeavesNoSurfacesAndNoOldMesh) {
    StartDocument({"a", "b"});
    Surface(0)->addtris(TriNo(0), 1);
    const int entities = CountEntities();
    // Unlike clean, clear drops the surfaces themselves; it still leaves an empty mesh set for
    // picking in place of the old one.
    T3dmesh::clear();
    EXPECT_TRUE(T3dmesh::surfaces->empty());
    EXPECT_EQ(CountSurfaces(T3dmesh::Mesh), 0);
    EXPECT_EQ(T3dmesh::Mesh->pick_mode, 2);
    EXPECT_EQ(CountEntities(), entities);
    EXPECT_EQ(T3dsurface::lasttris, nullptr);

    // A new document replaces the mesh rather than adding one.
    T3dmesh::neu();
    EXPECT_EQ(CountEntities(), entities);
}

TEST_F(DocumentTest, AFullSurfaceRefusesATriangleAndKeepsTheDocument) {
    StartDocument({"big"});
    const DocSurfacePtr s = Surface(0);
    // Fills the surface to one short of kMaxTriangles with unflagged triangles; the flagged one
    // added next makes it full, and 21845 triangles of three vertices each give 65535 vertices.
    for (int k = 1; k < T3dsurface::kMaxTriangles; ++k) ASSERT_TRUE(s->addtris(TriNo(k % 50), 0));
    const TrisPtr last = TriNo(1);
    ASSERT_TRUE(s->addtris(last, 1));
    EXPECT_EQ(CountVertices(s->surface), 65535);

    // The next triangle is refused with a notification naming the surface, and the list, the
    // engine surface and the remembered triangle stay as they were.
    EXPECT_FALSE(s->addtris(TriNo(2), 1));
    EXPECT_EQ(gui_.notifications, std::vector<std::string>{"Surface voll (21845 Dreiecke). Surface: big"});
    EXPECT_EQ(s->trislist.size(), static_cast<size_t>(T3dsurface::kMaxTriangles));
    EXPECT_EQ(T3dsurface::lasttris, last);
    EXPECT_EQ(CountTriangles(s->surface), T3dsurface::kMaxTriangles);

    // The full surface still rebuilds whole, and its last triangle still turns.
    T3dmesh::setpickmode();
    EXPECT_EQ(CountVertices(s->surface), 65535);
    T3dsurface::turnlast();
    T3dmesh::setpickmode();
    EXPECT_EQ(s->trislist.back(), last);
    EXPECT_EQ(CountTriangles(s->surface), T3dsurface::kMaxTriangles);
    // After turning, the last triangle's third corner is vertex 3 * 21844 + 2 = 65534, the highest
    // index.
    EXPECT_EQ(TriangleVertex(s->surface, T3dsurface::kMaxTriangles - 1, 2), 65534);
}

}  // namespace
}  // namespace voxtrel::editor::test
