// The walk of a RayTree: four boxes or four triangles per step, with SSE2
// where the target has it (every x86-64 does) and lane by lane elsewhere.
// The triangle step repeats RayHitsTriangle's operations in its order, so
// both decide and time every triangle alike; this file is built without
// floating-point contraction for that reason.

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/collision/ray_tree.h"
#include "engine/collision/ray_triangle.h"
#include "engine/math/utility.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace voxtrel {
namespace {

// At most three siblings a level wait on the stack, and the tree is at most
// 40 levels deep (ray_tree.cpp).
constexpr int kStackSize = 128;

// The four children a node step found: which the ray reaches not later
// than the best time and not only before `behind` (front), which only
// before (behind), and when it enters each.
struct ChildHits {
    int front = 0;
    int behind = 0;
    alignas(16) float enter[4];
};

struct StackEntry {
    int32_t child;
    float enter;
};

#if defined(__SSE2__)

using Lanes = __m128;
inline Lanes Broadcast(float x) { return _mm_set1_ps(x); }

// BoxRay, worked out four lanes at a time and broadcast.
struct BoxLanes {
    int near_row[3], far_row[3];
    __m128 near_origin[3], far_origin[3], inv[3];

    BoxLanes(Vector3 origin, Vector3 dir, float pad) {
        const __m128 d = _mm_setr_ps(dir.x, dir.y, dir.z, 1.0f);
        const __m128 o = _mm_setr_ps(origin.x, origin.y, origin.z, 0.0f);
        // +pad on an axis the ray runs up, -pad on one it runs down (-0 too).
        const __m128 sign = _mm_and_ps(d, _mm_castsi128_ps(_mm_set1_epi32(int32_t(0x80000000u))));
        const __m128 toward = _mm_xor_ps(_mm_set1_ps(pad), sign);
        const __m128 near = _mm_add_ps(o, toward), far = _mm_sub_ps(o, toward);
        const __m128 inverse = _mm_div_ps(_mm_set1_ps(1.0f), d);
        const int negative = _mm_movemask_ps(d);
        for (int a = 0; a < 3; ++a) {
            near_row[a] = 2 * a + ((negative >> a) & 1);
            far_row[a] = 2 * a + 1 - ((negative >> a) & 1);
        }
        near_origin[0] = _mm_shuffle_ps(near, near, 0x00);
        near_origin[1] = _mm_shuffle_ps(near, near, 0x55);
        near_origin[2] = _mm_shuffle_ps(near, near, 0xaa);
        far_origin[0] = _mm_shuffle_ps(far, far, 0x00);
        far_origin[1] = _mm_shuffle_ps(far, far, 0x55);
        far_origin[2] = _mm_shuffle_ps(far, far, 0xaa);
        inv[0] = _mm_shuffle_ps(inverse, inverse, 0x00);
        inv[1] = _mm_shuffle_ps(inverse, inverse, 0x55);
        inv[2] = _mm_shuffle_ps(inverse, inverse, 0xaa);
    }
};

// The entry time into one slab of four boxes, or the exit time.
inline __m128 SlabTime(const float (*bounds)[4], int row, __m128 origin, __m128 inv) {
    return _mm_mul_ps(_mm_sub_ps(_mm_load_ps(bounds[row]), origin), inv);
}

// A NaN from an axis the ray does not move along, whose bound the origin
// lies on, must not decide: max and min return their second operand when
// either is NaN, so the running value goes second.
inline void NodeStep(const float (*b)[4], const BoxLanes& r, __m128 best, __m128 behind,
                     ChildHits& out) {
    __m128 enter = _mm_max_ps(SlabTime(b, r.near_row[2], r.near_origin[2], r.inv[2]), _mm_set1_ps(-kInfinity));
    enter = _mm_max_ps(SlabTime(b, r.near_row[1], r.near_origin[1], r.inv[1]), enter);
    enter = _mm_max_ps(SlabTime(b, r.near_row[0], r.near_origin[0], r.inv[0]), enter);
    __m128 exit = _mm_min_ps(SlabTime(b, r.far_row[2], r.far_origin[2], r.inv[2]), best);
    exit = _mm_min_ps(SlabTime(b, r.far_row[1], r.far_origin[1], r.inv[1]), exit);
    exit = _mm_min_ps(SlabTime(b, r.far_row[0], r.far_origin[0], r.inv[0]), exit);
    const int any = _mm_movemask_ps(_mm_cmple_ps(enter, exit));
    out.front = any & _mm_movemask_ps(_mm_cmple_ps(behind, exit));
    out.behind = any & ~out.front;
    _mm_store_ps(out.enter, enter);
}

// The ray's shear, broadcast: every corner of four triangles at once.
struct PacketRay {
    int kx, ky, kz;
    __m128 ox, oy, oz, sx, sy, sz;

    explicit PacketRay(const ShearedRay& s)
        : kx(s.kx), ky(s.ky), kz(s.kz), ox(_mm_set1_ps(s.origin[s.kx])),
          oy(_mm_set1_ps(s.origin[s.ky])), oz(_mm_set1_ps(s.origin[s.kz])), sx(_mm_set1_ps(s.sx)),
          sy(_mm_set1_ps(s.sy)), sz(_mm_set1_ps(s.sz)) {}
};

// An edge function that came out as exactly 0 is settled as EdgeFunction
// settles it, lane by lane.
void SettleZeros(const __m128 (&x)[3], const __m128 (&y)[3], __m128& u, __m128& v, __m128& w) {
    alignas(16) float xs[3][4], ys[3][4], us[4], vs[4], ws[4];
    for (int k = 0; k < 3; ++k) {
        _mm_store_ps(xs[k], x[k]);
        _mm_store_ps(ys[k], y[k]);
    }
    for (int i = 0; i < 4; ++i) {
        const ShearedCorner a{xs[0][i], ys[0][i], 0}, b{xs[1][i], ys[1][i], 0}, c{xs[2][i], ys[2][i], 0};
        us[i] = EdgeFunction(c, b);
        vs[i] = EdgeFunction(a, c);
        ws[i] = EdgeFunction(b, a);
    }
    u = _mm_load_ps(us);
    v = _mm_load_ps(vs);
    w = _mm_load_ps(ws);
}

// RayHitsTriangle on four triangles: the lanes hit, with their times.
inline int PacketStep(const float (*corner)[3][4], const PacketRay& r, float (&times)[4]) {
    __m128 x[3], y[3], z[3];
    for (int k = 0; k < 3; ++k) {
        const __m128 ax = _mm_sub_ps(_mm_load_ps(corner[k][r.kx]), r.ox);
        const __m128 ay = _mm_sub_ps(_mm_load_ps(corner[k][r.ky]), r.oy);
        const __m128 az = _mm_sub_ps(_mm_load_ps(corner[k][r.kz]), r.oz);
        x[k] = _mm_sub_ps(ax, _mm_mul_ps(r.sx, az));
        y[k] = _mm_sub_ps(ay, _mm_mul_ps(r.sy, az));
        z[k] = _mm_mul_ps(r.sz, az);
    }
    __m128 u = _mm_sub_ps(_mm_mul_ps(x[2], y[1]), _mm_mul_ps(y[2], x[1]));
    __m128 v = _mm_sub_ps(_mm_mul_ps(x[0], y[2]), _mm_mul_ps(y[0], x[2]));
    __m128 w = _mm_sub_ps(_mm_mul_ps(x[1], y[0]), _mm_mul_ps(y[1], x[0]));
    const __m128 zero = _mm_setzero_ps();
    const __m128 zeros =
        _mm_or_ps(_mm_or_ps(_mm_cmpeq_ps(u, zero), _mm_cmpeq_ps(v, zero)), _mm_cmpeq_ps(w, zero));
    if (_mm_movemask_ps(zeros)) SettleZeros(x, y, u, v, w);
    const __m128 det = _mm_add_ps(_mm_add_ps(u, v), w);
    const __m128 inside = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(u, zero), _mm_cmpge_ps(v, zero)),
                                     _mm_and_ps(_mm_cmpge_ps(w, zero), _mm_cmpgt_ps(det, zero)));
    const int mask = _mm_movemask_ps(inside);
    if (!mask) return 0;
    const __m128 depth =
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(u, z[0]), _mm_mul_ps(v, z[1])), _mm_mul_ps(w, z[2]));
    _mm_storeu_ps(times, _mm_div_ps(depth, det));
    return mask;
}

#else  // no SSE2: the same steps lane by lane

// The ray as the box step needs it, per axis: which bound is met first (the
// row of the node's bounds), the origin shifted so that every box counts
// as grown by `pad` on each side, and the inverse direction (infinite on an
// axis the ray does not move along).
struct BoxRay {
    int near_row[3], far_row[3];
    float near_origin[3], far_origin[3], inv[3];

    BoxRay(Vector3 origin, Vector3 dir, float pad) {
        for (int a = 0; a < 3; ++a) {
            const float d = Component(dir, a), o = Component(origin, a);
            const bool negative = std::signbit(d);
            near_row[a] = 2 * a + (negative ? 1 : 0);
            far_row[a] = 2 * a + (negative ? 0 : 1);
            near_origin[a] = negative ? o - pad : o + pad;
            far_origin[a] = negative ? o + pad : o - pad;
            inv[a] = 1.0f / d;
        }
    }
};

using Lanes = float;
inline Lanes Broadcast(float x) { return x; }
using BoxLanes = BoxRay;

void NodeStep(const float (*bounds)[4], const BoxLanes& r, float best, float behind, ChildHits& out) {
    out.front = out.behind = 0;
    for (int i = 0; i < 4; ++i) {
        float enter = -kInfinity, exit = best;
        for (int a = 0; a < 3; ++a) {
            const float t0 = (bounds[r.near_row[a]][i] - r.near_origin[a]) * r.inv[a];
            const float t1 = (bounds[r.far_row[a]][i] - r.far_origin[a]) * r.inv[a];
            if (t0 > enter) enter = t0;  // a NaN decides nothing
            if (t1 < exit) exit = t1;
        }
        out.enter[i] = enter;
        if (!(enter <= exit)) continue;
        if (behind <= exit) {
            out.front |= 1 << i;
        } else {
            out.behind |= 1 << i;
        }
    }
}

struct PacketRay {
    ShearedRay shear;
    explicit PacketRay(const ShearedRay& s) : shear(s) {}
};

int PacketStep(const float (*corner)[3][4], const PacketRay& r, float (&times)[4]) {
    int mask = 0;
    for (int i = 0; i < 4; ++i) {
        const Vector3 p0{corner[0][0][i], corner[0][1][i], corner[0][2][i]};
        const Vector3 p1{corner[1][0][i], corner[1][1][i], corner[1][2][i]};
        const Vector3 p2{corner[2][0][i], corner[2][1][i], corner[2][2][i]};
        if (RayHitsTriangle(r.shear, p0, p1, p2, times[i])) mask |= 1 << i;
    }
    return mask;
}

#endif

// The nearest of the children in `mask` becomes the next to visit; the
// others go on the stack, the nearest of them on top.
inline int32_t Descend(const int32_t (&child)[4], const ChildHits& hits, int mask,
                       StackEntry* stack, int& top) {
    const int first = std::countr_zero(unsigned(mask));
    mask &= mask - 1;
    if (!mask) return child[first];
    int lanes[4] = {first, 0, 0, 0};
    int count = 1;
    for (; mask; mask &= mask - 1) {
        const int lane = std::countr_zero(unsigned(mask));
        int at = count++;
        while (at > 0 && hits.enter[lanes[at - 1]] > hits.enter[lane]) {
            lanes[at] = lanes[at - 1];
            --at;
        }
        lanes[at] = lane;
    }
    for (int k = count - 1; k > 0; --k) stack[top++] = {child[lanes[k]], hits.enter[lanes[k]]};
    return child[lanes[0]];
}

}  // namespace

void RayTree::Prefetch(int32_t child) const {
#if defined(__SSE2__)
    const char* at = child >= 0 ? reinterpret_cast<const char*>(&nodes_[static_cast<size_t>(child)])
                                : reinterpret_cast<const char*>(&packets_[static_cast<size_t>(~child)]);
    const size_t size = child >= 0 ? sizeof(Node) : sizeof(Packet);
    for (size_t line = 0; line < size; line += 64) _mm_prefetch(at + line, _MM_HINT_T0);
#else
    (void)child;
#endif
}

void RayTree::Trace(Vector3 origin, Vector3 dir, bool mirrored, float behind, float best,
                    RayVisitor& visitor) const {
    if (empty_) return;
    ShearedRay shear;
    if (!MakeShearedRay(origin, dir, mirrored, shear)) return;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return;
    // Boxes count as grown by far more than the rounding of the triangle
    // test and of the box step, relative to the magnitudes involved, so that
    // no box is passed over that holds a triangle the test would take.
    const float pad = (reach_ + MaxAbs(origin) + MaxAbs(dir)) * 0x1p-18f;
    const BoxLanes box_ray(origin, dir, pad);
    const PacketRay packet_ray(shear);
    const Lanes behind_time = Broadcast(behind);

    StackEntry stack[kStackSize];
    int top = 0;
    int32_t current = root_;
    for (;;) {
        bool found = true;
        while (current >= 0 && found) {
            const Node& node = nodes_[static_cast<size_t>(current)];
            ChildHits hits;
            NodeStep(node.bounds, box_ray, Broadcast(best), behind_time, hits);
            int mask = hits.front & node.lanes;
            for (int rest = hits.behind & node.lanes; rest; rest &= rest - 1) {
                const int i = std::countr_zero(unsigned(rest));
                TreeBox box;
                box.min = {node.bounds[0][i], node.bounds[2][i], node.bounds[4][i]};
                box.max = {node.bounds[1][i], node.bounds[3][i], node.bounds[5][i]};
                if (visitor.MayHoldBehind(box)) mask |= 1 << i;
            }
            found = mask != 0;
            for (int rest = mask; rest; rest &= rest - 1) Prefetch(node.child[std::countr_zero(unsigned(rest))]);
            if (found) current = Descend(node.child, hits, mask, stack, top);
        }
        if (found) {
            const Packet& packet = packets_[static_cast<size_t>(~current)];
            float times[4];
            for (int mask = PacketStep(packet.corner, packet_ray, times); mask; mask &= mask - 1) {
                const int i = std::countr_zero(unsigned(mask));
                if (times[i] > best) continue;
                const auto& c = packet.corner;
                best = visitor.Offer(packet.rank[i], times[i], {c[0][0][i], c[0][1][i], c[0][2][i]},
                                     {c[1][0][i], c[1][1][i], c[1][2][i]}, {c[2][0][i], c[2][1][i], c[2][2][i]});
            }
        }
        // The next on the stack that may still hold something not later
        // than the best so far.
        for (;;) {
            if (top == 0) return;
            const StackEntry& next = stack[--top];
            if (next.enter <= best) {
                current = next.child;
                break;
            }
        }
    }
}

}  // namespace voxtrel
