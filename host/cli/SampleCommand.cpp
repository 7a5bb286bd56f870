#include "SampleCommand.h"

#include "Resources.h"

#include "host/Pipl.h"

#include <cstdio>
#include <exception>
#include <iostream>

namespace fs = std::filesystem;

host::Comp& AddSampleComp(host::Project& project, int width, int height, host::Time workStart,
                          host::Time workDuration) {
    host::Comp& comp = project.addComp("Comp 1", width, height, 25.0, host::Time{250, 25});
    comp.work_start = workStart;
    comp.work_duration = workDuration;
    project.active = comp.item;
    return comp;
}

void LoadGeneralPlugin(host::Host& host, const std::string& path, const std::string& piplFile) {
    std::string name = fs::path(path).stem().string();
    const fs::path pipl = ResourcePath(piplFile.c_str());
    if (fs::exists(pipl)) {
        name = host::readPipl(pipl.string()).text("Name");
    }
    const host::GeneralPlugins::Plugin& plugin = host.general().load(path);
    std::cout << "general plug-in " << name << ": " << path << " (id " << plugin.id
              << ", entry error " << plugin.entry_err << ")\n";
}

host::EffectModule& LoadEffect(host::Host& host, const std::string& path, const fs::path& pipl) {
    const host::Pipl description = host::readPipl(pipl.string());
    host::EffectModule& effect =
        host.loadEffect(path, description.text("AE_Effect_Match_Name"), description.text("Name"));
    std::cout << "effect " << effect.match_name << ": " << path << " (global set-up error "
              << effect.global_setup_err << ", parameter set-up error " << effect.params_setup_err
              << ")\n";
    return effect;
}

std::optional<MaskVelmoraSample> BuildMaskVelmoraSample(host::Host& host, const std::string& module,
                                                        host::Time workStart,
                                                        host::Time workDuration, double stepMs) {
    host::Project& project = host.project();
    host::Comp& comp = AddSampleComp(project, 640, 360, workStart, workDuration);
    host::Layer& layer = project.addLayer(comp, "Solid 1");
    host::Mask& mask = project.addMask(
        layer, "Mask 1", host::Polygon({{200, 100}, {440, 100}, {440, 260}, {200, 260}}));
    host.testPlatform().manual_clock = true;
    host.testPlatform().step_ms = stepMs;

    host::EffectModule& effect = host.loadEffect(module, "VYN Mask_Velmora", "Mask Velmora");
    if (effect.global_setup_err != PF_Err_NONE || effect.params_setup_err != PF_Err_NONE) {
        std::cerr << "aehost: the effect's set-up failed\n";
        return std::nullopt;
    }
    return MaskVelmoraSample{comp, layer, mask, host.applyEffect(layer, effect)};
}

PF_Err ChooseMask(host::Host& host, host::EffectInstance& fx, const host::Mask& mask) {
    host.records().confirm_answers.push_back(false);
    host::Value choice;
    choice.mask_id = mask.id;
    return host.userChangeParam(fx, kMaskPathParam, choice);
}

std::string Seconds(const host::Time& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", t.seconds());
    return text;
}

void PrintShape(const std::string& what, const host::MaskShape& shape) {
    std::cout << "  " << what << ":";
    for (const PF_PathVertex& v : shape.vertices) {
        std::cout << " (" << v.x << ", " << v.y << ")";
    }
    std::cout << '\n';
}

void PrintReports(const host::Records& records, std::size_t from) {
    for (std::size_t i = from; i < records.reports.size(); ++i) {
        std::cout << "  report: \"" << records.reports[i] << "\"\n";
    }
}

void PrintUndoSteps(const host::Records& records, std::size_t from) {
    const auto& steps = records.undo_steps;
    for (std::size_t i = from; i < steps.size();) {
        std::size_t j = i;
        while (j < steps.size() && steps[j].name == steps[i].name &&
               steps[j].depth == steps[i].depth) {
            ++j;
        }
        std::cout << "  undo step: \"" << steps[i].name << '"'
                  << (steps[i].depth > 0 ? " (nested)" : "");
        if (j - i > 1) {
            std::cout << " x" << j - i;
        }
        std::cout << '\n';
        i = j;
    }
}

bool NextArg(const std::vector<std::string>& args, std::size_t& i, std::string* out) {
    if (i + 1 >= args.size()) {
        return false;
    }
    *out = args[++i];
    return true;
}

int RunSampleCommand(const char* name, const char* usage, bool parsed,
                     const std::function<int()>& run) {
    if (!parsed) {
        std::cerr << usage << '\n';
        return 2;
    }
    try {
        return run();
    } catch (const std::exception& e) {
        std::cerr << "aehost " << name << ": " << e.what() << '\n';
        return 2;
    }
}
