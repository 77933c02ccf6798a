#pragma once
// How AddMesh finds the surface that a source surface joins: the target's
// first surface whose brush CompareBrushes calls equal to the source's and
// that has room for its vertices under 16-bit indices; a new surface with a
// copy of the brush when there is none.
//
// The target's surfaces are looked up by a key of their brushes rather than
// compared one by one, so a merge costs in step with the surfaces, however
// many distinct brushes they have. One merge may take many sources (a
// collapse adds every mesh of a hierarchy to one target): the target's
// brushes must not change while it lives.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace voxtrel {

class TMesh;
class TSurface;

class SurfaceMerge {
public:
    explicit SurfaceMerge(TMesh& target) : target_(target) {}

    // Appends source's geometry to the target (TMesh::AddMesh).
    void Add(const TMesh& source);

private:
    // The target surface that `p` joins, made when there is none.
    std::shared_ptr<TSurface> SurfaceFor(const TSurface& p);
    // Keys the target's surfaces 1..CountSurfaces() not keyed yet.
    void KeyNewSurfaces();

    TMesh& target_;
    int keyed_ = 0;  // the target's surfaces 1..keyed_ are in by_key_
    // Surfaces by their brush's key, each list in the target's order. A
    // surface whose brush equals no brush is left out.
    std::unordered_map<uint64_t, std::vector<std::shared_ptr<TSurface>>> by_key_;
};

}  // namespace voxtrel
