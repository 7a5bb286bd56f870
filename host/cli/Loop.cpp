// aehost loop <Velmora_AEGP module> [options]: runs the host's loop the way a person meets it.
// Loads the companion (and the mask effect, when given), builds a small project, performs the
// user's actions in order, then calls the idle hooks until an idle call changes nothing,
// printing what each step showed: reports, dialogs, messages, undo steps, hook errors, every
// bake that a change of "Baker" ran (one slice of the keyframe bake, or the forced pass), the
// mask's keyframes and the "Baker" of every instance. --demo is the whole update loop at once:
// a mask chosen, a point moved and rendered, then the idle calls that bake it slice by slice.
// --frames writes every rendered frame as a PNG; --brief prints one line per step.
#include "Arguments.h"
#include "Commands.h"
#include "HostChecks.h"
#include "Resources.h"
#include "SampleCommand.h"
#include "SampleLayer.h"

#include "AEGP_MVSuite.h"
#include "host/Host.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: aehost loop <Velmora_AEGP module> [--effect <Mask_Velmora module>] [--pipl <file>]\n"
    "                   [--confirm yes|no] [--max-idle N] [--clock-step-ms N]\n"
    "                   [--frames DIR] [--brief] [action...]\n"
    "  The project: \"Comp 1\" (320x180, 25 fps, 10 s, work area 1 s + 2 s), layer \"Solid 1\"\n"
    "  with \"Mask 1\" (4 vertices, mask id 1), and the effect on it when --effect is given.\n"
    "  --clock-step-ms N: the bake's clock is the host's test clock, moving N ms per reading\n"
    "  (a slice lasts 100 x \"Interval between 2 updates\" = 50 ms); without it, a real clock.\n"
    "  --frames DIR: the layer shows a checkerboard, \"Show 2D mask :\" is \"Always\", and every\n"
    "  render is written to DIR as a PNG file. --brief: one line for each step, what it changed.\n"
    "  actions, run in order: --menu               choose \"Update Mask Velmora\"\n"
    "                         --command N          the host's command N (e.g. 2161, 2221)\n"
    "                         --param INDEX VALUE  the user sets a parameter of the instance\n"
    "                                              (a point's x; a mask choice's mask id)\n"
    "                         --move N X Y         the user moves \"Point N\" to (X, Y)\n"
    "                         --time FRAME         the comp's current time goes to FRAME\n"
    "                         --render             render the current frame of the instance\n"
    "                         --request            the instance's layer asks for an update\n"
    "                         --idle               idle calls until nothing is pending (they\n"
    "                                              also follow the last action)\n"
    "                         --demo               the update loop: --time 35 --param 1 1\n"
    "                                              --render --move 2 280 60 --render (the\n"
    "                                              clock steps 12 ms unless set)\n"
    "  --param, --move, --render and --demo need --effect.";
// Written to "Show 2D mask :" when --frames is given; this is the value the usage calls "Always".
constexpr int kShowAlways = 2;
// The most idle calls one pass of idleUntilQuiet makes before the run is called still busy, which
// makes the exit status 1.
constexpr int kDefaultMaxIdle = 100;
// The clock step --demo uses when --clock-step-ms is not given.
constexpr double kDemoClockStepMs = 12.0;
// Title of the Info panel entries that describeBake reads as a bake's progress.
constexpr const char* kProgressLine = "Mask Velmora processing";

// Mask_Velmora's points, "Point 1" to "Point 100".
constexpr long kPoints = 100;
// The sample comp's frames.
constexpr long kLastFrame = 249;

// One user action from the command line: kind picks how perform runs it, and given is filled only
// by --param, --move and --demo.
struct Action {
    enum class Kind { Menu, Command, Param, Move, Time, Render, Request, Idle } kind;
    long number = 0; // command, parameter index, point number or frame
    // The parameter's new value, or the x that a point moves to.
    double value = 0;
    double y = 0;        // --move
    std::string given{}; // the words that asked for it, to name them in a refusal
};

struct Options {
    std::string companion;
    std::string effect;
    fs::path pipl; // empty: the effect's own, else Mask_Velmora.pipl
    // The answer the host gives to confirm dialogs: true for --confirm yes.
    bool confirm = false;
    int maxIdle = kDefaultMaxIdle;
    // When set, the host's test clock moves this many ms per reading; when unset, a real clock is
    // used.
    std::optional<double> clockStepMs;
    bool demo = false;
    fs::path framesDir;
    bool brief = false;
    // Run in command-line order after the project is built.
    std::vector<Action> actions;
};

// What the host had shown before a step, to print only what the step added.
struct Marks {
    // Counts of each record list, of bake calls and of the mask's keys; a step's new entries are
    // those past these counts.
    std::size_t reports, dialogs, messages, undo, hookErrors, bakes, keys, scripts;
    std::string shape; // the mask at the current time
    // The "Baker" value of each instance, in the order instances() lists them.
    std::vector<double> bakers;
};

// One report of a change of "Baker" to the mask effect, which runs its bake: where the Info
// panel stood when the call began.
struct BakeCall {
    // Both positions open ranges that the next BakeCall's positions close, or, for the last call,
    // the lists' current ends.
    std::size_t infoFrom = 0;
    std::size_t scriptsFrom = 0;
};

bool Has(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The digits right after the first occurrence of marker in text ("" when there are none).
std::string NumberAfter(const std::string& text, const std::string& marker) {
    const std::size_t at = text.find(marker);
    if (at == std::string::npos) {
        return "";
    }
    const std::size_t from = at + marker.size();
    std::size_t end = from;
    // Only ASCII digits count, so a sign or a decimal point ends the number: for "layer(12)" after
    // the marker "layer(" it gives "12".
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
        ++end;
    }
    return text.substr(from, end - from);
}

class Loop {
public:
    // options is kept by reference, so it must outlive the Loop.
    explicit Loop(const Options& options) : options_(options) {}

    int run() {
        // Both modules' kinds are read before the first call into either.
        companionPipl_ = DescribeModule(options_.companion, {}, nullptr, kGeneralPlugin);
        if (!options_.effect.empty()) {
            effectPipl_ =
                DescribeModule(options_.effect, options_.pipl, "Mask_Velmora.pipl", kMaskVelmora);
        }
        // Loading comes first, then the project, then the check of the actions. checkActions needs
        // the applied instance's parameters, and it refuses a bad --param before any action runs.
        loadPlugins();
        buildProject();
        checkActions();
        printState();
        // Actions run in the order given; the idle pass after them runs even when the last action
        // was --idle.
        for (const Action& action : options_.actions) {
            perform(action);
        }
        idleUntilQuiet();
        return finish();
    }

private:
    void loadPlugins() {
        // Set before any plug-in is loaded, so this answer holds from the first call into a
        // plug-in.
        host_.records().confirm_default = options_.confirm;
        // The clock is switched before loading, so every reading a plug-in makes comes from the
        // test clock.
        if (options_.clockStepMs) {
            host_.testPlatform().manual_clock = true;
            host_.testPlatform().step_ms = *options_.clockStepMs;
            std::cout << "bake clock: the host's test clock, " << *options_.clockStepMs
                      << " ms per reading\n";
        }
        // Every report of a change of "Baker" runs the mask effect's bake.
        host_.on_command = [this](host::EffectInstance*, PF_Cmd cmd, void* extra) {
            // Only a user change of the "Baker" parameter, as told by the command's extra data,
            // counts; the recorded positions mark where that bake's Info panel texts and scripts
            // begin.
            if (cmd == PF_Cmd_USER_CHANGED_PARAM && extra != nullptr &&
                static_cast<const PF_UserChangedParamExtra*>(extra)->param_index == kBakerParam) {
                bakeCalls_.push_back(BakeCall{host_.records().info_panel.added(),
                                              host_.records().executed_scripts.added()});
            }
        };
        LoadGeneralPlugin(host_, options_.companion, companionPipl_);
        // Printing from report 0 shows everything the companion reported while loading.
        PrintReports(host_.records(), 0);

        if (!options_.effect.empty()) {
            effect_ = &LoadEffect(host_, options_.effect, effectPipl_);
            // The parameter count is required only after a successful parameter set-up; after a
            // failed one no instance is applied, and the effect actions report that there is none.
            if (effect_->params_setup_err == PF_Err_NONE) {
                RequireParams(*effect_, kDimensionParam);
            }
        }
        std::cout << "hooks: " << host_.general().commandHooks().size() << " command, "
                  << host_.general().updateMenuHooks().size() << " menu update, "
                  << host_.general().idleHooks().size() << " idle\n";
    }

    void buildProject() {
        host::Project& project = host_.project();
        // The work area starts at frame 25 and lasts 50 frames at 25 fps, the 1 s + 2 s the usage
        // states.
        comp_ = &AddSampleComp(project, 320, 180, host::Time{25, 25}, host::Time{50, 25});
        host::Layer& layer = project.addLayer(*comp_, "Solid 1");
        // A rectangle from (80, 40) to (240, 140), which is the shape printed before the actions.
        mask_ = &project.addMask(layer, "Mask 1",
                                 host::Polygon({{80, 40}, {240, 40}, {240, 140}, {80, 140}}));
        if (!options_.framesDir.empty()) {
            // With --frames, the layer shows a pattern, and the directory and any parents exist
            // before the first render writes to it.
            FillPattern(layer.source);
            fs::create_directories(options_.framesDir);
        }
        if (effect_ != nullptr && effect_->params_setup_err == PF_Err_NONE) {
            instance_ = &host_.applyEffect(layer, *effect_);
            // Saved with "Show 2D mask :" at "Always", so that every written frame shows the
            // outline, also once nothing is left to compute.
            if (!options_.framesDir.empty()) {
                instance_->params[kShow2DParam].stream.value.one_d = kShowAlways;
            }
        }
        std::cout << "project: \"Comp 1\" (active; 25 fps, work area " << Seconds(comp_->work_start)
                  << " + " << Seconds(comp_->work_duration)
                  << "), layer 1 \"Solid 1\" with \"Mask 1\" (mask id " << mask_->id << ")"
                  << (instance_ != nullptr ? ", effect \"" + instance_->name + "\"" : "") << '\n';
        // An item's state is the update-menu hooks' to set: it is listed once they have run.
        host_.general().updateMenus();
        for (const auto& item : host_.general().menu(AEGP_Menu_LAYER)) {
            std::cout << "Layer menu after the first menu update: \"" << item.name << "\" (command "
                      << item.command << (item.enabled ? ", enabled" : ", disabled") << ")\n";
            // The command is taken from the item with this name; without one, menuCommand_ stays 0
            // and --menu sends command 0.
            if (item.name == "Update Mask Velmora") {
                menuCommand_ = item.command;
            }
        }
    }

    // The actions' parameters and values against the definitions the effect gave, before the
    // first action runs.
    void checkActions() const {
        // Without an instance, no parameter is checked here; perform then reports each --param as
        // having no such parameter.
        if (instance_ == nullptr) {
            return;
        }
        const auto& params = instance_->params;
        for (const Action& action : options_.actions) {
            if (action.kind != Action::Kind::Param) {
                continue;
            }
            // Index 0 is refused: with 12 parameters, INDEX must be 1 to 11.
            if (action.number < 1 || action.number >= static_cast<long>(params.size())) {
                throw ArgumentError(ArgumentError::kUsage, action.given +
                                                               ": INDEX must be a parameter of " +
                                                               effect_->match_name + ", 1 to " +
                                                               std::to_string(params.size() - 1));
            }
            const host::Param& param = params[static_cast<std::size_t>(action.number)];
            // Only one-dimensional values are checked against the definition; a point's x or a
            // mask id passes as given.
            if (param.stream.kind == host::StreamKind::OneD) {
                CheckControlValue(param, action.value, action.given);
            }
        }
    }

    void perform(const Action& action) {
        // The marks taken before the action let printStep show only what this action added.
        const Marks before = mark();
        A_Err err = A_Err_NONE;
        switch (action.kind) {
        case Action::Kind::Menu: {
            bool handled = false;
            err = host_.general().doCommand(menuCommand_, &handled);
            std::cout << "action: menu \"Update Mask Velmora\" (command " << menuCommand_
                      << "): error " << err << (handled ? ", handled" : ", not handled") << '\n';
            break;
        }
        case Action::Kind::Command: {
            bool handled = false;
            err = host_.general().doCommand(static_cast<AEGP_Command>(action.number), &handled);
            std::cout << "action: host command " << action.number << ": error " << err
                      << (handled ? ", handled" : ", not handled") << '\n';
            break;
        }
        case Action::Kind::Param:
            // Checked again here because checkActions checks nothing when there is no instance.
            if (instance_ == nullptr || action.number < 1 ||
                action.number >= static_cast<long>(instance_->params.size())) {
                std::cout << "action: parameter " << action.number << ": no such parameter\n";
                return;
            }
            {
                const auto index = static_cast<std::size_t>(action.number);
                const host::Stream& stream = instance_->params[index].stream;
                // The current value is copied and only one part is replaced, so a point keeps its
                // y (and z) and the other fields stay as they were.
                host::Value value = stream.value;
                switch (stream.kind) {
                case host::StreamKind::TwoD:
                case host::StreamKind::ThreeD:
                    value.x = action.value; // a point: its x
                    break;
                case host::StreamKind::MaskId:
                    value.mask_id = static_cast<AEGP_MaskIDVal>(action.value);
                    break;
                default:
                    value.one_d = action.value;
                    break;
                }
                err = host_.userChangeParam(*instance_, static_cast<int>(index), value);
            }
            std::cout << "action: parameter " << action.number << " set to " << action.value
                      << ": error " << err << '\n';
            break;
        case Action::Kind::Move: {
            // Point N is parameter 3 * N, so "Point 2" is parameter 6; a number whose parameter
            // lies past the last one is refused here, not in checkActions.
            const long index = 3 * action.number;
            if (instance_ == nullptr || action.number < 1 ||
                index >= static_cast<long>(instance_->params.size())) {
                std::cout << "action: move Point " << action.number << ": no such point\n";
                return;
            }
            host::Value value = instance_->params[static_cast<std::size_t>(index)].stream.value;
            value.x = action.value;
            value.y = action.y;
            err = host_.userChangeParam(*instance_, static_cast<int>(index), value);
            std::cout << "action: \"Point " << action.number << "\" moved to (" << action.value
                      << ", " << action.y << ") at " << Seconds(comp_->current_time) << ": error "
                      << err << '\n';
            break;
        }
        case Action::Kind::Time:
            // FRAME counts in the comp's time scale, so frame 35 at a scale of 25 is 35/25 s.
            comp_->current_time = host::Time{action.number, comp_->time_scale};
            std::cout << "action: current time " << Seconds(comp_->current_time) << '\n';
            break;
        case Action::Kind::Render:
            if (instance_ == nullptr) {
                std::cout << "action: render: no effect instance\n";
                return;
            }
            {
                // The frame is written, when --frames is given, whatever error the render
                // returned.
                const host::Image frame = host_.render(*instance_, host::RenderOptions{}, &err);
                std::cout << "action: render of frame " << comp_->current_time.value << " ("
                          << Seconds(comp_->current_time) << "): error " << err << '\n';
                writeFrame(frame);
            }
            break;
        case Action::Kind::Request:
            err = request();
            std::cout << "action: update request for \"Comp 1\": error " << err << '\n';
            break;
        case Action::Kind::Idle:
            std::cout << "action: idle calls until nothing is pending\n";
            // Returns without printStep because idleUntilQuiet prints each idle call's own step.
            idleUntilQuiet();
            return;
        }
        printStep(before);
    }

    void writeFrame(const host::Image& frame) {
        if (options_.framesDir.empty()) {
            return;
        }
        char name[64];
        // The counter comes first so that two renders of the same frame get different names: the
        // second render, at frame 35, writes "02-frame-035.png".
        std::snprintf(name, sizeof name, "%02d-frame-%03ld.png", ++frames_,
                      static_cast<long>(comp_->current_time.value));
        const fs::path path = options_.framesDir / name;
        if (frame.writePng(path.string())) {
            std::cout << "  frame written: " << path.string() << '\n';
        } else {
            std::cout << "  frame not written: " << path.string() << '\n';
            // A frame that could not be written makes the exit status 1.
            unwritten_ = true;
        }
    }

    void printStep(const Marks& before) {
        if (options_.brief) {
            printBrief(before);
        } else {
            printSince(before);
        }
    }

    // What the mask effect's render does when it asks the companion for an update.
    A_Err request() {
        // When acquiring the suite fails, an error is returned and there is nothing to release.
        const void* suite = nullptr;
        if (host_.basicSuite()->AcquireSuite(kAEGPMVSuite, kAEGPMVSuiteVersion1, &suite) !=
            kSPNoError) {
            std::cout << "  the suite \"AEGP MV Suite\" 1 is missing\n";
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        // The comp is passed as its AEGP_CompH handle, and the suite is released after the call
        // whatever its result.
        const A_Err err = static_cast<const AEGP_MVSuite1*>(suite)->RequestUpdate(
            1, 1, reinterpret_cast<AEGP_CompH>(comp_));
        host_.basicSuite()->ReleaseSuite(kAEGPMVSuite, kAEGPMVSuiteVersion1);
        return err;
    }

    void idleUntilQuiet() {
        // Each idle call is compared with the marks taken before it, and the first call that
        // changes nothing and returns no error ends the pass. An error counts as activity, so a
        // hook that keeps failing runs the loop up to maxIdle.
        for (int n = 1; n <= options_.maxIdle; ++n) {
            const Marks before = mark();
            const A_Err err = host_.general().idle();
            // Counted across every pass (those of the --idle actions and the last one) for the
            // closing line.
            ++idleCalls_;
            if (!changedSince(before) && err == A_Err_NONE) {
                std::cout << "idle " << n << ": nothing happened; nothing is pending\n";
                return;
            }
            std::cout << "idle " << n << ": error " << err << '\n';
            printStep(before);
        }
        // maxIdle calls went by without a quiet one, so finish returns 1.
        busy_ = true;
        std::cout << "still busy after " << options_.maxIdle << " idle calls\n";
    }

    int finish() {
        std::cout << "after " << idleCalls_ << " idle call(s) in all: " << slices_
                  << " keyframe bake slice(s); " << keysLine() << '\n';
        // Key times are layer times, which is what shapeLine takes, so each key's own shape is
        // shown.
        const auto& keys = mask_->outline.keys;
        if (!keys.empty()) {
            std::cout << "  first key:" << shapeLine(keys.front().time)
                      << "\n  last key: " << shapeLine(keys.back().time) << '\n';
        }
        printBakers();
        const bool clean = PrintHostChecks(host_);
        // Exit 0 needs the host's checks to pass, an idle pass that ended quietly, and every frame
        // written.
        return clean && !busy_ && !unwritten_ ? 0 : 1;
    }

    Marks mark() {
        const host::Records& r = host_.records();
        // The values follow Marks' field order; bakers is filled below.
        Marks m{r.reports.added(),
                r.dialogs.added(),
                r.messages.added(),
                r.undo_steps.added(),
                host_.general().hookErrors().added(),
                bakeCalls_.size(),
                mask_->outline.keys.size(),
                r.executed_scripts.added(),
                shapeLine(),
                {}};
        for (const host::EffectInstance* fx : instances()) {
            m.bakers.push_back(baker(*fx));
        }
        return m;
    }

    bool changedSince(const Marks& m) {
        const Marks now = mark();
        // Any difference counts, including a change in the number of instances, which shows in the
        // bakers' vectors.
        return now.reports != m.reports || now.dialogs != m.dialogs || now.messages != m.messages ||
               now.undo != m.undo || now.hookErrors != m.hookErrors || now.bakes != m.bakes ||
               now.keys != m.keys || now.scripts != m.scripts || now.shape != m.shape ||
               now.bakers != m.bakers;
    }

    void printSince(const Marks& m) {
        const host::Records& r = host_.records();
        PrintReports(r, m.reports);
        for (const host::Dialog& d : r.dialogs.since(m.dialogs)) {
            std::cout << "  " << d.kind << " dialog:\n";
            std::size_t start = 0;
            // Each line of the dialog text is printed on its own; a trailing newline adds no empty
            // line because start then equals the size, so "a\nb\n" prints two lines.
            while (start < d.text.size()) {
                const std::size_t end = std::min(d.text.find('\n', start), d.text.size());
                std::cout << "    | " << d.text.substr(start, end - start) << '\n';
                start = end + 1;
            }
            if (d.kind == "confirm") {
                std::cout << "    answered " << (d.answer ? "yes" : "no") << '\n';
            }
        }
        for (const std::string& message : r.messages.since(m.messages)) {
            std::cout << "  message: \"" << message << "\"\n";
        }
        PrintUndoSteps(r, m.undo);
        for (const auto& e : host_.general().hookErrors().since(m.hookErrors)) {
            std::cout << "  hook error: " << e.hook << " returned " << e.err << '\n';
        }
        // The scripts in the order they ran, those of a bake under it.
        const std::size_t scripts = r.executed_scripts.added();
        // Scripts up to the first new bake's start belong to the step itself; each bake then gets
        // its scripts up to the next bake's start, or up to the end for the last bake.
        printScripts(m.scripts,
                     m.bakes < bakeCalls_.size() ? bakeCalls_[m.bakes].scriptsFrom : scripts, "  ");
        // Each bake's Info panel range ends where the next bake began, or at the panel's end for
        // the last bake.
        for (std::size_t i = m.bakes; i < bakeCalls_.size(); ++i) {
            const bool lastCall = i + 1 == bakeCalls_.size();
            std::cout << "  \"Baker\" change reported: "
                      << describeBake(bakeCalls_[i].infoFrom,
                                      lastCall ? r.info_panel.added() : bakeCalls_[i + 1].infoFrom)
                      << '\n';
            printScripts(bakeCalls_[i].scriptsFrom,
                         lastCall ? scripts : bakeCalls_[i + 1].scriptsFrom, "    ");
        }
        // The shape is printed only when it differs from the one marked before the step.
        if (const std::string shape = shapeLine(); shape != m.shape) {
            std::cout << "  mask at " << Seconds(comp_->current_time) << ":" << shape << '\n';
        }
        std::cout << "  " << keysLine() << '\n';
        printBakers();
    }

    // One script of the update loop (the companion's, which set "Baker", and the effect's, which
    // clear the mask path's keys); nothing for the others.
    static std::optional<std::string> DescribeScript(const std::string& text) {
        // The tests run in this order, so a script that contains the select line is described by
        // it even if it also adds a key.
        if (Has(text, "myMask.selected = true")) {
            return "the mask path selected when it has keys (to clear them)";
        }
        if (Has(text, "myMask.addKey(myComp.time)")) {
            return "one key added to the mask path at the current time";
        }
        if (!Has(text, "property(310).setValue(")) {
            return std::nullopt;
        }
        const std::string layer = NumberAfter(text, "myComp.layer(");
        const std::string value = NumberAfter(text, "property(310).setValue(");
        // Only "1" is named Auto; any other value is named Update.
        const std::string name = value == "1" ? " (Auto)" : " (Update)";
        if (layer.empty()) {
            // The menu command's script walks every layer of every comp.
            return "\"Baker\" to " + value + name +
                   " on every enabled mask effect at \"Stop\" in the project";
        }
        // The request script names the effect as Effects(j), the reset script as
        // Effects.property(j).
        const bool request = Has(text, "myLayer.Effects(");
        return std::string(request ? "request" : "reset") + ", layer " + layer + " effect " +
               NumberAfter(text, request ? "myLayer.Effects(" : "myLayer.Effects.property(") +
               ": \"Baker\" to " + value + name + " when at \"Stop\" and enabled";
    }

    // The scripts of the update loop, one line each; the others counted.
    void printScripts(std::size_t from, std::size_t to, const char* indent) {
        std::size_t others = 0;
        // from and to are positions in the list of executed scripts; scripts that DescribeScript
        // does not recognise are only counted.
        for (const std::string& script : host_.records().executed_scripts.between(from, to)) {
            if (const auto line = DescribeScript(script)) {
                std::cout << indent << "script: " << *line << '\n';
            } else {
                ++others;
            }
        }
        if (others > 0) {
            std::cout << indent << "other scripts run: " << others << '\n';
        }
    }

    // The mask's vertices at a layer time, by default the comp's current time.
    std::string shapeLine(std::optional<host::Time> at = std::nullopt) const {
        // Without a time given, the comp's current time is first turned into the layer's time.
        const host::Time t = at ? *at : mask_->layer->toLayerTime(comp_->current_time);
        std::string line;
        char text[64];
        for (const PF_PathVertex& v : mask_->outline.valueAt(t).shape.vertices) {
            // %g drops trailing zeros, so the first vertex prints " (80, 40)".
            std::snprintf(text, sizeof text, " (%g, %g)", v.x, v.y);
            line += text;
        }
        return line;
    }

    // What one bake did, from its progress texts ("Adding key: k/count"): the forced pass has
    // count 0, a keyframe bake slice writes keys first to last.
    std::string describeBake(std::size_t from, std::size_t to) {
        std::string first;
        std::string last;
        // Only texts titled kProgressLine within the range count; first and last keep the first
        // and the last of them.
        for (const auto& [title, text] : host_.records().info_panel.between(from, to)) {
            if (title == kProgressLine) {
                if (first.empty()) {
                    first = text;
                }
                last = text;
            }
        }
        const std::string prefix = "Adding key: ";
        if (last.empty()) {
            return "the bake wrote nothing";
        }
        // A count of 0 after the slash marks the forced pass, which is not counted as a slice.
        if (last.ends_with("/0")) {
            return "forced bake, the points written at " + Seconds(comp_->current_time);
        }
        ++slices_;
        // From "Adding key: 1/50" to "Adding key: 12/50" this gives "keys 1 to 12 of 50". slices_
        // grows once per described slice, and each step describes its bakes once, either by
        // printSince or by printBrief.
        return "keyframe bake slice " + std::to_string(slices_) + ", keys " +
               first.substr(prefix.size(), first.find('/') - prefix.size()) + " to " +
               last.substr(prefix.size(), last.find('/') - prefix.size()) + " of " +
               last.substr(last.find('/') + 1);
    }

    // The same as printSince in one line (none when nothing changed): what the step changed,
    // without the undo steps, the scripts that are not the loop's own and what stayed as it was.
    void printBrief(const Marks& m) {
        const host::Records& r = host_.records();
        std::vector<std::string> parts;
        for (const std::string& report : r.reports.since(m.reports)) {
            parts.push_back("report \"" + report + "\"");
        }
        for (const host::Dialog& d : r.dialogs.since(m.dialogs)) {
            std::string part = d.kind + " \"" + d.text.substr(0, d.text.find('\n')) + "\"";
            if (d.kind == "confirm") {
                part += d.answer ? " answered yes" : " answered no";
            }
            parts.push_back(part);
        }
        for (const std::string& message : r.messages.since(m.messages)) {
            parts.push_back("message \"" + message + "\"");
        }
        for (const auto& e : host_.general().hookErrors().since(m.hookErrors)) {
            parts.push_back("hook error: " + e.hook + " returned " + std::to_string(e.err));
        }
        // The same split as printSince: only the step's own scripts, those before its first bake,
        // are listed, and the ones whose description mentions the mask path are left out.
        const std::size_t ownScriptsEnd = m.bakes < bakeCalls_.size()
                                              ? bakeCalls_[m.bakes].scriptsFrom
                                              : r.executed_scripts.added();
        for (const std::string& script : r.executed_scripts.between(m.scripts, ownScriptsEnd)) {
            if (const auto line = DescribeScript(script); line && !Has(*line, "mask path")) {
                parts.push_back("script: " + *line);
            }
        }
        for (std::size_t i = m.bakes; i < bakeCalls_.size(); ++i) {
            const bool lastCall = i + 1 == bakeCalls_.size();
            parts.push_back(describeBake(bakeCalls_[i].infoFrom, lastCall
                                                                     ? r.info_panel.added()
                                                                     : bakeCalls_[i + 1].infoFrom));
        }
        if (const std::string shape = shapeLine(); shape != m.shape) {
            parts.push_back("mask at " + Seconds(comp_->current_time) + ":" + shape);
        }
        if (mask_->outline.keys.size() != m.keys) {
            parts.push_back(keysLine());
        }
        const auto all = instances();
        for (std::size_t i = 0; i < all.size(); ++i) {
            const double value = baker(*all[i]);
            // An instance past the old count is reported too; 1 is shown as Auto, 2 as Update, and
            // anything else as "changed".
            if (i >= m.bakers.size() || m.bakers[i] != value) {
                parts.push_back("\"Baker\" " + std::string(value == 1   ? "Auto"
                                                           : value == 2 ? "Update"
                                                                        : "changed"));
            }
        }
        // When nothing changed, no line is printed at all.
        if (parts.empty()) {
            return;
        }
        std::ostringstream line;
        line << "  ->";
        for (std::size_t i = 0; i < parts.size(); ++i) {
            line << (i == 0 ? " " : "; ") << parts[i];
        }
        std::cout << line.str() << '\n';
    }

    // The mask path's keys: their count and times, or their range when there are many.
    std::string keysLine() const {
        const auto& keys = mask_->outline.keys;
        std::string line = "mask path: " + std::to_string(keys.size()) + " key(s)";
        if (keys.empty()) {
            return line;
        }
        const host::Layer& layer = *mask_->layer;
        // Up to four keys are listed one by one; five or more give only the first and last times.
        if (keys.size() <= 4) {
            line += " at";
            for (std::size_t i = 0; i < keys.size(); ++i) {
                // Key times are layer times, so they are shown as comp times.
                line += (i == 0 ? " " : ", ") + Seconds(layer.toCompTime(keys[i].time));
            }
            return line;
        }
        return line + ", " + Seconds(layer.toCompTime(keys.front().time)) + " to " +
               Seconds(layer.toCompTime(keys.back().time));
    }

    void printBakers() {
        for (const host::EffectInstance* fx : instances()) {
            const double value = baker(*fx);
            std::cout << "  \"" << fx->name << "\" Baker: " << value
                      << (value == 1   ? " (Auto)"
                          : value == 2 ? " (Update)"
                                       : "")
                      << '\n';
        }
    }

    void printState() {
        std::cout << "before the actions:\n";
        std::cout << "  mask at " << Seconds(comp_->current_time) << ":" << shapeLine() << '\n';
        std::cout << "  " << keysLine() << '\n';
        printBakers();
    }

    std::vector<const host::EffectInstance*> instances() const {
        std::vector<const host::EffectInstance*> out;
        for (const auto& layer : comp_->layers) {
            for (const auto& fx : layer->effects) {
                // Only instances with more than kBakerParam parameters are listed, so baker() can
                // index the "Baker" parameter.
                if (fx->params.size() > static_cast<std::size_t>(kBakerParam)) {
                    out.push_back(fx.get());
                }
            }
        }
        return out;
    }

    static double baker(const host::EffectInstance& fx) {
        // Precondition: fx has more than kBakerParam parameters, as instances() ensures.
        return fx.params[kBakerParam].stream.value.one_d;
    }

    // Held by reference; RunLoop keeps its Options alive until run() returns.
    const Options& options_;
    host::Pipl companionPipl_;
    host::Pipl effectPipl_;
    // effect_, comp_, instance_ and mask_ point into what host_ holds and stay null until
    // loadPlugins and buildProject set them.
    host::Host host_;
    host::EffectModule* effect_ = nullptr;
    host::Comp* comp_ = nullptr;
    host::EffectInstance* instance_ = nullptr;
    host::Mask* mask_ = nullptr;
    AEGP_Command menuCommand_ = 0;
    // One entry per reported "Baker" change, in order; Marks::bakes is an index into it.
    std::vector<BakeCall> bakeCalls_;
    // Keyframe bake slices described so far; used to number them and summed in the closing line.
    int slices_ = 0;
    // Renders written or attempted, used to number the PNG file names.
    int frames_ = 0;
    bool unwritten_ = false;
    int idleCalls_ = 0;
    bool busy_ = false;
};

Options Parse(Arguments& in) {
    Options o;
    std::string needsEffect; // the first action that drives the effect
    // Keeps the words of the first action that needs the effect, so the refusal below can name
    // them.
    const auto drivesEffect = [&] {
        if (needsEffect.empty()) {
            needsEffect = in.given();
        }
    };
    while (!in.done()) {
        const std::string& a = in.next();
        if (a == "--effect") {
            o.effect = in.text("<Mask_Velmora module>");
        } else if (a == "--pipl") {
            o.pipl = in.text("<file>");
        } else if (a == "--confirm") {
            // yes gives true and no gives false.
            o.confirm = in.choice("<answer>", {"yes", "no"}) == 0;
        } else if (a == "--max-idle") {
            o.maxIdle = static_cast<int>(in.whole("N", 1, 1000000));
        } else if (a == "--clock-step-ms") {
            o.clockStepMs = in.number("N", 0, 1000000);
        } else if (a == "--frames") {
            o.framesDir = in.text("DIR");
        } else if (a == "--brief") {
            o.brief = true;
        } else if (a == "--demo") {
            drivesEffect();
            o.demo = true;
            // --demo queues five actions: frame 35, parameter kMaskPathParam set to 1, a render,
            // "Point 2" moved to (280, 60), and another render.
            o.actions.push_back({Action::Kind::Time, 35, 0, 0, a});
            o.actions.push_back({Action::Kind::Param, kMaskPathParam, 1, 0, a});
            o.actions.push_back({Action::Kind::Render, 0, 0, 0, a});
            o.actions.push_back({Action::Kind::Move, 2, 280, 60, a});
            o.actions.push_back({Action::Kind::Render, 0, 0, 0, a});
        } else if (a == "--time") {
            // --time, --command, --menu, --idle and --request leave given empty; only a --param
            // refusal in checkActions shows those words.
            o.actions.push_back({Action::Kind::Time, in.whole("FRAME", 0, kLastFrame)});
        } else if (a == "--move") {
            drivesEffect();
            const long point = in.whole("N", 1, kPoints);
            const double x = in.number("X");
            const double y = in.number("Y");
            o.actions.push_back({Action::Kind::Move, point, x, y, in.given()});
        } else if (a == "--menu") {
            o.actions.push_back({Action::Kind::Menu});
        } else if (a == "--render") {
            drivesEffect();
            o.actions.push_back({Action::Kind::Render});
        } else if (a == "--idle") {
            o.actions.push_back({Action::Kind::Idle});
        } else if (a == "--request") {
            o.actions.push_back({Action::Kind::Request});
        } else if (a == "--command") {
            o.actions.push_back({Action::Kind::Command, in.whole("N")});
        } else if (a == "--param") {
            drivesEffect();
            const long index = in.whole("INDEX");
            const double value = in.number("VALUE");
            o.actions.push_back({Action::Kind::Param, index, value, 0, in.given()});
        } else {
            // Any other word is taken as the companion module's path.
            in.positional(o.companion);
        }
    }
    in.require(o.companion, "<Velmora_AEGP module>");
    // Checked only after every word is read, so --effect may come after the actions that need it.
    if (!needsEffect.empty() && o.effect.empty()) {
        throw ArgumentError(ArgumentError::kUsage,
                            needsEffect + ": needs --effect <Mask_Velmora module>");
    }
    // Applied after parsing, so an explicit --clock-step-ms wins wherever it appears.
    if (o.demo && !o.clockStepMs) {
        o.clockStepMs = kDemoClockStepMs;
    }
    return o;
}

} // namespace

int RunLoop(const std::vector<std::string>& args) {
    Arguments in("loop", args);
    if (in.wantsUsage()) {
        return PrintUsage(kUsage);
    }
    // A refused word throws ArgumentError from Parse before anything is loaded; options lives
    // until run returns, as the Loop's reference needs.
    const Options options = Parse(in);
    return Loop(options).run();
}
