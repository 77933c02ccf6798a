#pragma once
// Helpers for the swept-sphere tests: a brute-force triangle collider that
// stands in for a mesh's collider, and a driver that runs one mover the way
// the collision pass does.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <utility>
#include <vector>

#include "engine/collision/sweep.h"

namespace voxtrel {

inline std::ostream& operator<<(std::ostream& out, Vector3 v) {
    return out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

namespace test {

// How far along its path a unit sphere's centre is from the point where it
// touches an edge or a corner half a unit to the side of that path.
inline const float kSqrt075 = std::sqrt(0.75f);

inline ::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float eps = 1e-4f) {
    if (std::fabs(actual.x - expected.x) <= eps && std::fabs(actual.y - expected.y) <= eps &&
        std::fabs(actual.z - expected.z) <= eps) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual << " is not near " << expected;
}

inline Vector3 Unit(Vector3 v) {
    Vector3 u;
    Normalized(v, u);
    return u;
}

struct Triangle {
    Vector3 p0, p1, p2;
};

// A rectangle as two triangles facing along e1 x e2.
inline std::vector<Triangle> Quad(Vector3 corner, Vector3 e1, Vector3 e2) {
    return {{corner, corner + e1, corner + e1 + e2}, {corner, corner + e1 + e2, corner + e2}};
}

// Every triangle tested in list order, all in surface 1: enough to drive
// method 2 without a box tree.
class TriangleSoup : public SweepCollider {
public:
    TriangleSoup() = default;
    explicit TriangleSoup(std::vector<Triangle> triangles) : triangles_(std::move(triangles)) {}

    void Add(const std::vector<Triangle>& more) {
        triangles_.insert(triangles_.end(), more.begin(), more.end());
    }

    bool Sweep(const Line3& segment, float radius, const Transform3& transform,
               SweepHit& hit) const override {
        bool accepted = false;
        for (int i = 0; i < static_cast<int>(triangles_.size()); ++i) {
            const Triangle& t = triangles_[i];
            if (hit.SweepTriangle(segment, radius, transform.Apply(t.p0), transform.Apply(t.p1),
                                  transform.Apply(t.p2))) {
                hit.surface = 1;
                hit.triangle = i;
                accepted = true;
            }
        }
        return accepted;
    }

private:
    std::vector<Triangle> triangles_;
};

// One target of a mover, as the collision pass hands it over.
struct Target {
    int method = kSweepSphere;
    Transform3 place;
    float radius = 1.0f;
    Vector3 min{-1.0f, -1.0f, -1.0f};
    Vector3 max{1.0f, 1.0f, 1.0f};
    const SweepCollider* collider = nullptr;
};

struct Outcome {
    bool placed = false;      // FinishSweep gave a final position
    Vector3 final_pos;
    std::vector<Vector3> contacts;
    std::vector<Vector3> normals;
};

// Sweeps one mover from `start` to `dest` against `targets` until it stops,
// slides free or runs out of hits.
inline Outcome RunMover(Vector3 start, Vector3 dest, Vector3 radii,
                        const std::vector<Target>& targets, int response) {
    Outcome out;
    SweepState state = NewSweepState(dest, start, radii);
    for (;;) {
        SweepHit hit = NewSweepHit();
        bool any = false;
        for (const Target& t : targets) {
            if (t.method != kSweepPolygon) {
                SetSweepTarget(state, t.radius, t.min.x, t.min.y, t.min.z, t.max.x, t.max.y,
                               t.max.z);
            }
            if (SweepTestTarget(state, hit, t.place, t.collider, t.method)) any = true;
        }
        if (!any) break;
        const int sliding = RespondToHit(state, hit, response);
        out.contacts.push_back({SweepContactX(), SweepContactY(), SweepContactZ()});
        out.normals.push_back({SweepNormalX(), SweepNormalY(), SweepNormalZ()});
        if (!sliding) break;
    }
    out.placed = FinishSweep(state) == 1;
    out.final_pos = {SweepFinalX(), SweepFinalY(), SweepFinalZ()};
    return out;
}

// Rotation rows for a yaw (about y; positive turns +z towards -x) and a
// pitch (about x), in degrees.
inline Mat3 Yaw(float degrees) {
    const float a = degrees * 0.017453292519943295f;
    return NewMat3({std::cos(a), 0, std::sin(a)}, {0, 1, 0}, {-std::sin(a), 0, std::cos(a)});
}

inline Mat3 Pitch(float degrees) {
    const float a = degrees * 0.017453292519943295f;
    return NewMat3({1, 0, 0}, {0, std::cos(a), -std::sin(a)}, {0, std::sin(a), std::cos(a)});
}

}  // namespace test
}  // namespace voxtrel
