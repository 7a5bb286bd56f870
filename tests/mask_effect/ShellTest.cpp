// The mask effect's shell, driven through the stand-in host as the real host drives it: entry
// point and dispatch, global set-up and about box, the parameter layout, the parameter-interface
// update and the dynamic-flags query, for both flavours of the module.
#include "OutData.h"
#include "host/Host.h"
#include "host/Pipl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ::testing::IsEmpty;

// Match name that global set-up registers under: GlobalSetupRegistersUnderTheMatchName compares it
// with aegp_name, and PiplAgreesWithGlobalSetup compares aegp_name with the PiPL's
// AE_Effect_Match_Name.
constexpr const char* kMatchName = "VYN Mask_Velmora";
constexpr PF_ParamFlags kSupervise = PF_ParamFlag_SUPERVISE;
// Every popup in the expected layout carries both of these flags; the button and paths carry only
// SUPERVISE, and the point parameters none.
constexpr PF_ParamFlags kSupervisedPopup = PF_ParamFlag_SUPERVISE | PF_ParamFlag_CANNOT_TIME_VARY;
// Bits that global set-up ORs into whatever out_flags the host preset, so a preset of 0 comes back
// as exactly this value and a preset of ~0 stays ~0.
constexpr A_long kGlobalOutFlags = 0x6000400;
// The pair of out_flags2 bits that the dynamic-flags query adds when Mask dimension (parameter
// 312) reads 2 and removes when it reads 1.
constexpr A_long kCameraAndLights = PF_OutFlag2_I_USE_3D_CAMERA | PF_OutFlag2_I_USE_3D_LIGHTS;

// Each TEST_P runs once per flavour; the flavour picks which module binary is loaded, and several
// expectations branch on it through mac().
enum class Flavour { Win, Mac };

// Compares only the named fields, one by one, so padding bytes inside the struct never decide the
// result; name and return_msg are compared over their whole arrays, including bytes after the
// terminator.
void ExpectSameOutData(const PF_OutData& seen, const PF_OutData& expected) {
    EXPECT_EQ(seen.my_version, expected.my_version);
    EXPECT_EQ(std::memcmp(seen.name, expected.name, sizeof seen.name), 0);
    EXPECT_EQ(seen.global_data, expected.global_data);
    EXPECT_EQ(seen.num_params, expected.num_params);
    EXPECT_EQ(seen.sequence_data, expected.sequence_data);
    EXPECT_EQ(seen.flat_sdata_size, expected.flat_sdata_size);
    EXPECT_EQ(seen.frame_data, expected.frame_data);
    EXPECT_EQ(seen.width, expected.width);
    EXPECT_EQ(seen.height, expected.height);
    EXPECT_EQ(seen.origin_x, expected.origin_x);
    EXPECT_EQ(seen.origin_y, expected.origin_y);
    EXPECT_EQ(seen.out_flags, expected.out_flags);
    EXPECT_EQ(std::memcmp(seen.return_msg, expected.return_msg, sizeof seen.return_msg), 0);
    EXPECT_EQ(seen.out_flags2, expected.out_flags2);
}

// Gives the /Win and /Mac suffixes that appear in the parameterised test names.
std::string FlavourName(const ::testing::TestParamInfo<Flavour>& info) {
    return info.param == Flavour::Win ? "Win" : "Mac";
}

// The calls of the parameter-interface update, counted per name.
const std::vector<std::string> kUpdateCalls = {
    "PF_UpdateParamUI",           "AEGP_GetNewEffectForEffect", "AEGP_GetNewEffectStreamByIndex",
    "AEGP_GetDynamicStreamFlags", "AEGP_SetDynamicStreamFlag",  "AEGP_DisposeStream",
    "AEGP_DisposeEffect"};
using CallCounts = std::vector<int>; // in the order of kUpdateCalls

// gtest builds a new fixture for every test, so each test starts with an empty host; inside one
// test, host counters and state carry over between loop iterations.
class MaskVelmoraShell : public ::testing::TestWithParam<Flavour> {
protected:
    // Runs after every test body, including those that inject failures, so each test must leave
    // both lists empty; the failure tests also check leftObtained after each case.
    void TearDown() override {
        EXPECT_THAT(host.leftObtained(), IsEmpty());
        EXPECT_THAT(host.violations(), IsEmpty());
    }

    // Many expectations differ by flavour: the macOS module skips the Mask Renderer hiding and the
    // Baker relabelling, and it gives points a z default of 50.
    [[nodiscard]] bool mac() const { return GetParam() == Flavour::Mac; }
    [[nodiscard]] static const char* modulePath(Flavour f) {
        return f == Flavour::Mac ? MASK_VELMORA_MAC_PATH : MASK_VELMORA_WIN_PATH;
    }

    // Global set-up and parameter set-up both run inside loadEffect, which is why tests read
    // global_setup_err, params_setup_err and num_params right after this call and set host hooks
    // or faults before it.
    host::EffectModule& load() {
        return host.loadEffect(modulePath(GetParam()), kMatchName, "Mask Velmora");
    }

    // Each call adds a new 64×48 comp and solid layer; applying the effect runs sequence set-up,
    // the parameter-interface update and the dynamic-flags query, per the comment in
    // HandledSelectorsReachTheirHandlers.
    host::EffectInstance& apply(host::EffectModule& module) {
        host::Comp& comp = host.project().addComp("Comp 1", 64, 48, 25.0, host::Time{50, 25});
        host::Layer& layer = host.project().addLayer(comp, "Solid 1");
        return host.applyEffect(layer, module);
    }

    // Snapshot of how many times the host has seen each name in kUpdateCalls, in that order; pair
    // two snapshots with delta() to measure a single command.
    CallCounts counts() {
        CallCounts out;
        for (const std::string& name : kUpdateCalls) {
            out.push_back(host.faults().callsOf(name));
        }
        return out;
    }
    // Element-wise after minus before; both must come from counts(), so they have the same length.
    // Example: after {301,1,1,1,0,1,1} minus before {0,0,0,0,0,0,0} gives {301,1,1,1,0,1,1}.
    static CallCounts delta(const CallCounts& after, const CallCounts& before) {
        CallCounts out;
        for (std::size_t i = 0; i < after.size(); ++i) {
            out.push_back(after[i] - before[i]);
        }
        return out;
    }

    // preset edits the out data before the module sees the command, and seen receives the out data
    // as the module left it.
    PF_Err send(host::EffectModule& module, host::EffectInstance* instance, PF_Cmd cmd,
                const std::function<void(PF_OutData&)>& preset, PF_OutData& seen) {
        return test_support::SendWithOutData(host, module, instance, cmd, preset, seen);
    }

    host::Host host;
};

// Instantiates every TEST_P in this fixture for both flavours.
INSTANTIATE_TEST_SUITE_P(Flavours, MaskVelmoraShell, ::testing::Values(Flavour::Win, Flavour::Mac),
                         FlavourName);

// ---- entry point and dispatch ----

TEST_P(MaskVelmoraShell, UnhandledSelectorsReturnZeroAndTouchNothing) {
    host::EffectModule& module = load();
    host::EffectInstance& instance = apply(module);

    // Selectors outside the handled set; each one must return zero, leave every out-data field as
    // preset and make no host call at all.
    for (int selector : {2, 3, 7, 9, 10, 12, 15, 16, 17, 19, 20}) {
        SCOPED_TRACE(selector);
        const auto cmd = static_cast<PF_Cmd>(selector);
        PF_OutData expected{};
        PF_OutData seen{};
        // Total host-call counter; an unchanged value after the command shows the module called
        // nothing, not even a suite lookup.
        const long callsBefore = host.faults().calls();
        const PF_Err err = send(
            module, &instance, cmd,
            [&](PF_OutData& out) {
                PF_Handle sequence = out.sequence_data; // the host keeps what comes back
                // Filling with 0xA5 makes a write by the module very likely to differ from the
                // preset; only the sequence handle is put back.
                std::memset(&out, 0xA5, sizeof out);
                out.sequence_data = sequence;
                // The host reads the message as text whenever the display flag is set.
                out.return_msg[PF_MAX_EFFECT_MSG_LEN] = '\0';
                out.out_flags &= ~PF_OutFlag_DISPLAY_ERROR_MESSAGE;
                // Snapshot taken after the edits, so expected is exactly what the module received.
                expected = out;
            },
            seen);
        EXPECT_EQ(err, PF_Err_NONE);
        ExpectSameOutData(seen, expected);
        EXPECT_EQ(host.faults().calls(), callsBefore) << "called the host";
    }
}

TEST_P(MaskVelmoraShell, HandledSelectorsReachTheirHandlers) {
    host::EffectModule& module = load();
    EXPECT_EQ(module.global_setup_err, PF_Err_NONE);
    EXPECT_EQ(module.params_setup_err, PF_Err_NONE);
    // The module version the host recorded from global set-up; PiplAgreesWithGlobalSetup ties it
    // to AE_Effect_Version in the PiPL.
    EXPECT_EQ(module.version, 0x100001U);
    // Recorded count of 316 parameters: index 0 plus indices 1 to 315 of ExpectedLayout.
    EXPECT_EQ(module.num_params, 316);

    const CallCounts before = counts();
    host::EffectInstance& instance = apply(module); // sequence set-up, update, query
    // Column 0 counts PF_UpdateParamUI: 300 calls, one per point parameter 2–301. The Windows
    // flavour makes one more, which UpdateParamsUIStopsAfterAFailureAndStillDisposes shows comes
    // after the stream calls.
    EXPECT_EQ(delta(counts(), before)[0], mac() ? 300 : 301);

    host::Image frame(64, 48, false); // render copies its input into an output world
    PF_EffectWorld output = frame.world();
    // Render needs the output world; resetup and setdown accept it as well and must still return
    // no error.
    for (PF_Cmd cmd : {PF_Cmd_SEQUENCE_RESETUP, PF_Cmd_RENDER, PF_Cmd_SEQUENCE_SETDOWN}) {
        EXPECT_EQ(host.sendCommand(module, &instance, cmd, nullptr, &output), PF_Err_NONE) << cmd;
    }
    // Parameter index 306, the "Show 2D mask :" popup, as the changed parameter.
    PF_UserChangedParamExtra extra{306};
    EXPECT_EQ(host.sendCommand(module, &instance, PF_Cmd_USER_CHANGED_PARAM, &extra), PF_Err_NONE);

    // The about box is sent with no instance, as the host sends it; each call appends one text to
    // records().about.
    EXPECT_EQ(host.sendCommand(module, nullptr, PF_Cmd_ABOUT), PF_Err_NONE);
    ASSERT_EQ(host.records().about.size(), 1U);
    EXPECT_FALSE(host.records().about.back().empty());
}

// ---- global set-up, about box, PiPL ----

TEST_P(MaskVelmoraShell, GlobalSetupAssignsFlags2AndAddsOutFlags) {
    // out_flags is only added to, while out_flags2 is assigned. The preset {~0, ~0} therefore
    // leaves out_flags at ~0 but still ends with out_flags2 equal to 7.
    struct Case {
        A_long out_flags, out_flags2;
    };
    const Case cases[] = {
        {0, 0},
        {PF_OutFlag_WIDE_TIME_INPUT | PF_OutFlag_SEQUENCE_DATA_NEEDS_FLATTENING, ~0x7},
        {kGlobalOutFlags, 7},
        {~0, ~0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out_flags2);
        PF_OutData seen{};
        // Hooks are installed before load() because global set-up runs inside it. They are cleared
        // right after, because the lambdas hold references to this iteration's c and seen, which
        // end with the iteration.
        host.prepare_out_data = [&](PF_Cmd cmd, PF_OutData& out) {
            if (cmd == PF_Cmd_GLOBAL_SETUP) {
                out.out_flags = c.out_flags;
                out.out_flags2 = c.out_flags2;
            }
        };
        host.inspect_out_data = [&](PF_Cmd cmd, const PF_OutData& out) {
            if (cmd == PF_Cmd_GLOBAL_SETUP) {
                seen = out;
            }
        };
        const host::EffectModule& module = load();
        host.prepare_out_data = nullptr;
        host.inspect_out_data = nullptr;
        EXPECT_EQ(module.global_setup_err, PF_Err_NONE);
        EXPECT_EQ(seen.out_flags, c.out_flags | kGlobalOutFlags);
        EXPECT_EQ(seen.out_flags2, 7);
        EXPECT_EQ(seen.my_version, 0x100001U);
    }
}

TEST_P(MaskVelmoraShell, GlobalSetupRegistersUnderTheMatchName) {
    host::EffectModule& module = load();
    // A nonzero id shows that registration with the host happened during global set-up.
    EXPECT_NE(module.aegp_id, 0);
    EXPECT_EQ(module.aegp_name, kMatchName);
}

TEST_P(MaskVelmoraShell, AboutTextNamesProductVersionAndDescription) {
    host::EffectModule& module = load();
    ASSERT_EQ(host.sendCommand(module, nullptr, PF_Cmd_ABOUT), PF_Err_NONE);
    ASSERT_EQ(host.records().about.size(), 1U);
    const std::string& about = host.records().about.back();

    // The two flavours expect different first lines, in the spelling of the name and in the
    // version; both end in a carriage return before the description.
    const std::string first =
        mac() ? "VYN Mask_Velmora 2, v2.7.5\r" : "VYN Mask Velmora 2, v2.7.4\r";
    ASSERT_EQ(about.substr(0, first.size()), first);
    const std::string description = about.substr(first.size());
    EXPECT_FALSE(description.empty());
    // The description must be a single line: no further carriage return or line feed after the
    // first line.
    EXPECT_EQ(description.find_first_of("\r\n"), std::string::npos) << "one line";
    // The whole text must fit in the message buffer.
    EXPECT_LE(about.size(), static_cast<std::size_t>(PF_MAX_EFFECT_MSG_LEN));
}

TEST_P(MaskVelmoraShell, PiplAgreesWithGlobalSetup) {
    // One PiPL file serves both flavours; its properties keep their file order, so ElementsAre
    // checks that order exactly.
    const host::Pipl pipl = host::readPipl(MASK_VELMORA_PIPL_PATH);
    std::vector<std::string> names;
    for (const auto& [name, value] : pipl.properties) {
        names.push_back(name);
    }
    EXPECT_THAT(names, ::testing::ElementsAre(
                           "Kind", "Name", "Category", "CodeWin64X86", "AE_PiPL_Version",
                           "AE_Effect_Spec_Version", "AE_Effect_Version", "AE_Effect_Info_Flags",
                           "AE_Effect_Global_OutFlags", "AE_Effect_Global_OutFlags_2",
                           "AE_Effect_Match_Name", "AE_Reserved_Info"));
    EXPECT_EQ(pipl.text("Name"), "Mask_Velmora");
    EXPECT_EQ(pipl.text("Category"), "VYN");
    EXPECT_EQ(pipl.text("CodeWin64X86"), "EntryPointFunc");

    // The host starts global set-up from zero flags, so what it records is exactly what the
    // effect reports.
    host::EffectModule& module = load();
    // The host starts global set-up from zero flags, so the PiPL values must equal the recorded
    // values exactly, not merely include them.
    EXPECT_EQ(pipl.number("AE_Effect_Version"), module.version);
    EXPECT_EQ(pipl.number("AE_Effect_Global_OutFlags"), module.out_flags);
    EXPECT_EQ(pipl.number("AE_Effect_Global_OutFlags_2"), module.out_flags2);
    EXPECT_EQ(pipl.text("AE_Effect_Match_Name"), module.aegp_name);
}

// ---- missing suites ----

TEST_P(MaskVelmoraShell, MissingSuiteAtAboutOrGlobalSetupIs516) {
    {
        // Makes the named suite at version 11 unavailable. Global set-up then fails with
        // PF_Err_BAD_CALLBACK_PARAM and never registers, which leaves aegp_id at 0. The missing
        // suite is cleared before the second load.
        host.suites().setMissing("AEGP Utility Suite", 11);
        host::EffectModule& module = load();
        EXPECT_EQ(module.global_setup_err, PF_Err_BAD_CALLBACK_PARAM);
        EXPECT_EQ(module.aegp_id, 0);
        host.suites().clearMissing();
    }
    host::EffectModule& module = load();
    // Marked missing only after load(), so global set-up succeeds and only the about box meets the
    // missing suite.
    host.suites().setMissing("PF ANSI Suite", 1);
    PF_OutData seen{};
    const PF_Err err = send(
        module, nullptr, PF_Cmd_ABOUT,
        [](PF_OutData& out) { std::strcpy(out.return_msg, "untouched"); }, seen);
    EXPECT_EQ(err, PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_STREQ(seen.return_msg, "untouched");
}

// Windows: a missing Param Utils suite stops before any call, and later suites stop after the 300
// point updates. When the effect was obtained (column 1) but the stream suites are missing, the
// effect is still disposed (last column). On macOS only the Param Utils suite matters.
TEST_P(MaskVelmoraShell, MissingSuiteInUpdateParamsUIStopsAtTheRequest) {
    struct Case {
        const char* suite;
        A_long version;
        PF_Err win;
        CallCounts winCalls; // macOS: the hiding and relabelling never run
    };
    const Case cases[] = {
        {"PF Param Utils Suite", 3, 516, {0, 0, 0, 0, 0, 0, 0}},
        {"AEGP Effect Suite", 3, 516, {300, 0, 0, 0, 0, 0, 0}},
        {"AEGP PF Interface Suite", 1, 516, {300, 0, 0, 0, 0, 0, 0}},
        {"AEGP Stream Suite", 9, 516, {300, 1, 0, 0, 0, 0, 1}},
        {"AEGP Dynamic Stream Suite", 5, 516, {300, 1, 0, 0, 0, 0, 1}},
    };
    host::EffectModule& module = load();
    host::EffectInstance& instance = apply(module);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suite);
        // The only case that fails on macOS, because that flavour never reaches the later suites.
        const bool stepOne = std::string(c.suite) == "PF Param Utils Suite";
        // Clears the hidden flag each round so the hiding step would run again; once Mask Renderer
        // is hidden, the module no longer sets the flag.
        instance.params[304].stream.dyn_flags = 0;
        host.suites().setMissing(c.suite, c.version);
        const CallCounts before = counts();
        const PF_Err err = host.sendCommand(module, &instance, PF_Cmd_UPDATE_PARAMS_UI);
        // Cleared before the checks so a failed expectation cannot leave the suite missing for the
        // next case.
        host.suites().clearMissing();
        if (mac()) {
            EXPECT_EQ(err, stepOne ? 516 : PF_Err_NONE);
            EXPECT_EQ(delta(counts(), before), (CallCounts{stepOne ? 0 : 300, 0, 0, 0, 0, 0, 0}));
        } else {
            EXPECT_EQ(err, c.win);
            EXPECT_EQ(delta(counts(), before), c.winCalls);
        }
        EXPECT_THAT(host.leftObtained(), IsEmpty());
    }
}

// ---- parameter layout ----

struct ParamRow {
    // Parameter index, which must also equal the def's uu.id.
    int index;
    std::string name;
    PF_ParamType type;
    PF_ParamFlags flags;
    // Set only for Mask Renderer (304), which is supervised on macOS but has no flags on Windows.
    std::optional<PF_ParamFlags> macFlags; // when the macOS flavour differs
    std::string text;                      // popup items or button text
    // num_choices for popups; 0 for other types.
    int choices = 0;
};

// Index 1 is Mask Path. Each n from 1 to 100 adds three points at 3n−1, 3n and 3n+1, covering
// 2–301; for example, n=7 gives 20, 21 and 22. The fixed rows follow at 302–315. Index 0 is not in
// the table.
std::vector<ParamRow> ExpectedLayout() {
    std::vector<ParamRow> rows = {{1, "Mask Path", PF_Param_PATH, kSupervise, {}, "", 0}};
    for (int n = 1; n <= 100; ++n) {
        const std::string number = std::to_string(n);
        rows.push_back({3 * n - 1, "In Tangent " + number, PF_Param_POINT_3D, 0, {}, "", 0});
        rows.push_back({3 * n, "Point " + number, PF_Param_POINT_3D, 0, {}, "", 0});
        rows.push_back({3 * n + 1, "Out Tangent " + number, PF_Param_POINT_3D, 0, {}, "", 0});
    }
    const std::vector<ParamRow> fixed = {
        {302, "INDEX", PF_Param_SLIDER, 0, {}, "", 0},
        {303,
         "Path mode : ",
         PF_Param_POPUP,
         kSupervisedPopup,
         {},
         "Vertices only      |Vertices & Tangents",
         2},
        {304, "Mask Renderer", PF_Param_BUTTON, 0, kSupervise, "Launch", 0},
        {305,
         "Scripts & Expressions",
         PF_Param_POPUP,
         kSupervisedPopup,
         {},
         "Select              |(-|3D                  |Type expression     |Remove expressions  "
         "|Create Null controllers|Create Null controllers (Use composition name)",
         7},
        {306,
         "Show 2D mask :",
         PF_Param_POPUP,
         kSupervisedPopup,
         {},
         "During computation|Always|Never",
         3},
        {307, "Free Transform", PF_Param_POPUP, kSupervisedPopup, {}, "Stop|Running...", 2},
        {308,
         "Interpolation mode",
         PF_Param_POPUP,
         kSupervisedPopup,
         {},
         "Standard               |Smart (gravity center) |Smart (anchor point)   ",
         3},
        {309, "Anchor point", PF_Param_POINT_3D, 0, {}, "", 0},
        {310, "Baker", PF_Param_POPUP, kSupervisedPopup, {}, "Auto|Update", 2},
        {311,
         "Interval between 2 updates",
         PF_Param_FLOAT_SLIDER,
         PF_ParamFlag_CANNOT_TIME_VARY,
         {},
         "",
         0},
        {312, "Mask dimension", PF_Param_POPUP, kSupervisedPopup, {}, "2D|3D", 2},
        {313, "State", PF_Param_POPUP, kSupervisedPopup, {}, "Dynamic|Freeze", 2},
        {314, "hidden mask", PF_Param_PATH, kSupervise, {}, "", 0},
        {315, "store mask", PF_Param_PATH, kSupervise, {}, "", 0},
    };
    rows.insert(rows.end(), fixed.begin(), fixed.end());
    return rows;
}

// Checks the fields common to every parameter, then the defaults for its type; only macFlags and
// the point z default depend on the flavour.
void ExpectRow(const host::Param& param, const ParamRow& row, bool mac) {
    const PF_ParamDef& d = param.def;
    EXPECT_EQ(d.uu.id, row.index);
    EXPECT_EQ(std::string(d.name), row.name);
    EXPECT_EQ(d.param_type, row.type);
    EXPECT_EQ(d.flags, mac && row.macFlags ? *row.macFlags : row.flags);
    EXPECT_EQ(d.ui_flags, 0);
    EXPECT_EQ(d.ui_width, 0);
    EXPECT_EQ(d.ui_height, 0);
    switch (row.type) {
    case PF_Param_POINT_3D: {
        const PF_Point3DDef& p = d.u.point3d_d;
        // Point z default and value are 50 on macOS and 0 on Windows, while x and y are 50 in
        // both.
        const double z = mac ? 50.0 : 0.0;
        EXPECT_EQ(p.x_dephault, 50.0);
        EXPECT_EQ(p.y_dephault, 50.0);
        EXPECT_EQ(p.z_dephault, z);
        EXPECT_EQ(p.x_value, 50.0);
        EXPECT_EQ(p.y_value, 50.0);
        EXPECT_EQ(p.z_value, z);
        break;
    }
    case PF_Param_POPUP:
        EXPECT_EQ(param.popup_names, row.text);
        EXPECT_EQ(d.u.pd.num_choices, row.choices);
        EXPECT_EQ(d.u.pd.dephault, 1);
        EXPECT_EQ(d.u.pd.value, 1);
        break;
    case PF_Param_BUTTON:
        EXPECT_EQ(param.popup_names, row.text);
        break;
    case PF_Param_PATH:
        EXPECT_EQ(d.u.path_d.dephault, 0);
        break;
    case PF_Param_SLIDER: {
        const PF_SliderDef& s = d.u.sd;
        EXPECT_EQ(s.value, 0);
        EXPECT_EQ(s.dephault, 0);
        EXPECT_EQ(s.valid_min, 0);
        EXPECT_EQ(s.valid_max, 100000000);
        EXPECT_EQ(s.slider_min, 0);
        EXPECT_EQ(s.slider_max, 100000000);
        EXPECT_STREQ(s.value_str, "");
        EXPECT_STREQ(s.value_desc, "");
        break;
    }
    case PF_Param_FLOAT_SLIDER: {
        const PF_FloatSliderDef& f = d.u.fs_d;
        EXPECT_EQ(f.valid_min, 0.05F);
        EXPECT_EQ(f.valid_max, 100.0F);
        EXPECT_EQ(f.slider_min, 0.05F);
        EXPECT_EQ(f.slider_max, 10.0F);
        EXPECT_EQ(f.value, 0.5);
        EXPECT_EQ(f.dephault, 0.5F);
        EXPECT_EQ(f.precision, 4);
        EXPECT_EQ(f.display_flags, 0);
        EXPECT_EQ(f.fs_flags, 0);
        EXPECT_EQ(f.curve_tolerance, 0.05F);
        break;
    }
    // Any type added to the table without a case here fails instead of passing unchecked.
    default:
        ADD_FAILURE() << "unexpected type in the table";
    }
}

TEST_P(MaskVelmoraShell, ParamsSetupAddsTheLayout) {
    host::EffectModule& module = load();
    ASSERT_EQ(module.params_setup_err, PF_Err_NONE);
    EXPECT_EQ(module.num_params, 316);
    // ASSERT rather than EXPECT, so the indexing into params below stays within 316 entries.
    ASSERT_EQ(module.params.size(), 316U);

    // The formula the table uses, pinned at its ends and in the middle.
    const std::map<int, std::string> spots = {{2, "In Tangent 1"},      {3, "Point 1"},
                                              {4, "Out Tangent 1"},     {20, "In Tangent 7"},
                                              {21, "Point 7"},          {22, "Out Tangent 7"},
                                              {299, "In Tangent 100"},  {300, "Point 100"},
                                              {301, "Out Tangent 100"}, {302, "INDEX"}};
    // Pins the 3n−1, 3n and 3n+1 formula with literal names, independently of ExpectedLayout,
    // which uses the same formula.
    for (const auto& [index, name] : spots) {
        EXPECT_EQ(std::string(module.params[static_cast<std::size_t>(index)].def.name), name);
    }

    for (const ParamRow& row : ExpectedLayout()) {
        SCOPED_TRACE("parameter " + std::to_string(row.index));
        ExpectRow(module.params[static_cast<std::size_t>(row.index)], row, mac());
    }
}

TEST_P(MaskVelmoraShell, ParamsSetupStopsAtTheFirstRefusedAddition) {
    // The k-th add_param call is refused. Example: k=315 refuses the last add (store mask), so
    // params holds the input layer plus 314 added entries, 315 in all.
    for (int k : {1, 2, 150, 301, 302, 313, 315}) {
        SCOPED_TRACE(k);
        // Host call counters persist across loads within this test, so adds are counted from this
        // baseline.
        const int addsBefore = host.faults().callsOf("add_param");
        host.faults().failCall("add_param", k, PF_Err_OUT_OF_MEMORY);
        host::EffectModule& module = load();
        EXPECT_EQ(module.params_setup_err, PF_Err_OUT_OF_MEMORY);
        EXPECT_EQ(host.faults().callsOf("add_param") - addsBefore, k);
        EXPECT_EQ(module.params.size(), static_cast<std::size_t>(k)) << "input layer + k-1 added";
        // num_params stays 0 after a refused addition.
        EXPECT_EQ(module.num_params, 0) << "num_params set";
    }
}

// ---- parameter-interface update ----

TEST_P(MaskVelmoraShell, UpdateParamsUISupervisesThePointParameters) {
    host::EffectModule& module = load();
    host::EffectInstance& instance = apply(module);
    // After apply, points 2–301 have SUPERVISE added to their layout flags, and every other
    // parameter keeps the flags it had in the layout.
    for (int i = 0; i < 316; ++i) {
        const PF_ParamFlags flags = instance.params[static_cast<std::size_t>(i)].def.flags;
        const PF_ParamFlags added = module.params[static_cast<std::size_t>(i)].def.flags |
                                    (i >= 2 && i <= 301 ? kSupervise : 0);
        EXPECT_EQ(flags, added) << "parameter " << i;
    }
}

TEST_P(MaskVelmoraShell, UpdateParamsUIHidesMaskRendererOnce) {
    host::EffectModule& module = load();
    host::EffectInstance& instance = apply(module);
    const AEGP_DynStreamFlags hidden = AEGP_DynStreamFlag_HIDDEN;
    // After apply, the Windows module has hidden Mask Renderer (304) and the macOS one has not.
    EXPECT_EQ(instance.params[304].stream.dyn_flags & hidden, mac() ? 0 : hidden);

    // Already hidden (and with another flag beside it): no second setting.
    instance.params[304].stream.dyn_flags |= AEGP_DynStreamFlag_DISABLED;
    const CallCounts before = counts();
    EXPECT_EQ(host.sendCommand(module, &instance, PF_Cmd_UPDATE_PARAMS_UI), PF_Err_NONE);
    const CallCounts expected =
        mac() ? CallCounts{300, 0, 0, 0, 0, 0, 0} : CallCounts{301, 1, 1, 1, 0, 1, 1};
    EXPECT_EQ(delta(counts(), before), expected);
    // Every bit other than HIDDEN is kept, so DISABLED survives the second update.
    EXPECT_EQ(instance.params[304].stream.dyn_flags & ~hidden, AEGP_DynStreamFlag_DISABLED);
}

TEST_P(MaskVelmoraShell, UpdateParamsUIRelabelsBakerByItsValue) {
    host::EffectModule& module = load();
    host::EffectInstance& instance = apply(module);
    host::Param& baker = instance.params[310];
    EXPECT_EQ(baker.popup_names, "Auto|Update");

    // A Baker value of 2 makes Windows relabel the second item; a value of 1 restores
    // "Auto|Update". macOS never relabels.
    baker.stream.value.one_d = 2;
    ASSERT_EQ(host.sendCommand(module, &instance, PF_Cmd_UPDATE_PARAMS_UI), PF_Err_NONE);
    EXPECT_EQ(baker.popup_names, mac() ? "Auto|Update" : "Auto|Processing...");

    baker.stream.value.one_d = 1;
    ASSERT_EQ(host.sendCommand(module, &instance, PF_Cmd_UPDATE_PARAMS_UI), PF_Err_NONE);
    EXPECT_EQ(baker.popup_names, "Auto|Update");
}

TEST_P(MaskVelmoraShell, UpdateParamsUIStopsAfterAFailureAndStillDisposes) {
    struct Case {
        const char* call;
        int occurrence;
        CallCounts winCalls;
    };
    const Case cases[] = {
        {"PF_UpdateParamUI", 1, {1, 0, 0, 0, 0, 0, 0}},
        {"PF_UpdateParamUI", 300, {300, 0, 0, 0, 0, 0, 0}},
        {"AEGP_GetNewEffectForEffect", 1, {300, 1, 0, 0, 0, 0, 0}},
        {"AEGP_GetNewEffectStreamByIndex", 1, {300, 1, 1, 0, 0, 0, 1}},
        {"AEGP_GetDynamicStreamFlags", 1, {300, 1, 1, 1, 0, 1, 1}},
        {"AEGP_SetDynamicStreamFlag", 1, {300, 1, 1, 1, 1, 1, 1}},
        {"PF_UpdateParamUI", 301, {301, 1, 1, 1, 1, 1, 1}},
    };
    // An arbitrary error code that the injected failure returns; the module must pass it back
    // unchanged.
    constexpr PF_Err kRefused = 77;
    host::EffectModule& module = load();
    host::EffectInstance& instance = apply(module);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " #" + std::to_string(c.occurrence));
        // Resets the state each case so the hiding step and the Baker relabel would both run if
        // nothing failed.
        instance.params[304].stream.dyn_flags = 0;
        instance.params[310].stream.value.one_d = 2;
        instance.params[310].popup_names = "Auto|Update";
        host.faults().failCall(c.call, c.occurrence, kRefused);
        const CallCounts before = counts();
        const PF_Err err = host.sendCommand(module, &instance, PF_Cmd_UPDATE_PARAMS_UI);
        // Clears the injected failure before the checks, so the next case starts without it.
        host.faults().clear();

        // Failures within the first 300 point updates; only these reach the macOS module, which
        // makes no further calls.
        const bool stepOne = std::string(c.call) == "PF_UpdateParamUI" && c.occurrence <= 300;
        if (mac()) {
            EXPECT_EQ(err, stepOne ? kRefused : PF_Err_NONE);
            // On macOS a failure at occurrence n stops after n calls, so n=1 gives 1 and n=300
            // gives 300; every other case runs all 300 calls and returns no error.
            EXPECT_EQ(delta(counts(), before),
                      (CallCounts{stepOne ? c.occurrence : 300, 0, 0, 0, 0, 0, 0}));
        } else {
            EXPECT_EQ(err, kRefused);
            EXPECT_EQ(delta(counts(), before), c.winCalls);
            // Every Windows case fails before the relabel takes effect; for occurrence 301, the
            // relabelling call is the one refused.
            EXPECT_EQ(instance.params[310].popup_names, "Auto|Update") << "Baker relabelled";
        }
        EXPECT_THAT(host.leftObtained(), IsEmpty());
    }
}

// ---- dynamic flags ----

TEST_P(MaskVelmoraShell, QueryDynamicFlagsFollowsMaskDimension) {
    struct Case {
        double dimension;
        A_long before, after;
    };
    // Only the kCameraAndLights pair changes; the 0x100 rows show that an unrelated bit survives
    // both adding and removing, and the last row shows that removing from zero gives zero.
    const Case cases[] = {
        {2, PF_OutFlag2_SUPPORTS_QUERY_DYNAMIC_FLAGS, 7},
        {1, 7, PF_OutFlag2_SUPPORTS_QUERY_DYNAMIC_FLAGS},
        {2, 0x100, 0x100 | kCameraAndLights},
        {1, 0x100 | kCameraAndLights, 0x100},
        {1, 0, 0},
    };
    host::EffectModule& module = load();
    host::EffectInstance& instance = apply(module);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        instance.params[312].stream.value.one_d = c.dimension;
        PF_OutData seen{};
        const PF_Err err = send(
            module, &instance, PF_Cmd_QUERY_DYNAMIC_FLAGS,
            [&](PF_OutData& out) { out.out_flags2 = c.before; }, seen);
        EXPECT_EQ(err, PF_Err_NONE);
        EXPECT_EQ(seen.out_flags2, c.after);
    }
}

TEST_P(MaskVelmoraShell, QueryDynamicFlagsKeepsFlagsWhenTheCheckoutFails) {
    host::EffectModule& module = load();
    host::EffectInstance& instance = apply(module);
    instance.params[312].stream.value.one_d = 2;
    // The first parameter checkout is refused with 99. The query returns that error and leaves
    // out_flags2 as preset, even though dimension 2 would otherwise add kCameraAndLights.
    host.faults().failCall("checkout_param", 1, 99);
    PF_OutData seen{};
    const PF_Err err = send(
        module, &instance, PF_Cmd_QUERY_DYNAMIC_FLAGS,
        [](PF_OutData& out) { out.out_flags2 = PF_OutFlag2_SUPPORTS_QUERY_DYNAMIC_FLAGS; }, seen);
    EXPECT_EQ(err, 99);
    EXPECT_EQ(seen.out_flags2, PF_OutFlag2_SUPPORTS_QUERY_DYNAMIC_FLAGS);
}

// ---- the PiPL reader ----

TEST(PiplReader, ReadsTextsNumbersAndOrder) {
    // Covers skipped comment and blank lines, whitespace trimmed around key and value, escaped
    // quote and backslash inside a quoted text, a hex number and a negative number.
    std::istringstream in("# comment\n"
                          "\n"
                          "Kind = AEEffect\n"
                          "  Name=\"a \\\"b\\\" \\\\ c \"  \n"
                          "Flags = 0x6000400\n"
                          "Count = -12\n");
    const host::Pipl pipl = host::parsePipl(in, "text");
    ASSERT_EQ(pipl.properties.size(), 4U);
    EXPECT_EQ(pipl.properties[0].first, "Kind");
    EXPECT_EQ(pipl.text("Kind"), "AEEffect");
    EXPECT_EQ(pipl.text("Name"), "a \"b\" \\ c ");
    EXPECT_EQ(pipl.number("Flags"), 0x6000400);
    EXPECT_EQ(pipl.number("Count"), -12);
    // find returns null for an absent key. text() on an absent key throws, and number() on a
    // non-numeric value throws.
    EXPECT_EQ(pipl.find("Missing"), nullptr);
    EXPECT_THROW((void)pipl.text("Missing"), std::runtime_error);
    EXPECT_THROW((void)pipl.number("Kind"), std::runtime_error);
}

TEST(PiplReader, RejectsMalformedLines) {
    // In order: no '=', empty key, key containing a space, empty value, unterminated quote, text
    // after the closing quote, unknown escape, and a duplicated key.
    for (const char* text : {"Kind AEEffect", "= x", "Bad Key = 1", "Empty =", "Name = \"open",
                             "Name = \"a\" tail", "Name = \"bad \\n escape\"", "A = 1\nA = 2"}) {
        SCOPED_TRACE(text);
        std::istringstream in(text);
        EXPECT_THROW(host::parsePipl(in, "text"), std::runtime_error);
    }
    // A file that cannot be opened is reported by a throw.
    EXPECT_THROW(host::readPipl("/nonexistent/Mask_Velmora.pipl"), std::runtime_error);
}

} // namespace
