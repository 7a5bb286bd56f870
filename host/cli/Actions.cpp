// aehost actions <module>: runs a "Scripts & Expressions" action of Mask_Velmora on a sample
// project and shows what it made: the null layers of "Create Null controllers" (or the layer and
// expressions of the other actions), then a Point null moved in the composition and the mask
// following it. The mask is baked the way the host and the companion drive it: "Baker" set back
// to "Auto" after each slice of the keyframe bake, until it has reached the work area's end.
#include "Arguments.h"
#include "Commands.h"
#include "HostChecks.h"
#include "SampleCommand.h"

#include "host/Host.h"

#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Printed by PrintUsage when there are no arguments or --help is among them; the defaults it names
// (action 6, move 2 40 20) are the initial values RunActions starts from.
constexpr const char* kUsage =
    "usage: aehost actions <Mask_Velmora module> [--action <1-7>] [--tangents] "
    "[--move <vertex> <dx> <dy>]\n"
    "  --action    the value of \"Scripts & Expressions\" to choose (default 6, \"Create Null "
    "controllers\")\n"
    "  --tangents  \"Path mode : \" set to \"Vertices & Tangents\" first (a null per tangent "
    "too)\n"
    "  --move      after the action, the Point null of the vertex is moved by dx, dy (default 2 "
    "40 20)";

// The sample's mask, a rectangle.
constexpr long kMaskVertices = 4;

// A Value with only one_d set, the form userChangeParam takes here for the popups "Path mode",
// "Scripts & Expressions" and "Baker"; the other fields keep their defaults.
host::Value OneD(double v) {
    host::Value value;
    value.one_d = v;
    return value;
}

// "(x, y)", or "(x, y, z)" when z is true; PrintLayers always asks for z on a null's position.
std::string Vector(const host::Value& v, bool z) {
    std::ostringstream out;
    out << '(' << v.x << ", " << v.y;
    if (z) {
        out << ", " << v.z;
    }
    out << ')';
    return out.str();
}

// One line per layer in the order of comp.layers, numbered from 1; a null also shows its parent's
// name (empty when it has none), label, shy flag, position, x scale in percent and its count of
// position keys when it has any, while other layers show only the 3D flag.
void PrintLayers(const host::Comp& comp) {
    for (const auto& layer : comp.layers) {
        std::cout << "  " << std::setw(2) << layer->index() + 1 << " \"" << layer->name << '"';
        if (layer->kind == host::LayerKind::Null) {
            const host::Transform& t = layer->transform;
            std::cout << " null" << (layer->three_d ? " 3D" : "") << ", parent \""
                      << (layer->parent != nullptr ? layer->parent->name : "") << "\", label "
                      << layer->label << (layer->shy ? ", shy" : "") << ", position "
                      << Vector(t.position.value, true) << ", scale " << t.scale.value.x << "%";
            if (!t.position.keys.empty()) {
                std::cout << ", " << t.position.keys.size() << " position keys";
            }
        } else {
            std::cout << (layer->three_d ? " 3D" : "");
        }
        std::cout << '\n';
    }
}

} // namespace

// Each step after the first runs only while err is still PF_Err_NONE, and the exit status is 0
// only when no error is left and PrintHostChecks reports no fault; argument errors are thrown as
// ArgumentError to the caller.
int RunActions(const std::vector<std::string>& args) {
    Arguments in("actions", args);
    if (in.wantsUsage()) {
        return PrintUsage(kUsage);
    }
    std::string module;
    long action = 6;
    std::string actionGiven;
    bool tangents = false;
    long moveVertex = 2;
    double dx = 40;
    double dy = 20;
    while (!in.done()) {
        const std::string& a = in.next();
        // The action is read without a range here; given() keeps "--action <n>" so the value can
        // be checked against the popup once the sample effect exists.
        if (a == "--action") {
            // Its range is the popup's, read once the effect has defined it.
            action = in.whole("<1-7>");
            actionGiven = in.given();
        } else if (a == "--tangents") {
            tangents = true;
        } else if (a == "--move") {
            // Limited to 1..kMaskVertices, so the vertex is one of the sample rectangle's four.
            moveVertex = in.whole("<vertex>", 1, kMaskVertices);
            dx = in.number("<dx>");
            dy = in.number("<dy>");
        } else {
            // Any other word is the module path; a second word or an unknown option throws through
            // unexpected().
            in.positional(module);
        }
    }
    in.require(module, "<Mask_Velmora module>");

    host::Host host;
    const std::optional<MaskVelmoraSample> sample =
        BuildMaskVelmoraSample(host, module, host::Time{0, 25}, host::Time{25, 25}, 12.0);
    // BuildMaskVelmoraSample gives nothing when the sample cannot be built, and the command exits
    // with 1.
    if (!sample) {
        return 1;
    }
    auto [comp, layer, mask, fx] = *sample;
    // Only a value given on the command line is checked, so the default 6 never is; an
    // out-of-range value throws with the "--action <n>" text.
    if (!actionGiven.empty()) {
        CheckControlValue(fx.params[kScriptsParam], static_cast<double>(action), actionGiven);
    }
    std::cout << "Comp 1: 640x360, 25 fps; Solid 1 with Mask 1 (a rectangle) and " << fx.name
              << "\n\n";

    std::cout << "1. \"Mask Path\" set to Mask 1 (the question answered No)"
              << (tangents ? ", \"Path mode : \" to \"Vertices & Tangents\"" : "") << '\n';
    PF_Err err = ChooseMask(host, fx, mask);
    if (tangents && err == PF_Err_NONE) {
        err = host.userChangeParam(fx, kPathModeParam, OneD(2));
    }

    // The count of undo steps before the action, so since(steps) lists only the groups the action
    // itself added.
    const std::size_t steps = host.records().undo_steps.added();
    std::cout << "\n2. \"Scripts & Expressions\" set to " << action << '\n';
    if (err == PF_Err_NONE) {
        err = host.userChangeParam(fx, kScriptsParam, OneD(action));
    }
    // The popup's value after the change is printed, since the effect can set it to another value
    // while handling it.
    std::cout << "  error " << err << "; \"Scripts & Expressions\" back to "
              << fx.params[kScriptsParam].stream.value.one_d << "; undo groups:";
    for (const host::UndoStep& step : host.records().undo_steps.since(steps)) {
        // Steps without a name are left out of the list.
        if (!step.name.empty()) {
            std::cout << " \"" << step.name << '"';
        }
    }
    std::cout << "\n  layers, top down:\n";
    PrintLayers(comp);
    std::cout << "  expressions:\n";
    // Indexes 2 to 301 hold the point controls, three per vertex for 100 vertices; only those that
    // gained an expression are printed.
    for (int i = 2; i <= 301; ++i) {
        const host::Stream& s = fx.params[static_cast<std::size_t>(i)].stream;
        if (!s.expression.empty()) {
            std::cout << "    " << s.name << ": " << s.expression << '\n';
        }
    }

    host::Layer* null = nullptr;
    // For vertex 2 the name is "Point 2_Solid 1_Mask 1"; the last layer with that name wins, and
    // when no such null exists step 3 is skipped.
    const std::string nullName = "Point " + std::to_string(moveVertex) + "_Solid 1_Mask 1";
    for (const auto& l : comp.layers) {
        if (l->name == nullName) {
            null = l.get();
        }
    }
    if (null != nullptr && err == PF_Err_NONE) {
        host::Stream& position = null->transform.position;
        std::cout << "\n3. \"" << nullName << "\" moved by (" << dx << ", " << dy << ")\n";
        PrintShape("mask before", mask.outline.valueAt(comp.current_time).shape);
        // Only the static position value moves; any position keys are left as they are.
        position.value.x += dx;
        position.value.y += dy;
        (void)host.render(fx, {}, &err);
        std::cout << "  rendered: error " << err << '\n';
        // Each pass sets "Baker" to 1 (Auto); while the bake has more slices the value reads 2
        // afterwards, so the loop ends when it no longer does, on an error, or after 100 slices.
        for (int slice = 0; slice < 100 && err == PF_Err_NONE; ++slice) {
            err = host.userChangeParam(fx, kBakerParam, OneD(1));
            if (fx.params[kBakerParam].stream.value.one_d != 2) {
                break;
            }
        }
        PrintShape("mask after ", mask.outline.valueAt(comp.current_time).shape);
        std::cout << "  mask path keys: " << mask.outline.keys.size() << "; error " << err << '\n';
    }

    std::cout << '\n';
    const bool clean = PrintHostChecks(host);
    return err == PF_Err_NONE && clean ? 0 : 1;
}
