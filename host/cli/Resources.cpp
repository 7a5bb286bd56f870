#include "Resources.h"

#include <string>

namespace fs = std::filesystem;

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

std::optional<fs::path> ModulePipl(const fs::path& module) {
    std::string name = module.stem().string();
    for (const char* flavour : {"_win", "_mac"}) {
        if (name.ends_with(flavour) && !fs::exists(ResourcePath((name + ".pipl").c_str()))) {
            name.resize(name.size() - std::char_traits<char>::length(flavour));
        }
    }
    fs::path pipl = ResourcePath((name + ".pipl").c_str());
    if (!fs::exists(pipl)) {
        return std::nullopt;
    }
    return pipl;
}
