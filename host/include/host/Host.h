// The stand-in host. One Host exists at a time (the suites are plain C functions and find it
// through Host::current()). It owns the project, the suite registry, every handle it gives out,
// the loaded plug-ins, and the records of what it showed a person.
#pragma once

#include "EffectModule.h"
#include "Expressions.h"
#include "Faults.h"
#include "GeneralPlugins.h"
#include "Handles.h"
#include "Project.h"
#include "Records.h"
#include "ScriptEngine.h"
#include "SuiteRegistry.h"
#include "TestPlatform.h"
#include "Undo.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace host {

// One plug-in call in progress (an effect command or a general plug-in's hook).
struct CallContext {
    EffectModule* module = nullptr;
    EffectInstance* instance = nullptr;
    PF_InData* in_data = nullptr;
    PF_OutData* out_data = nullptr;
};

struct RenderOptions {
    std::optional<Time> time;  // layer time; default: the comp's current time
    A_u_long downsample_x = 1; // denominators of the downsample factors
    A_u_long downsample_y = 1;
    bool deep = false; // 16 bits a channel
};

class Host {
public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    static Host& current();

    Project& project() { return project_; }
    HandleRegistry& handles() { return handles_; }
    SuiteRegistry& suites() { return suites_; }
    Faults& faults() { return faults_; }
    Records& records() { return records_; }
    // The undo list: undo groups open and close through it.
    UndoHistory& undo() { return undo_; }
    ScriptEngine& scripts() { return *scripts_; }
    // Evaluates the expressions of properties (one engine per host).
    Expressions& expressions() { return *expressions_; }
    // The Escape key and clock of "Velmora Test Platform Suite".
    TestPlatform& testPlatform() { return test_platform_; }
    GeneralPlugins& general() { return *general_; }
    SPBasicSuite* basicSuite() { return &basic_suite_; }

    // ---- effects ----
    // Loads the library and runs global set-up and parameter set-up. The match name comes from
    // the effect's resource (the host reads it from there, not from the code).
    EffectModule& loadEffect(const std::string& path, const std::string& match_name,
                             const std::string& display_name);
    // A new instance on the layer, set up (sequence set-up, then the parameter-interface update).
    // An error of either is kept in Records::setup_errors; the instance stays on the layer.
    EffectInstance& applyEffect(Layer& layer, EffectModule& module);
    // Removes the instance (sequence set-down first).
    void removeEffect(EffectInstance& instance);

    // Sends one command to the module (instance null: a module-wide command such as ABOUT).
    // extra: the command's extra argument; output: the output world for RENDER.
    PF_Err sendCommand(EffectModule& module, EffectInstance* instance, PF_Cmd cmd,
                       void* extra = nullptr, PF_LayerDef* output = nullptr,
                       const RenderOptions* render = nullptr);
    // Renders the instance's layer through it and returns the output.
    Image render(EffectInstance& instance, const RenderOptions& options, PF_Err* err = nullptr);
    // The wall time of the effect's entry point in the last command sent, in seconds: the
    // plug-in's own time, without the host's preparation of the call.
    [[nodiscard]] double lastEntrySeconds() const { return last_entry_seconds_; }

    // A user sets a parameter (at the comp's current time); a supervised one is reported to the
    // effect as PF_Cmd_USER_CHANGED_PARAM right away, then queued reports are delivered.
    PF_Err userChangeParam(EffectInstance& instance, int index, const Value& value);
    // Queues a report of a changed supervised parameter, delivered when no plug-in call runs.
    // What the effect does in answer to a change made inside an undo step goes into the last
    // step, when that is the change's step or one begun after it (UndoHistory::Resume).
    void queueParamReport(EffectInstance& instance, int index);
    // Delivers queued reports in order (each may queue more) while no plug-in call runs.
    void deliverReports();

    // The plug-in call in progress, or null.
    CallContext* currentCall() { return calls_.empty() ? nullptr : &calls_.back(); }
    [[nodiscard]] bool inPluginCall() const { return !calls_.empty(); }
    // The instance that an effect_ref names, when it is the one of a call in progress.
    EffectInstance* instanceFor(PF_ProgPtr effect_ref);
    EffectModule* moduleFor(PF_ProgPtr effect_ref);

    // Performs one of the host's own commands (after the command hooks had their say), e.g.
    // 21: delete the keyframes of the selected property. Unknown commands do nothing.
    A_Err performHostCommand(AEGP_Command command);

    // Registers an id for a plug-in (effects through AEGP_RegisterWithAEGP).
    AEGP_PluginID newPluginId() { return next_plugin_id_++; }

    // ---- checks ----
    // Handles still obtained and suites still acquired (sequence data of live instances excluded).
    [[nodiscard]] std::vector<std::string> leftObtained() const;
    // Every misuse seen: double releases, wrong kinds, unknown handles, unbalanced suites, and
    // what the checks after calls found. Each kind keeps its first kEntriesKept; a last line
    // says how many more were seen.
    [[nodiscard]] std::vector<std::string> violations() const;
    // For a test of the limit: each kind of misuse keeps its first `limit`.
    void setViolationsKept(std::size_t limit);

    std::vector<std::unique_ptr<EffectModule>>& effectModules() { return effect_modules_; }

    // Checks run after every outermost plug-in call; what they find is added to violations().
    void checkAfterCall(const char* what);

    // Parameters checked out with PF_CHECKOUT_PARAM and not yet checked in.
    std::map<const PF_ParamDef*, PF_ParamIndex>& checkouts() { return checkouts_; }

    // Test hooks around every effect command: preset the out data the effect receives, and
    // look at what it returned.
    std::function<void(PF_Cmd, PF_OutData&)> prepare_out_data;
    std::function<void(PF_Cmd, const PF_OutData&)> inspect_out_data;
    // Test hook inside every effect command, just before the entry point runs (the call is in
    // progress: what the hook does happens as if the effect did it).
    std::function<void(EffectInstance*, PF_Cmd, void* extra)> on_command;

private:
    friend class GeneralPlugins; // pushes its hook calls onto calls_ like an effect command

    void installSuites();
    // thread: only the suites that thread holds (null: every thread's).
    [[nodiscard]] std::vector<std::string> leftObtained(const std::thread::id* thread) const;

    Project project_;
    HandleRegistry handles_;
    SuiteRegistry suites_;
    Faults faults_;
    Records records_;
    UndoHistory undo_{project_, records_};
    TestPlatform test_platform_;
    std::unique_ptr<ScriptEngine> scripts_;
    std::unique_ptr<Expressions> expressions_;
    std::unique_ptr<GeneralPlugins> general_;
    SPBasicSuite basic_suite_{};
    std::vector<std::unique_ptr<EffectModule>> effect_modules_;
    std::vector<CallContext> calls_;
    struct Report {
        EffectInstance* instance;
        int index;
        std::uint64_t step; // the undo step the change was made in, 0 for none
    };
    std::deque<Report> reports_;
    bool delivering_ = false;
    double last_entry_seconds_ = 0.0;
    AEGP_PluginID next_plugin_id_ = 1;
    // A handle left obtained is found again after every later call: kept bounded.
    BoundedList<std::string, Keep::First> after_call_problems_;
    std::map<const PF_ParamDef*, PF_ParamIndex> checkouts_;
};

// Runs one host function body: counts the call, applies injected faults, and keeps exceptions
// from reaching the plug-in.
template <typename Body> A_Err HostCall(const char* name, Body&& body) noexcept {
    try {
        const Faults::Verdict verdict = Host::current().faults().enter(name);
        if (verdict.before != A_Err_NONE) {
            return verdict.before;
        }
        const A_Err result = body(Host::current());
        return verdict.after != A_Err_NONE ? verdict.after : result;
    } catch (...) {
        return A_Err_GENERIC;
    }
}

} // namespace host
