/*
 * Helpers shared by the sample commands: building the sample composition, loading plug-ins so that
 * a load failure becomes a FileError refusal, checking an effect's parameter count, applying
 * Mask_Velmora to a sample layer, and printing times, shapes, reports and undo steps.
 * BuildMaskVelmoraSample runs these steps in order: DescribeModule, AddSampleComp, the layer and
 * its mask, the test clock, LoadDescribedEffect, RequireParams, applyEffect and SetUpOnLayer. It
 * returns empty as soon as an effect set-up fails. The print helpers only read the records, from a
 * mark the caller saved.
 */
#include "SampleCommand.h"

#include "Arguments.h"
#include "Resources.h"

#include "host/Pipl.h"

#include <cstdio>
#include <iostream>
#include <stdexcept>

host::Comp& AddSampleComp(host::Project& project, int width, int height, host::Time workStart,
                          host::Time workDuration) {
    host::Comp& comp = project.addComp("Comp 1", width, height, 25.0, host::Time{250, 25});
    comp.work_start = workStart;
    comp.work_duration = workDuration;
    // Makes the new composition the project's active item.
    project.active = comp.item;
    return comp;
}

void LoadGeneralPlugin(host::Host& host, const std::string& path, const host::Pipl& pipl) {
    const host::GeneralPlugins::Plugin* plugin = nullptr;
    try {
        plugin = &host.general().load(path);
    } catch (const std::runtime_error& e) {
        FileError(e.what());
    }
    std::cout << "general plug-in " << pipl.text("Name") << ": " << path << " (id " << plugin->id
              << ", entry error " << plugin->entry_err << ")\n";
}

host::EffectModule& LoadDescribedEffect(host::Host& host, const std::string& path,
                                        const host::Pipl& pipl, const char* name) {
    try {
        // An explicit name replaces the PiPL's Name; the match name always comes from the PiPL.
        return host.loadEffect(path, pipl.text("AE_Effect_Match_Name"),
                               name != nullptr ? std::string(name) : pipl.text("Name"));
    } catch (const std::runtime_error& e) {
        FileError(e.what());
    }
}

host::EffectModule& LoadEffect(host::Host& host, const std::string& path, const host::Pipl& pipl) {
    host::EffectModule& effect = LoadDescribedEffect(host, path, pipl);
    std::cout << "effect " << effect.match_name << ": " << path << " (global set-up error "
              << effect.global_setup_err << ", parameter set-up error " << effect.params_setup_err
              << ")\n";
    return effect;
}

void RequireParams(const host::EffectModule& effect, int last) {
    // Indices run from 0 to size-1, so setting up to index 312 needs at least 313 parameters;
    // exactly 312 is refused.
    if (effect.params.size() <= static_cast<std::size_t>(last)) {
        FileError(effect.path() + ": the effect gave " + std::to_string(effect.params.size()) +
                  " parameter(s); this command sets parameters up to " + std::to_string(last) +
                  " of " + effect.match_name);
    }
}

std::optional<MaskVelmoraSample> BuildMaskVelmoraSample(host::Host& host, const std::string& module,
                                                        host::Time workStart,
                                                        host::Time workDuration, double stepMs) {
    const host::Pipl pipl = DescribeModule(module, {}, "Mask_Velmora.pipl", kMaskVelmora);
    host::Project& project = host.project();
    host::Comp& comp = AddSampleComp(project, 640, 360, workStart, workDuration);
    host::Layer& layer = project.addLayer(comp, "Solid 1");
    host::Mask& mask = project.addMask(
        layer, "Mask 1", host::Polygon({{200, 100}, {440, 100}, {440, 260}, {200, 260}}));
    // Set before the effect is loaded, so every clock reading from load on advances by stepMs.
    host.testPlatform().manual_clock = true;
    host.testPlatform().step_ms = stepMs;

    host::EffectModule& effect = LoadDescribedEffect(host, module, pipl, "Mask Velmora");
    if (effect.global_setup_err != PF_Err_NONE || effect.params_setup_err != PF_Err_NONE) {
        std::cerr << "aehost: the effect's set-up failed\n";
        return std::nullopt;
    }
    RequireParams(effect, kDimensionParam);
    host::EffectInstance& fx = host.applyEffect(layer, effect);
    if (!SetUpOnLayer(host.records())) {
        return std::nullopt;
    }
    return MaskVelmoraSample{comp, layer, mask, fx};
}

bool SetUpOnLayer(const host::Records& records) {
    if (records.setup_errors.empty()) {
        return true;
    }
    std::cerr << "aehost: the effect's set-up on the layer failed (error";
    for (const long err : records.setup_errors) {
        std::cerr << ' ' << err;
    }
    std::cerr << ")\n";
    return false;
}

PF_Err ChooseMask(host::Host& host, host::EffectInstance& fx, const host::Mask& mask) {
    // Queues the answer before the change, so the question that the change raises is answered
    // "No".
    host.records().confirm_answers.push_back(false);
    host::Value choice;
    choice.mask_id = mask.id;
    return host.userChangeParam(fx, kMaskPathParam, choice);
}

std::string Seconds(const host::Time& t) {
    char text[32];
    // snprintf truncates to the 32-byte buffer instead of overflowing it.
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
    for (const std::string& report : records.reports.since(from)) {
        std::cout << "  report: \"" << report << "\"\n";
    }
}

void PrintUndoSteps(const host::Records& records, std::size_t from) {
    const auto steps = records.undo_steps.since(from);
    // Only adjacent steps with equal name and depth are merged: A, A, A, B prints "A" x3 then "B",
    // while A, B, A prints three lines.
    for (auto i = steps.begin(); i != steps.end();) {
        auto j = i;
        while (j != steps.end() && j->name == i->name && j->depth == i->depth) {
            ++j;
        }
        std::cout << "  undo step: \"" << i->name << '"' << (i->depth > 0 ? " (nested)" : "");
        if (j - i > 1) {
            std::cout << " x" << j - i;
        }
        std::cout << '\n';
        i = j;
    }
}
