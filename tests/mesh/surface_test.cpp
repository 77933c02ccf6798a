/*
 * Exercises TSurface, a growable store of vertices and triangles, through its public fields and
 * accessors. The tests cover capacity doubling and MakeRoom, z stored negated, and triangles
 * stored in reverse. They also cover the reset_vbo dirty bits each setter raises, silent handling
 * of out-of-range numbers, removal with renumbering, brush painting, deep copies and opaque-first
 * ordering. Triangle() builds the three-vertex surface most tests start from. Tests that read
 * dirty bits first zero reset_vbo, because a new surface starts with every bit set.
 */
#include "engine/mesh/surface.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/material/brush.h"

namespace voxtrel {
namespace {

// Vertices (0,0,0), (0,1,0) and (1,0,0) with one triangle over them; later tests rely on there
// being exactly three vertices, so index 3 is the first one out of range.
std::shared_ptr<TSurface> Triangle() {
    auto s = std::make_shared<TSurface>();
    s->AddVertex(0, 0, 0);
    s->AddVertex(0, 1, 0);
    s->AddVertex(1, 0, 0);
    s->AddTriangle(0, 1, 2);
    return s;
}

TEST(Surface, NewSurfaceStartsEmptyAndAllDirty) {
    TSurface s;
    EXPECT_EQ(s.no_verts, 0);
    EXPECT_EQ(s.no_tris, 0);
    EXPECT_EQ(s.vert_array_size, 1);
    EXPECT_EQ(s.tri_array_size, 1);
    EXPECT_EQ(s.vmin, 1000000);
    EXPECT_EQ(s.vmax, 0);
    // -1 has every bit set, so a fresh surface counts all its buffers as dirty.
    EXPECT_EQ(s.reset_vbo, -1);
    EXPECT_EQ(s.vbo_id[0], 0u);
    ASSERT_NE(s.brush, nullptr);
    EXPECT_TRUE(s.vert_coords.empty());
}

TEST(Surface, CapacityDoublesAndArraysFollowIt) {
    TSurface s;
    // Capacity starts at 1 and doubles: adding index 0 makes it 2, and adding index 2 makes it 4.
    EXPECT_EQ(s.AddVertex(1, 2, 3), 0);
    EXPECT_EQ(s.vert_array_size, 2);
    s.AddVertex(0, 0, 0);
    EXPECT_EQ(s.AddVertex(0, 0, 0), 2);
    EXPECT_EQ(s.vert_array_size, 4);
    // The per-vertex arrays follow capacity, not the count: 4 slots give 4*3 coordinate floats,
    // 4*2 floats per UV set and 4*4 colour floats.
    EXPECT_EQ(s.vert_coords.size(), 12u);
    EXPECT_EQ(s.vert_tex_coords0.size(), 8u);
    EXPECT_EQ(s.vert_col.size(), 16u);
    for (int i = 3; i < 100; ++i) {
        s.AddVertex(0, 0, 0);
        // Checked after every add: at least one slot stays free, so the count never reaches
        // capacity.
        EXPECT_LT(s.no_verts, s.vert_array_size);
    }
    // Bone arrays are sized by the loader that fills them, never by AddVertex.
    EXPECT_TRUE(s.vert_bone1_no->empty());
}

// Growing in one step reaches the sizes that adding one by one reaches, from
// a new surface and from one whose arrays are exactly full (as a loader
// leaves them); room for nothing grows nothing.
TEST(Surface, MakeRoomGrowsAsAddingOneByOneDoes) {
    // exactly_full trims both capacities to the counts already added before the step under test;
    // verts and tris are then added to both surfaces.
    struct Case {
        int start_verts, start_tris;
        bool exactly_full;
        int verts, tris;
    } const cases[] = {{0, 0, false, 3, 1}, {0, 0, false, 1, 0}, {3, 1, false, 5, 2},  {0, 0, false, 0, 0},
                       {4, 4, true, 0, 0},  {4, 4, true, 1, 1},  {4, 4, true, 100, 40}, {5, 2, true, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start_verts << " + " << c.verts << " vertices, " << c.start_tris
                                          << " + " << c.tris << " triangles");
        TSurface one_by_one, at_once;
        for (TSurface* s : {&one_by_one, &at_once}) {
            for (int v = 0; v < c.start_verts; ++v) s->AddVertex(0, 0, 0);
            for (int t = 0; t < c.start_tris; ++t) s->AddTriangle(0, 0, 0);
            if (c.exactly_full) {
                // A 4-vertex surface ends with capacity 4 and 12 coordinate floats, so the next
                // add has to grow from a size that is not a power of two.
                s->vert_array_size = s->no_verts, s->tri_array_size = s->no_tris;
                s->vert_coords.resize(static_cast<size_t>(s->no_verts) * 3);
                s->tris.resize(static_cast<size_t>(s->no_tris) * 3);
            }
        }
        // Only at_once reserves ahead, and both then get the same adds, so equal sizes mean
        // MakeRoom picked the capacity that one-by-one doubling reaches; a request for zero
        // changes nothing.
        at_once.MakeRoom(c.verts, c.tris);
        for (int v = 0; v < c.verts; ++v) one_by_one.AddVertex(0, 0, 0), at_once.AddVertex(0, 0, 0);
        for (int t = 0; t < c.tris; ++t) one_by_one.AddTriangle(0, 0, 0), at_once.AddTriangle(0, 0, 0);
        EXPECT_EQ(at_once.vert_array_size, one_by_one.vert_array_size);
        EXPECT_EQ(at_once.tri_array_size, one_by_one.tri_array_size);
        EXPECT_EQ(at_once.vert_coords.size(), one_by_one.vert_coords.size());
        EXPECT_EQ(at_once.tris.size(), one_by_one.tris.size());
    }
}

TEST(Surface, AddVertexStoresZNegatedWhiteAndUv) {
    TSurface s;
    // The sixth argument is not kept: VertexW still reads 0 afterwards.
    s.AddVertex(1, 2, 3, 0.25f, 0.75f, 9.0f);
    // Stored z is the negation, -3, and VertexZ negates it back to 3.
    EXPECT_FLOAT_EQ(s.vert_coords[2], -3.0f);
    EXPECT_FLOAT_EQ(s.VertexZ(0), 3.0f);
    EXPECT_FLOAT_EQ(s.VertexU(0), 0.25f);
    EXPECT_FLOAT_EQ(s.VertexV(0), 0.75f);
    EXPECT_FLOAT_EQ(s.VertexU(0, 1), 0.0f);
    EXPECT_FLOAT_EQ(s.VertexW(0), 0.0f);
    // The default colour is white. VertexRed reads on the 0..255 scale, while alpha reads on 0..1.
    EXPECT_FLOAT_EQ(s.VertexRed(0), 255.0f);
    EXPECT_FLOAT_EQ(s.VertexAlpha(0), 1.0f);
    EXPECT_FLOAT_EQ(s.VertexNX(0) + s.VertexNY(0) + s.VertexNZ(0), 0.0f);
    EXPECT_EQ(s.reset_vbo, -1);  // AddVertex marks nothing
}

TEST(Surface, TrianglesAreStoredBackToFront) {
    auto s = Triangle();
    EXPECT_EQ(s->no_tris, 1);
    // AddTriangle(0,1,2) is stored as 2,1,0, and TriangleVertex reverses it back to the order it
    // was given in.
    EXPECT_EQ(s->tris[0], 2);
    EXPECT_EQ(s->tris[1], 1);
    EXPECT_EQ(s->tris[2], 0);
    EXPECT_EQ(s->TriangleVertex(0, 0), 0);
    EXPECT_EQ(s->TriangleVertex(0, 1), 1);
    EXPECT_EQ(s->TriangleVertex(0, 2), 2);
    // The return is 2 after the surface's second triangle; 65536 is then read back as 0.
    EXPECT_EQ(s->AddTriangle(65536, 1, 2), 2);
    EXPECT_EQ(s->TriangleVertex(1, 0), 0);  // low 16 bits
}

TEST(Surface, SettersAndGettersConvert) {
    auto s = Triangle();
    s->VertexColor(1, 255, 0, 0, 0.5f);
    // Red is passed on 0..255 but stored divided by 255, and alpha is stored as given; floats 4..7
    // belong to vertex 1.
    EXPECT_FLOAT_EQ(s->vert_col[4], 1.0f);
    EXPECT_FLOAT_EQ(s->vert_col[5], 0.0f);
    EXPECT_FLOAT_EQ(s->vert_col[7], 0.5f);
    EXPECT_FLOAT_EQ(s->VertexRed(1), 255.0f);
    EXPECT_FLOAT_EQ(s->VertexAlpha(1), 0.5f);

    s->VertexNormal(1, 0, 0, 1);
    // Normals keep z negated, as coordinates do: float 5 is vertex 1's z and holds -1.
    EXPECT_FLOAT_EQ(s->vert_norm[5], -1.0f);
    EXPECT_FLOAT_EQ(s->VertexNZ(1), 1.0f);

    s->VertexCoords(1, 4, 5, 6);
    EXPECT_FLOAT_EQ(s->VertexX(1), 4.0f);
    EXPECT_FLOAT_EQ(s->vert_coords[5], -6.0f);

    // The last argument picks the UV set: set 1 gets the values and set 0 stays at zero.
    s->VertexTexCoords(1, 0.5f, 0.25f, 0, 1);
    EXPECT_FLOAT_EQ(s->VertexU(1, 1), 0.5f);
    EXPECT_FLOAT_EQ(s->VertexV(1, 1), 0.25f);
    EXPECT_FLOAT_EQ(s->VertexU(1, 0), 0.0f);
}

// Every setter's dirty bit, starting from clean buffers.
TEST(Surface, DirtyBitsPerOperation) {
    struct Case {
        const char* name;
        void (*op)(TSurface&);
        int bits;
    };
    // Coordinates raise bit 1, UVs bit 2, normals bit 4 and colours bit 8. AddTriangle raises
    // 0x13, which is bits 1, 2 and 16. ClearSurface sets every bit.
    const Case cases[] = {
        {"AddVertex", [](TSurface& s) { s.AddVertex(0, 0, 0); }, 0},
        {"AddTriangle", [](TSurface& s) { s.AddTriangle(0, 1, 2); }, 0x13},
        {"VertexCoords", [](TSurface& s) { s.VertexCoords(0, 1, 1, 1); }, 1},
        {"VertexTexCoords", [](TSurface& s) { s.VertexTexCoords(0, 1, 1, 0, 0); }, 2},
        {"VertexTexCoords set 2", [](TSurface& s) { s.VertexTexCoords(0, 1, 1, 0, 2); }, 2},
        {"VertexNormal", [](TSurface& s) { s.VertexNormal(0, 0, 1, 0); }, 4},
        {"VertexColor", [](TSurface& s) { s.VertexColor(0, 1, 1, 1, 1); }, 8},
        {"ClearSurface", [](TSurface& s) { s.ClearSurface(0, 0); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = Triangle();
        // Zeroed first, since the starting -1 would hide any single bit.
        s->reset_vbo = 0;
        c.op(*s);
        EXPECT_EQ(s->reset_vbo, c.bits);
    }
    // Set 2 writes nothing.
    auto s = Triangle();
    s->VertexTexCoords(0, 7, 7, 0, 2);
    // Sets 2, 0 and 1 all still read 0, so the 7s went nowhere.
    EXPECT_FLOAT_EQ(s->VertexU(0, 2), 0.0f);
    EXPECT_FLOAT_EQ(s->VertexU(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(s->VertexU(0, 1), 0.0f);
}

TEST(Surface, NumbersOutOfRangeReadZeroAndWriteNothing) {
    auto s = Triangle();
    const auto before = s->vert_coords;
    // -1 and 3 lie either side of the three valid indices, and 1 << 20 is far past the arrays'
    // capacity.
    for (int v : {-1, 3, 1 << 20}) {
        SCOPED_TRACE(v);
        s->reset_vbo = 0;
        s->VertexCoords(v, 9, 9, 9);
        s->VertexNormal(v, 9, 9, 9);
        s->VertexColor(v, 9, 9, 9, 9);
        s->VertexTexCoords(v, 9, 9, 0, 0);
        // Rejected writes raise no dirty bit.
        EXPECT_EQ(s->reset_vbo, 0);
        EXPECT_FLOAT_EQ(s->VertexX(v), 0.0f);
        EXPECT_FLOAT_EQ(s->VertexRed(v), 0.0f);
        EXPECT_FLOAT_EQ(s->VertexU(v), 0.0f);
    }
    EXPECT_EQ(s->vert_coords, before);
    // Triangle 1 does not exist and corner 3 is past the three corners, so both read 0.
    EXPECT_EQ(s->TriangleVertex(1, 0), 0);
    EXPECT_EQ(s->TriangleVertex(0, 3), 0);
    EXPECT_FLOAT_EQ(s->TriangleNY(5), 0.0f);
}

TEST(Surface, TriangleNormalFollowsClockwiseFront) {
    // Clockwise seen from +y: (0,0,0), (0,0,1), (1,0,0).
    TSurface s;
    s.AddVertex(0, 0, 0);
    s.AddVertex(0, 0, 1);
    s.AddVertex(1, 0, 0);
    s.AddTriangle(0, 1, 2);
    EXPECT_FLOAT_EQ(s.TriangleNX(0), 0.0f);
    // With this winding the unnormalised normal points along +y.
    EXPECT_GT(s.TriangleNY(0), 0.0f);
    EXPECT_FLOAT_EQ(s.TriangleNY(0), 1.0f);  // not normalised: |(0,0,1) x (1,0,-1)|
    EXPECT_FLOAT_EQ(s.TriangleNZ(0), 0.0f);
}

TEST(Surface, RemoveTriKeepsOrderAndVertices) {
    auto s = Triangle();
    // The triangles are now (0,1,2), (2,1,0) and (0,2,1). Removing number 1 shifts (0,2,1) down to
    // index 1, keeping order, so its corner 1 reads 2.
    s->AddTriangle(2, 1, 0);
    s->AddTriangle(0, 2, 1);
    TSurface::RemoveTri(s, 1);
    ASSERT_EQ(s->no_tris, 2);
    EXPECT_EQ(s->TriangleVertex(0, 0), 0);
    EXPECT_EQ(s->TriangleVertex(1, 1), 2);
    EXPECT_EQ(s->no_verts, 3);
    TSurface::RemoveTri(s, 7);  // out of range: unchanged
    EXPECT_EQ(s->no_tris, 2);
    TSurface::RemoveTri(s, 0);
    TSurface::RemoveTri(s, 0);
    EXPECT_EQ(s->no_tris, 0);
    EXPECT_EQ(s->no_verts, 3);
    // A null surface is accepted and yields 0.
    EXPECT_EQ(TSurface::RemoveTri(nullptr, 0), 0);
}

TEST(Surface, RemoveVertsRenumbersAndKeepsAlphaAndBones) {
    auto s = std::make_shared<TSurface>();
    for (int i = 0; i < 5; ++i) s->AddVertex(static_cast<float>(i), 0, 0, 0.1f * i, 0);
    // The bone arrays are held through pointers and sized by the caller; 8 entries here, beyond
    // the five vertices.
    s->vert_bone1_no->assign(8, 0);
    s->vert_weight1->assign(8, 0.0f);
    for (int i = 0; i < 5; ++i) {
        (*s->vert_bone1_no)[i] = 10 + i;
        (*s->vert_weight1)[i] = 0.5f + 0.1f * i;
        s->VertexColor(i, 10.0f * i, 20, 30, 0.2f);
    }
    // The kept vertices stay in their old order, 1, 3 and 4, and become 0, 1 and 2; the triangle
    // is renumbered to match.
    s->AddTriangle(4, 1, 3);  // vertices 0 and 2 unused
    TSurface::RemoveVerts(s);
    ASSERT_EQ(s->no_verts, 3);
    ASSERT_EQ(s->no_tris, 1);
    EXPECT_EQ(s->TriangleVertex(0, 0), 2);  // old 4
    EXPECT_EQ(s->TriangleVertex(0, 1), 0);  // old 1
    EXPECT_EQ(s->TriangleVertex(0, 2), 1);  // old 3
    EXPECT_FLOAT_EQ(s->VertexX(2), 4.0f);
    // New vertex 1 is old 3: U 0.3, red 30, bone 13. New vertex 2 is old 4: weight 0.5 + 0.4.
    EXPECT_NEAR(s->VertexU(1), 0.3f, 1e-6);
    EXPECT_NEAR(s->VertexRed(1), 30.0f, 1e-3);
    EXPECT_FLOAT_EQ(s->VertexAlpha(1), 0.2f);
    EXPECT_EQ((*s->vert_bone1_no)[1], 13);
    EXPECT_FLOAT_EQ((*s->vert_weight1)[2], 0.9f);

    auto bare = Triangle();
    // With no triangles left no vertex is used, so every vertex is removed.
    bare->ClearSurface(0, 1);
    TSurface::RemoveVerts(bare);
    EXPECT_EQ(bare->no_verts, 0);
}

TEST(Surface, RemoveVertsDropsTrianglesNamingNoVertex) {
    auto s = Triangle();
    // Vertex 9 does not exist. The triangle naming it is dropped, and the three real vertices stay
    // because the first triangle uses them.
    s->AddTriangle(0, 1, 9);
    TSurface::RemoveVerts(s);
    EXPECT_EQ(s->no_verts, 3);
    EXPECT_EQ(s->no_tris, 1);
}

TEST(Surface, ClearSurfaceResetsWhatItIsAsked) {
    auto s = Triangle();
    // The first flag clears vertices and brings capacity back to 1; triangles stay until the
    // second flag clears them.
    s->ClearSurface(1, 0);
    EXPECT_EQ(s->no_verts, 0);
    EXPECT_EQ(s->vert_array_size, 1);
    EXPECT_EQ(s->no_tris, 1);
    s->ClearSurface(0, 1);
    EXPECT_EQ(s->no_tris, 0);
    EXPECT_EQ(s->tri_array_size, 1);
    EXPECT_TRUE(s->tris.empty());
}

TEST(Surface, PaintSurfaceCopiesAllButFrame) {
    TSurface s;
    // tex_frame is the one field PaintSurface leaves on the surface's own brush, so 1 must survive
    // while 3 is ignored.
    s.brush->tex_frame = 1;
    auto b = TBrush::CreateBrush(255, 0, 0);
    b->tex_frame = 3;
    b->name = "red";
    b->alpha = 0.5f;
    s.PaintSurface(b);
    EXPECT_EQ(s.brush->tex_frame, 1);
    EXPECT_EQ(s.brush->name, "red");
    EXPECT_FLOAT_EQ(s.brush->alpha, 0.5f);
    // The surface keeps its own brush object and copies the fields into it.
    EXPECT_NE(s.brush, b);
    s.brush = nullptr;
    // With no brush a new one is made from b, so green comes out as b's 0.
    s.PaintSurface(b);
    ASSERT_NE(s.brush, nullptr);
    EXPECT_FLOAT_EQ(s.brush->green, 0.0f);
}

TEST(Surface, CopyIsDeepAndUnbuffered) {
    auto s = Triangle();
    s->reset_vbo = 0;
    s->alpha_enable = 1;
    s->vmin = 4;
    s->vert_bone2_no->assign(4, 7);
    s->brush->red = 0.5f;
    // Copy duplicates the brush and the bone vectors into distinct objects with equal contents. It
    // copies sizes and vmin, but resets reset_vbo to -1 and alpha_enable to 0.
    auto c = s->Copy();
    EXPECT_EQ(c->no_verts, 3);
    EXPECT_EQ(c->vert_coords, s->vert_coords);
    EXPECT_EQ(c->tris, s->tris);
    EXPECT_EQ(c->vert_array_size, s->vert_array_size);
    EXPECT_EQ(c->vmin, 4);
    EXPECT_EQ(c->reset_vbo, -1);
    EXPECT_EQ(c->alpha_enable, 0);
    EXPECT_NE(c->brush, s->brush);
    EXPECT_FLOAT_EQ(c->brush->red, 0.5f);
    EXPECT_NE(c->vert_bone2_no, s->vert_bone2_no);
    EXPECT_EQ(*c->vert_bone2_no, *s->vert_bone2_no);
    // Writing to the copy leaves the source at x 0.
    c->VertexCoords(0, 9, 9, 9);
    EXPECT_FLOAT_EQ(s->VertexX(0), 0.0f);
}

TEST(Surface, CompareOrdersOpaqueFirst) {
    TSurface opaque, clear;
    clear.alpha_enable = 1;
    // Compare gives 1 when only this surface has alpha, -1 when only the other has, and 0 for
    // equal or null. Sorting ascending therefore puts opaque surfaces first.
    EXPECT_EQ(clear.Compare(&opaque), 1);
    EXPECT_EQ(opaque.Compare(&clear), -1);
    EXPECT_EQ(opaque.Compare(&opaque), 0);
    EXPECT_EQ(opaque.Compare(nullptr), 0);
}

}  // namespace
}  // namespace voxtrel
