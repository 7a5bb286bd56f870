#include "Outline.h"

#include "Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kChordsPerSegment = 10;

// Truncation toward zero to a pixel index; NaN and values outside the 32-bit range give none.
bool PixelIndex(float v, A_long& index) {
    if (!(v >= -2147483648.0F && v < 2147483648.0F)) {
        return false;
    }
    index = static_cast<A_long>(v);
    return true;
}

A_u_short Widen(A_u_char c) {
    return static_cast<A_u_short>((c * 32768 + 127) / 255);
}

// The steps i = first .. first + count - 1 of a chord of finite length len whose pixels can land
// inside the world. Step i sits near f + (t - f) * i / len; the single-precision arithmetic
// strays from that by at most about max|coordinate| * 2^-22, so the range is widened by a
// generous slack and one step each side, and a step left out could not have hit the world.
bool StepsInside(float fx, float fy, float tx, float ty, float len, const PF_EffectWorld& world,
                 double& first, std::int64_t& count) {
    double lo = 0.0;
    double hi = std::floor(static_cast<double>(len));
    const double largest = std::max({std::fabs(static_cast<double>(fx)), std::fabs(double{fy}),
                                     std::fabs(double{tx}), std::fabs(double{ty})});
    const double slack = largest * 0x1p-20 + 2.0;
    auto clip = [&](double from, double to, double lowEdge, double highEdge) {
        // Truncation toward zero puts (lowEdge - 1, highEdge) onto the world's pixels.
        const double low = lowEdge - 1.0 - slack;
        const double high = highEdge + slack;
        const double delta = to - from;
        if (delta == 0.0) {
            if (from < low || from > high) {
                hi = -1.0;
            }
            return;
        }
        double k1 = (low - from) / delta * static_cast<double>(len);
        double k2 = (high - from) / delta * static_cast<double>(len);
        if (k1 > k2) {
            std::swap(k1, k2);
        }
        lo = std::max(lo, std::floor(k1) - 1.0);
        hi = std::min(hi, std::ceil(k2) + 1.0);
    };
    clip(fx, tx, world.origin_x, world.width);
    clip(fy, ty, world.origin_y, world.height);
    if (!(lo <= hi)) {
        return false;
    }
    // Within about 2^24 of the world the range is at most ~1.5 times the world's span; beyond
    // that single precision cannot place a pixel at all, and a bounded count keeps it finite.
    const double spanX = static_cast<double>(world.width) - world.origin_x;
    const double spanY = static_cast<double>(world.height) - world.origin_y;
    const double limit = 4.0 * (spanX + spanY) + 64.0;
    first = lo;
    count = static_cast<std::int64_t>(std::min(hi - lo, limit)) + 1;
    return true;
}

void DrawSegment(const A_FloatPoint& p0, const A_FloatPoint& p1, const A_FloatPoint& p2,
                 const A_FloatPoint& p3, const PF_Pixel* colour, PF_EffectWorld* world) {
    for (float s = 0.0F; s < static_cast<float>(kChordsPerSegment); s += 1.0F) {
        // The chord ends are products of the float counter with 0.1 formed in double and then
        // rounded to float, the t that bezier takes.
        const auto t0 = static_cast<float>(static_cast<double>(s) * 0.1);
        const auto t1 = static_cast<float>(static_cast<double>(s + 1.0F) * 0.1);
        A_FloatPoint a;
        A_FloatPoint b;
        bezier(a, p0, p1, p2, p3, t0);
        bezier(b, p0, p1, p2, p3, t1);
        PF_PathVertex from{};
        PF_PathVertex to{};
        from.x = a.x;
        from.y = a.y;
        to.x = b.x;
        to.y = b.y;
        DrawLine(from, to, colour, world);
    }
}

} // namespace

bool OutlineDue(PF_ParamValue show2DMask, PF_ParamValue baker, bool changed) {
    return show2DMask != 3 && (baker > 1 || show2DMask == 2 || changed);
}

void SetPixel(PF_EffectWorld* world, A_long x, A_long y, const PF_Pixel* colour) {
    // The buffer starts at pixel (0, 0): a negative origin never lets a write before it.
    if (x < std::max<A_long>(world->origin_x, 0) || x >= world->width ||
        y < std::max<A_long>(world->origin_y, 0) || y >= world->height || world->data == nullptr) {
        return;
    }
    auto* row =
        static_cast<A_u_char*>(world->data) + static_cast<std::ptrdiff_t>(y) * world->rowbytes;
    if ((world->world_flags & PF_WorldFlag_DEEP) != 0) {
        const PF_Pixel16 deep{Widen(colour->alpha), Widen(colour->red), Widen(colour->green),
                              Widen(colour->blue)};
        std::memcpy(row + static_cast<std::ptrdiff_t>(x) * 8, &deep, sizeof deep);
    } else {
        std::memcpy(row + static_cast<std::ptrdiff_t>(x) * 4, colour, sizeof *colour);
    }
}

void DrawLine(PF_PathVertex from, PF_PathVertex to, const PF_Pixel* colour, PF_EffectWorld* world) {
    const auto fx = static_cast<float>(from.x);
    const auto fy = static_cast<float>(from.y);
    const auto tx = static_cast<float>(to.x);
    const auto ty = static_cast<float>(to.y);
    const auto len =
        static_cast<float>(std::hypot(static_cast<double>(fx - tx), static_cast<double>(fy - ty)));

    double first = 0.0;
    std::int64_t count = 0;
    if (std::isnan(len)) {
        return; // no step satisfies i <= len
    }
    if (std::isinf(len)) {
        count = 1; // t = i / len is 0 for every step: they all land where step 0 does
    } else if (!StepsInside(fx, fy, tx, ty, len, *world, first, count)) {
        return;
    }

    // One pass over the steps that can land inside; the world's box and pixel form are read once.
    if (world->data == nullptr) {
        return;
    }
    const A_long minX = std::max<A_long>(world->origin_x, 0);
    const A_long minY = std::max<A_long>(world->origin_y, 0);
    const A_long maxX = world->width;
    const A_long maxY = world->height;
    const bool deep = (world->world_flags & PF_WorldFlag_DEEP) != 0;
    const std::ptrdiff_t pixelBytes = deep ? 8 : 4;
    const PF_Pixel16 wide{Widen(colour->alpha), Widen(colour->red), Widen(colour->green),
                          Widen(colour->blue)};
    const void* pixel = deep ? static_cast<const void*>(&wide) : colour;
    auto* const base = static_cast<A_u_char*>(world->data);
    const std::ptrdiff_t rowbytes = world->rowbytes;
    for (std::int64_t step = 0; step < count; ++step) {
        // Whole numbers up to 2^24 are exact in float: the same i as a float counter from 0.
        const auto i = static_cast<float>(first + static_cast<double>(step));
        const float t = i / len;
        A_long px = 0;
        A_long py = 0;
        if (!PixelIndex(Linear_Interpolate(fx, tx, t), px) ||
            !PixelIndex(Linear_Interpolate(fy, ty, t), py) || px < minX || px >= maxX ||
            py < minY || py >= maxY) {
            continue;
        }
        std::memcpy(base + py * rowbytes + px * pixelBytes, pixel,
                    static_cast<std::size_t>(pixelBytes));
    }
}

void DrawOutline(const std::vector<PF_PathVertex>& vertices, bool open, const PF_Pixel* colour,
                 PF_EffectWorld* world) {
    auto point = [](const PF_PathVertex& v) { return A_FloatPoint{v.x, v.y}; };
    auto tanIn = [](const PF_PathVertex& v) { return A_FloatPoint{v.tan_in_x, v.tan_in_y}; };
    auto tanOut = [](const PF_PathVertex& v) { return A_FloatPoint{v.tan_out_x, v.tan_out_y}; };
    const std::size_t n = vertices.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        DrawSegment(point(vertices[i]), tanOut(vertices[i]), tanIn(vertices[i + 1]),
                    point(vertices[i + 1]), colour, world);
    }
    if (!open && n > 0) {
        DrawSegment(point(vertices[n - 1]), tanOut(vertices[n - 1]), tanIn(vertices[0]),
                    point(vertices[0]), colour, world);
    }
}
