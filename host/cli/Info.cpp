// aehost info <module> [--pipl <file>]: loads an effect the way the host would, applies it to a
// layer and prints what the effect told the host, then what the host's checks found. The match
// name and name come from the module's own PiPL description unless --pipl names another.
#include "Arguments.h"
#include "Commands.h"
#include "HostChecks.h"
#include "Resources.h"
#include "SampleCommand.h"

#include "host/Host.h"
#include "host/Pipl.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = "usage: aehost info <module> [--pipl <file>]";

// Formats the value as 0x and at least width upper-case hex digits, zero-padded: Hex(0x2A, 2) is
// "0x2A" and Hex(5) is "0x00000005"; wider values are not cut.
std::string Hex(long long value, int width = 8) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%0*llX", width, value);
    return buf;
}

// my_version: version << 19 | subversion << 15 | bug << 11 | stage << 9 | build.
std::string DecodeVersion(A_u_long v) {
    // Worked example: 591365 is 1 << 19 | 2 << 15 | 3 << 9 | 5, printed "1.2.0 release build 5";
    // the two stage bits always index one of the four names, and each number field keeps only its
    // low four bits.
    static const char* const kStages[] = {"develop", "alpha", "beta", "release"};
    std::ostringstream out;
    out << ((v >> 19) & 0xF) << '.' << ((v >> 15) & 0xF) << '.' << ((v >> 11) & 0xF) << ' '
        << kStages[(v >> 9) & 0x3] << " build " << (v & 0x1FF);
    return out.str();
}

const char* TypeName(PF_ParamType type) {
    switch (type) {
    case PF_Param_LAYER:
        return "LAYER";
    case PF_Param_SLIDER:
        return "SLIDER";
    case PF_Param_FIX_SLIDER:
        return "FIX_SLIDER";
    case PF_Param_ANGLE:
        return "ANGLE";
    case PF_Param_CHECKBOX:
        return "CHECKBOX";
    case PF_Param_COLOR:
        return "COLOR";
    case PF_Param_POINT:
        return "POINT";
    case PF_Param_POPUP:
        return "POPUP";
    case PF_Param_NO_DATA:
        return "NO_DATA";
    case PF_Param_FLOAT_SLIDER:
        return "FLOAT_SLIDER";
    case PF_Param_PATH:
        return "PATH";
    case PF_Param_GROUP_START:
        return "GROUP_START";
    case PF_Param_GROUP_END:
        return "GROUP_END";
    case PF_Param_BUTTON:
        return "BUTTON";
    case PF_Param_POINT_3D:
        return "POINT_3D";
    default:
        return "UNKNOWN";
    }
}

// Items of a popup text, each in quotes so that padding blanks show.
std::string QuotedItems(const std::string& names) {
    std::string out;
    std::size_t start = 0;
    // Numbering starts at 1, and the loop ends after the piece that has no bar after it: "On|Off "
    // gives 1:"On" 2:"Off ", and an empty text still gives 1:"".
    for (int k = 1;; ++k) {
        const std::size_t bar = names.find('|', start);
        out += (k > 1 ? " " : "") + std::to_string(k) + ":\"" +
               names.substr(start, bar == std::string::npos ? std::string::npos : bar - start) +
               "\"";
        if (bar == std::string::npos) {
            return out;
        }
        start = bar + 1;
    }
}

// Only sliders, float sliders, popups, 3D points, paths and buttons get a description; every other
// type gives an empty text, and the caller then adds no space.
std::string DescribeDefault(const host::Param& param) {
    const PF_ParamDef& d = param.def;
    std::ostringstream out;
    switch (d.param_type) {
    case PF_Param_SLIDER:
        out << "default " << d.u.sd.dephault << " valid " << d.u.sd.valid_min << ".."
            << d.u.sd.valid_max << " slider " << d.u.sd.slider_min << ".." << d.u.sd.slider_max;
        break;
    case PF_Param_FLOAT_SLIDER:
        out << "default " << d.u.fs_d.dephault << " valid " << d.u.fs_d.valid_min << ".."
            << d.u.fs_d.valid_max << " slider " << d.u.fs_d.slider_min << ".."
            << d.u.fs_d.slider_max << " precision " << d.u.fs_d.precision;
        break;
    case PF_Param_POPUP:
        out << "default " << d.u.pd.dephault << " of " << d.u.pd.num_choices << " items "
            << QuotedItems(param.popup_names);
        break;
    case PF_Param_POINT_3D:
        out << "default (" << d.u.point3d_d.x_dephault << ", " << d.u.point3d_d.y_dephault << ", "
            << d.u.point3d_d.z_dephault << ")";
        break;
    case PF_Param_PATH:
        out << "default " << d.u.path_d.dephault;
        break;
    case PF_Param_BUTTON:
        // A button's text is read from the same popup_names field that holds a popup's items.
        out << "text \"" << param.popup_names << "\"";
        break;
    default:
        break;
    }
    return out.str();
}

std::string Shown(const std::string& text) {
    std::string out;
    for (char c : text) {
        // A carriage return in the about text starts a new output line indented by two spaces, so
        // every line of it stays under "about".
        if (c == '\r') {
            out += "\n  ";
        } else {
            out += c;
        }
    }
    return out;
}

// Prints the same title, count and indented lines as the checks' own lists, for any container of
// strings: the records' lists or a vector built on the spot.
template <typename Lines> void PrintList(const char* title, const Lines& lines) {
    std::cout << title << ": " << (lines.empty() ? "none" : std::to_string(lines.size())) << '\n';
    for (const std::string& line : lines) {
        std::cout << "  " << line << '\n';
    }
}

int Info(const std::string& modulePath, const fs::path& piplPath) {
    // The match name and name printed below come from this description, which is read before the
    // host is built.
    const host::Pipl pipl = DescribeModule(modulePath, piplPath, nullptr, kAnyEffect);
    const std::string& matchName = pipl.text("AE_Effect_Match_Name");
    const std::string& name = pipl.text("Name");

    host::Host host;
    std::cout << "module: " << modulePath << '\n'
              << "PiPL: " << piplPath.string() << " (match name \"" << matchName << "\", name \""
              << name << "\")\n";

    host::EffectModule& module = LoadDescribedEffect(host, modulePath, pipl);
    std::cout << "global set-up: error " << module.global_setup_err << '\n'
              << "parameter set-up: error " << module.params_setup_err << '\n';

    // The about text shown is the last one recorded; when none was recorded, an empty line follows
    // "about".
    const PF_Err aboutErr = host.sendCommand(module, nullptr, PF_Cmd_ABOUT);
    std::cout << "about (error " << aboutErr << "):\n  "
              << Shown(host.records().about.empty() ? "" : host.records().about.back()) << '\n';

    std::cout << "version: " << Hex(module.version) << " (" << DecodeVersion(module.version)
              << ")\n"
              << "out_flags: " << Hex(module.out_flags) << '\n'
              << "out_flags2: " << Hex(module.out_flags2) << '\n';

    // A 320x180 comp at 25 fps lasting 250 frames (10 s), with one layer, receives the effect, so
    // the parameters listed are those the applied instance got.
    host::Comp& comp = host.project().addComp("Comp 1", 320, 180, 25.0, host::Time{250, 25});
    host::Layer& layer = host.project().addLayer(comp, "Solid 1");
    host::EffectInstance& instance = host.applyEffect(layer, module);

    std::cout << "parameters of the applied instance: " << instance.params.size() << " (num_params "
              << module.num_params << ")\n";
    // Every parameter is listed, index 0 included, with its flags as two hex digits and "hidden"
    // when its stream carries the hidden flag.
    for (std::size_t i = 0; i < instance.params.size(); ++i) {
        const host::Param& p = instance.params[i];
        std::cout << "  " << i << " \"" << p.def.name << "\" " << TypeName(p.def.param_type)
                  << " flags " << Hex(p.def.flags, 2);
        if ((p.stream.dyn_flags & AEGP_DynStreamFlag_HIDDEN) != 0) {
            std::cout << " hidden";
        }
        const std::string value = DescribeDefault(p);
        std::cout << (value.empty() ? "" : " ") << value << '\n';
    }

    std::cout << "sequence data: ";
    // Sequence data, when set, is looked up as a PF handle the host gave out; resolve giving null
    // is reported as "not a host handle" instead of being read.
    if (instance.sequence_data == nullptr) {
        std::cout << "none\n";
    } else {
        const host::Tracked* data = host.handles().resolve(
            instance.sequence_data, host::HandleKind::PfHandle, "aehost info");
        std::cout << (data != nullptr ? std::to_string(data->pf->bytes.size()) + " bytes"
                                      : std::string("not a host handle"))
                  << '\n';
    }

    const host::Records& records = host.records();
    PrintList("messages", records.messages);
    // The Info panel's pairs are quoted one per line as "first" / "second", so empty or blank
    // texts still show.
    PrintList("info panel", [&] {
        std::vector<std::string> lines;
        for (const auto& [line1, line2] : records.info_panel) {
            std::string line = "\"";
            line += line1;
            line += "\" / \"";
            line += line2;
            line += '"';
            lines.push_back(std::move(line));
        }
        return lines;
    }());
    PrintList("reports", records.reports);
    PrintList("left obtained", host.leftObtained());
    const std::vector<std::string> violations = host.violations();
    PrintList("violations", violations);
    const bool setUp = PrintSetupErrors(records);
    // Exit 0 needs no violation and no failed set-up; what is left obtained is printed but does
    // not change the result.
    return violations.empty() && setUp ? 0 : 1;
}

} // namespace

int RunInfo(const std::vector<std::string>& args) {
    Arguments in("info", args);
    if (in.wantsUsage()) {
        return PrintUsage(kUsage);
    }
    std::string modulePath;
    fs::path piplPath;
    // Words are read in order: --pipl takes the next word as the file, and any other word is taken
    // as the module's path.
    while (!in.done()) {
        const std::string& a = in.next();
        if (a == "--pipl") {
            piplPath = in.text("<file>");
        } else {
            in.positional(modulePath);
        }
    }
    in.require(modulePath, "<module>");
    // With no --pipl, the module file must exist and its own PiPL is looked up; without one, the
    // command explains how to give one and returns 1 before anything is loaded.
    if (piplPath.empty()) {
        RequireModuleFile(modulePath);
        const std::optional<fs::path> own = ModulePipl(modulePath);
        if (!own) {
            std::cout << "module: " << modulePath << '\n'
                      << "PiPL: none (no " << fs::path(modulePath).stem().string() << ".pipl in "
                      << ResourcePath("").string()
                      << "); without one the host cannot load it as an effect: give one with "
                         "--pipl <file>\n";
            return 1;
        }
        piplPath = *own;
    }
    return Info(modulePath, piplPath);
}
