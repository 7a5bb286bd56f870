// What the sample commands share: the sample composition, the plug-ins loaded into it, the
// printing of times, shapes, reports and undo steps, and the frame around a command's run.
#pragma once

#include "host/Host.h"

#include <cstddef>
#include <filesystem>
#include <functional>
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

// Loads a general plug-in and prints "general plug-in <name>: <path> (id N, entry error E)",
// the name taken from the resources' piplFile when there is one, else from the path.
void LoadGeneralPlugin(host::Host& host, const std::string& path, const std::string& piplFile);

// Loads an effect under the match name and name of its PiPL description, and prints its
// set-up errors.
host::EffectModule& LoadEffect(host::Host& host, const std::string& path,
                               const std::filesystem::path& pipl);

// The Mask_Velmora sample of `aehost bake` and `aehost actions`: "Comp 1" (640x360) with its
// work area, "Solid 1" with "Mask 1" (the rectangle from (200, 100) to (440, 260)), the host's
// test clock moving stepMs per reading, and Mask_Velmora applied to the solid. Empty, with a line
// on std::cerr, when the effect's set-up failed.
struct MaskVelmoraSample {
    host::Comp& comp;
    host::Layer& layer;
    host::Mask& mask;
    host::EffectInstance& fx;
};
std::optional<MaskVelmoraSample> BuildMaskVelmoraSample(host::Host& host, const std::string& module,
                                                        host::Time workStart,
                                                        host::Time workDuration, double stepMs);

// The user chooses mask in the effect's "Mask Path" and answers the question that comes with it
// "No".
PF_Err ChooseMask(host::Host& host, host::EffectInstance& fx, const host::Mask& mask);

// t in seconds, two decimals: "1.40 s".
std::string Seconds(const host::Time& t);

// "  <what>: (x, y) (x, y) ...", a vertex each.
void PrintShape(const std::string& what, const host::MaskShape& shape);

// The reports from index `from` on, a line each.
void PrintReports(const host::Records& records, std::size_t from);

// The undo steps from index `from` on; a run of equal steps on one line: "name" x count.
void PrintUndoSteps(const host::Records& records, std::size_t from);

// The argument after args[i], into out, with i moved onto it; false when there is none.
bool NextArg(const std::vector<std::string>& args, std::size_t& i, std::string* out);

// Runs `run` for the command `name`: the usage instead (exit status 2) when the arguments did not
// parse, and a thrown error printed as "aehost <name>: <what>" (2).
int RunSampleCommand(const char* name, const char* usage, bool parsed,
                     const std::function<int()>& run);
