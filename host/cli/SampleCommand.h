// What the sample commands share: the sample composition, the plug-ins loaded into it, the
// printing of times, shapes, reports and undo steps, and the frame around a command's run.
#pragma once

#include "host/Host.h"
#include "host/Pipl.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The indices of Mask_Velmora's parameters that the commands set or read.
constexpr int kMaskPathParam = 1;
constexpr int kPathModeParam = 303;
constexpr int kScriptsParam = 305;
constexpr int kShow2DParam = 306;
constexpr int kBakerParam = 310;
constexpr int kIntervalParam = 311;
constexpr int kDimensionParam = 312;
// "Point n" (1 to 100); its in and out tangents are the indices either side.
constexpr int PointParam(int n) {
    return 3 * n;
}

// "Comp 1": 25 fps, 10 s, its work area from workStart lasting workDuration; the project's
// active item.
host::Comp& AddSampleComp(host::Project& project, int width, int height, host::Time workStart,
                          host::Time workDuration);

// Loads a general plug-in that DescribeModule described, and prints
// "general plug-in <name>: <path> (id N, entry error E)" with the name its PiPL gives. A library
// that does not load is refused (ArgumentError, file).
void LoadGeneralPlugin(host::Host& host, const std::string& path, const host::Pipl& pipl);

// Loads an effect that DescribeModule described, under its match name and `name` (by default
// the PiPL's Name). A library that does not load is refused (ArgumentError, file).
host::EffectModule& LoadDescribedEffect(host::Host& host, const std::string& path,
                                        const host::Pipl& pipl, const char* name = nullptr);

// The same, printing "effect <match name>: <path> (global set-up error G, parameter set-up
// error P)".
host::EffectModule& LoadEffect(host::Host& host, const std::string& path, const host::Pipl& pipl);

// Refuses (ArgumentError, file) an effect that gave fewer parameters than the command sets:
// those up to index `last`. A module described by another effect's PiPL (--pipl, or the
// fallback of a module without its own) would have its memory written past its end.
void RequireParams(const host::EffectModule& effect, int last);

// The Mask_Velmora sample of `aehost bake` and `aehost actions`: "Comp 1" (640x360) with its
// work area, "Solid 1" with "Mask 1" (the rectangle from (200, 100) to (440, 260)), the host's
// test clock moving stepMs per reading, and Mask_Velmora applied to the solid. The module is
// refused (ArgumentError) unless it is Mask_Velmora. Empty, with a line on std::cerr, when the
// effect's set-up failed, also its set-up on the layer.
struct MaskVelmoraSample {
    host::Comp& comp;
    host::Layer& layer;
    host::Mask& mask;
    host::EffectInstance& fx;
};
std::optional<MaskVelmoraSample> BuildMaskVelmoraSample(host::Host& host, const std::string& module,
                                                        host::Time workStart,
                                                        host::Time workDuration, double stepMs);

// False, with a line on std::cerr, when the set-up of an effect applied to a layer failed.
bool SetUpOnLayer(const host::Records& records);

// The user chooses mask in the effect's "Mask Path" and answers the question that comes with it
// "No".
PF_Err ChooseMask(host::Host& host, host::EffectInstance& fx, const host::Mask& mask);

// t in seconds, two decimals: "1.40 s".
std::string Seconds(const host::Time& t);

// "  <what>: (x, y) (x, y) ...", a vertex each.
void PrintShape(const std::string& what, const host::MaskShape& shape);

// The reports added since the mark `from` (Records' added()), a line each.
void PrintReports(const host::Records& records, std::size_t from);

// The undo steps added since the mark `from`; a run of equal steps on one line: "name" x count.
void PrintUndoSteps(const host::Records& records, std::size_t from);
