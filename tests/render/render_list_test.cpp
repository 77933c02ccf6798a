// The render list, the transparency test, auto-fade and the material
// arithmetic: no GL context needed.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/material/brush.h"
#include "engine/material/texture.h"
#include "engine/mesh/mesh.h"
#include "engine/render/mesh_draw.h"
#include "engine/render/render_pass.h"
#include "engine/scene/camera.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel::test {
namespace {

using RenderListTest = EngineTest;

// alpha_order above 0 marks an order-0 mesh as transparent at that depth, and the list sorts such
// meshes by it.
std::shared_ptr<TMesh> Named(const std::string& name, int order = 0, float alpha_order = 0) {
    auto mesh = TMesh::CreateMesh();
    mesh->NameEntity(name);
    mesh->EntityOrder(order);
    mesh->alpha_order = alpha_order;
    return mesh;
}

// Joins the names in drawing order with single spaces, matching how the expected strings are
// written.
std::string Names(RenderList& list) {
    std::string names;
    for (TMesh* m : list.Ordered()) names += (names.empty() ? "" : " ") + m->name;
    return names;
}

// One mesh to add, in the order the list receives them.
struct Entry {
    const char* name;
    int order;
    float alpha_order;
};

TEST_F(RenderListTest, OrdersBlocksAsTheDrawingNeedsThem) {
    struct Case {
        std::vector<Entry> added;
        std::string drawn;
    };
    // In "P T" with P at (1, 16), T is transparent and walks back from the end. 16 is not below 9,
    // so it stops at once and lands last. With P at (1, 4) it passes P, since 4 < 9, and lands
    // first.
    const Case cases[] = {
        // Opaque meshes of order 0 in reverse.
        {{{"P", 0, 0}, {"Q", 0, 0}, {"R", 0, 0}}, "R Q P"},
        // Orders 5, 0, -1, 3.
        {{{"a5", 5, 0}, {"b0", 0, 0}, {"c-1", -1, 0}, {"d3", 3, 0}}, "a5 d3 b0 c-1"},
        // Transparent meshes far to near, after opaque, before negative orders.
        {{{"neg", -1, 0}, {"t4", 0, 4}, {"o1", 0, 0}, {"t9", 0, 9}, {"t1", 0, 1}, {"o2", 0, 0}},
         "o2 o1 t9 t4 t1 neg"},
        // Equals: a positive newcomer goes before, a negative newcomer after,
        // a transparent one at the same distance after.
        {{{"p1", 2, 0}, {"p2", 2, 0}, {"n1", -2, 0}, {"n2", -2, 0}, {"n3", -1, 0}, {"s1", 0, 5}, {"s2", 0, 5}},
         "p2 p1 s1 s2 n3 n1 n2"},
        // A transparent mesh walks back past a nearer transparent mesh of
        // positive order and lands before it; a later opaque mesh stops at
        // the first entry of order 0 from the front.
        {{{"P", 1, 4}, {"T", 0, 9}}, "T P"},
        {{{"P", 1, 4}, {"T", 0, 9}, {"O", 0, 0}}, "O T P"},
        {{{"P", 1, 16}, {"T", 0, 9}}, "P T"},
        {{{"P", 1, 0}, {"T", 0, 9}}, "P T"},
    };
    for (const Case& c : cases) {
        ResetEngineState();
        RenderList list;
        for (const Entry& e : c.added) TRenderPass::RenderListAdd(*Named(e.name, e.order, e.alpha_order), list);
        EXPECT_EQ(Names(list), c.drawn);
        // Count must equal the number added: no mesh is dropped or listed twice.
        EXPECT_EQ(list.Count(), static_cast<int>(c.added.size()));
    }
}

// The insertion walks over a plain vector, one step at a time.
std::vector<int> WalkedOrder(const std::vector<Entry>& added) {
    // Holds indexes into added, front first, and returns the expected drawing order.
    std::vector<int> list;
    for (int i = 0; i < static_cast<int>(added.size()); ++i) {
        const int o = added[i].order;
        const float a = added[i].alpha_order;
        auto at = list.begin();
        // Positive orders and opaque order-0 meshes (alpha_order 0 or below) walk forward past
        // every entry of greater order. They land ahead of their equals.
        if (o > 0 || (o == 0 && !(a > 0))) {
            while (at != list.end() && added[*at].order > o) ++at;
        } else {
            // Negative orders and transparent order-0 meshes walk back from the end instead.
            at = list.end();
            for (; at != list.begin(); --at) {
                const Entry& e = added[*(at - 1)];
                // A negative newcomer passes only lower orders, so it stays after its equals. A
                // transparent one passes negative orders and any entry whose alpha_order is
                // non-zero and below its own, even one of positive order or negative alpha_order.
                // With a = 9, an entry at 4 is passed and one at 16 stops it.
                const bool passed = o < 0 ? e.order < o
                                          : e.order < 0 || (e.alpha_order != 0 && e.alpha_order < a);
                if (!passed) break;
            }
        }
        list.insert(at, i);
    }
    return list;
}

TEST_F(RenderListTest, EveryMeshLandsWhereTheWalkPutsIt) {
    // Mixed orders and depths with many ties, far-to-near and near-to-far runs.
    std::mt19937 random(25);
    // The fixed seed makes every round repeatable.
    std::uniform_int_distribution<int> pick(0, 99);
    for (int round = 0; round < 400; ++round) {
        ResetEngineState();
        // Between 1 and 40 meshes per round.
        const int count = 1 + pick(random) % 40;
        std::vector<Entry> added;
        std::vector<std::shared_ptr<TMesh>> meshes;
        // Every fourth round only order 0 for the first half or all of it
        // (meshes are then gathered and sorted once), now and then an
        // opaque mesh with a negative alpha_order.
        const int plain_until = round % 4 == 0 ? (round % 8 == 0 ? count : count / 2) : 0;
        for (int i = 0; i < count; ++i) {
            const int kind = pick(random);
            // kind 0 to 9 gives -1 (even) or -2 (odd), 10 to 19 gives 1 to 3, and the rest give 0.
            int order = kind < 10 ? -1 - kind % 2 : kind < 20 ? 1 + kind % 3 : 0;
            if (i < plain_until) order = 0;
            // Kinds divisible by 4 get depth 0, so at order 0 they are opaque.
            float depth = kind % 4 == 0 ? 0.0f : static_cast<float>(1 + pick(random) % 12);
            if (round % 3 == 1) depth = kind % 4 == 0 ? 0.0f : static_cast<float>(count - i);  // far to near
            if (round % 3 == 2) depth = kind % 4 == 0 ? 0.0f : static_cast<float>(i + 1);      // near to far
            // kind 99 gives alpha_order -2: opaque, yet a transparent newcomer walks past it.
            if (kind == 99) depth = -2.0f;
            added.push_back({"", order, depth});
            meshes.push_back(Named(std::to_string(i), order, depth));
        }
        RenderList list;
        for (const auto& mesh : meshes) list.Add(*mesh);
        std::vector<int> drawn;
        for (TMesh* m : list.Ordered()) drawn.push_back(std::stoi(m->name));
        // ASSERT stops at the first differing round, and its number is printed to replay it.
        ASSERT_EQ(drawn, WalkedOrder(added)) << "round " << round;
    }
}

TEST_F(RenderListTest, AlphaMarksSurfacesFromTheFirstTransparentOneOn) {
    struct Case {
        float entity_alpha;
        int entity_blend, entity_fx;
        std::vector<float> surface_alphas;
        float fade;
        int result;
        std::vector<int> marks;
    };
    // result is what MeshAlpha returns, and marks is each surface's alpha_enable after the call.
    // Blend 1 at full alpha stays opaque, while blends 2 and 3 are transparent.
    const Case cases[] = {
        {1, 0, 0, {1, 1}, 0, 0, {0, 0}},
        {1, 0, 0, {0.5f, 1}, 0, 1, {1, 1}},  // once marked, every later surface too
        {1, 0, 0, {1, 0.5f}, 0, 1, {0, 1}},
        {0.5f, 0, 0, {1, 1}, 0, 1, {1, 1}},
        {1, 2, 0, {1, 1}, 0, 1, {1, 1}},     // multiply
        {1, 3, 0, {1, 1}, 0, 1, {1, 1}},     // add
        {1, 1, 0, {1, 1}, 0, 0, {0, 0}},
        {1, 0, FX_FORCE_ALPHA, {1, 1}, 0, 1, {1, 1}},
        {1, 0, 0, {1, 1}, 0.25f, 1, {1, 1}}, // fading
    };
    for (const Case& c : cases) {
        auto mesh = TMesh::CreateMesh();
        mesh->brush->alpha = c.entity_alpha;
        mesh->brush->blend = c.entity_blend;
        mesh->brush->fx = c.entity_fx;
        mesh->fade_alpha = c.fade;
        for (float a : c.surface_alphas) mesh->CreateSurface()->brush->alpha = a;
        // In the third case, the surface at alpha 1 stays unmarked and only the later one is
        // marked. A transparent entity, blend, FX_FORCE_ALPHA or fade marks them all.
        EXPECT_EQ(MeshAlpha(*mesh), c.result);
        for (size_t i = 0; i < c.marks.size(); ++i) {
            EXPECT_EQ(mesh->GetSurface(static_cast<int>(i) + 1)->alpha_enable, c.marks[i]) << i;
        }
    }
}

TEST_F(RenderListTest, AnAlphaTextureInTheFirstSlotMakesTheMeshTransparent) {
    auto texture = std::make_shared<TTexture>();
    texture->flags = TEX_ALPHA;
    auto mesh = TMesh::CreateMesh();
    mesh->CreateSurface();
    // A TEX_ALPHA texture in slot 1 of the entity brush does not count; only slot 0 does.
    mesh->brush->tex[1] = texture;
    EXPECT_EQ(MeshAlpha(*mesh), 0);
    mesh->brush->tex[0] = texture;
    EXPECT_EQ(MeshAlpha(*mesh), 1);
}

TEST_F(RenderListTest, AutoFadeByCameraDistance) {
    struct Case {
        float near_d, far_d, distance, fade;
    };
    // Fade rises linearly from near to far: at 15 it is (15 - 10) / (20 - 10) = 0.5. When near
    // equals far, 10 gives 0 and 10.5 gives 1.
    const Case cases[] = {
        {10, 20, 5, 0}, {10, 20, 10, 0}, {10, 20, 15, 0.5f}, {10, 20, 20, 1}, {10, 20, 30, 1},
        {10, 10, 10, 0}, {10, 10, 10.5f, 1},
    };
    auto camera = TCamera::CreateCamera();
    auto mesh = TMesh::CreateMesh();
    for (const Case& c : cases) {
        mesh->EntityAutoFade(c.near_d, c.far_d);
        mesh->PositionEntity(0, 0, c.distance);
        TRenderPass::AutoFade(*camera, *mesh);
        EXPECT_FLOAT_EQ(mesh->fade_alpha, c.fade) << c.distance;
    }
}

TEST_F(RenderListTest, MaterialCombinesEntityAndSurfaceBrushes) {
    struct Case {
        float e_shine, s_shine, shine;
    };
    // Shine multiplies when both sides are set (0.5 * 0.4 = 0.2); a 0 on one side takes the
    // other's.
    for (const Case& c : {Case{0.5f, 0.4f, 0.2f}, Case{0, 0.4f, 0.4f}, Case{0.5f, 0, 0.5f}, Case{0, 0, 0}}) {
        TBrush e, s;
        e.shine = c.e_shine;
        s.shine = c.s_shine;
        EXPECT_FLOAT_EQ(CombineMaterial(e, s, 0).shine, c.shine);
    }
    TBrush e, s;
    e.alpha = 0.5f, s.alpha = 0.8f;
    e.red = 0.5f, s.red = 0.5f;
    e.fx = FX_FULLBRIGHT, s.fx = FX_NO_FOG;
    s.blend = 3;
    // alpha is 0.5 * 0.8 - 0.3 = 0.1 and red is 0.5 * 0.5 = 0.25. The fx flags are or-ed together,
    // and a non-zero entity blend overrides the surface's.
    SurfaceMaterial m = CombineMaterial(e, s, 0.3f);
    EXPECT_NEAR(m.alpha, 0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(m.red, 0.25f);
    EXPECT_EQ(m.fx, FX_FULLBRIGHT | FX_NO_FOG);
    EXPECT_EQ(m.blend, 3);  // the entity's 0 leaves the surface's
    e.blend = 2;
    EXPECT_EQ(CombineMaterial(e, s, 0).blend, 2);
    // 0.4 - 0.9 = -0.5: no clamp at 0.
    EXPECT_LT(CombineMaterial(e, s, 0.9f).alpha, 0.0f);  // may fall below 0
}

TEST_F(RenderListTest, SurfacesDrawOpaqueFirstInListOrder) {
    TSurface a, b, c, d;
    a.alpha_enable = 1, b.alpha_enable = 0, c.alpha_enable = 1, d.alpha_enable = 0;
    TSurface* surfaces[] = {&a, &b, &c, &d};
    std::vector<int> order;
    SurfaceDrawOrder(surfaces, order);
    // Opaque b and d come first, in list order, then transparent a and c.
    EXPECT_EQ(order, (std::vector<int>{1, 3, 0, 2}));
}

TEST_F(RenderListTest, TrianglesNamingNoVertexAreLeftOut) {
    TSurface s;
    for (int i = 0; i < 3; ++i) s.AddVertex(float(i), 0, 0);
    s.AddTriangle(0, 1, 2);
    std::vector<unsigned short> scratch;
    const DrawIndices all = s.DrawableTriangles(scratch);
    // With every index in range, the surface's own array comes back as it is, with lowest 0 and
    // highest 2.
    EXPECT_EQ(all.tris.data(), s.tris.data());
    EXPECT_EQ(all.tris.size(), 3u);
    EXPECT_EQ(all.lowest, 0);
    EXPECT_EQ(all.highest, 2);

    s.AddTriangle(0, 1, 40000);
    s.AddTriangle(2, 1, 1);
    const DrawIndices valid = s.DrawableTriangles(scratch);
    EXPECT_EQ(std::vector<unsigned short>(valid.tris.begin(), valid.tris.end()),
              (std::vector<unsigned short>{2, 1, 0, 1, 1, 2}));
    EXPECT_EQ(valid.highest, 2);

    s.ClearSurface(0, 1);
    s.AddTriangle(5, 6, 7);
    // The only triangle names vertices 5 to 7, which the surface does not hold, so nothing is
    // drawable.
    EXPECT_TRUE(s.DrawableTriangles(scratch).tris.empty());
}

}  // namespace
}  // namespace voxtrel::test
