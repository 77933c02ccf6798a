#include "editor/model/texture_modes.h"

#include <algorithm>
#include <cmath>

namespace voxtrel::editor {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
// The single-precision value nearest 1/90: a quarter turn spans one texture width.
constexpr float kQuarterTurnScale = 0.011111111380159855f;
// pi^2 / 180: the sphere's v is the sine of (pi * y) degrees.
constexpr double kSphereHeightScale = 0.05483113556160755;

// The corners' floors at a scale agree. The product is formed in double so
// that a coordinate such as 0.005f is not rounded across an integer first.
bool Level(float a, float b, float c, double scale) {
    const double fa = std::floor(static_cast<double>(a) * scale);
    return std::floor(static_cast<double>(b) * scale) == fa && std::floor(static_cast<double>(c) * scale) == fa;
}
bool LevelY(const TrianglePositions& p, double scale) { return Level(p[0].y, p[1].y, p[2].y, scale); }
bool LevelX(const TrianglePositions& p, double scale) { return Level(p[0].x, p[1].x, p[2].x, scale); }
bool LevelZ(const TrianglePositions& p, double scale) { return Level(p[0].z, p[1].z, p[2].z, scale); }

template <class F>
TriangleUVs Each(const TrianglePositions& p, F f) {
    return {f(p[0]), f(p[1]), f(p[2])};
}

// Flat on top or bottom: the floor plan, shifted down by half.
TriangleUVs FloorPlan(const TrianglePositions& p) {
    return Each(p, [](const CornerPosition& c) { return CornerUV{c.x - 0.5f, c.z - 0.5f}; });
}

TriangleUVs AroundSides(const TrianglePositions& p) {
    return Each(p, [](const CornerPosition& c) { return CornerUV{c.x + c.z, c.y + 0.5f}; });
}

TriangleUVs Cube(const TrianglePositions& p) { return LevelY(p, 100.0) ? FloorPlan(p) : AroundSides(p); }

TriangleUVs Cube2(const TrianglePositions& p) {
    if (LevelY(p, 1000.0)) return FloorPlan(p);
    if (LevelX(p, 1000.0)) return Each(p, [](const CornerPosition& c) { return CornerUV{c.z + 0.5f, c.y + 0.5f}; });
    if (LevelZ(p, 1000.0)) return Each(p, [](const CornerPosition& c) { return CornerUV{c.x + 0.5f, c.y + 0.5f}; });
    return AroundSides(p);
}

// u from the angle around the y axis. A triangle that spans the seam behind
// the axis (more than half a turn, counting 0 in) is unwrapped onto positive
// angles so its u values stay together.
std::array<float, 3> AngleU(const TrianglePositions& p) {
    std::array<float, 3> a{};
    float hi = 0.0f, lo = 0.0f;
    for (int i = 0; i < 3; ++i) {
        a[i] = static_cast<float>(std::atan2(static_cast<double>(p[i].x), static_cast<double>(p[i].z)) *
                                  kDegreesPerRadian);
        hi = std::max(hi, a[i]);
        lo = std::min(lo, a[i]);
    }
    const bool wraps = hi - lo > 180.0f;
    for (float& angle : a) {
        if (wraps && angle < 0.0f) angle += 360.0f;
        angle *= kQuarterTurnScale;
    }
    return a;
}

TriangleUVs Sphere(const TrianglePositions& p) {
    const auto u = AngleU(p);
    TriangleUVs r;
    for (int i = 0; i < 3; ++i) {
        r[i] = {u[i], static_cast<float>(std::sin(static_cast<double>(p[i].y) * kSphereHeightScale))};
    }
    return r;
}

TriangleUVs Cylinder(const TrianglePositions& p) {
    if (LevelY(p, 100.0)) return FloorPlan(p);
    const auto u = AngleU(p);
    TriangleUVs r;
    for (int i = 0; i < 3; ++i) r[i] = {u[i], p[i].y + 0.5f};
    return r;
}

// Extent of one axis. The running bounds start at -1 and 1 rather than at
// the first corner, so corners outside -1..1 measure from that box's edge.
float Extent(float a, float b, float c) {
    const float hi = std::max({-1.0f, a, b, c});
    const float lo = std::min({1.0f, a, b, c});
    return std::fabs(hi - lo);
}

std::optional<TriangleUVs> Planar(const TrianglePositions& p) {
    const float ex = Extent(p[0].x, p[1].x, p[2].x);
    const float ey = Extent(p[0].y, p[1].y, p[2].y);
    const float ez = Extent(p[0].z, p[1].z, p[2].z);
    if (ex == ey || ey == ez || ex == ez) return std::nullopt;
    if (ez < ex && ez < ey) return Each(p, [&](const CornerPosition& c) { return CornerUV{c.x / ex, c.y / ey}; });
    if (ey < ex && ey < ez) return Each(p, [&](const CornerPosition& c) { return CornerUV{c.x / ex, c.z / ez}; });
    return Each(p, [&](const CornerPosition& c) { return CornerUV{c.y / ey, c.z / ez}; });
}

}  // namespace

std::optional<TriangleUVs> TextureModeUV(int mode, const TrianglePositions& p) {
    switch (mode) {
        case MTRIS: return TriangleUVs{CornerUV{0.0f, 0.0f}, CornerUV{1.0f, 0.0f}, CornerUV{1.0f, 1.0f}};
        case MCUBE: return Cube(p);
        case MCUBE2: return Cube2(p);
        case MSPHERE: return Sphere(p);
        case MZYLINDER: return Cylinder(p);
        case MPLANE: return Planar(p);
        default: return std::nullopt;
    }
}

}  // namespace voxtrel::editor
