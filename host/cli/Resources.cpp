#include "Resources.h"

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
