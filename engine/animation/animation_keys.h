#pragma once
// TAnimationKeys: the key-frame tracks of one bone, one entry per frame from
// 0 to `frames`. `flags` says which keys a frame holds (KEY_POSITION,
// KEY_SCALE, KEY_ROTATION); the value arrays hold the keys in the internal
// frame (position z negated, rotation with the file's w and z negated).
// Scale keys are stored for completeness; the animation never evaluates them.

#include <vector>

namespace voxtrel {

class TAnimationKeys {
public:
    enum KeyBits : int {
        KEY_POSITION = 1,
        KEY_SCALE = 2,
        KEY_ROTATION = 4,
    };

    int frames = 0;  // number of the last frame
    std::vector<int> flags = std::vector<int>(1, 0);
    std::vector<float> px = std::vector<float>(1, 0.0f), py = px, pz = px;
    std::vector<float> sx = px, sy = px, sz = px;
    std::vector<float> qw = px, qx = px, qy = px, qz = px;

    // Every array sized to last_frame + 1 entries, all zero.
    explicit TAnimationKeys(int last_frame = 0);

    // A full, independent copy.
    TAnimationKeys Copy() const { return *this; }

    // Frames 0 .. HeldFrames() - 1 are in all eleven arrays (which are
    // public and may have been edited apart); later frames count as keyless.
    int HeldFrames() const;
};

}  // namespace voxtrel
