// The four path-following expression forms that Mask_Nuvex writes (segment and whole-path
// position and angle), composed here piece by piece for the tests and the benchmark, apart from
// Mask_Nuvex's own code. name: the mask effect's instance name; S: its vertex count; seg: the
// "Segment for Point " value; q: the index of the "% of path for point " parameter.
#pragma once

#include <string>

namespace path_forms {

// NAME: the instance name as the content of a double-quoted literal.
inline std::string Name(const std::string& name) {
    // Each character is escaped on its own, so `a"b` becomes `a\"b` and a backslash becomes two;
    // single quotes and all other characters pass through unchanged.
    std::string out;
    for (char c : name) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

inline std::string N(int v) {
    return std::to_string(v);
}

// `name` is pasted between double quotes by fx(), so it must already have gone through Name(). `S`
// sets both the wrap in next() and the ranges of the branch tests.
struct Forms {
    std::string name; // already escaped
    int S = 0;

    // Wraps the last vertex to the first, so the closing segment joins vertex S to vertex 1: with
    // S = 4, next(4) is 1 and next(2) is 3.
    [[nodiscard]] int next(int j) const { return j == S ? 1 : j + 1; }
    // Yields the prefix `effect("NAME")("` that P0 to P3 complete with a parameter name and `");`.
    [[nodiscard]] std::string fx() const { return "effect(\"" + name + "\")(\""; }
    [[nodiscard]] std::string P0(int v) const { return "p0 = " + fx() + "Point " + N(v) + "\");"; }
    [[nodiscard]] std::string P1(int v) const {
        return "p1 = " + fx() + "Out Tangent " + N(v) + "\");";
    }
    [[nodiscard]] std::string P2(int v) const {
        return "p2 = " + fx() + "In Tangent " + N(v) + "\");";
    }
    // P0 and P3 both read a "Point " parameter: P0 at the segment's start vertex, P3 at its end
    // vertex.
    [[nodiscard]] std::string P3(int v) const { return "p3 = " + fx() + "Point " + N(v) + "\");"; }
    // Power-basis coefficients of the cubic Bézier, so that ((a*t +b )*t + c)*t + p0 gives the
    // curve at t; this relies on the host's array arithmetic.
    static std::string Coef() {
        return "c = 3*(p1 - p0);"
               "b = 3*(p2 - p1) - c;"
               "a = p3 - p0 - c - b;";
    }
    // Turns the percent parameter into a fraction, so 50 gives t = .5.
    static std::string Tpct(int q) {
        return "t = thisProperty.propertyGroup(1).param(" + N(q) + ")/100;";
    }
    // t = 1 becomes .9999 so it falls in the last branch, whose range ends with `t < S/S`. The
    // empty `if` gives the first branch's leading `else` something to attach to.
    static std::string Clamp() {
        return "if (t == 1) {t = .9999;}"
               "if (t == -1) {}";
    }
    // x is t rescaled to the segment: with S = 4 and t = .6, the test for j = 3 holds (2/4 ≤ .6 <
    // 3/4), so x = .6*4-2 = .4.
    [[nodiscard]] std::string Test(int j) const {
        return "else if (t >= " + N(j - 1) + "/" + N(S) + " && t < " + N(j) + "/" + N(S) + ") {" +
               "x = t*" + N(S) + "-" + N(j - 1) + ";";
    }
    [[nodiscard]] std::string Branch(int j) const {
        return Test(j) + P0(j) + P1(j) + P2(next(j)) + P3(next(j)) + "}";
    }
    // Loads only the two end points, for the straight-line fallback.
    [[nodiscard]] std::string Short(int j) const { return Test(j) + P0(j) + P3(next(j)) + "}"; }
    // Two samples .01 either side of t, shifted to stay inside [0, 1]: t = 0 gives t1 = 0 and t2 =
    // .02; t = 1 gives t1 = .98 and t2 = 1.
    static std::string TwinT(int q) {
        const std::string v = "thisProperty.propertyGroup(1).param(" + N(q) + ")/100";
        return "t1 = " + v + " - .01;" + "t2 = " + v + " + .01;" + "if (t1 < 0) {t1 = " + v +
               ";t2 = " + v + " + .02;}if (t2 > 1) {t1 = " + v + " - .02;t2 = " + v + ";}";
    }
    static std::string TwinX() {
        return std::string("t1 = x - .01;") + "t2 = x + .01;" +
               "if (t1 < 0) {t1 = x;t2 = x + .02;}if (t2 > 1) {t1 = x - .02;t2 = x;}";
    }
    // The angle in degrees of the difference between the curve at t1 and at t2, taken with atan2
    // of its y and x.
    static std::string AngleCubic() {
        return "alpha = ((a*t1 +b )*t1 + c)*t1 + p0;beta = ((a*t2 +b )*t2 + c)*t2 + "
               "p0;teta = alpha - beta;radiansToDegrees(Math.atan2(teta[1],teta[0]));";
    }
    static std::string AngleLine() {
        return "alpha = p0 * (1 - t1) + p3 * t1;beta = p0 * (1 - t2) + p3 * t2;teta = alpha - "
               "beta;radiansToDegrees(Math.atan2(teta[1],teta[0]));";
    }
    [[nodiscard]] std::string Branches() const {
        std::string out;
        for (int j = 1; j <= S; ++j) {
            out += Branch(j);
        }
        return out;
    }
    [[nodiscard]] std::string Shorts() const {
        std::string out;
        for (int j = 1; j <= S; ++j) {
            out += Short(j);
        }
        return out;
    }

    // Form 1.
    [[nodiscard]] std::string SegmentPosition(int seg, int q) const {
        // The first try uses segment seg to seg+1. If that throws, for example because a property
        // is missing, the inner catch ends the curve at vertex 1 instead. The outer catch falls
        // back to a straight line.
        return "try{try{" + P0(seg) + P1(seg) + P2(seg + 1) + P3(seg + 1) + Coef() + Tpct(q) +
               "((a*t +b )*t + c)*t + p0 " + "} catch(e) {" + P0(seg) + P1(seg) + P2(1) + P3(1) +
               Coef() + Tpct(q) + "((a*t +b )*t + c)*t + p0 " + "}}catch(e){" + P0(seg) +
               P3(seg + 1) + Tpct(q) + "p0 * (1 - t) + p3 * t" + "}";
    }
    // Form 2.
    [[nodiscard]] std::string WholePosition(int q) const {
        // The expression's value is the last statement executed, so the cubic at x, or the line in
        // the catch, is what the property gets.
        return "try{" + std::string("var p0,p1,p2,p3,x;") + Tpct(q) + Clamp() + Branches() +
               Coef() + "((a*x +b )*x + c)*x + p0 " + "}" + "catch(e){" + "var p0,p3,x;" + Tpct(q) +
               Clamp() + Shorts() + "p0 * (1 - x) + p3 * x" + "}";
    }
    // Form 3.
    [[nodiscard]] std::string SegmentAngle(int seg, int q) const {
        return "try{try{" + P0(seg) + P1(seg) + P2(seg + 1) + P3(seg + 1) + Coef() + TwinT(q) +
               AngleCubic() + "} catch(e) {" + P0(seg) + P1(seg) + P2(1) + P3(1) + Coef() +
               TwinT(q) + AngleCubic() + "}}catch(e){" + P0(seg) + P3(seg + 1) + TwinT(q) +
               AngleLine() + "}";
    }
    // Form 4.
    [[nodiscard]] std::string WholeAngle(int q) const {
        return "try{" + std::string("var p0,p1,p2,p3,x;") + Tpct(q) + Clamp() + Branches() +
               Coef() + TwinX() + AngleCubic() + "}" + "catch(e){" + "var p0,p3,x;" + Tpct(q) +
               Clamp() + Shorts() + TwinX() + AngleLine() + "}";
    }
};

// The forwarding expression of a visible parameter.
inline std::string Forward(int target) {
    // The trailing semicolon does not change the expression's value, which is the completion value
    // of its last statement.
    return "thisProperty.propertyGroup(1).param(" + N(target) + ");";
}

} // namespace path_forms
