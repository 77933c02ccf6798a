// SweepHit::SweepSpheroid, declared in sweep_hit.h.
//
// An ellipsoid mover is swept as a sphere in a space where y is scaled; a
// target sphere there becomes a spheroid, and a sphere swept against a
// spheroid has no closed form. The distance from the moving centre to the
// spheroid, less r, is a convex function of the time (the distance to a
// convex body along a line), so Newton's method started before the first
// contact climbs to it from below, never past it.

#include <algorithm>
#include <cmath>

#include "engine/collision/sweep_hit.h"

namespace voxtrel {
namespace {

struct Vec {
    double x = 0.0, y = 0.0, z = 0.0;
};

double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The root s of (n0 / (s + r0))^2 + (z1 / (s + 1))^2 = 1 that places the
// closest point of an ellipse, by bisection (always converges; the function
// falls monotonically on the bracket).
double EllipseRoot(double r0, double z0, double z1, double g) {
    const double n0 = r0 * z0;
    double s0 = z1 - 1.0;
    double s1 = g < 0.0 ? 0.0 : std::hypot(n0, z1) - 1.0;
    double s = s0;
    for (int i = 0; i < 1100; ++i) {
        s = 0.5 * (s0 + s1);
        if (s == s0 || s == s1) break;
        const double ratio0 = n0 / (s + r0), ratio1 = z1 / (s + 1.0);
        const double f = ratio0 * ratio0 + ratio1 * ratio1 - 1.0;
        if (f > 0.0) {
            s0 = s;
        } else if (f < 0.0) {
            s1 = s;
        } else {
            break;
        }
    }
    return s;
}

// The closest point (x0, x1) of the ellipse (x0/e0)^2 + (x1/e1)^2 = 1,
// e0 >= e1 > 0, to the point (y0, y1) with y0, y1 >= 0.
void ClosestOnEllipse(double e0, double e1, double y0, double y1, double& x0, double& x1) {
    if (y1 > 0.0) {
        if (y0 > 0.0) {
            const double z0 = y0 / e0, z1 = y1 / e1;
            const double g = z0 * z0 + z1 * z1 - 1.0;
            if (g == 0.0) {
                x0 = y0, x1 = y1;
                return;
            }
            const double r0 = (e0 / e1) * (e0 / e1);
            const double s = EllipseRoot(r0, z0, z1, g);
            x0 = r0 * y0 / (s + r0);
            x1 = y1 / (s + 1.0);
        } else {
            x0 = 0.0, x1 = e1;
        }
        return;
    }
    const double numer = e0 * y0, denom = e0 * e0 - e1 * e1;
    if (numer < denom) {
        const double q = numer / denom;
        x0 = e0 * q;
        x1 = e1 * std::sqrt(std::max(0.0, 1.0 - q * q));
    } else {
        x0 = e0, x1 = 0.0;
    }
}

// A spheroid centred on the origin: radius a in x and z, b in y.
struct Spheroid {
    double a = 0.0;
    double b = 0.0;

    // The point of its surface closest to p, for p outside it.
    Vec Closest(Vec p) const {
        const double rho = std::hypot(p.x, p.z), h = std::fabs(p.y);
        double along = 0.0, up = 0.0;  // the closest point in the (rho, h) plane
        if (a >= b) {
            ClosestOnEllipse(a, b, rho, h, along, up);
        } else {
            ClosestOnEllipse(b, a, h, rho, up, along);
        }
        // On the axis every direction across it is as good as another.
        const double cx = rho > 0.0 ? p.x / rho : 1.0, cz = rho > 0.0 ? p.z / rho : 0.0;
        return {cx * along, std::copysign(up, p.y), cz * along};
    }

    bool Holds(Vec p) const {
        const double u = p.x / a, v = p.y / b, w = p.z / a;
        return u * u + v * v + w * w <= 1.0;
    }
};

// Where the centre stands at time t, and how far it is from the spheroid
// (0 inside) with the unit direction from the spheroid to it.
struct Probe {
    double distance = 0.0;
    Vec normal;
};

Probe Measure(const Spheroid& body, Vec p) {
    Probe probe;
    if (body.Holds(p)) return probe;
    const Vec c = body.Closest(p);
    const Vec gap{p.x - c.x, p.y - c.y, p.z - c.z};
    probe.distance = std::sqrt(Dot(gap, gap));
    if (probe.distance > 0.0) {
        probe.normal = {gap.x / probe.distance, gap.y / probe.distance, gap.z / probe.distance};
    }
    return probe;
}

constexpr int kMaxSteps = 100;

}  // namespace

bool SweepHit::SweepSpheroid(const Line3& segment, float r, Vector3 centre, float radius_xz,
                             float radius_y) {
    const Spheroid body{radius_xz, radius_y};
    const Vec w{double(segment.origin.x) - centre.x, double(segment.origin.y) - centre.y,
                double(segment.origin.z) - centre.z};
    const Vec d{segment.dir.x, segment.dir.y, segment.dir.z};
    const double dd = Dot(d, d);
    if (dd == 0.0 || !(r > 0.0f)) return false;

    // Start where the centre enters the sphere around the spheroid's reach:
    // no contact comes earlier, and the distance there is at least r.
    const double reach = std::max(body.a, body.b) + r;
    const double half_b = Dot(w, d), k = Dot(w, w) - reach * reach;
    const double disc = half_b * half_b - dd * k;
    if (!(disc >= 0.0)) return false;
    double t = (-half_b - std::sqrt(disc)) / dd;

    const double scale = reach + std::sqrt(dd);
    Probe probe;
    bool touched = false;
    for (int step = 0; step < kMaxSteps; ++step) {
        if (float(t) > time) return false;
        probe = Measure(body, {w.x + t * d.x, w.y + t * d.y, w.z + t * d.z});
        const double gap = probe.distance - r;
        if (gap <= 1e-12 * scale) {
            touched = true;
            break;
        }
        const double closing = -Dot(probe.normal, d);
        if (!(closing > 0.0)) return false;  // moving away: it passes by
        const double advance = gap / closing;
        t += advance;
        if (advance <= 1e-15 * (std::fabs(t) + 1.0)) {
            touched = true;
            break;
        }
    }
    if (float(t) > time) return false;
    probe = Measure(body, {w.x + t * d.x, w.y + t * d.y, w.z + t * d.z});
    // A grazing pass converges slowly; one that has not come within a
    // rounding of the surface did not touch it.
    if (!touched && probe.distance - r > 1e-7 * scale) return false;
    const Vector3 n{float(probe.normal.x), float(probe.normal.y), float(probe.normal.z)};
    Vector3 unit;
    if (!Normalized(n, unit)) return false;
    return Accept(segment, float(t), unit);
}

}  // namespace voxtrel
