// aehost render <module> [options]: applies the mask effect to a layer of a small project,
// chooses a mask, moves one of its points, renders a frame and writes it as a PNG, so that a
// person can look at the outline the effect draws.
#include "Commands.h"
#include "Resources.h"
#include "SampleCommand.h"
#include "SampleLayer.h"

#include "host/Host.h"
#include "host/Pipl.h"

#include <cmath>
#include <filesystem>
#include <iostream>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: aehost render <module> [--pipl <file>] [--out <file.png>] [--move <n> <x> <y>]\n"
    "                     [--time <frame>] [--downsample <d>] [--deep] [--vertices-only]\n"
    "                     [--show during|always|never] [--3d]\n"
    "  Renders a 320 x 240 layer with a six-vertex mask chosen in the effect; --move puts\n"
    "  point n (1-based) of the mask at x, y (layer pixels) before the frame is rendered.";

struct Options {
    std::string module;
    fs::path pipl;
    fs::path out = "/tmp/aehost_render.png";
    std::optional<int> moved; // 1-based vertex
    double moveX = 0;
    double moveY = 0;
    int frame = 0;
    unsigned downsample = 1;
    bool deep = false;
    bool verticesOnly = false;
    int show = 2;
    bool threeD = false;
};

fs::path DefaultPiplPath() {
    return ResourcePath("Mask_Velmora.pipl");
}

// A rounded hexagon around the layer's centre, tangents relative to each vertex.
std::vector<PF_PathVertex> Hexagon(double cx, double cy, double r) {
    std::vector<PF_PathVertex> vertices;
    for (int k = 0; k < 6; ++k) {
        const double a = 2 * std::numbers::pi * k / 6 - std::numbers::pi / 2;
        const double tx = -std::sin(a) * r * 0.25;
        const double ty = std::cos(a) * r * 0.25;
        vertices.push_back(
            PF_PathVertex{cx + r * std::cos(a), cy + r * std::sin(a), -tx, -ty, tx, ty});
    }
    return vertices;
}

void SetPoint(host::EffectInstance& fx, int index, double x, double y, double z) {
    host::Value& v = fx.params[static_cast<std::size_t>(index)].stream.value;
    v.x = x;
    v.y = y;
    v.z = z;
}

int Render(const Options& o) {
    const host::Pipl pipl = host::readPipl(o.pipl.string());
    host::Host host;
    host::EffectModule& module =
        host.loadEffect(o.module, pipl.text("AE_Effect_Match_Name"), pipl.text("Name"));
    if (module.global_setup_err != PF_Err_NONE || module.params_setup_err != PF_Err_NONE) {
        std::cerr << "aehost render: set-up failed (" << module.global_setup_err << ", "
                  << module.params_setup_err << ")\n";
        return 1;
    }

    host::Comp& comp = host.project().addComp("Comp 1", 320, 240, 25.0, host::Time{250, 25});
    host::Layer& layer = host.project().addLayer(comp, "Solid 1");
    FillPattern(layer.source);
    host::Mask& mask =
        host.project().addMask(layer, "Mask 1", host::MaskShape{Hexagon(160, 120, 80), true});
    mask.color = AEGP_ColorVal{1.0, 1.0, 0.85, 0.1};
    comp.current_time = host::Time{o.frame, 25};

    host::EffectInstance& fx = host.applyEffect(layer, module);
    // The mask is chosen and its vertices written into the points through the streams, as
    // choosing a mask leaves them; z 0 puts them on the layer in 3D as well.
    fx.params[kMaskPathParam].stream.value.mask_id = mask.id;
    const std::vector<PF_PathVertex>& vertices = mask.outline.value.shape.vertices;
    for (std::size_t k = 0; k < vertices.size(); ++k) {
        const PF_PathVertex& v = vertices[k];
        const int point = 3 * static_cast<int>(k) + 3;
        SetPoint(fx, point - 1, v.x + v.tan_in_x, v.y + v.tan_in_y, 0);
        SetPoint(fx, point, v.x, v.y, 0);
        SetPoint(fx, point + 1, v.x + v.tan_out_x, v.y + v.tan_out_y, 0);
    }
    fx.params[kPathModeParam].stream.value.one_d = o.verticesOnly ? 1 : 2;
    fx.params[kShow2DParam].stream.value.one_d = o.show;
    fx.params[kDimensionParam].stream.value.one_d = o.threeD ? 2 : 1;
    if (o.threeD) {
        host.sendCommand(module, &fx, PF_Cmd_QUERY_DYNAMIC_FLAGS);
    }

    host::RenderOptions options;
    options.downsample_x = o.downsample;
    options.downsample_y = o.downsample;
    options.deep = o.deep;
    PF_Err err = PF_Err_NONE;
    host.render(fx, options, &err); // measures the frame
    std::cout << "first render: error " << err << '\n';

    if (o.moved) {
        if (*o.moved < 1 || *o.moved > static_cast<int>(vertices.size())) {
            std::cerr << "aehost render: the mask has points 1 to " << vertices.size() << '\n';
            return 2;
        }
        const int point = 3 * *o.moved;
        const host::Value before = fx.params[static_cast<std::size_t>(point)].stream.value;
        const double dx = o.moveX - before.x;
        const double dy = o.moveY - before.y;
        // The point moves with its tangent handles.
        for (int index : {point - 1, point, point + 1}) {
            host::Value& v = fx.params[static_cast<std::size_t>(index)].stream.value;
            v.x += dx;
            v.y += dy;
        }
        std::cout << "point " << *o.moved << ": (" << before.x << ", " << before.y << ") -> ("
                  << o.moveX << ", " << o.moveY << ")\n";
    }
    const host::Image frame = host.render(fx, options, &err);
    std::cout << "render at frame " << o.frame << ": error " << err << ", " << frame.width()
              << " x " << frame.height() << (frame.deep() ? " (16 bits)" : " (8 bits)") << '\n';

    if (!frame.writePng(o.out.string())) {
        std::cerr << "aehost render: cannot write " << o.out << '\n';
        return 1;
    }
    std::cout << "written: " << o.out.string() << '\n';
    for (const std::string& message : host.records().messages) {
        std::cout << "message: " << message << '\n';
    }
    for (const std::string& left : host.leftObtained()) {
        std::cout << "left obtained: " << left << '\n';
    }
    const std::vector<std::string> violations = host.violations();
    for (const std::string& v : violations) {
        std::cout << "violation: " << v << '\n';
    }
    return violations.empty() && err == PF_Err_NONE ? 0 : 1;
}

bool Number(const std::string& text, double& out) {
    try {
        std::size_t used = 0;
        out = std::stod(text, &used);
        return used == text.size() && std::isfinite(out);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

int RunRender(const std::vector<std::string>& args) {
    Options o;
    auto usage = [] {
        std::cerr << kUsage << '\n';
        return 2;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto need = [&](std::size_t n) { return i + n < args.size(); };
        double n1 = 0;
        double n2 = 0;
        double n3 = 0;
        if (a == "--pipl" && need(1)) {
            o.pipl = args[++i];
        } else if (a == "--out" && need(1)) {
            o.out = args[++i];
        } else if (a == "--move" && need(3) && Number(args[i + 1], n1) && Number(args[i + 2], n2) &&
                   Number(args[i + 3], n3)) {
            o.moved = static_cast<int>(n1);
            o.moveX = n2;
            o.moveY = n3;
            i += 3;
        } else if (a == "--time" && need(1) && Number(args[i + 1], n1) && n1 >= 0 && n1 < 250) {
            o.frame = static_cast<int>(n1);
            ++i;
        } else if (a == "--downsample" && need(1) && Number(args[i + 1], n1) && n1 >= 1 &&
                   n1 <= 16) {
            o.downsample = static_cast<unsigned>(n1);
            ++i;
        } else if (a == "--deep") {
            o.deep = true;
        } else if (a == "--vertices-only") {
            o.verticesOnly = true;
        } else if (a == "--3d") {
            o.threeD = true;
        } else if (a == "--show" && need(1)) {
            const std::string& s = args[++i];
            o.show = s == "during" ? 1 : s == "always" ? 2 : s == "never" ? 3 : 0;
            if (o.show == 0) {
                return usage();
            }
        } else if (!a.starts_with("--") && o.module.empty()) {
            o.module = a;
        } else {
            return usage();
        }
    }
    if (o.module.empty()) {
        return usage();
    }
    if (o.pipl.empty()) {
        o.pipl = DefaultPiplPath();
    }
    try {
        return Render(o);
    } catch (const std::exception& e) {
        std::cerr << "aehost render: " << e.what() << '\n';
        return 2;
    }
}
