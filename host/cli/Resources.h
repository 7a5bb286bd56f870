// Where the program finds the plug-ins' resource descriptions.
#pragma once

#include <filesystem>
#include <optional>

// A file of the resources folder. VELMORA_RESOURCES_DIR may be relative; it is then taken
// from the executable's directory, so a moved build tree still finds its resources.
std::filesystem::path ResourcePath(const char* file);

// The module's own PiPL description: resources/<file name>.pipl, and for a flavour of the mask
// effect (Mask_Velmora_win, Mask_Velmora_mac) the description of the deliverable it is built as.
// None when the resources hold no description of it.
std::optional<std::filesystem::path> ModulePipl(const std::filesystem::path& module);
