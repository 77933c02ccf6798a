// The animation playback operations of TEntity (declared with the entity).
#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/animation/animation.h"
#include "engine/animation/sequence_time.h"
#include "engine/scene/entity.h"

namespace voxtrel {

namespace {

// A sequence number is usable only when it lies in 0..no_seqs and both frame tables hold an entry
// for it; each operation below that checks it returns 0 and changes nothing otherwise.
bool HasSeq(const TEntity& e, int seq) {
    return seq >= 0 && seq <= e.no_seqs && static_cast<size_t>(seq) < e.anim_seqs_first.size() &&
           static_cast<size_t>(seq) < e.anim_seqs_last.size();
}

// Clamps a 64-bit sum into int range, so adding a sequence's start to a frame number cannot
// overflow: INT_MAX + 5 gives INT_MAX.
int SaturatedInt(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

}  // namespace

int TEntity::ExtractAnimSeq(int first_frame, int last_frame, int base_seq) {
    if (!HasSeq(*this, base_seq)) return 0;
    // Frames given against a sequence other than 0 count from its first frame: with a base
    // starting at frame 40, frames 5..10 become 45..50.
    if (base_seq != 0) {
        const std::int64_t start = anim_seqs_first[static_cast<size_t>(base_seq)];
        first_frame = SaturatedInt(first_frame + start);
        last_frame = SaturatedInt(last_frame + start);
    }
    ++no_seqs;
    // The new sequence's number is the incremented count, and its frames go in the table slot of
    // that number.
    const auto n = static_cast<size_t>(no_seqs) + 1;
    anim_seqs_first.resize(n, 0);
    anim_seqs_last.resize(n, 0);
    anim_seqs_first[n - 1] = first_frame;
    anim_seqs_last[n - 1] = last_frame;
    return no_seqs;
}

int TEntity::Animate(int mode, float speed, int seq, int transition) {
    if (!HasSeq(*this, seq)) return 0;
    anim_mode = mode;
    anim_speed = speed;
    anim_seq = seq;
    anim_trans = transition;
    anim_update = 1;
    // A transition's time is its blend factor, starting from the current pose.
    anim_time = transition > 0 ? 0.0f : static_cast<float>(anim_seqs_first[static_cast<size_t>(seq)]);
    return 0;
}

int TEntity::SetAnimTime(float time, int seq) {
    if (!HasSeq(*this, seq)) return 0;
    anim_seq = seq;
    anim_mode = -1;
    anim_trans = 0;
    anim_update = 0;
    anim_speed = 0.0f;
    const int first = anim_seqs_first[static_cast<size_t>(seq)];
    const int last = anim_seqs_last[static_cast<size_t>(seq)];
    // The caller's time counts from the sequence start, so it is shifted to absolute frames and
    // wrapped before posing; anim_time keeps the absolute value.
    const float t = WrapSequenceTime(time + static_cast<float>(first), first, last);
    TAnimation::AnimateMesh(*this, t, first, last);
    anim_time = t;
    return 0;
}

int TEntity::AnimSeq() const { return anim_seq; }

int TEntity::AnimLength() const {
    if (!HasSeq(*this, anim_seq)) return 0;
    const auto i = static_cast<size_t>(anim_seq);
    // Computed in 64 bits and saturated, so extreme frame numbers cannot overflow: frames 10..40
    // give 30.
    return SaturatedInt(std::int64_t(anim_seqs_last[i]) - anim_seqs_first[i]);
}

float TEntity::AnimTime() const {
    // During a transition anim_time is a blend factor, not a frame, so 0 is reported, as for modes
    // other than positive or -1.
    if (anim_trans > 0 || !(anim_mode > 0 || anim_mode == -1) || !HasSeq(*this, anim_seq)) return 0.0f;
    return anim_time - static_cast<float>(anim_seqs_first[static_cast<size_t>(anim_seq)]);
}

// Mode -1, set by SetAnimTime, is a held pose and does not count as animating.
int TEntity::Animating() const { return (anim_trans > 0 || anim_mode > 0) ? 1 : 0; }

}  // namespace voxtrel
