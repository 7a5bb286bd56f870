// aehost render <module> [options]: applies the mask effect to a layer of a small project,
// chooses a mask, moves one of its points, renders a frame and writes it as a PNG, so that a
// person can look at the outline the effect draws.
#include "Arguments.h"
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

// Bounds the point number that --move accepts and sets how many vertices Hexagon makes, so every
// movable point is a vertex of the mask.
constexpr int kHexagonVertices = 6;

// Printed by RunRender when the arguments ask for usage, before any parsing.
constexpr const char* kUsage =
    "usage: aehost render <module> [--pipl <file>] [--out <file.png>] [--move <n> <x> <y>]\n"
    "                     [--time <frame>] [--downsample <d>] [--deep] [--vertices-only]\n"
    "                     [--show during|always|never] [--3d]\n"
    "  Renders a 320 x 240 layer with a six-vertex mask chosen in the effect; --move puts\n"
    "  point n (1-based) of the mask at x, y (layer pixels) before the frame is rendered.";

// Filled by Parse and read once by Render; each field keeps its default when its flag is absent.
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
    // Parse stores 1 plus the index that choice returns for the words during, always, never; the
    // value is written unchanged into the Show 2D parameter.
    int show = 2;
    bool threeD = false;
};

// A rounded hexagon around the layer's centre, tangents relative to each vertex.
std::vector<PF_PathVertex> Hexagon(double cx, double cy, double r) {
    std::vector<PF_PathVertex> vertices;
    for (int k = 0; k < kHexagonVertices; ++k) {
        // Angles step by 60 degrees from -pi/2, so vertex 0 lies straight above the centre in
        // y-down pixels: with (160, 120) and r 80 it is at (160, 40).
        const double a = 2 * std::numbers::pi * k / kHexagonVertices - std::numbers::pi / 2;
        // The tangent is perpendicular to the radius and r/4 long; for vertex 0 the out handle is
        // (20, 0) and the in handle (-20, 0), collinear, so each corner is smooth.
        const double tx = -std::sin(a) * r * 0.25;
        const double ty = std::cos(a) * r * 0.25;
        vertices.push_back(
            PF_PathVertex{cx + r * std::cos(a), cy + r * std::sin(a), -tx, -ty, tx, ty});
    }
    return vertices;
}

// Writes the stream value directly, with no user change sent to the effect; the index is unchecked
// here and relies on the RequireParams call in Render.
void SetPoint(host::EffectInstance& fx, int index, double x, double y, double z) {
    host::Value& v = fx.params[static_cast<std::size_t>(index)].stream.value;
    v.x = x;
    v.y = y;
    v.z = z;
}

int Render(const Options& o) {
    // Refuses any module that is not Mask_Velmora; the bundled description is used only when
    // neither --pipl nor the module's own .pipl exists.
    const host::Pipl pipl = DescribeModule(o.module, o.pipl, "Mask_Velmora.pipl", kMaskVelmora);
    host::Host host;
    host::EffectModule& module = LoadDescribedEffect(host, o.module, pipl);
    if (module.global_setup_err != PF_Err_NONE || module.params_setup_err != PF_Err_NONE) {
        std::cerr << "aehost render: set-up failed (" << module.global_setup_err << ", "
                  << module.params_setup_err << ")\n";
        return 1;
    }
    // The highest index written below is kDimensionParam, 312, so the effect must have given at
    // least 313 parameters before any of them is set.
    RequireParams(module, kDimensionParam);

    // 250 frames at 25 fps make 10 s, which matches the 0 to 249 range of --time; the hexagon is
    // centred on the middle of the 320 x 240 layer.
    host::Comp& comp = host.project().addComp("Comp 1", 320, 240, 25.0, host::Time{250, 25});
    host::Layer& layer = host.project().addLayer(comp, "Solid 1");
    FillPattern(layer.source);
    host::Mask& mask =
        host.project().addMask(layer, "Mask 1", host::MaskShape{Hexagon(160, 120, 80), true});
    mask.color = AEGP_ColorVal{1.0, 1.0, 0.85, 0.1};
    // The frame is counted in 25ths of a second: --time 50 renders at 2 s.
    comp.current_time = host::Time{o.frame, 25};

    host::EffectInstance& fx = host.applyEffect(layer, module);
    if (!SetUpOnLayer(host.records())) {
        return 1;
    }
    // The mask is chosen and its vertices written into the points through the streams, as
    // choosing a mask leaves them; z 0 puts them on the layer in 3D as well.
    fx.params[kMaskPathParam].stream.value.mask_id = mask.id;
    const std::vector<PF_PathVertex>& vertices = mask.outline.value.shape.vertices;
    for (std::size_t k = 0; k < vertices.size(); ++k) {
        const PF_PathVertex& v = vertices[k];
        // Vertex k fills parameters 3k+2, 3k+3 and 3k+4, as absolute positions (vertex plus
        // tangent): vertex 0 puts point 3 at (160, 40), its in tangent at (140, 40) and its out
        // tangent at (180, 40).
        const int point = 3 * static_cast<int>(k) + 3;
        SetPoint(fx, point - 1, v.x + v.tan_in_x, v.y + v.tan_in_y, 0);
        SetPoint(fx, point, v.x, v.y, 0);
        SetPoint(fx, point + 1, v.x + v.tan_out_x, v.y + v.tan_out_y, 0);
    }
    fx.params[kPathModeParam].stream.value.one_d = o.verticesOnly ? 1 : 2;
    fx.params[kShow2DParam].stream.value.one_d = o.show;
    // Dimension is 2 in 3D and 1 otherwise; the dynamic flags query is sent only in 3D, after the
    // value is set, so the effect answers for the new dimension.
    fx.params[kDimensionParam].stream.value.one_d = o.threeD ? 2 : 1;
    if (o.threeD) {
        host.sendCommand(module, &fx, PF_Cmd_QUERY_DYNAMIC_FLAGS);
    }

    host::RenderOptions options;
    options.downsample_x = o.downsample;
    options.downsample_y = o.downsample;
    options.deep = o.deep;
    PF_Err err = PF_Err_NONE;
    // This image is discarded, and err is overwritten by the second render, so only the second
    // render's error reaches the exit status.
    host.render(fx, options, &err); // measures the frame
    std::cout << "first render: error " << err << '\n';

    if (o.moved) {
        // Same index as PointParam(n); Parse keeps n within 1 to 6.
        const int point = 3 * *o.moved;
        const host::Value before = fx.params[static_cast<std::size_t>(point)].stream.value;
        // Moving point 1 from (160, 40) to (200, 60) gives dx 40 and dy 20, so its tangents shift
        // to (180, 60) and (220, 60) and keep their offsets.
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

    // A frame that cannot be written ends the command with status 1, before messages and
    // violations are printed.
    if (!frame.writePng(o.out.string())) {
        std::cerr << "aehost render: cannot write " << o.out << '\n';
        return 1;
    }
    std::cout << "written: " << o.out.string() << '\n';
    for (const std::string& message : host.records().messages) {
        std::cout << "message: " << message << '\n';
    }
    if (!host.records().messages.empty()) {
        // Every render asks the companion for an update; this command runs the effect alone.
        std::cout << "  (the effect's own message: render loads no companion, so the effect finds "
                     "no Velmora_AEGP; aehost loop loads both)\n";
    }
    // Printed only; unlike violations, these do not change the status.
    for (const std::string& left : host.leftObtained()) {
        std::cout << "left obtained: " << left << '\n';
    }
    const std::vector<std::string> violations = host.violations();
    for (const std::string& v : violations) {
        std::cout << "violation: " << v << '\n';
    }
    // Status 0 only when the host records no violation and the second render returned no error.
    return violations.empty() && err == PF_Err_NONE ? 0 : 1;
}

// Flags may come in any order and a later one overwrites an earlier one; any word that is not a
// flag goes to positional as the module, and require refuses a run without one.
Options Parse(const std::vector<std::string>& args) {
    Options o;
    Arguments in("render", args);
    while (!in.done()) {
        const std::string& a = in.next();
        if (a == "--pipl") {
            o.pipl = in.text("<file>");
        } else if (a == "--out") {
            o.out = in.text("<file.png>");
        } else if (a == "--move") {
            // --move consumes three values: a point from 1 to 6, then x and y in layer pixels.
            o.moved = static_cast<int>(in.whole("<n>", 1, kHexagonVertices));
            o.moveX = in.number("<x>");
            o.moveY = in.number("<y>");
        } else if (a == "--time") {
            o.frame = static_cast<int>(in.whole("<frame>", 0, 249));
        } else if (a == "--downsample") {
            // The same factor is applied to both axes, from 1 to 16.
            o.downsample = static_cast<unsigned>(in.whole("<d>", 1, 16));
        } else if (a == "--deep") {
            o.deep = true;
        } else if (a == "--vertices-only") {
            o.verticesOnly = true;
        } else if (a == "--3d") {
            o.threeD = true;
        } else if (a == "--show") {
            o.show = 1 + in.choice("<when>", {"during", "always", "never"});
        } else {
            in.positional(o.module);
        }
    }
    in.require(o.module, "<module>");
    return o;
}

} // namespace

// Usage is checked on its own Arguments before Parse, so a usage request needs no module.
int RunRender(const std::vector<std::string>& args) {
    if (Arguments("render", args).wantsUsage()) {
        return PrintUsage(kUsage);
    }
    return Render(Parse(args));
}
