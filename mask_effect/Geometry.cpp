#include "Geometry.h"

#include <cmath>

void lerp(A_FloatPoint& dest, const A_FloatPoint& a, const A_FloatPoint& b, float t) {
    const double td = t;
    // a + (b - a) * t, not a * (1 - t) + b * t: t = 0 must give a exactly.
    dest.x = a.x + (b.x - a.x) * td;
    dest.y = a.y + (b.y - a.y) * td;
}

void bezier(A_FloatPoint& dest, const A_FloatPoint& p0, const A_FloatPoint& p1,
            const A_FloatPoint& p2, const A_FloatPoint& p3, float t) {
    A_FloatPoint q0, q1, q2, r0, r1;
    lerp(q0, p0, p1, t);
    lerp(q1, p1, p2, t);
    lerp(q2, p2, p3, t);
    lerp(r0, q0, q1, t);
    lerp(r1, q1, q2, t);
    lerp(dest, r0, r1, t);
}

float VectorLength3(float x, float y, float z) {
    return std::hypotf(std::hypotf(x, y), z);
}
