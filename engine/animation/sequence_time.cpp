#include "engine/animation/sequence_time.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>

namespace voxtrel {

namespace {

// Within one binade of the same sign (ulp u), a float step t + delta lands
// on a multiple of u chosen by t's parity in units of u at most; after two
// equal steps the parity is settled and every further step adds the same
// amount, as long as the exact sums stay inside the binade. That lets a run
// of steps be taken at once with the very result the plain loop rounds to.
struct Binade {
    int exponent = 0;
    bool negative = false;
    double lo = 0.0;  // |v| in [lo, 2 lo)
    double ulp = 0.0;
};

std::optional<Binade> BinadeOf(float v) {
    if (!(std::fabs(v) >= FLT_MIN) || !std::isfinite(v)) return std::nullopt;
    Binade b;
    std::frexp(v, &b.exponent);
    b.negative = v < 0.0f;
    b.lo = std::ldexp(1.0, b.exponent - 1);
    b.ulp = std::ldexp(1.0, b.exponent - 24);
    return b;
}

bool SameBinade(const std::optional<Binade>& a, const std::optional<Binade>& b) {
    return a && b && a->exponent == b->exponent && a->negative == b->negative;
}

// A result whose exact sum certainly lay inside the binade.
bool Inside(const Binade& b, double v) {
    if ((v < 0.0) != b.negative) return false;
    const double m = std::fabs(v);
    return m >= b.lo + b.ulp && m <= 2.0 * b.lo - b.ulp;
}

// Repeats t = t + delta while keep(t), rounding to float at every step.
// Nothing when the loop would never end (a step that changes nothing).
template <class Keep>
std::optional<float> RepeatStep(float t, float delta, Keep keep) {
    std::optional<double> previous_step;
    std::optional<Binade> previous_binade = BinadeOf(t);
    while (keep(t)) {
        float next = t + delta;
        if (next == t) return std::nullopt;
        const double step = double(next) - double(t);  // exact: both are floats
        const std::optional<Binade> here = BinadeOf(next);
        // Two equal steps, both rounded within the binade of their start.
        const bool settled = previous_step && *previous_step == step && SameBinade(previous_binade, BinadeOf(t)) &&
                             SameBinade(BinadeOf(t), here) && Inside(*here, t) && Inside(*here, next);
        if (settled) {
            // The largest run n of further steps that all stay settled and
            // that the loop would take; the conditions hold for a prefix.
            const Binade& b = *here;
            auto ok = [&](std::int64_t n) {
                return keep(static_cast<float>(next + double(n - 1) * step)) && Inside(b, next + double(n) * step);
            };
            std::int64_t lo = 0, hi = 1;
            while (ok(hi)) lo = hi, hi *= 2;
            while (hi - lo > 1) {
                const std::int64_t mid = lo + (hi - lo) / 2;
                (ok(mid) ? lo : hi) = mid;
            }
            next = static_cast<float>(next + double(lo) * step);  // exact: a multiple of the ulp inside the binade
        }
        previous_step = step;
        previous_binade = BinadeOf(t);
        t = next;
    }
    return t;
}

// For a time the float loop cannot move: the fold done in double.
float FoldInDouble(float t, int first, double length) {
    double r = std::fmod(double(t) - first, length);
    if (r < 0.0) r += length;
    return static_cast<float>(first + r);
}

}  // namespace

float WrapSequenceTime(float t, int first, int last) {
    if (!std::isfinite(t)) return static_cast<float>(first);
    const std::int64_t span = std::int64_t(last) - first;
    if (span <= 0) return t;
    const auto length = static_cast<float>(span);
    const auto lastf = static_cast<float>(last);
    const auto firstf = static_cast<float>(first);
    std::optional<float> r = RepeatStep(t, -length, [lastf](float v) { return v > lastf; });
    if (r) r = RepeatStep(*r, length, [firstf](float v) { return v < firstf; });
    return r ? *r : FoldInDouble(t, first, double(span));
}

}  // namespace voxtrel
