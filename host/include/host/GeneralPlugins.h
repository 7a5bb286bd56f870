// General plug-ins: loading them, the command registry, menus, and the hooks they register.
// Everything here runs on the host's main thread.
#pragma once

#include "AE_GeneralPlug.h"
#include "BoundedList.h"
#include "Module.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace host {

class Host;

class GeneralPlugins {
public:
    // A loaded general plug-in: its id, the refcon its entry point left, and what the entry
    // point returned (the module stays loaded after a failed entry, as its hooks may be live).
    struct Plugin {
        std::unique_ptr<Module> module;
        AEGP_PluginID id = 0;
        AEGP_GlobalRefcon refcon = nullptr;
        A_Err entry_err = A_Err_NONE;
    };

    struct MenuItem {
        AEGP_Command command = 0;
        std::string name;
        bool enabled = true;
    };

    struct CommandHook {
        AEGP_PluginID plugin = 0;
        AEGP_HookPriority priority = AEGP_HP_BeforeAE;
        AEGP_Command command = AEGP_Command_ALL; // ALL: every command
        AEGP_CommandHook func = nullptr;
        AEGP_CommandRefcon refcon = nullptr;
    };

    struct UpdateMenuHook {
        AEGP_PluginID plugin = 0;
        AEGP_UpdateMenuHook func = nullptr;
        AEGP_UpdateMenuRefcon refcon = nullptr;
    };

    struct IdleHook {
        AEGP_PluginID plugin = 0;
        AEGP_IdleHook func = nullptr;
        AEGP_IdleRefcon refcon = nullptr;
        A_long sleep = 0; // what the hook left in its sleep value on its last call
    };

    // A hook call that returned an error, kept for the record (the host goes on).
    struct HookError {
        std::string hook; // "command 2221", "idle", "update menu", "EntryPointFunc"
        AEGP_PluginID plugin = 0;
        A_Err err = A_Err_NONE;
    };

    // The host's own command numbers; unique commands never take one of them.
    static const std::set<AEGP_Command>& hostCommands();
    // The sleep value handed to each idle hook (ms).
    static constexpr A_long kIdleSleep = 100;

    explicit GeneralPlugins(Host& host) : host_(host) {}
    ~GeneralPlugins();
    GeneralPlugins(const GeneralPlugins&) = delete;
    GeneralPlugins& operator=(const GeneralPlugins&) = delete;

    // Loads the library (a private copy) and calls its EntryPointFunc once with the basic
    // suite, the interface version, a fresh plug-in id and the refcon slot. Throws
    // std::runtime_error when the library cannot be loaded.
    Plugin& load(const std::string& path);
    [[nodiscard]] const std::vector<std::unique_ptr<Plugin>>& plugins() const { return plugins_; }

    // ---- what the Command and Register suites do ----
    AEGP_Command newCommand();
    [[nodiscard]] bool isCommand(AEGP_Command command) const;
    // after: AEGP_MENU_INSERT_SORTED, _AT_BOTTOM, _AT_TOP, or a 0-based position.
    A_Err insertMenuCommand(AEGP_Command command, const std::string& name, AEGP_MenuID menu,
                            A_long after);
    A_Err setMenuCommandName(AEGP_Command command, const std::string& name);
    A_Err setEnabled(AEGP_Command command, bool enabled);
    A_Err registerCommandHook(const CommandHook& hook);
    A_Err registerUpdateMenuHook(const UpdateMenuHook& hook);
    A_Err registerIdleHook(const IdleHook& hook);

    // ---- what the host does ----
    // Runs a command as a user's choice: the before-host hooks in registration order (each
    // told whether an earlier one handled it), then, unless one handled it, the host's own
    // handling, then the after-host hooks. The first error, or 0. handled: whether a hook
    // took the command over. A menu command is chosen from its menu: opening it updates the
    // menus first, and an item left disabled does nothing (Records::disabled_commands).
    A_Err doCommand(AEGP_Command command, bool* handled = nullptr);
    // What AEGP_DoCommand does: the same without a menu update, so a menu command runs only when
    // the last update left it enabled; a disabled one does nothing and gives an error.
    A_Err doCommandFromPlugin(AEGP_Command command);
    // Calls every idle hook once. The first error, or 0.
    A_Err idle();
    // Calls every update-menu hook once. The first error, or 0.
    A_Err updateMenus(AEGP_WindowType window = AEGP_WindType_COMP);

    // ---- what a test or a person sees ----
    [[nodiscard]] const std::vector<MenuItem>& menu(AEGP_MenuID menu) const;
    // The item of the command, or null when no menu holds it.
    [[nodiscard]] const MenuItem* findMenuItem(AEGP_Command command) const;
    [[nodiscard]] const std::vector<CommandHook>& commandHooks() const { return command_hooks_; }
    [[nodiscard]] const std::vector<UpdateMenuHook>& updateMenuHooks() const {
        return update_menu_hooks_;
    }
    [[nodiscard]] const std::vector<IdleHook>& idleHooks() const { return idle_hooks_; }
    // The last kEntriesKept hook errors (a hook that fails on every idle call would fill any
    // list) and the count of the others.
    [[nodiscard]] const BoundedList<HookError, Keep::Last>& hookErrors() const {
        return hook_errors_;
    }
    // For a test of the limit.
    void setHookErrorsKept(std::size_t limit) { hook_errors_.setLimit(limit); }

private:
    static constexpr int kMenuCount = AEGP_Menu_WINDOW + 1;

    // Runs one call into a plug-in; an outermost call is followed by the host's checks and the
    // delivery of queued parameter reports.
    template <typename Call> A_Err callPlugin(const char* what, AEGP_PluginID plugin, Call&& call);
    MenuItem* findItem(AEGP_Command command);
    // Runs the command's hooks and the host's handling (see doCommand).
    A_Err dispatch(AEGP_Command command, bool* handled);
    // False (and recorded) for a menu command whose item is disabled.
    bool enabledOrRecorded(AEGP_Command command);
    [[nodiscard]] AEGP_GlobalRefcon refconOf(AEGP_PluginID plugin) const;

    Host& host_;
    std::vector<std::unique_ptr<Plugin>> plugins_;
    std::set<AEGP_Command> commands_;
    AEGP_Command next_command_ = 10000;
    std::vector<MenuItem> menus_[kMenuCount];
    std::vector<CommandHook> command_hooks_;
    std::vector<UpdateMenuHook> update_menu_hooks_;
    std::vector<IdleHook> idle_hooks_;
    BoundedList<HookError, Keep::Last> hook_errors_;
};

} // namespace host
