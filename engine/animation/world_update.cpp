#include "engine/animation/world_update.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/animation/animation.h"
#include "engine/animation/skin_layout.h"
#include "engine/collision/collision_pass.h"
#include "engine/render/global.h"
#include "engine/scene/entity.h"

namespace voxtrel {

namespace {

enum PlayMode : int { kStop = 0, kLoop = 1, kPingPong = 2, kOnce = 3 };

struct Frames {
    int first = 0;
    int last = 0;
};

// A transition step; returns whether it used up this update.
bool Blend(TEntity& e, float t, const Frames& f) {
    const int n = --e.anim_trans;
    if (n > 0) {
        t += (1.0f - t) / static_cast<float>(n);
        e.anim_time = t;
        TAnimation::AnimateMesh2(e, t, f.first, f.last);
        if (n == 1) e.anim_time = static_cast<float>(f.first);
        return true;
    }
    // Over: play from the sequence's first frame. A transition of one update
    // never ran the step above that puts the time there.
    e.anim_time = static_cast<float>(f.first);
    return false;
}

void PingPong(TEntity& e, float t, float s, const Frames& f) {
    if (e.anim_dir == 1 && !(t + s > static_cast<float>(f.last))) {
        e.anim_time = t + s;
        return;
    }
    if (e.anim_dir != 1 && e.anim_dir != -1) return;
    // Forward past the last frame, or backward: step back, turning forward
    // (and staying put this update) at the first frame.
    e.anim_dir = -1;
    const float back = t - s;
    if (back < static_cast<float>(f.first)) {
        e.anim_dir = 1;
        return;
    }
    e.anim_time = back;
}

void Advance(TEntity& e, float t, float s, const Frames& f) {
    switch (e.anim_mode) {
        case kStop: e.anim_update = 0; break;
        case kLoop: {
            float next = t + s;
            if (next > static_cast<float>(f.last)) next = next + static_cast<float>(f.first) - static_cast<float>(f.last);
            e.anim_time = next;
            break;
        }
        case kPingPong: PingPong(e, t, s, f); break;
        case kOnce: {
            const float next = t + s;
            if (next > static_cast<float>(f.last)) {
                e.anim_mode = kStop;
                e.anim_time = static_cast<float>(f.last);
            } else {
                e.anim_time = next;
            }
            break;
        }
        default: break;  // holds the pose
    }
}

}  // namespace

void AdvanceAnimation(TEntity& e, float step) {
    if (e.anim == 0 || e.anim_update != 1) return;
    const auto seq = static_cast<size_t>(e.anim_seq);
    if (e.anim_seq < 0 || seq >= e.anim_seqs_first.size() || seq >= e.anim_seqs_last.size()) return;
    const Frames f{e.anim_seqs_first[seq], e.anim_seqs_last[seq]};
    if (e.anim_trans > 0 && Blend(e, e.anim_time, f)) return;
    const float t = e.anim_time;
    // The pose shown is that of the time before this update's advance.
    TAnimation::AnimateMesh(e, t, f.first, f.last);
    float s = step * e.anim_speed;
    if (!std::isfinite(s)) s = 0.0f;
    Advance(e, t, s, f);
}

void AdvanceAnimations(float step) {
    // Nothing below writes bone numbers or weights: each shared set of them
    // is compared with its layout once in this pass, not once per copy.
    const anim::SteadyWeights steady;
    // The entity list as an array, made again when the list changed, and
    // from it the entities that animate, found first in a loop that does
    // nothing else: the reads of the entities (most of them bones, which a
    // copy lists before its mesh) then overlap, where a walk of the linked
    // list waits on each entry in turn. Advancing one entity sets no other's
    // anim or anim_update, so the entities found are those the walk in list
    // order would advance. One engine thread: the arrays serve every update.
    static std::vector<TEntity*> listed, animated;
    static uint64_t listed_stamp = 0;
    if (listed_stamp != TEntity::entity_list.Stamp()) {
        listed.clear();
        for (const auto& e : TEntity::entity_list) listed.push_back(e.get());
        listed_stamp = TEntity::entity_list.Stamp();
    }
    animated.clear();
    for (TEntity* e : listed)
        if (e->anim != 0 && e->anim_update == 1) animated.push_back(e);
    for (size_t i = 0; i < animated.size(); ++i) {
        if (i + 1 < animated.size()) TAnimation::Prefetch(*animated[i + 1]);
        AdvanceAnimation(*animated[i], step);
    }
}

int TvoxtrelGlobal::UpdateWorld(float step) {
    RunCollisionPass();
    AdvanceAnimations(step);
    return 0;
}

}  // namespace voxtrel
