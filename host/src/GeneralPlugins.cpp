/*
 * Loads general plug-ins, hands out command numbers, and keeps their menu items and hooks. It
 * dispatches commands, idle ticks and menu updates to those hooks. Every plug-in call goes through
 * callPlugin, which pushes a fresh call context and records a non-zero error with its hook. Once
 * the outermost call returns, callPlugin runs the host's after-call checks and delivers pending
 * reports. A command runs its BeforeAE hooks, then the host's own action unless a hook handled it,
 * then its AfterAE hooks. Menu items start disabled and take their state from the update-menu
 * hooks.
 */
#include "host/GeneralPlugins.h"

#include "host/Host.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace host {

namespace {

// The interface version handed to every general plug-in's entry point.
constexpr A_long kAEGPMajorVersion = 13;
constexpr A_long kAEGPMinorVersion = 28;

// Case-insensitive order for sorted menus: "apple" comes before "Banana".
bool NameLess(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

const std::set<AEGP_Command>& GeneralPlugins::hostCommands() {
    // Numbers the host answers itself. newCommand never hands them out, and hooks may still
    // register for them.
    static const std::set<AEGP_Command> commands = {21, 2004, 2051, 2161, 2221, 2285, 3800};
    return commands;
}

GeneralPlugins::~GeneralPlugins() {
    // Hooks point into the modules: forget them before the libraries go.
    command_hooks_.clear();
    update_menu_hooks_.clear();
    idle_hooks_.clear();
    plugins_.clear();
}

// A plug-in call made inside another one, such as a hook that runs a command, leaves the checks
// and report delivery to the outermost call.
template <typename Call>
A_Err GeneralPlugins::callPlugin(const char* what, AEGP_PluginID plugin, Call&& call) {
    host_.calls_.push_back(CallContext{});
    const A_Err err = call();
    host_.calls_.pop_back();
    if (err != A_Err_NONE) {
        hook_errors_.push_back(HookError{what, plugin, err});
    }
    if (host_.calls_.empty()) {
        host_.checkAfterCall(what);
        host_.deliverReports();
    }
    return err;
}

GeneralPlugins::Plugin& GeneralPlugins::load(const std::string& path) {
    auto plugin = std::make_unique<Plugin>();
    plugin->module = std::make_unique<Module>(path);
    plugin->id = host_.newPluginId();
    // Stored before its entry point runs, so calls made during entry already find its id. A
    // failing entry only sets entry_err, and the plug-in stays loaded.
    plugins_.push_back(std::move(plugin));
    Plugin& p = *plugins_.back();
    auto entry = reinterpret_cast<AEGP_EntryPointFunc>(p.module->entry());
    p.entry_err = callPlugin("EntryPointFunc", p.id, [&] {
        return entry(host_.basicSuite(), kAEGPMajorVersion, kAEGPMinorVersion, p.id, &p.refcon);
    });
    return p;
}

AEGP_Command GeneralPlugins::newCommand() {
    // Counts up past host and already issued numbers. If next_command_ is 21, which is a host
    // command, 22 is returned and the next search starts at 23.
    while (hostCommands().count(next_command_) != 0 || commands_.count(next_command_) != 0) {
        ++next_command_;
    }
    commands_.insert(next_command_);
    return next_command_++;
}

bool GeneralPlugins::isCommand(AEGP_Command command) const {
    return commands_.count(command) != 0 || hostCommands().count(command) != 0;
}

// Null for an unknown id, which hooks then receive as their global refcon.
AEGP_GlobalRefcon GeneralPlugins::refconOf(AEGP_PluginID plugin) const {
    for (const auto& p : plugins_) {
        if (p->id == plugin) {
            return p->refcon;
        }
    }
    return nullptr;
}

GeneralPlugins::MenuItem* GeneralPlugins::findItem(AEGP_Command command) {
    for (auto& menu : menus_) {
        for (MenuItem& item : menu) {
            if (item.command == command) {
                return &item;
            }
        }
    }
    return nullptr;
}

const GeneralPlugins::MenuItem* GeneralPlugins::findMenuItem(AEGP_Command command) const {
    return const_cast<GeneralPlugins*>(this)->findItem(command);
}

const std::vector<GeneralPlugins::MenuItem>& GeneralPlugins::menu(AEGP_MenuID menu) const {
    static const std::vector<MenuItem> none;
    // An id out of range gives an empty list rather than an error.
    return (menu >= 0 && menu < kMenuCount) ? menus_[menu] : none;
}

A_Err GeneralPlugins::insertMenuCommand(AEGP_Command command, const std::string& name,
                                        AEGP_MenuID menu, A_long after) {
    // Only commands handed out by AEGP_GetUniqueCommand go into menus, and each only once.
    if (commands_.count(command) == 0 || menu <= AEGP_Menu_NONE || menu >= kMenuCount ||
        findItem(command) != nullptr || after < AEGP_MENU_INSERT_SORTED) {
        return A_Err_PARAMETER;
    }
    std::vector<MenuItem>& items = menus_[menu];
    // Disabled until an update-menu hook enables it.
    MenuItem item{command, name, false};
    auto where = items.end();
    if (after == AEGP_MENU_INSERT_SORTED) {
        where = std::upper_bound(
            items.begin(), items.end(), item,
            [](const MenuItem& a, const MenuItem& b) { return NameLess(a.name, b.name); });
    } else if (after >= 0) {
        where = items.begin() +
                std::min<std::ptrdiff_t>(after, static_cast<std::ptrdiff_t>(items.size()));
    }
    items.insert(where, std::move(item));
    return A_Err_NONE;
}

A_Err GeneralPlugins::setMenuCommandName(AEGP_Command command, const std::string& name) {
    MenuItem* item = findItem(command);
    if (item == nullptr) {
        return A_Err_PARAMETER;
    }
    item->name = name;
    return A_Err_NONE;
}

A_Err GeneralPlugins::setEnabled(AEGP_Command command, bool enabled) {
    MenuItem* item = findItem(command);
    if (item == nullptr) {
        return A_Err_PARAMETER;
    }
    item->enabled = enabled;
    return A_Err_NONE;
}

A_Err GeneralPlugins::registerCommandHook(const CommandHook& hook) {
    if (hook.func == nullptr ||
        (hook.priority != AEGP_HP_BeforeAE && hook.priority != AEGP_HP_AfterAE) ||
        (hook.command != AEGP_Command_ALL && !isCommand(hook.command))) {
        return A_Err_PARAMETER;
    }
    command_hooks_.push_back(hook);
    return A_Err_NONE;
}

A_Err GeneralPlugins::registerUpdateMenuHook(const UpdateMenuHook& hook) {
    if (hook.func == nullptr) {
        return A_Err_PARAMETER;
    }
    update_menu_hooks_.push_back(hook);
    return A_Err_NONE;
}

A_Err GeneralPlugins::registerIdleHook(const IdleHook& hook) {
    if (hook.func == nullptr) {
        return A_Err_PARAMETER;
    }
    idle_hooks_.push_back(hook);
    return A_Err_NONE;
}

// A command with no menu item counts as enabled. Choosing a disabled item is logged in records'
// disabled_commands.
bool GeneralPlugins::enabledOrRecorded(AEGP_Command command) {
    const MenuItem* item = findItem(command);
    if (item == nullptr || item->enabled) {
        return true;
    }
    host_.records().disabled_commands.push_back(command);
    return false;
}

A_Err GeneralPlugins::doCommand(AEGP_Command command, bool* handled) {
    if (handled != nullptr) {
        *handled = false;
    }
    // The user's path refreshes the menus first, so the item's enabled state comes from the hooks.
    if (findItem(command) != nullptr) {
        (void)updateMenus(); // hook errors are kept in hookErrors()
        if (!enabledOrRecorded(command)) {
            return A_Err_NONE; // a greyed item: choosing it does nothing
        }
    }
    return dispatch(command, handled);
}

// A plug-in that runs a disabled item gets A_Err_GENERIC, and the menus are not refreshed first.
A_Err GeneralPlugins::doCommandFromPlugin(AEGP_Command command) {
    if (!enabledOrRecorded(command)) {
        return A_Err_GENERIC;
    }
    return dispatch(command, nullptr);
}

// Returns the first non-zero error from the hooks and the host, but still runs every remaining
// step.
A_Err GeneralPlugins::dispatch(AEGP_Command command, bool* handled) {
    A_Err first = A_Err_NONE;
    auto keep = [&first](A_Err err) {
        if (first == A_Err_NONE) {
            first = err;
        }
    };
    bool taken = false;
    const std::string what = "command " + std::to_string(command);
    // A copy: a hook may register further hooks while the command runs.
    const std::vector<CommandHook> hooks = command_hooks_;
    auto runHooks = [&](AEGP_HookPriority priority) {
        for (const CommandHook& hook : hooks) {
            if (hook.priority != priority ||
                (hook.command != AEGP_Command_ALL && hook.command != command)) {
                continue;
            }
            A_Boolean handledB = FALSE;
            keep(callPlugin(what.c_str(), hook.plugin, [&] {
                // Each hook is told whether an earlier hook already handled the command.
                return hook.func(refconOf(hook.plugin), hook.refcon, command, priority,
                                 taken ? TRUE : FALSE, &handledB);
            }));
            // Once taken it stays taken, so any BeforeAE hook that handles the command skips the
            // host's own action. AfterAE hooks run either way.
            taken = taken || handledB != FALSE;
        }
    };
    runHooks(AEGP_HP_BeforeAE);
    if (!taken) {
        keep(host_.performHostCommand(command));
    }
    runHooks(AEGP_HP_AfterAE);
    if (handled != nullptr) {
        *handled = taken;
    }
    return first;
}

A_Err GeneralPlugins::idle() {
    A_Err first = A_Err_NONE;
    // Uses indexes and copies each hook, because a hook may register idle hooks while it runs and
    // so grow the vector.
    for (std::size_t i = 0; i < idle_hooks_.size(); ++i) {
        IdleHook hook = idle_hooks_[i];
        A_long sleep = kIdleSleep;
        const A_Err err = callPlugin("idle", hook.plugin, [&] {
            return hook.func(refconOf(hook.plugin), hook.refcon, &sleep);
        });
        // The sleep the hook asked for, starting from kIdleSleep, is stored back on its entry when
        // that entry is still in range after the call.
        if (i < idle_hooks_.size()) {
            idle_hooks_[i].sleep = sleep;
        }
        if (first == A_Err_NONE) {
            first = err;
        }
    }
    return first;
}

A_Err GeneralPlugins::updateMenus(AEGP_WindowType window) {
    A_Err first = A_Err_NONE;
    // A copy, for the same reason as in dispatch.
    const std::vector<UpdateMenuHook> hooks = update_menu_hooks_;
    for (const UpdateMenuHook& hook : hooks) {
        const A_Err err = callPlugin("update menu", hook.plugin, [&] {
            return hook.func(refconOf(hook.plugin), hook.refcon, window);
        });
        if (first == A_Err_NONE) {
            first = err;
        }
    }
    return first;
}

} // namespace host
