// Exact rational times: keys are matched by equal time, so no floating-point comparison.
#pragma once

#include "A.h"

#include <cstdint>

namespace host {

// Exact products of a value and a scale.
__extension__ typedef __int128 WideInt;

struct Time {
    std::int64_t value = 0;
    std::uint32_t scale = 1;

    static Time from(const A_Time& t) { return Time{t.value, t.scale == 0 ? 1u : t.scale}; }
    [[nodiscard]] A_Time toA() const { return A_Time{static_cast<A_long>(value), scale}; }
    [[nodiscard]] double seconds() const { return static_cast<double>(value) / scale; }
    // The same time in another scale, rounded down.
    [[nodiscard]] Time rescaled(std::uint32_t newScale) const;

    friend bool operator==(const Time& a, const Time& b) {
        return static_cast<WideInt>(a.value) * b.scale == static_cast<WideInt>(b.value) * a.scale;
    }
    friend bool operator<(const Time& a, const Time& b) {
        return static_cast<WideInt>(a.value) * b.scale < static_cast<WideInt>(b.value) * a.scale;
    }
    friend bool operator<=(const Time& a, const Time& b) { return !(b < a); }
    friend Time operator+(const Time& a, const Time& b);
    friend Time operator-(const Time& a, const Time& b);
};

} // namespace host
