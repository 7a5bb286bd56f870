// Where the program finds the plug-ins' resource descriptions, and what it reads in them before
// any call into a module.
#pragma once

#include "host/Pipl.h"

#include <filesystem>
#include <optional>
#include <string>

// A file of the resources folder. VELMORA_RESOURCES_DIR may be relative; it is then taken
// from the executable's directory, so a moved build tree still finds its resources.
std::filesystem::path ResourcePath(const char* file);

// The module's own PiPL description: resources/<file name>.pipl, and for a flavour of the mask
// effect (Mask_Velmora_win, Mask_Velmora_mac) the description of the deliverable it is built as.
// None when the resources hold no description of it.
std::optional<std::filesystem::path> ModulePipl(const std::filesystem::path& module);

// Refuses (ArgumentError, status 1) a module path that names no file.
void RequireModuleFile(const std::string& module);

// What a command needs of a module it loads.
struct ModuleNeed {
    host::PluginKind kind;
    // The match name of the one effect the command drives; null: any effect.
    const char* match_name;
    // How a refusal names what is needed: "the Mask_Velmora effect".
    const char* what;
};
inline constexpr ModuleNeed kAnyEffect{host::PluginKind::Effect, nullptr, "an effect"};
inline constexpr ModuleNeed kMaskVelmora{host::PluginKind::Effect, "VYN Mask_Velmora",
                                         "the Mask_Velmora effect"};
inline constexpr ModuleNeed kMaskNuvex{host::PluginKind::Effect, "VYN Mask_Nuvex",
                                       "the Mask_Nuvex effect"};
inline constexpr ModuleNeed kGeneralPlugin{host::PluginKind::General, nullptr, "a general plug-in"};

// The PiPL that describes the module, read before the module is loaded: the file given (--pipl),
// else the module's own (ModulePipl), else the resource `fallback` (null: none). A module that
// is no file, that nothing describes, or whose description is of another kind or another effect
// than `need` is refused with an ArgumentError (status 1), one line saying what it is. The
// module's own description, when there is one, decides its kind also when --pipl gives another.
host::Pipl DescribeModule(const std::string& module, const std::filesystem::path& given,
                          const char* fallback, const ModuleNeed& need);
