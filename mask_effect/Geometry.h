// Small numeric helpers of the outline and the camera projection. Point coordinates are double,
// interpolation parameters float; the exact mix is kept because the outline truncates the results
// to pixel indices.
#pragma once

#include "A.h"

// dest = a + (b - a) * t per axis, in double.
void lerp(A_FloatPoint& dest, const A_FloatPoint& a, const A_FloatPoint& b, float t);

// The cubic Bezier curve p0..p3 at t, by de Casteljau's construction (six lerp calls).
void bezier(A_FloatPoint& dest, const A_FloatPoint& p0, const A_FloatPoint& p1,
            const A_FloatPoint& p2, const A_FloatPoint& p3, float t);

// a * (1 - t) + b * t with the first product in double and the second in float. Inline: the
// outline runs it twice for every pixel of a chord.
inline float Linear_Interpolate(float a, float b, float t) {
    // The outline truncates this to a pixel index, so which product is float and which double
    // decides the pixel: a * (1 - t) in double, b * t in float, the sum in double.
    const double head = static_cast<double>(a) * (1.0 - static_cast<double>(t));
    const float tail = b * t;
    return static_cast<float>(head + static_cast<double>(tail));
}

// The length of (x, y, z) in single precision, without intermediate overflow.
float VectorLength3(float x, float y, float z);
