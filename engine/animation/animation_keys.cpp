/*
 * Builds, measures and extends one bone's key tracks: the constructor sizes all eleven arrays to
 * frames + 1 entries, HeldFrames finds how many frames every array still covers, and AppendFrames
 * splices another set of tracks in from a frame.
 */
#include "engine/animation/animation_keys.h"

#include <algorithm>
#include <initializer_list>

namespace voxtrel {

// A negative last frame becomes 0, so every array holds at least one entry.
TAnimationKeys::TAnimationKeys(int last_frame) : frames(std::max(last_frame, 0)) {
    const auto n = static_cast<size_t>(frames) + 1;
    flags = KeyTrack<int>(n, 0);
    // One zero array for all ten until the loader writes keys into them.
    const KeyTrack<float> zeros(n, 0.0f);
    for (auto* a : {&px, &py, &pz, &sx, &sy, &sz, &qw, &qx, &qy, &qz}) *a = zeros;
}

int TAnimationKeys::HeldFrames() const {
    size_t n = flags.size();
    for (const auto* a : {&px, &py, &pz, &sx, &sy, &sz, &qw, &qx, &qy, &qz}) n = std::min(n, a->size());
    return static_cast<int>(n);
}

void TAnimationKeys::AppendFrames(const TAnimationKeys& from, int at, int last_frame) {
    // A negative `at` starts the splice at frame 0.
    const auto n = static_cast<size_t>(std::max(at, 0));
    flags.Splice(n, from.flags);
    for (auto [to, source] : {std::pair{&px, &from.px}, {&py, &from.py}, {&pz, &from.pz}, {&sx, &from.sx},
                              {&sy, &from.sy}, {&sz, &from.sz}, {&qw, &from.qw}, {&qx, &from.qx}, {&qy, &from.qy},
                              {&qz, &from.qz}})
        to->Splice(n, *source);
    frames = last_frame;
}

}  // namespace voxtrel
