// Where the program finds the plug-ins' resource descriptions.
#pragma once

#include <filesystem>

// A file of the resources folder. VELMORA_RESOURCES_DIR may be relative; it is then taken
// from the executable's directory, so a moved build tree still finds its resources.
std::filesystem::path ResourcePath(const char* file);
