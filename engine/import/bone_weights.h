#pragma once
// Where a B3D mesh's bone weights go: each weight of a BONE chunk reaches
// every deformed surface whose range of vertex ids (vmin..vmax, the span of
// the file's vertex list that the surface took) holds its vertex, and takes
// its place among that vertex's four strongest.
//
// Made once per mesh, for all its bones: the surfaces are kept ordered by
// the start of their ranges, with the furthest end below each part of that
// order, so a weight visits only the surfaces that hold its vertex, not all
// of the mesh's.

#include <cstddef>
#include <memory>
#include <vector>

namespace voxtrel {

class TMesh;
class TSurface;

class BoneWeights {
public:
    // Over the mesh's deformed surfaces as they are now.
    explicit BoneWeights(const std::shared_ptr<TMesh>& mesh);

    // Whether this was made for the mesh's deformed surfaces as they are now.
    bool IsFor(const TMesh* mesh) const;

    // Puts (bone number, weight) among vertex id's slots on every surface
    // that holds it: strongest first, the weakest pair dropping out; a weight
    // not above the fourth is not stored.
    void Insert(int id, int bone_number, float weight);

private:
    // The four bone and weight slots of one deformed surface's vertices.
    struct Slots {
        int vmin = 0, vmax = -1;
        size_t count = 0;  // vertices every slot array holds
        int* bone[4] = {};
        float* weight[4] = {};

        explicit Slots(TSurface& d);
        void Insert(int id, int bone_number, float w);
    };

    void BuildFurthest(size_t node, size_t lo, size_t hi);
    template <class Visit>
    void ForEachHolding(size_t node, size_t lo, size_t hi, size_t starts_in, int id, Visit&& visit);

    std::shared_ptr<TMesh> mesh_;
    size_t surfaces_ = 0;        // the mesh's deformed surfaces when made
    std::vector<Slots> slots_;   // those that can take a weight, by vmin
    std::vector<int> furthest_;  // a binary tree over slots_: the greatest vmax below each node
};

}  // namespace voxtrel
