/*
 * Times are integer counts of 1/scale units. Rescaling converts with floor division, and sums or
 * differences use the least common multiple of both scales when it fits in 32 bits, else the first
 * operand's scale.
 */
#include "host/Time.h"

#include <numeric>

namespace host {

Time Time::rescaled(std::uint32_t newScale) const {
    WideInt v = static_cast<WideInt>(value) * newScale;
    WideInt q = v / scale;
    // Division truncates toward zero, so a negative inexact quotient is lowered: value -1 at scale
    // 2 to scale 1 gives q 0, then -1.
    if (v % scale != 0 && v < 0) {
        --q; // round down, also below zero
    }
    return Time{static_cast<std::int64_t>(q), newScale};
}

static Time combine(const Time& a, const Time& b, int sign) {
    const std::uint64_t l = std::lcm<std::uint64_t>(a.scale, b.scale);
    if (l <= 0xFFFFFFFFu) {
        const auto s = static_cast<std::uint32_t>(l);
        return Time{a.value * static_cast<std::int64_t>(s / a.scale) +
                        sign * b.value * static_cast<std::int64_t>(s / b.scale),
                    s};
    }
    // Scales without a small common multiple: keep the first one.
    Time bb = b.rescaled(a.scale);
    // Here b was floored to a's scale, so the result can lose b's fraction.
    return Time{a.value + sign * bb.value, a.scale};
}

Time operator+(const Time& a, const Time& b) {
    return combine(a, b, 1);
}
Time operator-(const Time& a, const Time& b) {
    return combine(a, b, -1);
}

} // namespace host
