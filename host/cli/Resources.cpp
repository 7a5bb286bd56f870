/*
 * Locates the resources folder and turns a module path into the PiPL that describes it, before any
 * call into the module. ResourcePath anchors a relative resources folder at the executable's
 * directory. ModulePipl maps the module's file name to a .pipl in that folder. DescribeModule
 * first checks that the module file exists, then checks the kind in the module's own description,
 * picks a description, reads it, and checks its kind and match name. Every refusal goes through
 * FileError, with the module's path at the start of the message.
 */
#include "Resources.h"

#include "Arguments.h"

#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

fs::path ResourcePath(const char* file) {
#ifdef VELMORA_RESOURCES_DIR
    fs::path dir = VELMORA_RESOURCES_DIR;
#else
    fs::path dir = "resources";
#endif
    // /proc/self/exe is the running executable on Linux; when reading it fails, the folder stays
    // relative to the working directory.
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
    // A suffix is cut only when no .pipl with the full name exists, so "Mask_Velmora_win" looks
    // for Mask_Velmora.pipl unless Mask_Velmora_win.pipl is present.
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

void RequireModuleFile(const std::string& module) {
    std::error_code ec;
    // The error_code overload makes a missing or unreadable path give false instead of throwing.
    if (!fs::is_regular_file(module, ec)) {
        FileError(module + ": no such file");
    }
}

namespace {

// The description at path, and the kind it gives the module: refused unless it is the kind needed.
host::Pipl ReadOfKind(const std::string& module, const fs::path& path, const ModuleNeed& need) {
    host::Pipl pipl;
    host::PluginKind kind{};
    // Read and parse errors from readPipl or kind() arrive as runtime_error and are turned into a
    // refusal naming the module.
    try {
        pipl = host::readPipl(path.string());
        kind = pipl.kind();
    } catch (const std::runtime_error& e) {
        FileError(module + ": " + e.what());
    }
    if (kind != need.kind) {
        FileError(module + " is " + host::describeKind(kind) + " (Kind " + pipl.text("Kind") +
                  " in " + path.filename().string() + "), where " + need.what + " is needed");
    }
    return pipl;
}

} // namespace

host::Pipl DescribeModule(const std::string& module, const fs::path& given, const char* fallback,
                          const ModuleNeed& need) {
    RequireModuleFile(module);
    // The module's own description says what it is, also when another one gives its names.
    const std::optional<fs::path> own = ModulePipl(module);
    // The module's own description is read only to check its kind and match name, and its result
    // is dropped; a module whose own PiPL is of another kind is refused even when --pipl names a
    // fitting one.
    if (own && !given.empty() && *own != given) {
        (void)ReadOfKind(module, *own, need);
    }
    // With a fallback given, a module with no own description quietly takes the fallback; only a
    // null fallback makes this a refusal.
    if (given.empty() && !own && fallback == nullptr) {
        FileError(module + ": no " + fs::path(module).stem().string() + ".pipl in " +
                  ResourcePath("").string() +
                  ", so the host cannot tell what kind of plug-in it is");
    }
    // Precedence: --pipl first, then the module's own file, then the fallback resource.
    const fs::path path = !given.empty() ? given : own ? *own : ResourcePath(fallback);
    host::Pipl pipl = ReadOfKind(module, path, need);
    const std::string source = path.filename().string();
    const std::string* matchName = pipl.find("AE_Effect_Match_Name");
    if (need.kind == host::PluginKind::Effect && matchName == nullptr) {
        FileError(module + ": " + source + " gives the effect no AE_Effect_Match_Name");
    }
    // Every ModuleNeed with a match name is of Effect kind, so the check above has already refused
    // a null matchName.
    if (need.match_name != nullptr && *matchName != need.match_name) {
        FileError(module + " is the effect \"" + *matchName + "\" (in " + source + "), where " +
                  need.what + " (\"" + need.match_name + "\") is needed");
    }
    return pipl;
}
