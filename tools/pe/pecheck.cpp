// pecheck <module> [--pipl <description.pipl>]: fails unless <module> is a Windows x64 DLL that
// exports EntryPointFunc and nothing else and imports only from system DLLs; with --pipl, also
// unless it carries exactly one PiPL resource (type "PIPL", id 16000, language 1033) whose
// decoded properties equal the description's, in order.
#include "PeFile.h"
#include "PiplResource.h"

#include "host/Pipl.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <iostream>
#include <string>

namespace {

// DLLs that every Windows x64 system has; anything else (the compiler's runtime DLLs above all)
// would have to be shipped beside the plug-in.
constexpr std::array kSystemDlls = {"kernel32.dll", "user32.dll", "advapi32.dll", "msvcrt.dll",
                                    "ucrtbase.dll", "ntdll.dll",  "shell32.dll",  "ole32.dll"};

// Lowercases through unsigned char, so std::tolower never receives a negative char; DLL names are
// compared in lowercase because Windows treats them case-insensitively.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// rfind from position 0 only tests for a prefix, so any api-ms-win- API-set name passes, for
// example api-ms-win-crt-runtime-l1-1-0.dll; every other name must appear in kSystemDlls.
bool SystemDll(const std::string& name) {
    const std::string n = Lower(name);
    return n.rfind("api-ms-win-", 0) == 0 ||
           std::find(kSystemDlls.begin(), kSystemDlls.end(), n) != kSystemDlls.end();
}

constexpr std::uint32_t kPiplId = 16000;
constexpr std::uint32_t kLanguageEnUs = 1033;

} // namespace

// Exit codes: 2 for bad usage, 1 when any check failed, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--pipl")) {
        std::cerr << "usage: pecheck <module> [--pipl <description.pipl>]\n";
        return 2;
    }
    const std::string module = argv[1];
    // Checks do not stop at the first failure; each one is reported and counted, so a single run
    // lists every problem found before any exception.
    int failures = 0;
    const auto fail = [&](const std::string& why) {
        std::cerr << module << ": " << why << "\n";
        ++failures;
    };
    try {
        const pe::PeFile file = pe::ReadPe(module);
        if (file.machine != pe::kMachineX64) {
            fail("machine " + std::to_string(file.machine) + ", not x86-64");
        }
        if (!file.dll) {
            fail("not a DLL");
        }
        // Compares the whole list, so an extra export, a missing one or a repeated one all fail,
        // as does any ordinal-only export.
        if (file.exports != std::vector<std::string>{"EntryPointFunc"} ||
            file.unnamed_exports != 0) {
            std::string names;
            for (const std::string& e : file.exports) {
                names += " " + e;
            }
            fail("exports" + names + " and " + std::to_string(file.unnamed_exports) +
                 " unnamed; expected EntryPointFunc alone");
        }
        for (const std::string& dll : file.imports) {
            if (!SystemDll(dll)) {
                fail("imports from " + dll + ", not a system DLL");
            }
        }
        for (const std::string& dll : file.delay_imports) {
            if (!SystemDll(dll)) {
                fail("delay-loads " + dll + ", not a system DLL");
            }
        }
        if (argc == 4) {
            const std::vector<pipl::Property> expected =
                pipl::FromDescription(host::readPipl(argv[3]));
            // Matches the type name case-insensitively, so a resource under a differently cased
            // type is still found and then reported by the exact check below. A resource whose
            // type is a number has an empty type_name and is never counted.
            std::vector<const pe::Resource*> pipls;
            for (const pe::Resource& r : file.resources) {
                if (Lower(r.type_name) == "pipl") {
                    pipls.push_back(&r);
                }
            }
            if (pipls.size() != 1) {
                fail(std::to_string(pipls.size()) + " PiPL resources, expected one");
            } else {
                const pe::Resource& r = *pipls.front();
                // A PiPL with a text name fails here even when name_id reads 16000; the data is
                // still compared afterwards either way.
                if (r.type_name != "PIPL" || !r.name.empty() || r.name_id != kPiplId ||
                    r.language != kLanguageEnUs) {
                    fail("PiPL resource is type \"" + r.type_name + "\" id " +
                         std::to_string(r.name_id) + r.name + " language " +
                         std::to_string(r.language) + "; expected \"PIPL\" 16000 1033");
                }
                // Compares the decoded properties as a list, so both their order and their
                // canonical values must match.
                const std::vector<pipl::Property> found = pipl::Decode(r.data);
                if (found != expected) {
                    fail("PiPL resource holds\n" + pipl::Describe(found) + "but " + argv[3] +
                         " says\n" + pipl::Describe(expected));
                }
            }
        }
    } catch (const std::exception& e) {
        // A read, parse or description error counts as a single failure, and any checks not yet
        // reached are skipped.
        fail(e.what());
    }
    if (failures != 0) {
        return 1;
    }
    // Reached only when every check passed.
    std::cout << module << ": x86-64 DLL exporting only EntryPointFunc, importing only system DLLs"
              << (argc == 4 ? ", its PiPL resource as described" : "") << "\n";
    return 0;
}
