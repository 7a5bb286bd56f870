// aehost bake <module>: Mask_Velmora on a sample project, driven the way a person and the host
// drive it: a mask is chosen, a point is edited at a frame (the effect writes it into the mask
// there), then "Baker" runs the keyframe bake across the work area, one time slice per call.
// With no companion loaded, this program sets "Baker" back to "Auto" after each slice, as
// Velmora_AEGP's idle pass would. The bake's clock is the host's test clock, moving a fixed step
// per reading, so the slices come out the same on every run.
#include "Arguments.h"
#include "Commands.h"
#include "HostChecks.h"
#include "SampleCommand.h"

#include "host/Host.h"

#include <cstring>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage = "usage: aehost bake <Mask_Velmora module>";
constexpr double kClockStepMs = 12.0;

// bakeCursor: the last float of the record in either flavour's layout.
float BakeCursor(host::Host& host, const host::EffectInstance& fx) {
    const host::Tracked* t = host.handles().peek(fx.sequence_data);
    if (t == nullptr || t->pf->bytes.size() < 8) {
        return 0.0F;
    }
    const std::size_t offset = t->pf->bytes.size() == 192 ? 184 : 176;
    float v = 0.0F;
    std::memcpy(&v, t->pf->bytes.data() + offset, sizeof v);
    return v;
}

double ValueOf(const host::EffectInstance& fx, int index) {
    return fx.params[static_cast<std::size_t>(index)].stream.value.one_d;
}

std::string LastProgress(const host::Records& records) {
    for (auto it = records.info_panel.rbegin(); it != records.info_panel.rend(); ++it) {
        if (it->first == "Mask Velmora processing") {
            return it->second;
        }
    }
    return "(none)";
}

} // namespace

int RunBake(const std::vector<std::string>& args) {
    Arguments in("bake", args);
    if (in.wantsUsage()) {
        return PrintUsage(kUsage);
    }
    std::string module;
    while (!in.done()) {
        in.next();
        in.positional(module);
    }

    host::Host host;
    const std::optional<MaskVelmoraSample> sample =
        BuildMaskVelmoraSample(host, module, host::Time{25, 25}, host::Time{50, 25}, kClockStepMs);
    if (!sample) {
        return 1;
    }
    auto [comp, layer, mask, fx] = *sample;
    std::cout << "Comp 1: 640x360, 25 fps, work area " << Seconds(comp.work_start) << " + "
              << Seconds(comp.work_duration) << "; Solid 1 with Mask 1 (a rectangle) and "
              << fx.name << "\n\n";

    std::cout << "1. \"Mask Path\" set to Mask 1 (the question answered No)\n";
    PF_Err err = ChooseMask(host, fx, mask);
    for (const host::Dialog& d : host.records().dialogs) {
        std::cout << "  " << d.kind << ": \"" << d.text << "\" -> " << (d.answer ? "yes" : "no")
                  << '\n';
    }
    const host::Value point2 = fx.params[PointParam(2)].stream.value;
    std::cout << "  Point 2 now (" << point2.x << ", " << point2.y << "); error " << err << "\n\n";

    comp.current_time = host::Time{35, 25};
    std::cout << "2. At " << Seconds(comp.current_time) << ", Point 2 moved to (" << point2.x + 40
              << ", " << point2.y + 20 << ")\n";
    PrintShape("mask before", mask.outline.valueAt(comp.current_time).shape);
    host::Value moved = point2;
    moved.x += 40;
    moved.y += 20;
    err = host.userChangeParam(fx, PointParam(2), moved);
    PrintShape("mask after ", mask.outline.valueAt(comp.current_time).shape);
    std::cout << "  mask path keys: " << mask.outline.keys.size() << "; \"Baker\" "
              << ValueOf(fx, kBakerParam) << ", bakeCursor " << BakeCursor(host, fx) << "; error "
              << err << "\n\n";

    std::cout << "3. \"Baker\" set to \"Auto\": the keyframe bake across the work area. No "
                 "companion is loaded, so\n   this program sets \"Baker\" back to \"Auto\" "
                 "after each slice, as Velmora_AEGP's idle pass would.\n   Slices last "
              << 100.0 * ValueOf(fx, kIntervalParam) << " ms on the host's test clock, which moves "
              << kClockStepMs << " ms per reading.\n";
    int slice = 0;
    do {
        ++slice;
        err = host.userChangeParam(fx, kBakerParam, [] {
            host::Value v;
            v.one_d = 1;
            return v;
        }());
        std::cout << "  slice " << std::setw(2) << slice << ": " << std::setw(2)
                  << mask.outline.keys.size() << " keys, last \"" << LastProgress(host.records())
                  << "\", bakeCursor " << BakeCursor(host, fx) << ", \"Baker\" "
                  << ValueOf(fx, kBakerParam) << (err != PF_Err_NONE ? ", error " : "")
                  << (err != PF_Err_NONE ? std::to_string(err) : "") << '\n';
    } while (ValueOf(fx, kBakerParam) == 2 && err == PF_Err_NONE && slice < 100);

    const auto& keys = mask.outline.keys;
    if (!keys.empty()) {
        std::cout << "  mask path keys: " << keys.size() << ", from "
                  << Seconds(layer.toCompTime(keys.front().time)) << " to "
                  << Seconds(layer.toCompTime(keys.back().time)) << '\n';
        PrintShape("key at 1.40 s", mask.outline.valueAt(host::Time{35, 25}).shape);
    }

    // Runs of equal names, as "name" x count.
    std::cout << "\nundo steps:";
    const auto& steps = host.records().undo_steps;
    for (std::size_t i = 0; i < steps.size();) {
        std::size_t j = i;
        while (j < steps.size() && steps[j].name == steps[i].name) {
            ++j;
        }
        std::cout << " \"" << steps[i].name << "\" x" << j - i;
        i = j;
    }
    std::cout << '\n';
    const bool clean = PrintHostChecks(host);
    return err == PF_Err_NONE && clean ? 0 : 1;
}
