// An ellipsoid mover against a sphere target, from many directions, against
// the exact contact worked out here in double precision and in world space:
// the distance from the sphere's centre to the ellipsoid through the
// Lagrange condition, and the first time along the path at which it equals
// the sphere's radius.

#include <algorithm>
#include <cmath>

#include "tests/collision/sweep_test_util.h"
#include "tests/support/engine_fixture.h"

namespace voxtrel::test {
namespace {

struct D3 {
    double x = 0, y = 0, z = 0;
};

D3 operator+(D3 a, D3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
D3 operator-(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
D3 operator*(D3 a, double f) { return {a.x * f, a.y * f, a.z * f}; }
double Dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3 ToD3(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 ToVector3(D3 v) { return {float(v.x), float(v.y), float(v.z)}; }

// The point of the ellipsoid with semi-axes `axes`, centred on the origin,
// closest to p (outside it): p_i * A_i^2 / (A_i^2 + lambda), with lambda the
// root of sum (A_i p_i / (A_i^2 + lambda))^2 = 1, found by bisection.
D3 ClosestOnEllipsoid(D3 axes, D3 p) {
    const double a[3] = {axes.x, axes.y, axes.z}, q[3] = {p.x, p.y, p.z};
    auto excess = [&](double lambda) {
        double sum = 0;
        for (int i = 0; i < 3; ++i) {
            const double term = a[i] * q[i] / (a[i] * a[i] + lambda);
            sum += term * term;
        }
        return sum - 1.0;
    };
    double lo = 0, hi = std::max({a[0], a[1], a[2]}) * std::sqrt(Dot(p, p));
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (excess(mid) > 0 ? lo : hi) = mid;
    }
    const double lambda = 0.5 * (lo + hi);
    return {q[0] * a[0] * a[0] / (a[0] * a[0] + lambda), q[1] * a[1] * a[1] / (a[1] * a[1] + lambda),
            q[2] * a[2] * a[2] / (a[2] * a[2] + lambda)};
}

bool Inside(D3 axes, D3 p) {
    const double u = p.x / axes.x, v = p.y / axes.y, w = p.z / axes.z;
    return u * u + v * v + w * w <= 1.0;
}

// Gap between the ellipsoid centred at `at` and the sphere: negative when
// they overlap.
double Gap(D3 axes, D3 at, D3 centre, double radius) {
    const D3 p = centre - at;
    if (Inside(axes, p)) return -radius;
    const D3 c = ClosestOnEllipsoid(axes, p);
    return std::sqrt(Dot(p - c, p - c)) - radius;
}

struct Contact {
    double t = 0;
    D3 centre;  // the ellipsoid's centre at contact
    D3 point;   // on both surfaces
    D3 normal;  // out of the sphere, towards the ellipsoid
};

// The first time the ellipsoid moving from `start` along `dir` touches the
// sphere. The gap is convex in t: its minimum by golden section, then the
// first root before it by bisection.
Contact ExactContact(D3 axes, D3 start, D3 dir, D3 centre, double radius) {
    auto gap = [&](double t) { return Gap(axes, start + dir * t, centre, radius); };
    double lo = -1, hi = 2;
    const double k = (std::sqrt(5.0) - 1) / 2;
    for (int i = 0; i < 200; ++i) {
        const double a = hi - k * (hi - lo), b = lo + k * (hi - lo);
        (gap(a) < gap(b) ? hi : lo) = (gap(a) < gap(b) ? b : a);
    }
    double before = -1, after = 0.5 * (lo + hi);
    EXPECT_LT(gap(after), 0) << "the path must meet the sphere";
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (before + after);
        (gap(mid) > 0 ? before : after) = mid;
    }
    Contact c;
    c.t = before;
    c.centre = start + dir * c.t;
    const D3 p = centre - c.centre;
    c.point = c.centre + ClosestOnEllipsoid(axes, p);
    const D3 out = c.point - centre;
    c.normal = out * (1.0 / std::sqrt(Dot(out, out)));
    return c;
}

using EllipsoidSphereTest = EngineTest;

// Radii (rx, ry), sphere radius R, the sphere's centre, an approach
// direction and an offset of the path from the centre (grazing when large).
// The mover stops (response 1): its ellipsoid rests on the true sphere,
// backed off 0.001 along the contact normal in sphere space (y scaled by
// rx / ry), never inside it, and the contact lies on the sphere.
TEST_F(EllipsoidSphereTest, RestsOnTheTrueSphereFromEveryDirection) {
    struct Case {
        Vector3 radii;
        float radius;
        Vector3 centre, dir, offset;
    };
    const Case cases[] = {
        {{1, 2, 1}, 1, {0, 0, 0}, {0, -1, 0}, {0, 0, 0}},  // dropped from above
        {{1, 2, 1}, 1, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}},   // from below
        {{1, 2, 1}, 1, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}},   // level, along x
        {{1, 2, 1}, 1, {0, 0, 0}, {0, 0, -1}, {0, 0, 0}},  // level, along z
        {{1, 2, 1}, 1, {0, 0, 0}, {1, -1, 0}, {0, 0, 0}},
        {{1, 2, 1}, 1, {0, 0, 0}, {1, -1, 1}, {0, 0, 0}},
        {{1, 2, 1}, 1, {0, 0, 0}, {-2, 1, 3}, {0, 0, 0}},
        {{1, 2, 1}, 1, {0, 0, 0}, {0, -1, 0}, {0.8f, 0, 0.5f}},  // off-centre drop
        {{1, 2, 1}, 1, {0, 0, 0}, {1, 0, 0}, {0, 2.5f, 0}},      // skims the top
        {{1, 2, 1}, 1, {0, 0, 0}, {1, 0.3f, 0}, {0, 0.4f, 1.5f}},
        {{2, 1, 2}, 1, {0, 0, 0}, {0, -1, 0}, {0, 0, 0}},  // flattened mover
        {{2, 1, 2}, 1, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}},
        {{2, 1, 2}, 1, {0, 0, 0}, {1, -1, 0.5f}, {0, 0, 0}},
        {{2, 1, 2}, 1, {0, 0, 0}, {0, -1, 0}, {2.2f, 0, 0}},  // lands on its rim
        {{0.5f, 1.5f, 0.5f}, 2, {3, -1, 4}, {-1, -0.5f, 0.2f}, {0.3f, 0.1f, 0}},
        {{1.5f, 0.25f, 1.5f}, 0.5f, {-2, 5, 1}, {0.2f, -1, 0.1f}, {0.7f, 0, 0.7f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "radii " << c.radii << ", dir " << c.dir << ", offset "
                                        << c.offset);
        const Vector3 path = Unit(c.dir) * 20.0f;
        const Vector3 start = c.centre + c.offset - path * 0.5f;
        const Vector3 dest = start + path;
        Target sphere;
        sphere.radius = c.radius;
        sphere.place = NewTransform3(Mat3{}, c.centre);
        const Outcome out = RunMover(start, dest, c.radii, {sphere}, kResponseStop);
        ASSERT_TRUE(out.placed);
        ASSERT_EQ(out.contacts.size(), 1u);

        const D3 axes = ToD3(c.radii);
        const D3 centre = ToD3(c.centre);
        const Contact exact = ExactContact(axes, ToD3(start), ToD3(path), centre, c.radius);
        // The back-off along the contact normal as sphere space sees it.
        const double s = double(c.radii.x) / c.radii.y;
        D3 n_sphere{exact.normal.x, exact.normal.y / s, exact.normal.z};
        n_sphere = n_sphere * (1.0 / std::sqrt(Dot(n_sphere, n_sphere)));
        const D3 dir_sphere{path.x, path.y * s, path.z};
        const double backed_off = exact.t + 0.001 / Dot(n_sphere, dir_sphere);
        const D3 expected = ToD3(start) + ToD3(path) * backed_off;

        EXPECT_TRUE(Near(out.final_pos, ToVector3(expected), 1e-5f));
        EXPECT_TRUE(Near(out.contacts[0], ToVector3(exact.point), 1e-5f));
        // Clear of the sphere, by no more than the back-off moved it.
        const double gap = Gap(axes, ToD3(out.final_pos), centre, c.radius);
        EXPECT_GT(gap, 0.0);
        EXPECT_LT(gap, (exact.t - backed_off) * std::sqrt(Dot(ToD3(path), ToD3(path))) + 1e-4);
    }
}

}  // namespace
}  // namespace voxtrel::test
