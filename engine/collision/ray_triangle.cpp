#include "engine/collision/ray_triangle.h"

#include <cmath>
#include <utility>

namespace voxtrel {

bool MakeShearedRay(Vector3 origin, Vector3 dir, bool mirrored, ShearedRay& ray) {
    const float d[3] = {dir.x, dir.y, dir.z};
    if (!std::isfinite(d[0]) || !std::isfinite(d[1]) || !std::isfinite(d[2])) return false;
    int kz = 0;
    if (std::fabs(d[1]) > std::fabs(d[kz])) kz = 1;
    if (std::fabs(d[2]) > std::fabs(d[kz])) kz = 2;
    if (d[kz] == 0.0f) return false;
    int kx = (kz + 1) % 3, ky = (kx + 1) % 3;
    // Looking along a negative axis mirrors the 2D view; swapping x and y
    // mirrors it back, so that a front face always has positive edge
    // functions. A mirroring transform asks for the other side.
    if ((d[kz] < 0.0f) != mirrored) std::swap(kx, ky);
    ray.origin[0] = origin.x;
    ray.origin[1] = origin.y;
    ray.origin[2] = origin.z;
    ray.kx = kx;
    ray.ky = ky;
    ray.kz = kz;
    ray.sx = d[kx] / d[kz];
    ray.sy = d[ky] / d[kz];
    ray.sz = 1.0f / d[kz];
    return true;
}

ShearedCorner Shear(const ShearedRay& ray, Vector3 p) {
    const float ax = Component(p, ray.kx) - ray.origin[ray.kx];
    const float ay = Component(p, ray.ky) - ray.origin[ray.ky];
    const float az = Component(p, ray.kz) - ray.origin[ray.kz];
    return {ax - ray.sx * az, ay - ray.sy * az, ray.sz * az};
}

float EdgeFunction(ShearedCorner p, ShearedCorner q) {
    // Rounding is monotonic, so the float difference has the exact sign or
    // is 0; the products of floats are exact in double, which settles a 0.
    const float e = p.x * q.y - p.y * q.x;
    if (e != 0.0f) return e;
    return float(double(p.x) * double(q.y) - double(p.y) * double(q.x));
}

bool RayHitsTriangle(const ShearedRay& ray, Vector3 p0, Vector3 p1, Vector3 p2, float& t) {
    const ShearedCorner a = Shear(ray, p0), b = Shear(ray, p1), c = Shear(ray, p2);
    const float u = EdgeFunction(c, b);
    const float v = EdgeFunction(a, c);
    const float w = EdgeFunction(b, a);
    if (!(u >= 0.0f && v >= 0.0f && w >= 0.0f)) return false;
    const float det = u + v + w;
    if (!(det > 0.0f)) return false;  // seen edge-on
    const float depth = u * a.z + v * b.z + w * c.z;
    t = depth / det;
    return true;
}

}  // namespace voxtrel
