// aehost nuvex <Mask_Velmora module> <Mask_Nuvex module> [options]: a layer with a mask, the
// mask effect choosing it (its points keyed so the path moves), then Mask_Nuvex choosing the
// same mask. Prints what the look-up found, the controls it sized, shown and hid, and where its
// points and angles are after expressions at two frames; --out draws both frames' paths and
// points as a PNG.
#include "Arguments.h"
#include "Commands.h"
#include "HostChecks.h"
#include "Resources.h"
#include "SampleCommand.h"
#include "SampleLayer.h"

#include "host/Host.h"
#include "host/Pipl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: aehost nuvex <Mask_Velmora module> <Mask_Nuvex module> [--points <n>]\n"
    "                    [--segment <point> <segment>] [--frames <a> <b>] [--out <file.png>]\n"
    "  A 320 x 240 layer with a five-vertex mask: Mask_Velmora chooses it and its Point 2 moves\n"
    "  from frame 0 to frame 50; Mask_Nuvex chooses the same mask with n points (5) spread over\n"
    "  the whole path (--segment puts one point on one segment). Prints what the look-up found,\n"
    "  the controls it sized, shown and hid, and each Point and Angle after expressions at both\n"
    "  frames. --out draws the path at both frames with each point's cross and angle tick.";

// Mask_Nuvex's parameters that this command reads or sets.
constexpr int kMaskPath = 1;
// The point-count control; its range is read from the effect when --points is checked.
constexpr int kNumPoints = 402;
// Upper bound the parser puts on --segment's point number.
constexpr int kMaxPoints = 100;
constexpr int kLastParam = 603; // the last hidden point's partner
// The sample comp's frames are 0 to 249.
constexpr int kLastFrame = 249;
// Point g owns four consecutive parameters from 4g - 2: for g = 1 that is 2, 3, 4, 5, and for g =
// 100 it is 398..401, just below kNumPoints.
int PointOf(int g) {
    return 4 * g - 2;
}
int AngleOf(int g) {
    return 4 * g - 1;
}
int PercentOf(int g) {
    return 4 * g;
}
int SegmentOf(int g) {
    return 4 * g + 1;
}

// A point put on one segment, and the words that asked for it (to name them in a refusal).
struct SegmentChoice {
    // The point number, from 1; the segment stays unchecked until the effect has sized its
    // control.
    int point;
    long segment;
    std::string given;
};

struct Options {
    std::string velmora;
    std::string nuvex;
    long points = 5;
    std::string pointsGiven; // empty: the default
    std::vector<SegmentChoice> segments;
    // The two frames to evaluate; the Point 2 keys are set on these same frames.
    int frameA = 0;
    int frameB = 50;
    std::string out; // the PNG, none when empty
};

struct Pt {
    double x, y;
};

// Only one_d is set; other fields keep host::Value's defaults.
host::Value OneD(double v) {
    host::Value value;
    value.one_d = v;
    return value;
}

// A five-pointed rounded shape around the layer's centre, tangents along it.
host::MaskShape Shape() {
    host::MaskShape shape;
    for (int k = 0; k < 5; ++k) {
        const double a = 2 * std::numbers::pi * k / 5 - std::numbers::pi / 2;
        const double r = k % 2 == 0 ? 90.0 : 70.0;
        const double tx = -std::sin(a) * 30;
        const double ty = std::cos(a) * 30;
        shape.vertices.push_back(
            PF_PathVertex{160 + r * std::cos(a), 120 + r * std::sin(a), -tx, -ty, tx, ty});
    }
    return shape;
}

// The mask effect's path at a frame: vertex k's point and tangent handles (positions), k from 1.
struct Path {
    // Parallel lists indexed from 0, so vertex k is at k - 1.
    std::vector<Pt> point, in, out;
};
// The parameter before each point is its in handle and the one after its out handle; values are
// read from the streams' keys at frame / 25 s, not after expressions.
Path PathAt(host::EffectInstance& velmora, int vertices, int frame) {
    Path path;
    const auto at = [&](int index) {
        const host::Value v =
            velmora.params[static_cast<std::size_t>(index)].stream.valueAt(host::Time{frame, 25});
        return Pt{v.x, v.y};
    };
    for (int k = 1; k <= vertices; ++k) {
        path.in.push_back(at(PointParam(k) - 1));
        path.point.push_back(at(PointParam(k)));
        path.out.push_back(at(PointParam(k) + 1));
    }
    return path;
}

// The picture, twice the layer's size: strokes two pixels wide, clipped to the image.
constexpr double kScale = 2;
void Stroke(host::Image& image, Pt a, Pt b, PF_Pixel colour) {
    a = {a.x * kScale, a.y * kScale};
    b = {b.x * kScale, b.y * kScale};
    // Steps are the larger axis span in pixels, rounded up, so each step moves at most one pixel;
    // at least 1, so a zero-length stroke still plots. Example: (0, 0) to (3, 1.2) scales to (6,
    // 2.4), giving 6 steps.
    const int steps = std::max(
        1, static_cast<int>(std::ceil(std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)))));
    for (int i = 0; i <= steps; ++i) {
        const double f = static_cast<double>(i) / steps;
        const int x = static_cast<int>(std::lround(a.x + (b.x - a.x) * f));
        const int y = static_cast<int>(std::lround(a.y + (b.y - a.y) * f));
        // Each sample fills a 2 x 2 block, giving two-pixel strokes; pixels outside the image are
        // skipped.
        for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
            if (x + dx >= 0 && y + dy >= 0 && x + dx < image.width() && y + dy < image.height()) {
                image.setPixel8(x + dx, y + dy, colour);
            }
        }
    }
}

// The closed path, each segment a cubic from a vertex to the next with their handles.
void DrawPath(host::Image& image, const Path& path, PF_Pixel colour) {
    // The last segment wraps to vertex 0, closing the path; an empty path draws nothing.
    const std::size_t n = path.point.size();
    for (std::size_t j = 0; j < n; ++j) {
        const Pt p0 = path.point[j], p1 = path.out[j], p2 = path.in[(j + 1) % n],
                 p3 = path.point[(j + 1) % n];
        Pt last = p0;
        constexpr int kSteps = 48;
        for (int i = 1; i <= kSteps; ++i) {
            const double u = static_cast<double>(i) / kSteps;
            const double v = 1 - u;
            // Cubic Bernstein weights; each segment is drawn as 48 straight chords.
            const double b0 = v * v * v, b1 = 3 * v * v * u, b2 = 3 * v * u * u, b3 = u * u * u;
            const Pt p{b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x,
                       b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y};
            Stroke(image, last, p, colour);
            last = p;
        }
    }
}

// A cross on the point and a tick along its angle.
void Mark(host::Image& image, Pt at, double degrees, PF_Pixel colour) {
    // The cross spans 10 layer units each way, 20 pixels at kScale 2.
    Stroke(image, {at.x - 5, at.y - 5}, {at.x + 5, at.y + 5}, colour);
    Stroke(image, {at.x - 5, at.y + 5}, {at.x + 5, at.y - 5}, colour);
    // With y growing downwards, a positive angle turns the tick clockwise on the picture.
    const double a = degrees * std::numbers::pi / 180;
    Stroke(image, at, {at.x + (18 * std::cos(a)), at.y + (18 * std::sin(a))}, colour);
}

// Reads the controls' stored values, not values after expressions; segment 0 means the whole path.
std::string Where(const host::EffectInstance& nuvex, int g) {
    const auto value = [&](int index) {
        return nuvex.params[static_cast<std::size_t>(index)].stream.value.one_d;
    };
    std::ostringstream text;
    const int segment = static_cast<int>(value(SegmentOf(g)));
    text << (segment == 0 ? std::string("whole path") : "segment " + std::to_string(segment))
         << " at " << value(PercentOf(g)) << " %";
    return text.str();
}

int Run(const Options& o) {
    // Both modules are described before the host exists or either is loaded.
    const host::Pipl velmoraPipl = DescribeModule(o.velmora, {}, "Mask_Velmora.pipl", kMaskVelmora);
    const host::Pipl nuvexPipl = DescribeModule(o.nuvex, {}, "Mask_Nuvex.pipl", kMaskNuvex);
    host::Host host;
    host::EffectModule& velmoraModule =
        LoadDescribedEffect(host, o.velmora, velmoraPipl, "Mask Velmora");
    host::EffectModule& nuvexModule = LoadDescribedEffect(host, o.nuvex, nuvexPipl, "Mask Nuvex");
    // Each effect is given the highest parameter index this command reads or sets on it.
    RequireParams(velmoraModule, kShow2DParam);
    RequireParams(nuvexModule, kLastParam);

    // 250 frames at 25 fps, so frames 0..249 as kLastFrame says.
    host::Comp& comp = host.project().addComp("Comp 1", 320, 240, 25.0, host::Time{250, 25});
    host::Layer& layer = host.project().addLayer(comp, "Solid 1");
    layer.source.fill(PF_Pixel{255, 40, 44, 60});
    host::Mask& mask = host.project().addMask(layer, "Mask 1", Shape());
    host.project().active = comp.item;

    // The mask effect takes the mask (keeping no copy of it) and shows its outline.
    host::EffectInstance& velmora = host.applyEffect(layer, velmoraModule);
    // Queues a "no" for a confirm dialog, should the mask choice raise one.
    host.records().confirm_answers.push_back(false);
    host::Value choice;
    choice.mask_id = mask.id;
    PF_Err err = host.userChangeParam(velmora, kMaskPathParam, choice);
    // Set straight on the stream, without going through userChangeParam.
    velmora.params[kShow2DParam].stream.value.one_d = 2;
    std::cout << "Mask_Velmora \"" << velmora.name << "\" chose \"" << mask.name << "\" ("
              << mask.outline.value.shape.vertices.size() << " vertices): error " << err << '\n';
    // Its Point 2 moves outwards over the frames: the path follows it.
    host::Stream& point2 = velmora.params[static_cast<std::size_t>(PointParam(2))].stream;
    host::Value moved = point2.value;
    // A key at frame A with the current value and one at frame B moved 60 right and 20 up, so the
    // path moves between the two frames.
    point2.setKey(host::Time{o.frameA, 25}, point2.value);
    moved.x += 60;
    moved.y -= 20;
    point2.setKey(host::Time{o.frameB, 25}, moved);

    host::EffectInstance& nuvex = host.applyEffect(layer, nuvexModule);
    const auto set = [&](int index, double v) {
        return host.userChangeParam(nuvex, index, OneD(v));
    };
    if (!o.pointsGiven.empty()) {
        // Only an explicit --points is checked against the control's range; the default 5 is not.
        CheckControlValue(nuvex.params[kNumPoints], static_cast<double>(o.points), o.pointsGiven);
    }
    for (const SegmentChoice& c : o.segments) {
        // Parsing has already held the point to 1..kMaxPoints; here it must also not exceed the
        // point count.
        if (c.point > o.points) {
            throw ArgumentError(ArgumentError::kUsage,
                                c.given + ": <point> must be a whole number from 1 to " +
                                    std::to_string(o.points) + " (--points)");
        }
    }
    // Point g goes to 100 (2g - 1) / 2n percent: for n = 5 that is 10, 30, 50, 70, 90. The loop
    // stops at the first error.
    err = set(kNumPoints, static_cast<double>(o.points));
    for (int g = 1; g <= o.points && err == PF_Err_NONE; ++g) {
        err = set(PercentOf(g), 100.0 * (2 * g - 1) / (2 * static_cast<double>(o.points)));
    }
    // Counts scripts from here, so the line below shows only those the mask choice ran.
    const std::size_t scriptsBefore = host.records().executed_scripts.added();
    if (err == PF_Err_NONE) {
        // The mask is chosen only after the count and percents are set, and only if they raised no
        // error.
        err = host.userChangeParam(nuvex, kMaskPath, choice);
    }
    std::cout << "Mask_Nuvex \"" << nuvex.name << "\" chose \"" << mask.name << "\": error " << err
              << ", " << host.records().executed_scripts.added() - scriptsBefore
              << " look-up script(s) run\n";
    // A point goes on a segment once the choice has sized the segment controls to the path, as a
    // person sets it: a segment the path does not have is refused as the control refuses it.
    for (const SegmentChoice& c : o.segments) {
        if (err == PF_Err_NONE) {
            CheckControlValue(nuvex.params[static_cast<std::size_t>(SegmentOf(c.point))],
                              static_cast<double>(c.segment), c.given);
            err = set(SegmentOf(c.point), static_cast<double>(c.segment));
            if (err == PF_Err_NONE) {
                // 50 % places the point at the middle of its chosen segment.
                err = set(PercentOf(c.point), 50);
            }
        }
    }
    // Every alert recorded during the run is printed, not only those from the segment choices.
    for (const host::Dialog& d : host.records().dialogs) {
        if (d.kind == "alert") {
            std::cout << "alert: " << d.text << '\n';
        }
    }

    std::cout << "Mask_Nuvex's controls in use:\n";
    // Read back from the control, so the listing follows what the effect holds rather than
    // o.points.
    const int points = static_cast<int>(nuvex.params[kNumPoints].stream.value.one_d);
    for (int g = 1; g <= points; ++g) {
        const PF_ParamDef& seg = nuvex.params[static_cast<std::size_t>(SegmentOf(g))].def;
        const int partner = 402 + (2 * g); // "P" g
        const host::Stream& hidden = nuvex.params[static_cast<std::size_t>(partner)].stream;
        std::cout << "  point " << g << ": \"" << seg.name << "\" "
                  << nuvex.params[static_cast<std::size_t>(SegmentOf(g))].stream.value.one_d
                  << " (valid 0.." << seg.u.sd.valid_max << ", slider 0.." << seg.u.sd.slider_max
                  << "), % of path "
                  << nuvex.params[static_cast<std::size_t>(PercentOf(g))].stream.value.one_d
                  << ", expression of P" << g << ": " << hidden.expression.size()
                  << " characters\n";
    }
    int shown = 0;
    // 604 is one past kLastParam, so this covers every parameter except the input (0) and the mask
    // path (1).
    for (std::size_t i = 2; i < 604; ++i) {
        shown += (nuvex.params[i].stream.dyn_flags & AEGP_DynStreamFlag_HIDDEN) == 0 ? 1 : 0;
    }
    std::cout << "shown controls among 2..603: " << shown << '\n';

    // What the host hands the effect at each frame: its Point and Angle after expressions.
    const int vertices = static_cast<int>(mask.outline.value.shape.vertices.size());
    // The picture is the comp scaled by kScale, 640 x 480 here.
    host::Image picture(static_cast<int>(comp.width * kScale),
                        static_cast<int>(comp.height * kScale), false);
    FillPattern(picture);
    int expressionErrors = 0;
    for (const int frame : {o.frameA, o.frameB}) {
        // If both frames are the same, both passes use the later frame's colours.
        const bool later = frame == o.frameB;
        const Path path = PathAt(velmora, vertices, frame);
        DrawPath(picture, path, later ? PF_Pixel{255, 255, 220, 60} : PF_Pixel{255, 150, 150, 150});
        std::cout << "after expressions at frame " << frame << " (" << std::fixed
                  << std::setprecision(2) << frame / 25.0 << " s), Point 2 of Mask_Velmora at ("
                  << std::setprecision(1) << path.point[1].x << ", " << path.point[1].y << "):\n";
        // The expressions are evaluated at layer time, converted from comp time.
        const host::Time t = layer.toLayerTime(host::Time{frame, 25});
        for (int g = 1; g <= points; ++g) {
            const host::Value p =
                host::ValueAfterExpression(host, host::ParamTarget(nuvex, PointOf(g)), t);
            const double angle =
                host::ValueAfterExpression(host, host::ParamTarget(nuvex, AngleOf(g)), t).one_d;
            std::cout << "  Point " << g << " (" << std::defaultfloat << Where(nuvex, g) << "): ("
                      << std::fixed << std::setprecision(2) << p.x << ", " << p.y << "), Angle "
                      << g << ": " << angle << "\n";
            // Each point's own Point and Angle parameters and its two hidden partners, 402 + 2g
            // and 403 + 2g, are checked for expression errors.
            for (const int index : {PointOf(g), AngleOf(g), 402 + (2 * g), 403 + (2 * g)}) {
                const std::string& error =
                    nuvex.params[static_cast<std::size_t>(index)].stream.expression_error;
                if (!error.empty()) {
                    ++expressionErrors;
                    std::cout << "    expression error at " << index << ": " << error << '\n';
                }
            }
            Mark(picture, {p.x, p.y}, angle,
                 later ? PF_Pixel{255, 240, 40, 40} : PF_Pixel{255, 60, 120, 240});
        }
        // std::fixed would otherwise persist into the next frame's Where text and the lines after
        // the loop.
        std::cout << std::defaultfloat;
    }
    std::cout << "expression errors: "
              << (expressionErrors == 0 ? std::string("none") : std::to_string(expressionErrors))
              << '\n';
    bool written = true;
    if (!o.out.empty()) {
        // writePng's result counts towards the exit status only when --out was given.
        written = picture.writePng(o.out);
        std::cout << (written ? "picture written: " : "picture not written: ") << o.out
                  << " (grey: the path at frame " << o.frameA
                  << ", blue its points; yellow: at frame " << o.frameB
                  << ", red its points; a tick along each angle)\n";
    }

    const bool clean = PrintHostChecks(host);
    // Any parameter error, expression error, failed PNG or host finding makes the exit status 1.
    return err == PF_Err_NONE && expressionErrors == 0 && written && clean ? 0 : 1;
}

} // namespace

int RunNuvex(const std::vector<std::string>& args) {
    Arguments in("nuvex", args);
    if (in.wantsUsage()) {
        return PrintUsage(kUsage);
    }
    Options o;
    while (!in.done()) {
        const std::string& a = in.next();
        if (a == "--points") {
            // The range is the control's, read once the effect has defined it.
            o.points = in.whole("<n>");
            o.pointsGiven = in.given();
        } else if (a == "--segment") {
            // The segment number has no bound here; it is checked once the effect has sized that
            // segment's control.
            const long g = in.whole("<point>", 1, kMaxPoints);
            const long segment = in.whole("<segment>");
            o.segments.push_back({static_cast<int>(g), segment, in.given()});
        } else if (a == "--out") {
            o.out = in.text("<file.png>");
        } else if (a == "--frames") {
            // Both frames must lie in 0..kLastFrame; nothing requires a to come before b.
            o.frameA = static_cast<int>(in.whole("<a>", 0, kLastFrame));
            o.frameB = static_cast<int>(in.whole("<b>", 0, kLastFrame));
        } else {
            // The first positional word fills o.velmora and any later one o.nuvex.
            in.positional(o.velmora.empty() ? o.velmora : o.nuvex);
        }
    }
    // Both module paths are required.
    in.require(o.velmora, "<Mask_Velmora module> <Mask_Nuvex module>");
    in.require(o.nuvex, "<Mask_Nuvex module>");
    return Run(o);
}
