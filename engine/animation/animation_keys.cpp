#include "engine/animation/animation_keys.h"

#include <algorithm>
#include <initializer_list>

namespace voxtrel {

TAnimationKeys::TAnimationKeys(int last_frame) : frames(std::max(last_frame, 0)) {
    const auto n = static_cast<size_t>(frames) + 1;
    flags.assign(n, 0);
    for (auto* a : {&px, &py, &pz, &sx, &sy, &sz, &qw, &qx, &qy, &qz}) a->assign(n, 0.0f);
}

int TAnimationKeys::HeldFrames() const {
    size_t n = flags.size();
    for (const auto* a : {&px, &py, &pz, &sx, &sy, &sz, &qw, &qx, &qy, &qz}) n = std::min(n, a->size());
    return static_cast<int>(n);
}

}  // namespace voxtrel
