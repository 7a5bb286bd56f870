// aehost: the stand-in host's command-line program.
#include "Arguments.h"
#include "Commands.h"

#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <vector>

namespace {

using Command = int (*)(const std::vector<std::string>&);

// Maps each command name to its runner and its help line. The function-local static is built on
// first use. The map's ordering makes both the usage listing and the error's list of names
// alphabetical.
const std::map<std::string, std::pair<Command, const char*>>& Commands() {
    static const std::map<std::string, std::pair<Command, const char*>> commands = {
        {"actions",
         {&RunActions, "actions <Mask_Velmora module> [options]   run a \"Scripts & Expressions\" "
                       "action on a sample project and move a null (actions --help)"}},
        {"bake", {&RunBake, "bake <Mask_Velmora module>   edit a point and bake a sample project"}},
        {"info",
         {&RunInfo, "info <effect module>   load an effect and show what the host received"}},
        {"loop",
         {&RunLoop, "loop <Velmora_AEGP module> [--effect <module>] [actions]   run the host's "
                    "loop: actions, then idle calls until nothing is pending"}},
        {"menu",
         {&RunMenu, "menu <general plug-in module>... --choose <menu item> [--effect <module>]   "
                    "choose a menu item by name and show what the command made"}},
        {"nuvex",
         {&RunNuvex, "nuvex <Mask_Velmora module> <Mask_Nuvex module> [options]   Mask_Nuvex "
                     "following the mask effect's path on a sample project"}},
        {"render",
         {&RunRender, "render <effect module> [options]   render a frame of the mask effect "
                      "to a PNG (render --help for options)"}},
        {"script",
         {&RunScript, "script [--yes | --no] <file.jsx>   run a script on a sample project"}},
    };
    return commands;
}

// Prints one help line per command, in name order, to stderr, and returns exit status 2.
int Usage() {
    std::fprintf(stderr, "usage: aehost <command> [arguments]\n");
    for (const auto& [name, entry] : Commands()) {
        std::fprintf(stderr, "  %s\n", entry.second);
    }
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // With no command name, argc is 1, so only the usage is shown.
    if (argc < 2) {
        return Usage();
    }
    auto it = Commands().find(argv[1]);
    // Lookup is by exact text, so a command name must match case and spelling.
    if (it == Commands().end()) {
        std::string names;
        for (const auto& [name, entry] : Commands()) {
            // Joins the names with ", " and no leading separator, e.g. "actions, bake, info".
            names += (names.empty() ? "" : ", ") + name;
        }
        std::fprintf(stderr, "aehost: no command \"%s\"; the commands are %s\n", argv[1],
                     names.c_str());
        return 2;
    }
    // A command's error is one line, under the command's name.
    try {
        // The runner gets only the words after the command name, e.g. `aehost script --yes a.jsx`
        // gives {"--yes", "a.jsx"}. Its return value becomes the exit status.
        return it->second.first(std::vector<std::string>(argv + 2, argv + argc));
    } catch (const ArgumentError& e) {
        std::fprintf(stderr, "aehost %s: %s\n", argv[1], e.what());
        // An ArgumentError carries its own exit status rather than the fixed 2.
        return e.status();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "aehost %s: %s\n", argv[1], e.what());
        // Any other standard exception ends the program with status 2.
        return 2;
    }
}
