#pragma once
// A key source whose keys a test sets by hand, installed as the engine's key
// source for the fake's lifetime (the previous source comes back after).
// For code that polls keys (KeyHit, KeyDown) without a window.

#include <map>
#include <set>

#include "platform/key_source.h"

namespace voxtrel::test {

class FakeKeySource final : public KeySource {
public:
    FakeKeySource() : previous_(CurrentKeySource()) { SetKeySource(this); }
    ~FakeKeySource() override { SetKeySource(previous_); }
    FakeKeySource(const FakeKeySource&) = delete;
    FakeKeySource& operator=(const FakeKeySource&) = delete;

    // The next KeyHit of the key reads `times` more.
    void Hit(int key, int times = 1) { hits_[key] += times; }
    void Hold(int key) { held_.insert(key); }
    void LetGo(int key) { held_.erase(key); }

    int KeyHit(int key) override {
        const auto it = hits_.find(key);
        if (it == hits_.end()) return 0;
        const int hits = it->second;
        hits_.erase(it);
        return hits;
    }
    int KeyDown(int key) const override { return held_.count(key) ? 1 : 0; }

private:
    KeySource* previous_;
    std::map<int, int> hits_;
    std::set<int> held_;
};

}  // namespace voxtrel::test
