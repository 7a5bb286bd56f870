// aehost loop <Velmora_AEGP module> [options]: runs the host's loop the way a person meets it.
// Loads the companion (and the mask effect, when given), builds a small project, performs the
// user's actions in order, then calls the idle hooks until an idle call changes nothing,
// printing what each step showed: reports, dialogs, messages, undo steps, hook errors and the
// "Baker" of every instance.
#include "Commands.h"

#include "AEGP_MVSuite.h"
#include "host/Host.h"
#include "host/Pipl.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: aehost loop <Velmora_AEGP module> [--effect <Mask_Velmora module>] [--pipl <file>]\n"
    "                   [--confirm yes|no] [--max-idle N] [action...]\n"
    "  actions, run in order: --menu               choose \"Update Mask Velmora\"\n"
    "                         --command N          the host's command N (e.g. 2161, 2221)\n"
    "                         --param INDEX VALUE  the user sets a parameter of the instance\n"
    "                                              (a point's x; a mask choice's mask id)\n"
    "                         --render             render the current frame of the instance\n"
    "                         --request            the instance's layer asks for an update";
constexpr int kBakerParam = 310;
constexpr int kDefaultMaxIdle = 100;

fs::path ResourcePath(const char* file) {
#ifdef VELMORA_RESOURCES_DIR
    fs::path dir = VELMORA_RESOURCES_DIR;
#else
    fs::path dir = "resources";
#endif
    if (dir.is_relative()) {
        std::error_code ec;
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            dir = exe.parent_path() / dir;
        }
    }
    return dir / file;
}

struct Action {
    enum class Kind { Menu, Command, Param, Render, Request } kind;
    long number = 0; // command, or parameter index
    double value = 0;
};

struct Options {
    std::string companion;
    std::string effect;
    fs::path pipl;
    bool confirm = false;
    int maxIdle = kDefaultMaxIdle;
    std::vector<Action> actions;
};

// What the host had shown before a step, to print only what the step added.
struct Marks {
    std::size_t reports, dialogs, messages, undo, hookErrors;
    std::vector<double> bakers;
};

class Loop {
public:
    explicit Loop(const Options& options) : options_(options) {}

    int run() {
        loadPlugins();
        buildProject();
        printState();
        for (const Action& action : options_.actions) {
            perform(action);
        }
        idleUntilQuiet();
        return finish();
    }

private:
    void loadPlugins() {
        host_.records().confirm_default = options_.confirm;
        const fs::path piplPath = ResourcePath("Velmora_AEGP.pipl");
        std::string name = fs::path(options_.companion).stem().string();
        if (fs::exists(piplPath)) {
            name = host::readPipl(piplPath.string()).text("Name");
        }
        host::GeneralPlugins::Plugin& plugin = host_.general().load(options_.companion);
        std::cout << "general plug-in " << name << ": " << options_.companion << " (id "
                  << plugin.id << ", entry error " << plugin.entry_err << ")\n";
        printReports(0);

        if (!options_.effect.empty()) {
            const host::Pipl pipl = host::readPipl(options_.pipl.string());
            effect_ = &host_.loadEffect(options_.effect, pipl.text("AE_Effect_Match_Name"),
                                        pipl.text("Name"));
            std::cout << "effect " << effect_->match_name << ": " << options_.effect
                      << " (global set-up error " << effect_->global_setup_err
                      << ", parameter set-up error " << effect_->params_setup_err << ")\n";
        }
        for (const auto& item : host_.general().menu(AEGP_Menu_LAYER)) {
            std::cout << "Layer menu: \"" << item.name << "\" (command " << item.command
                      << (item.enabled ? ", enabled" : ", disabled") << ")\n";
            if (item.name == "Update Mask Velmora") {
                menuCommand_ = item.command;
            }
        }
        std::cout << "hooks: " << host_.general().commandHooks().size() << " command, "
                  << host_.general().updateMenuHooks().size() << " menu update, "
                  << host_.general().idleHooks().size() << " idle\n";
    }

    void buildProject() {
        host::Project& project = host_.project();
        comp_ = &project.addComp("Comp 1", 320, 180, 25.0, host::Time{250, 25});
        host::Layer& layer = project.addLayer(*comp_, "Solid 1");
        host::MaskShape square;
        for (const auto& [x, y] :
             {std::pair{80.0, 40.0}, {240.0, 40.0}, {240.0, 140.0}, {80.0, 140.0}}) {
            square.vertices.push_back(PF_PathVertex{x, y, 0, 0, 0, 0});
        }
        project.addMask(layer, "Mask 1", square);
        project.active = comp_->item;
        if (effect_ != nullptr && effect_->params_setup_err == PF_Err_NONE) {
            instance_ = &host_.applyEffect(layer, *effect_);
        }
        std::cout << "project: \"Comp 1\" (active), layer 1 \"Solid 1\" with \"Mask 1\""
                  << (instance_ != nullptr ? ", effect \"" + instance_->name + "\"" : "") << '\n';
        host_.general().updateMenus();
    }

    void perform(const Action& action) {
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
            if (instance_ == nullptr || action.number < 1 ||
                action.number >= static_cast<long>(instance_->params.size())) {
                std::cout << "action: parameter " << action.number << ": no such parameter\n";
                return;
            }
            {
                const auto index = static_cast<std::size_t>(action.number);
                const host::Stream& stream = instance_->params[index].stream;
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
        case Action::Kind::Render:
            if (instance_ == nullptr) {
                std::cout << "action: render: no effect instance\n";
                return;
            }
            (void)host_.render(*instance_, host::RenderOptions{}, &err);
            std::cout << "action: render of frame " << comp_->current_time.value << ": error "
                      << err << '\n';
            break;
        case Action::Kind::Request:
            err = request();
            std::cout << "action: update request for \"Comp 1\": error " << err << '\n';
            break;
        }
        printSince(before);
    }

    // What the mask effect's render does when it asks the companion for an update.
    A_Err request() {
        const void* suite = nullptr;
        if (host_.basicSuite()->AcquireSuite(kAEGPMVSuite, kAEGPMVSuiteVersion1, &suite) !=
            kSPNoError) {
            std::cout << "  the suite \"AEGP MV Suite\" 1 is missing\n";
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        const A_Err err = static_cast<const AEGP_MVSuite1*>(suite)->RequestUpdate(
            1, 1, reinterpret_cast<AEGP_CompH>(comp_));
        host_.basicSuite()->ReleaseSuite(kAEGPMVSuite, kAEGPMVSuiteVersion1);
        return err;
    }

    void idleUntilQuiet() {
        for (int n = 1; n <= options_.maxIdle; ++n) {
            const Marks before = mark();
            const A_Err err = host_.general().idle();
            if (!changedSince(before) && err == A_Err_NONE) {
                std::cout << "idle " << n << ": nothing happened; nothing is pending\n";
                return;
            }
            std::cout << "idle " << n << ": error " << err << '\n';
            printSince(before);
        }
        std::cout << "still busy after " << options_.maxIdle << " idle calls\n";
    }

    int finish() {
        const auto left = host_.leftObtained();
        const auto violations = host_.violations();
        std::cout << "left obtained: " << (left.empty() ? "none" : std::to_string(left.size()))
                  << '\n';
        for (const auto& line : left) {
            std::cout << "  " << line << '\n';
        }
        std::cout << "violations: "
                  << (violations.empty() ? "none" : std::to_string(violations.size())) << '\n';
        for (const auto& line : violations) {
            std::cout << "  " << line << '\n';
        }
        return violations.empty() && left.empty() ? 0 : 1;
    }

    Marks mark() {
        const host::Records& r = host_.records();
        Marks m{r.reports.size(),
                r.dialogs.size(),
                r.messages.size(),
                r.undo_steps.size(),
                host_.general().hookErrors().size(),
                {}};
        for (const host::EffectInstance* fx : instances()) {
            m.bakers.push_back(baker(*fx));
        }
        return m;
    }

    bool changedSince(const Marks& m) {
        const Marks now = mark();
        return now.reports != m.reports || now.dialogs != m.dialogs || now.messages != m.messages ||
               now.undo != m.undo || now.hookErrors != m.hookErrors || now.bakers != m.bakers;
    }

    void printReports(std::size_t from) {
        const auto& reports = host_.records().reports;
        for (std::size_t i = from; i < reports.size(); ++i) {
            std::cout << "  report: \"" << reports[i] << "\"\n";
        }
    }

    void printSince(const Marks& m) {
        const host::Records& r = host_.records();
        printReports(m.reports);
        for (std::size_t i = m.dialogs; i < r.dialogs.size(); ++i) {
            const host::Dialog& d = r.dialogs[i];
            std::cout << "  " << d.kind << " dialog:\n";
            std::size_t start = 0;
            while (start < d.text.size()) {
                const std::size_t end = std::min(d.text.find('\n', start), d.text.size());
                std::cout << "    | " << d.text.substr(start, end - start) << '\n';
                start = end + 1;
            }
            if (d.kind == "confirm") {
                std::cout << "    answered " << (d.answer ? "yes" : "no") << '\n';
            }
        }
        for (std::size_t i = m.messages; i < r.messages.size(); ++i) {
            std::cout << "  message: \"" << r.messages[i] << "\"\n";
        }
        for (std::size_t i = m.undo; i < r.undo_steps.size(); ++i) {
            std::cout << "  undo step: \"" << r.undo_steps[i].name << "\""
                      << (r.undo_steps[i].depth > 0 ? " (nested)" : "") << '\n';
        }
        const auto& errors = host_.general().hookErrors();
        for (std::size_t i = m.hookErrors; i < errors.size(); ++i) {
            std::cout << "  hook error: " << errors[i].hook << " returned " << errors[i].err
                      << '\n';
        }
        printBakers();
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
        printBakers();
    }

    std::vector<const host::EffectInstance*> instances() const {
        std::vector<const host::EffectInstance*> out;
        for (const auto& layer : comp_->layers) {
            for (const auto& fx : layer->effects) {
                if (fx->params.size() > static_cast<std::size_t>(kBakerParam)) {
                    out.push_back(fx.get());
                }
            }
        }
        return out;
    }

    static double baker(const host::EffectInstance& fx) {
        return fx.params[kBakerParam].stream.value.one_d;
    }

    const Options& options_;
    host::Host host_;
    host::EffectModule* effect_ = nullptr;
    host::Comp* comp_ = nullptr;
    host::EffectInstance* instance_ = nullptr;
    AEGP_Command menuCommand_ = 0;
};

bool ParseNumber(const std::string& text, double* out) {
    try {
        std::size_t used = 0;
        *out = std::stod(text, &used);
        return used == text.size();
    } catch (const std::exception&) {
        return false;
    }
}

bool Parse(const std::vector<std::string>& args, Options& o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto next = [&](std::string* out) {
            if (i + 1 >= args.size()) {
                return false;
            }
            *out = args[++i];
            return true;
        };
        std::string text;
        double number = 0;
        double value = 0;
        if (a == "--effect") {
            if (!next(&o.effect))
                return false;
        } else if (a == "--pipl") {
            if (!next(&text))
                return false;
            o.pipl = text;
        } else if (a == "--confirm") {
            if (!next(&text) || (text != "yes" && text != "no"))
                return false;
            o.confirm = text == "yes";
        } else if (a == "--max-idle") {
            if (!next(&text) || !ParseNumber(text, &number) || number < 1)
                return false;
            o.maxIdle = static_cast<int>(number);
        } else if (a == "--menu") {
            o.actions.push_back({Action::Kind::Menu});
        } else if (a == "--render") {
            o.actions.push_back({Action::Kind::Render});
        } else if (a == "--request") {
            o.actions.push_back({Action::Kind::Request});
        } else if (a == "--command") {
            if (!next(&text) || !ParseNumber(text, &number))
                return false;
            o.actions.push_back({Action::Kind::Command, static_cast<long>(number)});
        } else if (a == "--param") {
            if (!next(&text) || !ParseNumber(text, &number))
                return false;
            std::string v;
            if (!next(&v) || !ParseNumber(v, &value))
                return false;
            o.actions.push_back({Action::Kind::Param, static_cast<long>(number), value});
        } else if (o.companion.empty() && a.rfind("--", 0) != 0) {
            o.companion = a;
        } else {
            return false;
        }
    }
    return !o.companion.empty();
}

} // namespace

int RunLoop(const std::vector<std::string>& args) {
    Options options;
    if (!Parse(args, options)) {
        std::cerr << kUsage << '\n';
        return 2;
    }
    if (options.pipl.empty()) {
        options.pipl = ResourcePath("Mask_Velmora.pipl");
    }
    try {
        Loop loop(options);
        return loop.run();
    } catch (const std::exception& e) {
        std::cerr << "aehost loop: " << e.what() << '\n';
        return 2;
    }
}
