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
    // The keyed surfaces of one key, as a chain through next_, in the
    // target's order. An open-addressing table of these: a merge of
    // thousands of distinct brushes makes no allocation per brush.
    struct Chain {
        uint64_t key = 0;
        int first = -1;  // -1: an empty entry of the table
        int last = -1;
    };

    // The target surface that `p` joins, made when there is none.
    TSurface& SurfaceFor(const TSurface& p);
    // Keys the target's surfaces 1..CountSurfaces() not keyed yet.
    void KeyNewSurfaces();
    Chain& ChainOf(uint64_t key);
    void Grow();

    TMesh& target_;
    // The target's surfaces 1..keyed_.size(); a surface whose brush equals
    // no brush is listed but in no chain.
    std::vector<TSurface*> keyed_;
    std::vector<int> next_;  // next_[i]: the next of keyed_[i]'s chain, -1 at its end
    std::vector<Chain> chains_;  // a power of two long, at most half in use
    size_t chains_in_use_ = 0;
};

}  // namespace voxtrel
