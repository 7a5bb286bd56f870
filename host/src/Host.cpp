/*
 * Hosts effect plug-ins: it loads modules, applies instances of them to layers, and sends every
 * plug-in command through sendCommand. sendCommand builds fresh in/out data and a parameter array
 * for each call, calls the entry point, and then copies the results back into the module and
 * instance: flags, parameter count, sequence data and messages. The constructor registers the host
 * as the single global one, so the basic suite's plain C callbacks can reach it. A stack of call
 * contexts tracks nested plug-in calls. When the outermost call returns, the host checks for
 * leftover handles, suites, checkouts, undo groups and quiet spans, and then delivers any queued
 * parameter reports.
 */
#include "host/Host.h"

#include "EffectCallbacks.h"
#include "ParamValues.h"
#include "suites/Suites.h"

#include <chrono>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace host {

namespace {

// The one live host. The constructor sets it, the destructor clears it, and current() and the
// basic suite callbacks read it, since those callbacks get no context argument.
Host* g_current = nullptr;

// Forwards to the current host's suite registry; through current() this throws logic_error when no
// host exists.
SPErr BasicAcquire(const char* name, A_long version, const void** suite) {
    return Host::current().suites().acquire(name, version, suite);
}
SPErr BasicRelease(const char* name, A_long version) {
    return Host::current().suites().release(name, version);
}
// A null on either side compares unequal, even when both are null.
A_Boolean BasicIsEqual(const char* a, const char* b) {
    return (a && b && std::strcmp(a, b) == 0) ? TRUE : FALSE;
}

// return_msg need not be terminated: read at most its size.
std::string MessageText(const PF_OutData& out) {
    // strnlen stops at sizeof return_msg, so a buffer filled to its end without a terminator
    // yields its full length rather than a read past it.
    return std::string(out.return_msg, strnlen(out.return_msg, sizeof out.return_msg));
}

// Names the command in after-call problem texts; any command not listed falls back to "command".
const char* CommandName(PF_Cmd cmd) {
    switch (cmd) {
    case PF_Cmd_ABOUT:
        return "ABOUT";
    case PF_Cmd_GLOBAL_SETUP:
        return "GLOBAL_SETUP";
    case PF_Cmd_GLOBAL_SETDOWN:
        return "GLOBAL_SETDOWN";
    case PF_Cmd_PARAMS_SETUP:
        return "PARAMS_SETUP";
    case PF_Cmd_SEQUENCE_SETUP:
        return "SEQUENCE_SETUP";
    case PF_Cmd_SEQUENCE_RESETUP:
        return "SEQUENCE_RESETUP";
    case PF_Cmd_SEQUENCE_SETDOWN:
        return "SEQUENCE_SETDOWN";
    case PF_Cmd_RENDER:
        return "RENDER";
    case PF_Cmd_USER_CHANGED_PARAM:
        return "USER_CHANGED_PARAM";
    case PF_Cmd_UPDATE_PARAMS_UI:
        return "UPDATE_PARAMS_UI";
    case PF_Cmd_QUERY_DYNAMIC_FLAGS:
        return "QUERY_DYNAMIC_FLAGS";
    default:
        return "command";
    }
}

} // namespace

// A second construction throws before anything is registered, because g_current holds a single
// host. The basic suite pointers are filled before the helper objects receive *this and before the
// suites are installed.
Host::Host() {
    if (g_current != nullptr) {
        throw std::logic_error("only one host at a time");
    }
    g_current = this;
    basic_suite_.AcquireSuite = &BasicAcquire;
    basic_suite_.ReleaseSuite = &BasicRelease;
    basic_suite_.IsEqual = &BasicIsEqual;
    scripts_ = std::make_unique<ScriptEngine>(*this);
    expressions_ = std::make_unique<Expressions>(*this);
    general_ = std::make_unique<GeneralPlugins>(*this);
    installSuites();
}

// General plug-ins are reset before the effect modules are cleared. g_current is cleared last, so
// callbacks made during teardown still reach this host.
Host::~Host() {
    // Instances go before their modules are unloaded.
    for (auto& item : project_.items) {
        if (item->comp) {
            item->comp->layers.clear();
        }
    }
    general_.reset();
    effect_modules_.clear();
    g_current = nullptr;
}

Host& Host::current() {
    if (g_current == nullptr) {
        throw std::logic_error("no host");
    }
    return *g_current;
}

void Host::installSuites() {
    InstallAllSuites(suites_);
}

// The module stays in effect_modules_ even when set-up fails. Both set-up errors are stored on the
// module rather than thrown, and PARAMS_SETUP is sent only after a GLOBAL_SETUP without error.
EffectModule& Host::loadEffect(const std::string& path, const std::string& match_name,
                               const std::string& display_name) {
    effect_modules_.push_back(std::make_unique<EffectModule>(path));
    EffectModule& module = *effect_modules_.back();
    module.match_name = match_name;
    module.display_name = display_name;
    // The input layer is the host's own parameter 0.
    PF_ParamDef layer{};
    layer.param_type = PF_Param_LAYER;
    // At most 31 characters of the display name are copied, followed by the terminator.
    std::strcpy(layer.name, display_name.substr(0, 31).c_str());
    module.params.push_back(ParamFromDef(layer));

    module.global_setup_err = sendCommand(module, nullptr, PF_Cmd_GLOBAL_SETUP);
    if (module.global_setup_err == PF_Err_NONE) {
        module.params_setup_err = sendCommand(module, nullptr, PF_Cmd_PARAMS_SETUP);
    }
    return module;
}

EffectInstance& Host::applyEffect(Layer& layer, EffectModule& module) {
    auto instance = std::make_unique<EffectInstance>();
    instance->layer = &layer;
    instance->module = &module;
    // Counts this module's instances already on the layer, plus one. For example, with two
    // existing instances same becomes 3 and the name gets " 3", while the first instance keeps the
    // bare display name.
    int same = 1;
    for (const auto& other : layer.effects) {
        same += (other->module == &module) ? 1 : 0;
    }
    instance->name = module.display_name + (same > 1 ? " " + std::to_string(same) : "");
    // The instance starts with a copy of the module's parameter list, including the layer
    // parameter at index 0.
    instance->params = module.params;
    layer.effects.push_back(std::move(instance));
    EffectInstance& inst = *layer.effects.back();

    // A failed set-up leaves the instance applied, as the host leaves it; the error is kept so
    // that it is shown, never taken for a set-up that succeeded.
    const auto keep = [this](PF_Err err) {
        if (err != PF_Err_NONE) {
            records_.setup_errors.push_back(err);
        }
    };
    // SEQUENCE_SETUP is always sent. The other two commands are sent only when the flags from
    // global set-up ask for them, and the dynamic-flags query's error is not recorded.
    keep(sendCommand(module, &inst, PF_Cmd_SEQUENCE_SETUP));
    if (module.out_flags & PF_OutFlag_SEND_UPDATE_PARAMS_UI) {
        keep(sendCommand(module, &inst, PF_Cmd_UPDATE_PARAMS_UI));
    }
    if (module.out_flags2 & PF_OutFlag2_SUPPORTS_QUERY_DYNAMIC_FLAGS) {
        sendCommand(module, &inst, PF_Cmd_QUERY_DYNAMIC_FLAGS);
    }
    return inst;
}

void Host::removeEffect(EffectInstance& instance) {
    // Setting removed before set-down stops sendCommand from handing ownership of the sequence
    // data back to the instance after the call.
    instance.removed = true; // from set-down on, its sequence data is no longer held
    handles_.setOwner(instance.sequence_data, nullptr);
    sendCommand(*instance.module, &instance, PF_Cmd_SEQUENCE_SETDOWN);
    Layer& layer = *instance.layer;
    for (auto it = layer.effects.begin(); it != layer.effects.end(); ++it) {
        if (it->get() == &instance) {
            // The instance moves to removed_effects instead of being destroyed, so references to
            // it stay valid. If it is not found on its layer, nothing is moved.
            layer.removed_effects.push_back(std::move(*it));
            layer.effects.erase(it);
            return;
        }
    }
}

PF_Err Host::sendCommand(EffectModule& module, EffectInstance* instance, PF_Cmd cmd, void* extra,
                         PF_LayerDef* output, const RenderOptions* render) {
    PF_InData in_data{};
    PF_OutData out_data{};
    FillInData(*this, module, instance, render, in_data);
    // Seeded from in_data, so a plug-in that leaves sequence_data alone keeps its handle.
    out_data.sequence_data = in_data.sequence_data;
    out_data.num_params = 0;
    // GLOBAL_SETUP starts from zeroed flags, so the module's flags are exactly what the plug-in
    // writes.
    if (cmd != PF_Cmd_GLOBAL_SETUP) {
        // The flags as global set-up (or the last dynamic-flags query) left them.
        out_data.out_flags = module.out_flags;
        out_data.out_flags2 = module.out_flags2;
    }
    // Optional hooks: prepare_out_data may alter out_data before the call, and inspect_out_data
    // sees it afterwards.
    if (prepare_out_data) {
        prepare_out_data(cmd, out_data);
    }

    // The parameters with their values at the call's time (index = id).
    std::vector<PF_ParamDef> defs;
    std::vector<PF_ParamDef*> params;
    Image input;
    // Without an instance, as in global commands, the array holds only the terminating null.
    if (instance != nullptr) {
        BuildParams(*this, *instance, in_data, render, cmd == PF_Cmd_RENDER, defs, input);
        for (auto& d : defs) {
            params.push_back(&d);
        }
    }
    params.push_back(nullptr);

    // The context lets instanceFor, moduleFor and nested calls find the running call. Its in/out
    // pointers refer to this stack frame and are valid only until pop_back.
    calls_.push_back(CallContext{&module, instance, &in_data, &out_data});
    if (on_command) {
        on_command(instance, cmd, extra);
    }
    const auto started = std::chrono::steady_clock::now();
    // The timing covers the entry point alone.
    const PF_Err err = module.entry()(cmd, &in_data, &out_data, params.data(), output, extra);
    last_entry_seconds_ =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    calls_.pop_back();

    if (inspect_out_data) {
        inspect_out_data(cmd, out_data);
    }
    // Results are copied back only for these commands. A dynamic-flags query updates only
    // out_flags2.
    switch (cmd) {
    case PF_Cmd_ABOUT:
        records_.about.emplace_back(MessageText(out_data));
        break;
    case PF_Cmd_GLOBAL_SETUP:
        module.version = out_data.my_version;
        module.out_flags = out_data.out_flags;
        module.out_flags2 = out_data.out_flags2;
        break;
    case PF_Cmd_PARAMS_SETUP:
        module.num_params = out_data.num_params;
        break;
    case PF_Cmd_QUERY_DYNAMIC_FLAGS:
        module.out_flags2 = out_data.out_flags2;
        break;
    default:
        break;
    }
    // When the plug-in replaced its sequence data, the old handle loses its owner, so it shows in
    // leftObtained unless it was freed, and the new one is stored.
    if (instance != nullptr && instance->sequence_data != out_data.sequence_data) {
        handles_.setOwner(instance->sequence_data, nullptr);
        instance->sequence_data = out_data.sequence_data;
    }
    // Ownership is restored after every call unless the instance was removed, so a removed
    // instance's data counts as unowned.
    if (instance != nullptr && !instance->removed) {
        handles_.setOwner(instance->sequence_data, instance);
    }
    // ABOUT is skipped here because its text is already kept in records_.about.
    if ((out_data.out_flags & PF_OutFlag_DISPLAY_ERROR_MESSAGE) && cmd != PF_Cmd_ABOUT) {
        records_.messages.emplace_back(MessageText(out_data));
    }
    // Only the outermost call runs the checks and report delivery; calls nested inside a plug-in
    // skip both.
    if (calls_.empty()) {
        checkAfterCall(CommandName(cmd));
        deliverReports();
    }
    return err;
}

Image Host::render(EffectInstance& instance, const RenderOptions& options, PF_Err* err) {
    const Layer& layer = *instance.layer;
    // Rounds up. For example, width 101 with downsample_x 2 gives (101 + 1) / 2 = 51.
    const int w =
        static_cast<int>((layer.source.width() + options.downsample_x - 1) / options.downsample_x);
    const int h =
        static_cast<int>((layer.source.height() + options.downsample_y - 1) / options.downsample_y);
    Image out(w, h, options.deep);
    PF_EffectWorld world = out.world();
    PF_Err e = sendCommand(*instance.module, &instance, PF_Cmd_RENDER, nullptr, &world, &options);
    // err is optional; the image is returned whatever the command's result.
    if (err != nullptr) {
        *err = e;
    }
    return out;
}

PF_Err Host::userChangeParam(EffectInstance& instance, int index, const Value& value) {
    // at() throws out_of_range for an index outside the instance's parameters. The value is keyed
    // at the composition's current time, converted to layer time.
    Param& param = instance.params.at(static_cast<std::size_t>(index));
    const Layer& layer = *instance.layer;
    param.stream.setValueAt(layer.toLayerTime(layer.comp->current_time), value);
    PF_Err err = PF_Err_NONE;
    // Only supervised parameters get USER_CHANGED_PARAM; any reports queued so far are delivered
    // afterwards.
    if (param.def.flags & PF_ParamFlag_SUPERVISE) {
        PF_UserChangedParamExtra extra{index};
        err = sendCommand(*instance.module, &instance, PF_Cmd_USER_CHANGED_PARAM, &extra);
    }
    deliverReports();
    return err;
}

void Host::queueParamReport(EffectInstance& instance, int index) {
    // The undo step current at queue time is kept, so the later delivery runs inside that step.
    reports_.push_back(Report{&instance, index, undo_.currentStep()});
}

void Host::deliverReports() {
    // Reports wait until no plug-in call runs, so no handler is entered while it runs.
    if (delivering_ || !calls_.empty()) {
        return;
    }
    delivering_ = true;
    while (!reports_.empty()) {
        // Reports go first in, first out; an error is recorded and does not stop the remaining
        // reports.
        const Report report = reports_.front();
        reports_.pop_front();
        const UndoHistory::Resume inStep(undo_, report.step);
        PF_UserChangedParamExtra extra{report.index};
        const PF_Err err = sendCommand(*report.instance->module, report.instance,
                                       PF_Cmd_USER_CHANGED_PARAM, &extra);
        if (err != PF_Err_NONE) {
            records_.report_errors.push_back(err);
        }
    }
    delivering_ = false;
}

EffectInstance* Host::instanceFor(PF_ProgPtr effect_ref) {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
        // An instance's effect_ref is its address. The search runs innermost call first, and
        // returns null when no running call matches.
        if (it->instance != nullptr && reinterpret_cast<PF_ProgPtr>(it->instance) == effect_ref) {
            return it->instance;
        }
    }
    return nullptr;
}

EffectModule* Host::moduleFor(PF_ProgPtr effect_ref) {
    // Matches the effect_ref in each running call's in_data, innermost first; returns null when
    // none matches.
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
        if (it->in_data != nullptr && it->in_data->effect_ref == effect_ref) {
            return it->module;
        }
    }
    return nullptr;
}

std::vector<std::string> Host::leftObtained() const {
    return leftObtained(nullptr);
}

// Gathers three sources: handles that no instance owns, suites acquired more often than released,
// and checkouts never checked in. A null thread counts suites from all threads.
std::vector<std::string> Host::leftObtained(const std::thread::id* thread) const {
    std::vector<std::string> out;
    // Sequence data held by a live instance is in another list, not looked at here.
    for (const Tracked* t : handles_.unowned()) {
        out.push_back(std::string(kindName(t->kind)) + " from " + t->origin);
    }
    for (const auto& [key, count] :
         thread ? suites_.outstandingByKey(*thread) : suites_.outstandingByKey()) {
        out.push_back("suite \"" + key.first + "\" " + std::to_string(key.second) + " acquired " +
                      std::to_string(count) + " more time(s) than released");
    }
    for (const auto& c : checkouts_) {
        out.push_back("parameter " + std::to_string(c.second) + " checked out and not checked in");
    }
    return out;
}

std::vector<std::string> Host::violations() const {
    const BoundedList<std::string, Keep::First> suites = suites_.violations();
    std::vector<std::string> out;
    std::size_t dropped = 0;
    // The handle, suite and after-call lists are joined in that order. Their dropped counts are
    // summed into one closing line; for example, 3 dropped gives "3 more violation(s) seen and not
    // kept".
    for (const auto* kind : {&handles_.violations(), &suites, &after_call_problems_}) {
        out.insert(out.end(), kind->begin(), kind->end());
        dropped += kind->dropped();
    }
    if (dropped > 0) {
        out.push_back(std::to_string(dropped) + " more violation(s) seen and not kept");
    }
    return out;
}

void Host::setViolationsKept(std::size_t limit) {
    // The same limit applies to all three lists.
    handles_.setViolationsKept(limit);
    suites_.setViolationsKept(limit);
    after_call_problems_.setLimit(limit);
}

void Host::checkAfterCall(const char* what) {
    // Suites that other threads (a render thread) hold are theirs, not this call's.
    const std::thread::id self = std::this_thread::get_id();
    for (const std::string& left : leftObtained(&self)) {
        // Each problem is prefixed with the command, as in "after RENDER: ...".
        after_call_problems_.push_back(std::string("after ") + what + ": " + left +
                                       " left obtained");
    }
    // Open undo groups are reported but not reset, so a later call reports them again.
    if (records_.open_undo_groups != 0) {
        after_call_problems_.push_back(std::string("after ") + what + ": " +
                                       std::to_string(records_.open_undo_groups) +
                                       " undo group(s) left open");
    }
    // The host takes reporting back when the call returns: an unended span is closed here.
    if (!records_.open_quiet_spans.empty()) {
        after_call_problems_.push_back(std::string("after ") + what + ": " +
                                       std::to_string(records_.open_quiet_spans.size()) +
                                       " quiet-error span(s) left open");
        records_.open_quiet_spans.clear();
    }
}

} // namespace host
