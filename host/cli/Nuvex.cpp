// aehost nuvex <Mask_Velmora module> <Mask_Nuvex module> [options]: a layer with a mask, the
// mask effect choosing it (its points keyed so the path moves), then Mask_Nuvex choosing the
// same mask. Prints what the look-up found and the controls it sized, shown and hid.
#include "Commands.h"
#include "Resources.h"

#include "host/Host.h"
#include "host/Pipl.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: aehost nuvex <Mask_Velmora module> <Mask_Nuvex module> [--points <n>]\n"
    "                    [--segment <point> <segment>] [--frames <a> <b>]\n"
    "  A 320 x 240 layer with a five-vertex mask: Mask_Velmora chooses it and its Point 2 moves\n"
    "  from frame 0 to frame 50; Mask_Nuvex chooses the same mask with n points (5) spread over\n"
    "  the whole path (--segment puts one point on one segment). Prints what the look-up found\n"
    "  and the controls it sized, shown and hid.";

// Mask_Velmora's parameters that this command reads or sets.
constexpr int kVelmoraMaskPath = 1;
constexpr int kVelmoraShow2D = 306;
int VelmoraPoint(int n) {
    return 3 * n;
}
// Mask_Nuvex's.
constexpr int kMaskPath = 1;
constexpr int kNumPoints = 402;
int PercentOf(int g) {
    return 4 * g;
}
int SegmentOf(int g) {
    return 4 * g + 1;
}

struct Options {
    std::string velmora;
    std::string nuvex;
    int points = 5;
    std::vector<std::pair<int, int>> segments; // (point, segment)
    int frameA = 0;
    int frameB = 50;
};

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

int Run(const Options& o) {
    host::Host host;
    const host::Pipl velmoraPipl = host::readPipl(ResourcePath("Mask_Velmora.pipl").string());
    const host::Pipl nuvexPipl = host::readPipl(ResourcePath("Mask_Nuvex.pipl").string());
    host::EffectModule& velmoraModule =
        host.loadEffect(o.velmora, velmoraPipl.text("AE_Effect_Match_Name"), "Mask Velmora");
    host::EffectModule& nuvexModule =
        host.loadEffect(o.nuvex, nuvexPipl.text("AE_Effect_Match_Name"), "Mask Nuvex");

    host::Comp& comp = host.project().addComp("Comp 1", 320, 240, 25.0, host::Time{250, 25});
    host::Layer& layer = host.project().addLayer(comp, "Solid 1");
    layer.source.fill(PF_Pixel{255, 40, 44, 60});
    host::Mask& mask = host.project().addMask(layer, "Mask 1", Shape());
    host.project().active = comp.item;

    // The mask effect takes the mask (keeping no copy of it) and shows its outline.
    host::EffectInstance& velmora = host.applyEffect(layer, velmoraModule);
    host.records().confirm_answers.push_back(false);
    host::Value choice;
    choice.mask_id = mask.id;
    PF_Err err = host.userChangeParam(velmora, kVelmoraMaskPath, choice);
    velmora.params[kVelmoraShow2D].stream.value.one_d = 2;
    std::cout << "Mask_Velmora \"" << velmora.name << "\" chose \"" << mask.name << "\" ("
              << mask.outline.value.shape.vertices.size() << " vertices): error " << err << '\n';
    // Its Point 2 moves outwards over the frames: the path follows it.
    host::Stream& point2 = velmora.params[static_cast<std::size_t>(VelmoraPoint(2))].stream;
    host::Value moved = point2.value;
    point2.setKey(host::Time{o.frameA, 25}, point2.value);
    moved.x += 60;
    moved.y -= 20;
    point2.setKey(host::Time{o.frameB, 25}, moved);

    host::EffectInstance& nuvex = host.applyEffect(layer, nuvexModule);
    const auto set = [&](int index, double v) {
        return host.userChangeParam(nuvex, index, OneD(v));
    };
    err = set(kNumPoints, o.points);
    for (int g = 1; g <= o.points && err == PF_Err_NONE; ++g) {
        err = set(PercentOf(g), 100.0 * (g - 1) / o.points);
    }
    for (const auto& [g, s] : o.segments) {
        if (err == PF_Err_NONE) {
            err = set(SegmentOf(g), s);
            if (err == PF_Err_NONE) {
                err = set(PercentOf(g), 50);
            }
        }
    }
    const std::size_t scriptsBefore = host.records().executed_scripts.size();
    if (err == PF_Err_NONE) {
        err = host.userChangeParam(nuvex, kMaskPath, choice);
    }
    std::cout << "Mask_Nuvex \"" << nuvex.name << "\" chose \"" << mask.name << "\": error " << err
              << ", " << host.records().executed_scripts.size() - scriptsBefore
              << " look-up script(s) run\n";
    for (const host::Dialog& d : host.records().dialogs) {
        if (d.kind == "alert") {
            std::cout << "alert: " << d.text << '\n';
        }
    }

    std::cout << "Mask_Nuvex's controls in use:\n";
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
    for (std::size_t i = 2; i < 604; ++i) {
        shown += (nuvex.params[i].stream.dyn_flags & AEGP_DynStreamFlag_HIDDEN) == 0 ? 1 : 0;
    }
    std::cout << "shown controls among 2..603: " << shown << '\n';

    const auto left = host.leftObtained();
    const auto violations = host.violations();
    std::cout << "left obtained: " << (left.empty() ? "none" : std::to_string(left.size())) << '\n'
              << "violations: " << (violations.empty() ? "none" : std::to_string(violations.size()))
              << '\n';
    for (const std::string& v : violations) {
        std::cout << "  " << v << '\n';
    }
    return err == PF_Err_NONE && left.empty() && violations.empty() ? 0 : 1;
}

} // namespace

int RunNuvex(const std::vector<std::string>& args) {
    Options o;
    std::vector<std::string> modules;
    try {
        for (std::size_t i = 0; i < args.size(); ++i) {
            const auto next = [&] {
                if (i + 1 >= args.size()) {
                    throw std::invalid_argument(args[i]);
                }
                return args[++i];
            };
            if (args[i] == "--points") {
                o.points = std::stoi(next());
            } else if (args[i] == "--segment") {
                const int g = std::stoi(next());
                o.segments.emplace_back(g, std::stoi(next()));
            } else if (args[i] == "--frames") {
                o.frameA = std::stoi(next());
                o.frameB = std::stoi(next());
            } else {
                modules.push_back(args[i]);
            }
        }
    } catch (const std::exception&) {
        std::cerr << kUsage << '\n';
        return 2;
    }
    const bool valid = o.points >= 1 && o.points <= 100 && o.frameA >= 0 && o.frameB >= 0;
    bool segmentsValid = true;
    for (const auto& [g, s] : o.segments) {
        segmentsValid = segmentsValid && g >= 1 && g <= o.points && s >= 0 && s <= 10000;
    }
    if (modules.size() != 2 || !valid || !segmentsValid) {
        std::cerr << kUsage << '\n';
        return 2;
    }
    o.velmora = modules[0];
    o.nuvex = modules[1];
    try {
        return Run(o);
    } catch (const std::exception& e) {
        std::cerr << "aehost nuvex: " << e.what() << '\n';
        return 2;
    }
}
