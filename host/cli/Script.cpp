// aehost script [--yes | --no] <file.jsx>: runs an ExtendScript file against a small built-in
// project and prints what came of it: the result text or the error, the dialogs the script
// showed, the undo steps it opened, the project's layers and masks afterwards, and every
// expression with the value before and after it.
#include "Arguments.h"
#include "Commands.h"
#include "ExpressionList.h"

#include "host/Host.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage = "usage: aehost script [--yes | --no] <file.jsx>";

// "Comp 1" (1920x1080, 25 fps, 10 s), the active item, holding "Solid 1" with "Mask 1" (a
// rectangle) and "Mask 2" (a triangle).
void BuildSampleProject(host::Project& project) {
    host::Comp& comp = project.addComp("Comp 1", 1920, 1080, 25.0, host::Time{250, 25});
    project.active = comp.item;
    host::Layer& layer = project.addLayer(comp, "Solid 1");
    project.addMask(layer, "Mask 1",
                    host::Polygon({{400, 300}, {1500, 300}, {1500, 800}, {400, 800}}));
    project.addMask(layer, "Mask 2", host::Polygon({{960, 200}, {1300, 700}, {620, 700}}));
}

void PrintProject(const host::Project& project) {
    for (const auto& item : project.items) {
        if (!item->comp) {
            continue;
        }
        const host::Comp& comp = *item->comp;
        std::cout << "comp \"" << item->name << "\" (id " << item->id << "), work area "
                  << comp.work_start.seconds() << " s + " << comp.work_duration.seconds() << " s\n";
        for (const auto& layer : comp.layers) {
            std::cout << "  layer " << layer->index() + 1 << " \"" << layer->name << "\"\n";
            for (const auto& mask : layer->masks) {
                std::cout << "    mask \"" << mask->name
                          << "\": " << mask->outline.value.shape.vertices.size() << " vertices, "
                          << mask->outline.keys.size() << " keyframe(s)\n";
            }
        }
    }
}

} // namespace

int RunScript(const std::vector<std::string>& args) {
    Arguments in("script", args);
    if (in.wantsUsage()) {
        return PrintUsage(kUsage);
    }
    std::string path;
    bool answer = false;
    while (!in.done()) {
        const std::string& a = in.next();
        if (a == "--yes" || a == "--no") {
            answer = a == "--yes";
        } else {
            in.positional(path);
        }
    }
    in.require(path, "<file.jsx>");
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        FileError(path + ": cannot read it");
    }
    std::ostringstream text;
    text << file.rdbuf();

    host::Host host;
    BuildSampleProject(host.project());
    host.records().confirm_default = answer;

    std::string result, error;
    const A_Err err = host.scripts().execute(text.str(), &result, &error);
    if (err == A_Err_NONE) {
        std::cout << "result: " << result << '\n';
    } else {
        std::cout << "error " << err << ": " << error << '\n';
    }
    for (const host::Dialog& d : host.records().dialogs) {
        std::cout << d.kind << ": \"" << d.text << '"';
        if (d.kind == "confirm") {
            std::cout << " -> " << (d.answer ? "yes" : "no");
        }
        std::cout << '\n';
    }
    if (host.records().dialogs.dropped() > 0) {
        std::cout << "(" << host.records().dialogs.dropped() << " more dialogs)\n";
    }
    for (const host::UndoStep& step : host.records().undo_steps) {
        std::cout << "undo step: \"" << step.name << "\" (depth " << step.depth << ")\n";
    }
    PrintProject(host.project());
    PrintExpressions(host, std::cout);
    return err == A_Err_NONE ? 0 : 1;
}
