/*
 * Builds the texts of expressions that place a point, or give an angle, along a closed path of
 * cubic segments. The vertices and tangents are read from the mask effect named in the
 * constructor. compose picks the form from the segment number. A segment form tries that segment,
 * then the closing segment back to vertex 1, then a straight line. A whole-path form picks the
 * segment from the percentage through an else-if chain that buildChains writes once and keeps.
 * Angle forms take the direction between two nearby samples.
 */
#include "ExpressionText.h"

#include "NumConvert.h"
#include "ScriptLiteral.h"

namespace {

// Power-basis coefficients of the cubic Bezier p0..p3, so that a*t^3 + b*t^2 + c*t + p0, evaluated
// in Horner form below, gives the point at t.
constexpr std::string_view kCoef = "c = 3*(p1 - p0);b = 3*(p2 - p1) - c;a = p3 - p0 - c - b;";
// A t of exactly 1 would fail every half-open test t < j/S, so it is moved just below 1. The empty
// second if gives the chains, which begin with else if, a head to attach to.
constexpr std::string_view kClamp = "if (t == 1) {t = .9999;}if (t == -1) {}";
constexpr std::string_view kCubicT = "((a*t +b )*t + c)*t + p0 ";
constexpr std::string_view kCubicX = "((a*x +b )*x + c)*x + p0 ";
constexpr std::string_view kLineT = "p0 * (1 - t) + p3 * t";
constexpr std::string_view kLineX = "p0 * (1 - x) + p3 * x";
// Two samples .01 either side of x, shifted to a .02 window at the ends: x = 0 gives t1 = -.01 <
// 0, so t1 = 0 and t2 = .02.
constexpr std::string_view kTwinX =
    "t1 = x - .01;t2 = x + .01;if (t1 < 0) {t1 = x;t2 = x + .02;}if (t2 > 1) {t1 = x - .02;t2 = "
    "x;}";
// The angle of the vector from the later sample to the earlier one, from atan2(y, x), in degrees.
constexpr std::string_view kAngleCubic =
    "alpha = ((a*t1 +b )*t1 + c)*t1 + p0;beta = ((a*t2 +b )*t2 + c)*t2 + p0;teta = alpha - "
    "beta;radiansToDegrees(Math.atan2(teta[1],teta[0]));";
constexpr std::string_view kAngleLine =
    "alpha = p0 * (1 - t1) + p3 * t1;beta = p0 * (1 - t2) + p3 * t2;teta = alpha - "
    "beta;radiansToDegrees(Math.atan2(teta[1],teta[0]));";
constexpr std::string_view kParam = "thisProperty.propertyGroup(1).param(";

// t = <percentage of q>/100;
void AppendPercent(std::string& out, const std::string& q) {
    // q = "8" gives t = thisProperty.propertyGroup(1).param(8)/100;, which maps the 0..100
    // percentage to 0..1.
    out += "t = ";
    out += kParam;
    out += q;
    out += ")/100;";
}

// The two samples around the percentage, moved inside 0..1 at the ends.
void AppendTwinT(std::string& out, const std::string& q) {
    const auto param = [&](std::string_view after) {
        out += kParam;
        out += q;
        out += after;
    };
    out += "t1 = ";
    param(")/100 - .01;");
    out += "t2 = ";
    param(")/100 + .01;");
    out += "if (t1 < 0) {t1 = ";
    param(")/100;t2 = ");
    param(")/100 + .02;}if (t2 > 1) {t1 = ");
    param(")/100 - .02;t2 = ");
    param(")/100;}");
}

} // namespace

std::string EscapedName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    velmora::AppendLiteralText(out, name, '"');
    return out;
}

// target 404 gives thisProperty.propertyGroup(1).param(404);.
std::string ForwardingExpression(A_long target) {
    std::string out(kParam);
    out += numConvert(target);
    out += ");";
    return out;
}

ExpressionComposer::ExpressionComposer(A_long numSeg, std::string_view name)
    : segments_(numSeg), name_(EscapedName(name)) {}

void ExpressionComposer::appendRef(std::string& out, const char* variable, const char* param,
                                   std::string_view number) const {
    out += variable;
    out += " = effect(\"";
    out += name_;
    out += "\")(\"";
    out += param;
    out += number;
    out += "\");";
}

void ExpressionComposer::buildChains() {
    // Set before the early return, so a count of 0 or less builds two empty chains once and is not
    // tried again.
    chains_built_ = true;
    if (segments_ <= 0) {
        return;
    }
    const auto count = static_cast<std::size_t>(segments_);
    std::vector<std::string> n;
    n.reserve(count + 1);
    for (A_long j = 0; j <= segments_; ++j) {
        n.push_back(numConvert(j));
    }
    const std::string& s = n[count];
    std::string test;
    for (std::size_t j = 1; j <= count; ++j) {
        // The last segment joins vertex S back to vertex 1, which closes the path.
        const std::string& next = j == count ? n[1] : n[j + 1];
        // With S = 4 and j = 2 this writes else if (t >= 1/4 && t < 2/4) {x = t*4-1; so t = 0.3
        // gives the local x = 0.2.
        test.assign("else if (t >= ");
        test += n[j - 1];
        test += '/';
        test += s;
        test += " && t < ";
        test += n[j];
        test += '/';
        test += s;
        test += ") {x = t*";
        test += s;
        test += '-';
        test += n[j - 1];
        test += ';';

        branches_ += test;
        appendRef(branches_, "p0", "Point ", n[j]);
        appendRef(branches_, "p1", "Out Tangent ", n[j]);
        appendRef(branches_, "p2", "In Tangent ", next);
        appendRef(branches_, "p3", "Point ", next);
        branches_ += '}';

        // The straight-line chain reuses the same test but reads only the two end points.
        shorts_ += test;
        appendRef(shorts_, "p0", "Point ", n[j]);
        appendRef(shorts_, "p3", "Point ", next);
        shorts_ += '}';
    }
}

void ExpressionComposer::appendSegment(std::string& out, PF_ParamType type, A_long seg,
                                       const std::string& q) const {
    const std::string from = numConvert(seg);
    const std::string to = numConvert(seg + 1);
    const bool angle = type == PF_Param_ANGLE;
    // Shared by both cubic attempts: angle forms sample around the percentage, point forms
    // evaluate at it.
    const auto tail = [&] {
        if (angle) {
            AppendTwinT(out, q);
            out += kAngleCubic;
        } else {
            AppendPercent(out, q);
            out += kCubicT;
        }
    };
    // The outer catch runs when either cubic attempt throws, and it reads only Point references.
    out += "try{try{";
    appendRef(out, "p0", "Point ", from);
    appendRef(out, "p1", "Out Tangent ", from);
    appendRef(out, "p2", "In Tangent ", to);
    appendRef(out, "p3", "Point ", to);
    out += kCoef;
    tail();
    // The closing segment, back to vertex 1.
    out += "} catch(e) {";
    appendRef(out, "p0", "Point ", from);
    appendRef(out, "p1", "Out Tangent ", from);
    appendRef(out, "p2", "In Tangent ", "1");
    appendRef(out, "p3", "Point ", "1");
    out += kCoef;
    tail();
    // The straight line between the two vertices.
    out += "}}catch(e){";
    appendRef(out, "p0", "Point ", from);
    appendRef(out, "p3", "Point ", to);
    if (angle) {
        AppendTwinT(out, q);
        out += kAngleLine;
    } else {
        AppendPercent(out, q);
        out += kLineT;
    }
    out += '}';
}

void ExpressionComposer::appendWholePath(std::string& out, PF_ParamType type,
                                         const std::string& q) {
    // Built on first whole-path use and copied into every later one.
    if (!chains_built_) {
        buildChains();
    }
    const bool angle = type == PF_Param_ANGLE;
    out += "try{var p0,p1,p2,p3,x;";
    AppendPercent(out, q);
    out += kClamp;
    out += branches_;
    out += kCoef;
    if (angle) {
        out += kTwinX;
        out += kAngleCubic;
    } else {
        out += kCubicX;
    }
    // Used when the cubic form throws: straight lines between successive vertices, chosen by the
    // same percentage tests.
    out += "}catch(e){var p0,p3,x;";
    AppendPercent(out, q);
    out += kClamp;
    out += shorts_;
    if (angle) {
        out += kTwinX;
        out += kAngleLine;
    } else {
        out += kLineX;
    }
    out += '}';
}

void ExpressionComposer::compose(std::string& out, PF_ParamType type, A_long seg, A_long q) {
    out.clear();
    const std::string percent = numConvert(q);
    if (seg >= 1) {
        appendSegment(out, type, seg, percent);
    } else {
        appendWholePath(out, type, percent);
    }
}
