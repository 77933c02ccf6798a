#pragma once
// TAnimationKeys: the key-frame tracks of one bone, one entry per frame from
// 0 to `frames`. `flags` says which keys a frame holds (KEY_POSITION,
// KEY_SCALE, KEY_ROTATION); the value arrays hold the keys in the internal
// frame (position z negated, rotation with the file's w and z negated).
// Scale keys are played like position keys, linearly between two frames.
//
// Copies share: tracks do not change after loading except when a sequence
// is appended, so a copy of a character's bones shares every array with its
// source until one of them writes to it (KeyTrack below).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace voxtrel {

// Counts every track made and every writing access to any track, so that
// what was read from a bone's tracks (the animation keeps plain pointers
// into them) can tell in one comparison that it is still current. One
// engine thread.
struct KeyTrackEdits {
    static inline uint64_t count = 0;
};

// A per-frame array that copies share until one of them writes: reads go
// to the shared values, and every writing access (the non-const operator[],
// data, begin and end, resize, assign, push_back) first takes a private copy
// when another track still shares them. A reference or pointer obtained for
// writing is valid until the track is next copied or written through another
// accessor, as a vector's is until it reallocates.
template <class T>
class KeyTrack {
public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    KeyTrack() : values_(std::make_shared<std::vector<T>>()) { ++KeyTrackEdits::count; }
    KeyTrack(std::size_t n, const T& value) : values_(std::make_shared<std::vector<T>>(n, value)) {
        ++KeyTrackEdits::count;
    }
    // Copies share; there is no move, so a moved-from track still holds its values.
    KeyTrack(const KeyTrack& other) : values_(other.values_) { ++KeyTrackEdits::count; }
    KeyTrack& operator=(const KeyTrack& other) {
        ++KeyTrackEdits::count;
        values_ = other.values_;
        return *this;
    }

    std::size_t size() const { return values_->size(); }
    bool empty() const { return values_->empty(); }
    const T& operator[](std::size_t i) const { return (*values_)[i]; }
    const T* data() const { return values_->data(); }
    const_iterator begin() const { return values_->cbegin(); }
    const_iterator end() const { return values_->cend(); }
    const T& back() const { return values_->back(); }
    const std::vector<T>& Values() const { return *values_; }
    // Whether another track holds the same values (not a copy of them).
    bool SharesWith(const KeyTrack& other) const { return values_ == other.values_; }

    T& operator[](std::size_t i) { return Own()[i]; }
    T* data() { return Own().data(); }
    iterator begin() { return Own().begin(); }
    iterator end() { return Own().end(); }
    void resize(std::size_t n, const T& value = T()) { Own().resize(n, value); }
    void assign(std::size_t n, const T& value) {
        ++KeyTrackEdits::count;
        values_ = std::make_shared<std::vector<T>>(n, value);
    }
    void push_back(const T& value) { Own().push_back(value); }
    // Entries from `at` on become `from`'s entries (cut or grown to `at` first).
    void Splice(std::size_t at, const KeyTrack& from) {
        const auto source = from.values_;  // held, so this track is written apart from it
        std::vector<T>& own = Own();
        own.resize(at);
        own.insert(own.end(), source->begin(), source->end());
    }

    friend bool operator==(const KeyTrack& a, const KeyTrack& b) { return a.values_ == b.values_ || *a.values_ == *b.values_; }
    friend bool operator==(const KeyTrack& a, const std::vector<T>& b) { return *a.values_ == b; }

private:
    std::vector<T>& Own() {
        ++KeyTrackEdits::count;
        if (values_.use_count() != 1) values_ = std::make_shared<std::vector<T>>(*values_);
        return *values_;
    }

    std::shared_ptr<std::vector<T>> values_;
};

class TAnimationKeys {
public:
    enum KeyBits : int {
        KEY_POSITION = 1,
        KEY_SCALE = 2,
        KEY_ROTATION = 4,
    };

    int frames = 0;  // number of the last frame
    KeyTrack<int> flags = KeyTrack<int>(1, 0);
    KeyTrack<float> px = KeyTrack<float>(1, 0.0f), py = px, pz = px;
    KeyTrack<float> sx = px, sy = px, sz = px;
    KeyTrack<float> qw = px, qx = px, qy = px, qz = px;

    // Every array sized to last_frame + 1 entries, all zero.
    explicit TAnimationKeys(int last_frame = 0);

    // A copy that reads like a full one and shares the arrays until either
    // side writes to one of them.
    TAnimationKeys Copy() const { return *this; }

    // Frames 0 .. HeldFrames() - 1 are in all eleven arrays (which are
    // public and may have been edited apart); later frames count as keyless.
    int HeldFrames() const;

    // Frames `at` onwards become the frames of `from` (its frame 0 at `at`),
    // every array cut or grown to `at` first; `frames` becomes last_frame.
    void AppendFrames(const TAnimationKeys& from, int at, int last_frame);
};

}  // namespace voxtrel
