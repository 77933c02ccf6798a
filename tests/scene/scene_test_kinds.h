#pragma once
// Small entity kinds for the scene tests: one with bounds (as a mesh has)
// and one that records what reaches its surface hook; and the tolerance the
// tests compare places, angles and scales with.

#include <memory>

#include "engine/scene/entity.h"

namespace voxtrel::test {

constexpr float kTol = 1e-4f;

// An entity with axis-aligned bounds in its own (interface-frame) axes.
class BoundedKind : public TEntity {
public:
    float min[3] = {0, 0, 0};
    float max[3] = {0, 0, 0};
    int blended = -1;  // the last blend that reached the surface hook

    static std::shared_ptr<BoundedKind> Create(const Ptr& parent = nullptr) {
        auto e = std::make_shared<BoundedKind>();
        e->class_name = "Bounded";
        e->Register(parent);
        return e;
    }
    Ptr CopyEntity(const Ptr& parent) override {
        auto copy = std::make_shared<BoundedKind>();
        CopyEntityBase(copy, parent);
        return copy;
    }
    void Update() override {}

protected:
    bool LocalBoundsCentre(float& x, float& y, float& z) override {
        x = min[0] + (max[0] - min[0]) * 0.5f;
        y = min[1] + (max[1] - min[1]) * 0.5f;
        z = min[2] + (max[2] - min[2]) * 0.5f;
        return true;
    }
    void BlendSurfaces(int blend) override { blended = blend; }
};

}  // namespace voxtrel::test
