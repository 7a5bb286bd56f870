// SolidFixture's "Solid" with three masks, and helpers to run scripts, to put Mask_Velmora
// instances on layers and to see what the host reported to them.
#pragma once

#include "ScopedSuite.h"
#include "SolidFixture.h"
#include "host/Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace script_test {

using host::Polygon;

// Mask_Velmora's parameters that the scripts use.
constexpr int kMaskPath = 1;
constexpr int kIndex = 302;
constexpr int kShow2DMask = 306;
constexpr int kFreeTransform = 307;
constexpr int kBaker = 310;
constexpr int kInterval = 311;

struct Outcome {
    A_Err err = A_Err_NONE;
    std::string result;
    std::string error;
};

// One PF_Cmd_USER_CHANGED_PARAM as the effect received it.
struct Report {
    host::EffectInstance* effect;
    int index;
    double value; // one_d; x of a 3D point; the mask id of a path parameter
    friend bool operator==(const Report&, const Report&) = default;
};

template <typename Table> using Suite = test_support::Suite<Table>;

class ScriptFixture : public test_support::SolidFixture {
protected:
    ScriptFixture() {
        for (const char* name : {"Mask 1", "Mask 2", "Mask 3"}) {
            host.project().addMask(solid, name, Polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
        }
        host.on_command = [this](host::EffectInstance* fx, PF_Cmd cmd, void* extra) {
            max_depth = std::max(max_depth, ++depth);
            if (cmd != PF_Cmd_USER_CHANGED_PARAM) {
                return;
            }
            const int index = static_cast<PF_UserChangedParamExtra*>(extra)->param_index;
            const host::Stream& stream = fx->params[static_cast<std::size_t>(index)].stream;
            const host::Value v = stream.valueAt(fx->layer->toLayerTime(comp.current_time));
            reports.push_back(Report{fx, index,
                                     stream.kind == host::StreamKind::MaskId   ? v.mask_id
                                     : stream.kind == host::StreamKind::ThreeD ? v.x
                                                                               : v.one_d});
            if (on_report) {
                on_report(*fx, index);
            }
        };
        host.inspect_out_data = [this](PF_Cmd, const PF_OutData&) { --depth; };
    }

    Outcome Execute(const std::string& text) {
        Outcome run;
        run.err = host.scripts().execute(text, &run.result, &run.error);
        return run;
    }

    host::EffectModule& MaskVelmora() {
        if (module_ == nullptr) {
            module_ = &host.loadEffect(MASK_VELMORA_PATH, "VYN Mask_Velmora", "Mask Velmora");
        }
        return *module_;
    }

    host::EffectInstance& ApplyMaskVelmora(host::Layer& layer) {
        host::EffectInstance& fx = host.applyEffect(layer, MaskVelmora());
        reports.clear();
        max_depth = 0;
        return fx;
    }

    // Sets a parameter the way a saved project holds it: no report.
    static void Preset(host::EffectInstance& fx, int index, double value) {
        fx.params[static_cast<std::size_t>(index)].stream.value.one_d = value;
    }
    static double ValueOf(const host::EffectInstance& fx, int index) {
        return fx.params[static_cast<std::size_t>(index)].stream.value.one_d;
    }

    std::vector<Report> reports;
    int depth = 0; // effect commands in progress
    int max_depth = 0;
    // Runs inside the effect's call for each report (what the effect's handler would do).
    std::function<void(host::EffectInstance&, int index)> on_report;

private:
    host::EffectModule* module_ = nullptr;
};

} // namespace script_test
