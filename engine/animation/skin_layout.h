#pragma once
// How VertexDeform reads the bone numbers and weights of a deformed surface
// (TSurface::skin_layout). Internal to engine/animation and engine/mesh.
//
// The four bone-number and four weight arrays are rearranged into groups by
// the number of weights a vertex uses, each entry holding the vertex, its
// bones' places in the skinning table and its weights, so that the loop
// over the vertices neither tests bone numbers nor branches on the count.
// The arrays are public and may be written at any time, so a layout keeps
// a copy of what it was made from and is used only while the arrays hold
// exactly that: compared whole before each use, or once per world update,
// during which nothing writes them (SteadyWeights). Deformed surfaces that
// share their arrays (a mesh's copies) share the layout.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace voxtrel {

struct SkinLayout {
    // A vertex that uses the first N weights, each on a bone of the table.
    template <int N>
    struct Entry {
        uint32_t at;         // byte offset of the vertex's position (3 floats a vertex)
        uint32_t offset[N];  // byte offset of each bone's matrix in the skinning table
        float weight[N];
    };
    // Vertices and bones past these take the one-by-one sum (offsets are 32-bit).
    static constexpr int kMaxVertices = 1 << 28;
    static constexpr size_t kMaxBones = 1 << 24;

    // What the layout was made from: the eight arrays (by address, then
    // their first `count` entries) and the number of bones of the table.
    const void* arrays[8] = {};
    int count = -1;  // -1: not made yet
    size_t bones = 0;
    std::vector<int> numbers[4];
    std::vector<float> weights[4];
    // The world update in which the arrays were last found unchanged.
    uint64_t checked_in = 0;

    std::vector<Entry<1>> whole;  // one weight of exactly 1 (rigid skinning): no multiplication
    std::vector<Entry<1>> one;
    std::vector<Entry<2>> two;
    std::vector<Entry<3>> three;
    std::vector<Entry<4>> four;
    std::vector<int32_t> unweighted;  // first bone number 0: the vertex keeps its place
    std::vector<int32_t> irregular;   // a bone number that names no bone: summed one by one
};

namespace anim {

// Marks a world update: while it lasts, nothing writes bone numbers or
// weights, so a layout found unchanged once serves every deformed surface
// that shares it (a crowd of copies compares its arrays once per update).
class SteadyWeights {
public:
    SteadyWeights();
    ~SteadyWeights();
    SteadyWeights(const SteadyWeights&) = delete;
    SteadyWeights& operator=(const SteadyWeights&) = delete;

private:
    uint64_t outer_;
};

// The vertex loop VertexDeform runs: kBest takes fused multiply-adds where
// the processor has them (positions then differ from the baseline loop's by
// rounding), kBaseline the SSE2 loop every x86-64 runs. Tests run both.
enum class SkinLoop { kBest, kBaseline };
void SetSkinLoop(SkinLoop loop);

}  // namespace anim
}  // namespace voxtrel
