// aehost menu <general plug-in module>... --choose <menu item> [options]: loads general plug-ins
// (and an effect, when given) into a small project, updates the menus, chooses a menu item by
// its name as a person would, and prints what the command made: the dialogs, reports and undo
// steps it caused, the work area, and every layer with its masks and effects (the mask an effect
// chooses, and the point controls it shows), then the host's checks.
#include "Arguments.h"
#include "Commands.h"
#include "HostChecks.h"
#include "Resources.h"
#include "SampleCommand.h"

#include "host/Host.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Help text printed by PrintUsage when the arguments ask for it; the exit rule it states is the
// one finish applies.
constexpr const char* kUsage =
    "usage: aehost menu <general plug-in module>... --choose <menu item>\n"
    "                   [--effect <effect module>] [--pipl <file>]\n"
    "  The project: \"Comp 1\" (320x180, 25 fps, 10 s, work area 1 s + 2 s), the active item,\n"
    "  holding the layer \"Background\". The general plug-ins are loaded in order, then the\n"
    "  effect (its match name and name from --pipl, by default from its own PiPL, else from\n"
    "  Mask_Velmora.pipl); the menus are updated and the item named by --choose is chosen.\n"
    "  Exit status 0 when the command returned no error and the host found nothing left\n"
    "  obtained, misused or open and no set-up failed; 1 otherwise.";

struct Options {
    std::vector<std::string> plugins;
    std::string effect;
    fs::path pipl; // empty: the effect's own, else Mask_Velmora.pipl
    std::string choose;
};

// The menu number itself is the index, so the names must follow the order of the AEGP_Menu values
// that printMenus and choose walk; any number outside 0..7 prints "?".
const char* MenuName(int menu) {
    static const char* const names[] = {"None",        "Apple", "File",   "Edit",
                                        "Composition", "Layer", "Effect", "Window"};
    return menu >= 0 && menu < static_cast<int>(std::size(names)) ? names[menu] : "?";
}

// %g keeps at most six significant digits and drops trailing zeros, so 160.0 prints as "160" and
// 0.5 as "0.5"; 32 bytes hold any %g form of a double.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

bool Hidden(const host::Stream& s) {
    return (s.dyn_flags & AEGP_DynStreamFlag_HIDDEN) != 0;
}

// Owns the host for one command; comp_ points into host_'s project and stays valid only as long as
// this object.
class MenuRun {
public:
    explicit MenuRun(const Options& options) : options_(options) {}

    // The order matters: the project exists before any plug-in loads, and the menus are updated
    // before they are printed or searched, so the items the plug-ins add are there.
    int run() {
        // Every module's kind is read before the first call into any of them.
        for (const std::string& path : options_.plugins) {
            // General plug-ins get no --pipl override and no fallback file; pluginPipls_ follows
            // options_.plugins index for index, so loadPlugins can pair them.
            pluginPipls_.push_back(DescribeModule(path, {}, nullptr, kGeneralPlugin));
        }
        if (!options_.effect.empty()) {
            // The effect takes --pipl when given, else its own PiPL, else the named fallback file.
            effectPipl_ =
                DescribeModule(options_.effect, options_.pipl, "Mask_Velmora.pipl", kAnyEffect);
        }
        buildProject();
        loadPlugins();
        host_.general().updateMenus();
        printMenus();
        const A_Err err = choose();
        printProject();
        return finish(err);
    }

private:
    void buildProject() {
        host::Project& project = host_.project();
        // Time{25, 25} is 1 s and Time{50, 25} is 2 s, the work area start and duration the usage
        // text gives.
        comp_ = &AddSampleComp(project, 320, 180, host::Time{25, 25}, host::Time{50, 25});
        project.addLayer(*comp_, "Background");
    }

    void loadPlugins() {
        for (std::size_t i = 0; i < options_.plugins.size(); ++i) {
            // Loaded in command-line order, each with the PiPL read for it in run.
            LoadGeneralPlugin(host_, options_.plugins[i], pluginPipls_[i]);
        }
        // Prints the reports recorded so far, from the first, so those raised while loading
        // general plug-ins appear before the effect loads.
        PrintReports(host_.records(), 0);
        if (!options_.effect.empty()) {
            LoadEffect(host_, options_.effect, effectPipl_);
        }
    }

    void printMenus() {
        // Every menu from NONE to WINDOW inclusive is listed, each item with its command number
        // and enabled state.
        for (int menu = AEGP_Menu_NONE; menu <= AEGP_Menu_WINDOW; ++menu) {
            for (const auto& item : host_.general().menu(menu)) {
                std::cout << MenuName(menu) << " menu: \"" << item.name << "\" (command "
                          << item.command << (item.enabled ? ", enabled" : ", disabled") << ")\n";
            }
        }
    }

    // The first item whose name matches exactly wins: menus are searched in number order and items
    // in list order, so a later item with the same name is never chosen.
    A_Err choose() {
        const host::GeneralPlugins::MenuItem* found = nullptr;
        int in = AEGP_Menu_NONE;
        // The outer condition stops the search once the inner loop's break has set found.
        for (int menu = AEGP_Menu_NONE; menu <= AEGP_Menu_WINDOW && found == nullptr; ++menu) {
            for (const auto& item : host_.general().menu(menu)) {
                if (item.name == options_.choose) {
                    found = &item;
                    in = menu;
                    break;
                }
            }
        }
        if (found == nullptr) {
            std::cout << "no menu item is named \"" << options_.choose << "\"\n";
            // With no match doCommand is not called; run still prints the project and host checks,
            // and the exit status becomes 1.
            return A_Err_PARAMETER;
        }
        const AEGP_Command command = found->command;
        // The project line before the command lets its work area be compared with the one
        // printProject prints afterwards.
        std::cout << "project: \"Comp 1\" (active), work area " << Seconds(comp_->work_start)
                  << " + " << Seconds(comp_->work_duration) << ", " << comp_->layers.size()
                  << " layer(s)\n";
        // The report count before the command, so PrintReports below prints only the reports the
        // command added.
        const std::size_t reports = host_.records().reports.added();
        bool handled = false;
        // handled is false unless doCommand sets it.
        const A_Err err = host_.general().doCommand(command, &handled);
        std::cout << "chose \"" << options_.choose << "\" (" << MenuName(in) << " menu, command "
                  << command << "): error " << err << (handled ? ", handled" : ", not handled")
                  << '\n';
        PrintReports(host_.records(), reports);
        const host::Records& r = host_.records();
        // A confirm dialog's line also shows the answer the host gave it.
        for (const host::Dialog& d : r.dialogs) {
            std::cout << "  " << d.kind << " dialog: \"" << d.text << '"';
            if (d.kind == "confirm") {
                std::cout << " answered " << (d.answer ? "yes" : "no");
            }
            std::cout << '\n';
        }
        for (const std::string& m : r.messages) {
            std::cout << "  message: \"" << m << "\"\n";
        }
        // Each outermost group is an undo step; the groups opened inside it belong to it.
        const auto& groups = r.undo_steps;
        // Example: depths 0, 1, 2, 0 give two steps, the first covering entries 0..2 with 2 groups
        // inside, the second entry 3 with none; the entry at i is always taken as outermost,
        // whatever its depth.
        for (std::size_t i = 0; i < groups.size();) {
            std::size_t j = i + 1;
            while (j < groups.size() && groups[j].depth > 0) {
                ++j;
            }
            std::cout << "  undo step: \"" << groups[i].name << "\" (" << j - i - 1
                      << " group(s) inside)\n";
            i = j;
        }
        for (const auto& e : host_.general().hookErrors()) {
            std::cout << "  hook error: " << e.hook << " returned " << e.err << '\n';
        }
        // Only the count of scripts is printed, not their text.
        std::cout << "  scripts run: " << r.executed_scripts.size() << '\n';
        // The command's own error goes to finish, so a handled command can still make the exit
        // status 1.
        return err;
    }

    void printProject() {
        std::cout << "work area: " << Seconds(comp_->work_start) << " + "
                  << Seconds(comp_->work_duration) << '\n';
        std::cout << "layers of \"Comp 1\":\n";
        for (const auto& layer : comp_->layers) {
            // Layers and masks are printed numbered from 1, while mask ids are the host's own.
            std::cout << "  layer " << layer->index() + 1 << " \"" << layer->name << "\" ("
                      << layer->source.width() << " x " << layer->source.height() << ", "
                      << Seconds(layer->duration) << ")\n";
            for (std::size_t m = 0; m < layer->masks.size(); ++m) {
                const host::Mask& mask = *layer->masks[m];
                const host::MaskShape& shape = mask.outline.value.shape;
                std::cout << "    mask " << m + 1 << " \"" << mask.name << "\" (id " << mask.id
                          << "): " << shape.vertices.size() << " vertices, "
                          << (shape.closed ? "closed" : "open") << ", " << mask.outline.keys.size()
                          << " key(s)\n";
                // Every vertex prints its point and both tangent values.
                for (const PF_PathVertex& v : shape.vertices) {
                    std::cout << "      (" << Number(v.x) << ", " << Number(v.y) << ") in ("
                              << Number(v.tan_in_x) << ", " << Number(v.tan_in_y) << ") out ("
                              << Number(v.tan_out_x) << ", " << Number(v.tan_out_y) << ")\n";
                }
            }
            for (const auto& fx : layer->effects) {
                printEffect(*layer, *fx);
            }
        }
    }

    // The effect, the mask its first path parameter chooses, and the point controls it shows.
    static void printEffect(const host::Layer& layer, const host::EffectInstance& fx) {
        std::cout << "    effect \"" << fx.name << "\" (" << fx.module->match_name << ")\n";
        std::size_t shown = 0;
        bool choice = false;
        // Index 0 is the effect's input layer, so the scan starts at 1. Only the first mask-id
        // stream is reported; any later one matches neither branch and is skipped.
        for (std::size_t i = 1; i < fx.params.size(); ++i) {
            const host::Stream& s = fx.params[i].stream;
            if (s.kind == host::StreamKind::MaskId && !choice) {
                choice = true;
                std::cout << "      \"" << s.name << "\" chooses ";
                std::string chosen = "no mask";
                for (std::size_t m = 0; m < layer.masks.size(); ++m) {
                    // A mask id of 0 stands for no mask and never matches; if two masks shared an
                    // id, the later one would be named.
                    if (layer.masks[m]->id == s.value.mask_id && s.value.mask_id != 0) {
                        chosen =
                            "mask " + std::to_string(m + 1) + " \"" + layer.masks[m]->name + '"';
                    }
                }
                std::cout << chosen << '\n';
            } else if ((s.kind == host::StreamKind::TwoD || s.kind == host::StreamKind::ThreeD) &&
                       !Hidden(s)) {
                // Hidden point controls are neither printed nor counted; for a 3D point only x and
                // y are printed.
                std::cout << "      \"" << s.name << "\" (" << Number(s.value.x) << ", "
                          << Number(s.value.y) << ")\n";
                ++shown;
            }
        }
        std::cout << "      " << shown << " point control(s) shown\n";
    }

    int finish(A_Err err) {
        // PrintHostChecks prints the checks and tells whether the host found nothing wrong; both
        // that and the command's error decide the exit status.
        const bool clean = PrintHostChecks(host_);
        return err == A_Err_NONE && clean ? 0 : 1;
    }

    // A reference, so the Options must outlive this object; RunMenu's local copy does.
    const Options& options_;
    std::vector<host::Pipl> pluginPipls_; // those of options_.plugins, in order
    host::Pipl effectPipl_;
    host::Host host_;
    host::Comp* comp_ = nullptr;
};

// Options may come in any order; a repeated --effect, --pipl or --choose keeps the last value, and
// every other non-option word is taken as a general plug-in module.
Options Parse(Arguments& in) {
    Options o;
    while (!in.done()) {
        const std::string& a = in.next();
        if (a == "--effect") {
            o.effect = in.text("<effect module>");
        } else if (a == "--pipl") {
            o.pipl = in.text("<file>");
        } else if (a == "--choose") {
            o.choose = in.text("<menu item>");
        } else if (!in.isOption()) {
            o.plugins.push_back(a);
        } else {
            in.unexpected();
        }
    }
    // An empty string fails the requirement, so at least one plug-in module must be given.
    in.require(o.plugins.empty() ? "" : o.plugins.front(), "<general plug-in module>");
    in.require(o.choose, "--choose <menu item>");
    return o;
}

} // namespace

int RunMenu(const std::vector<std::string>& args) {
    Arguments in("menu", args);
    if (in.wantsUsage()) {
        return PrintUsage(kUsage);
    }
    const Options options = Parse(in);
    // The temporary MenuRun lives until run returns, and options outlives it.
    return MenuRun(options).run();
}
