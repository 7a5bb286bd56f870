// Mask_Nuvex's frame, driven through the stand-in host: dispatch, global set-up and its PiPL,
// the about text, the 604 parameters and the render's copy.
#include "NuvexFixture.h"
#include "OutData.h"

#include "host/Pipl.h"

#include <cstring>
#include <functional>
#include <map>

namespace nuvex_test {
namespace {

using ::testing::ElementsAre;

// The out_flags that global set-up ORs into whatever the host passed in; the tests compare against
// this value bit for bit.
constexpr A_long kAddedFlags = 0x2000402;
constexpr const char* kDescription =
    "Places up to 100 points and angles along the path that Mask_Velmora publishes.";

// Adds one helper that sends a single command with a caller-filled out data and captures the out
// data after the call.
class NuvexShell : public NuvexFixture {
protected:
    // The tests use preset to fill the PF_OutData before the command and read it back through
    // seen, so comparing the two shows exactly what the command wrote.
    PF_Err send(host::EffectModule& module, host::EffectInstance* instance, PF_Cmd cmd,
                const std::function<void(PF_OutData&)>& preset, PF_OutData& seen) {
        return test_support::SendWithOutData(host, module, instance, cmd, preset, seen);
    }
};

// Each listed selector must return PF_Err_NONE, leave the out data byte for byte as it was preset,
// and make no host call; only these selector numbers are checked.
TEST_F(NuvexShell, OtherSelectorsReturnZeroAndTouchNothing) {
    host::EffectModule& module = nuvexModule();
    host::EffectInstance& fx = addNuvex(*layer);
    for (int selector : {2, 3, 5, 6, 7, 8, 9, 10, 12, 14, 15, 16, 17, 18, 19, 20}) {
        SCOPED_TRACE(selector);
        PF_OutData expected{};
        PF_OutData seen{};
        // The host call count is taken before dispatch, so any call made while handling the
        // selector shows up as a difference.
        const long before = host.faults().calls();
        const PF_Err err = send(
            module, &fx, static_cast<PF_Cmd>(selector),
            [&](PF_OutData& out) {
                // Every byte gets a recognisable pattern, so a field written back can be told from
                // one left alone; then the pointer, the message and the error flag are reset so
                // the host is not handed a garbage pointer, an unterminated string or a request to
                // show an error.
                std::memset(&out, 0x5A, sizeof out);
                out.sequence_data = nullptr;
                out.return_msg[PF_MAX_EFFECT_MSG_LEN] = '\0';
                out.out_flags &= ~PF_OutFlag_DISPLAY_ERROR_MESSAGE;
                // The snapshot is taken after those resets, so expected holds exactly what went
                // in.
                expected = out;
            },
            seen);
        EXPECT_EQ(err, PF_Err_NONE);
        // The comparison covers raw bytes, so a change to any field, including ones the test never
        // names, fails it.
        EXPECT_EQ(std::memcmp(&seen, &expected, sizeof seen), 0) << "out data changed";
        EXPECT_EQ(host.faults().calls(), before) << "called the host";
    }
}

// For three starting flag sets (none, two bits, every bit), global set-up must OR its own flags in
// without clearing any, leave out_flags2 alone and register with AEGP as Path_Nuvex.
TEST_F(NuvexShell, GlobalSetupAddsItsFlagsAndRegistersAsPathNuvex) {
    for (A_long passed :
         {0, PF_OutFlag_SEQUENCE_DATA_NEEDS_FLATTENING | PF_OutFlag_WIDE_TIME_INPUT, ~0}) {
        SCOPED_TRACE(passed);
        PF_OutData seen{};
        host.prepare_out_data = [&](PF_Cmd cmd, PF_OutData& out) {
            if (cmd == PF_Cmd_GLOBAL_SETUP) {
                out.out_flags = passed;
                // out_flags2 is seeded with a non-zero value so any overwrite, even one writing
                // zero, is detected.
                out.out_flags2 = 0x1234;
            }
        };
        host.inspect_out_data = [&](PF_Cmd cmd, const PF_OutData& out) {
            if (cmd == PF_Cmd_GLOBAL_SETUP) {
                seen = out;
            }
        };
        // The effect is loaded directly rather than through nuvexModule, whose cached module would
        // run global set-up only on the first pass.
        const host::EffectModule& module = host.loadEffect(MASK_NUVEX_PATH, "VYN Mask_Nuvex", "");
        // The hooks are cleared at once so later commands, including those made in TearDown, see
        // the host's normal out data.
        host.prepare_out_data = nullptr;
        host.inspect_out_data = nullptr;
        EXPECT_EQ(module.global_setup_err, PF_Err_NONE);
        EXPECT_EQ(seen.my_version, 524289U);
        // With passed = ~0 every bit is already set and the result stays ~0; with passed = 0 the
        // result is exactly kAddedFlags.
        EXPECT_EQ(seen.out_flags, passed | kAddedFlags);
        EXPECT_EQ(seen.out_flags2, 0x1234) << "out_flags2 is never set";
        EXPECT_NE(module.aegp_id, 0);
        EXPECT_EQ(module.aegp_name, "Path_Nuvex");
    }
}

// The first registration call fails with 42; global set-up must return that error even though
// version and flags were already written, and the module ends with no AEGP id.
TEST_F(NuvexShell, RefusedRegistrationIsTheResultAfterVersionAndFlags) {
    host.faults().failCall("AEGP_RegisterWithAEGP", 1, 42);
    const host::EffectModule& module = nuvexModule();
    EXPECT_EQ(module.global_setup_err, 42);
    EXPECT_EQ(module.version, 524289U);
    EXPECT_EQ(module.out_flags, kAddedFlags);
    EXPECT_EQ(module.aegp_id, 0);
}

// A missing suite during global set-up gives PF_Err_BAD_CALLBACK_PARAM, with the version already
// written; after a normal load, About with the ANSI suite missing fails the same way and leaves
// return_msg as preset.
TEST_F(NuvexShell, MissingSuitesAre516) {
    host.suites().setMissing("AEGP Utility Suite", 11);
    const host::EffectModule& refused = host.loadEffect(MASK_NUVEX_PATH, "VYN Mask_Nuvex", "");
    // The suites are restored before nuvexModule loads a fresh module, so only the About command
    // meets the missing ANSI suite.
    host.suites().clearMissing();
    EXPECT_EQ(refused.global_setup_err, PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_EQ(refused.version, 524289U) << "set before the suites";

    host::EffectModule& module = nuvexModule();
    host.suites().setMissing("PF ANSI Suite", 1);
    PF_OutData seen{};
    const PF_Err err = send(
        module, nullptr, PF_Cmd_ABOUT,
        [](PF_OutData& out) { std::strcpy(out.return_msg, "untouched"); }, seen);
    EXPECT_EQ(err, PF_Err_BAD_CALLBACK_PARAM);
    EXPECT_STREQ(seen.return_msg, "untouched");
}

TEST_F(NuvexShell, AboutIsNameVersionAndDescription) {
    ASSERT_EQ(host.sendCommand(nuvexModule(), nullptr, PF_Cmd_ABOUT), PF_Err_NONE);
    ASSERT_EQ(host.records().about.size(), 1U);
    // The about text is the display name and version, a carriage return, then the description, and
    // it must fit in the effect message buffer.
    EXPECT_EQ(host.records().about.back(), std::string("Mask Nuvex v1.0\r") + kDescription);
    EXPECT_LE(host.records().about.back().size(), static_cast<std::size_t>(PF_MAX_EFFECT_MSG_LEN));
}

// The PiPL must list exactly these properties in this order, and its version and flags must equal
// what global set-up reports.
TEST_F(NuvexShell, PiplAgreesWithGlobalSetup) {
    const host::Pipl pipl = host::readPipl(MASK_NUVEX_PIPL_PATH);
    std::vector<std::string> keys;
    for (const auto& [key, value] : pipl.properties) {
        keys.push_back(key);
    }
    EXPECT_THAT(keys, ElementsAre("Kind", "Name", "Category", "CodeWin64X86", "AE_PiPL_Version",
                                  "AE_Effect_Spec_Version", "AE_Effect_Version",
                                  "AE_Effect_Info_Flags", "AE_Effect_Global_OutFlags",
                                  "AE_Effect_Match_Name", "AE_Reserved_Info"));
    EXPECT_EQ(pipl.text("Kind"), "AEEffect");
    EXPECT_EQ(pipl.text("Name"), "Mask_Nuvex");
    EXPECT_EQ(pipl.text("Category"), "VYN");
    EXPECT_EQ(pipl.text("CodeWin64X86"), "EntryPointFunc");
    EXPECT_EQ(pipl.text("AE_PiPL_Version"), "2.0");
    EXPECT_EQ(pipl.text("AE_Effect_Spec_Version"), "13.1");
    EXPECT_EQ(pipl.number("AE_Effect_Info_Flags"), 0);
    EXPECT_EQ(pipl.number("AE_Reserved_Info"), 0);

    // The host starts global set-up from zero flags: what it records is what the effect adds.
    const host::EffectModule& module = nuvexModule();
    EXPECT_EQ(pipl.number("AE_Effect_Version"), module.version);
    EXPECT_EQ(pipl.number("AE_Effect_Global_OutFlags"), module.out_flags);
    EXPECT_EQ(module.out_flags2, 0);
    EXPECT_EQ(pipl.text("AE_Effect_Match_Name"), "VYN Mask_Nuvex");
    // The match name in the resource is not the AEGP registration name.
    EXPECT_NE(pipl.text("AE_Effect_Match_Name"), module.aegp_name);
}

// ---- parameters ----

struct Row {
    std::string name;
    PF_ParamType type;
    PF_ParamFlags flags;
};

// Maps an index to its name, type and flags. Indices 2 to 401 form 100 groups of four numbered
// (index + 2) / 4: 200 gives 50 with remainder 0, "% of path for point 50"; 401 gives 100 with
// remainder 1, "Segment for Point 100". Indices 404 to 603 alternate with k = (index - 402) / 2:
// 404 gives "P1", 405 gives "A1", 603 gives "A100".
Row Expected(int index) {
    constexpr PF_ParamFlags kSupervisedFixed =
        PF_ParamFlag_SUPERVISE | PF_ParamFlag_CANNOT_TIME_VARY;
    if (index == 1) {
        return {"Mask Path 1", PF_Param_PATH, PF_ParamFlag_SUPERVISE};
    }
    if (index <= 401) {
        const std::string g = std::to_string((index + 2) / 4);
        switch (index % 4) {
        case 2:
            return {"Point " + g, PF_Param_POINT, 0};
        case 3:
            return {"Angle " + g, PF_Param_ANGLE, PF_ParamFlag_START_COLLAPSED};
        case 0:
            return {"% of path for point " + g, PF_Param_FLOAT_SLIDER, 0};
        default:
            return {"Segment for Point " + g, PF_Param_SLIDER, kSupervisedFixed};
        }
    }
    if (index == 402) {
        return {"Number of points", PF_Param_SLIDER, kSupervisedFixed};
    }
    if (index == 403) {
        return {"hidden", PF_Param_GROUP_START, PF_ParamFlag_START_COLLAPSED};
    }
    if (index == 604) {
        return {"", PF_Param_GROUP_END, 0};
    }
    const std::string k = std::to_string((index - 402) / 2);
    return index % 2 == 0 ? Row{"P" + k, PF_Param_POINT, 0}
                          : Row{"A" + k, PF_Param_ANGLE, PF_ParamFlag_START_COLLAPSED};
}

// Index 0 is the input layer, so 604 added parameters make 605 slots.
TEST_F(NuvexShell, ParamsSetupAddsTheLayout) {
    const host::EffectModule& module = nuvexModule();
    ASSERT_EQ(module.params_setup_err, PF_Err_NONE);
    EXPECT_EQ(module.num_params, 605);
    ASSERT_EQ(module.params.size(), 605U);

    // These names are written out by hand, independent of Expected's arithmetic, so a shared
    // mistake in that arithmetic cannot hide an error in the effect.
    const std::map<int, std::string> spots = {{1, "Mask Path 1"},
                                              {2, "Point 1"},
                                              {3, "Angle 1"},
                                              {4, "% of path for point 1"},
                                              {5, "Segment for Point 1"},
                                              {200, "% of path for point 50"},
                                              {201, "Segment for Point 50"},
                                              {398, "Point 100"},
                                              {401, "Segment for Point 100"},
                                              {402, "Number of points"},
                                              {403, "hidden"},
                                              {404, "P1"},
                                              {405, "A1"},
                                              {602, "P100"},
                                              {603, "A100"},
                                              {604, ""}};
    for (const auto& [index, name] : spots) {
        EXPECT_EQ(std::string(module.params[static_cast<std::size_t>(index)].def.name), name)
            << index;
    }

    for (int i = 1; i <= 604; ++i) {
        SCOPED_TRACE("parameter " + std::to_string(i));
        const PF_ParamDef& d = module.params[static_cast<std::size_t>(i)].def;
        const Row row = Expected(i);
        // Every parameter's id must equal its index.
        EXPECT_EQ(d.uu.id, i);
        EXPECT_EQ(std::string(d.name), row.name);
        EXPECT_EQ(d.param_type, row.type);
        EXPECT_EQ(d.flags, row.flags);
        EXPECT_EQ(d.ui_flags, 0);
        EXPECT_EQ(d.ui_width, 0);
        EXPECT_EQ(d.ui_height, 0);
        switch (row.type) {
        case PF_Param_POINT:
            EXPECT_EQ(d.u.td.restrict_bounds, FALSE);
            EXPECT_EQ(d.u.td.x_value, 0);
            EXPECT_EQ(d.u.td.y_value, 0);
            EXPECT_EQ(d.u.td.x_dephault, 0);
            EXPECT_EQ(d.u.td.y_dephault, 0);
            break;
        case PF_Param_ANGLE:
            EXPECT_EQ(d.u.ad.value, 0);
            EXPECT_EQ(d.u.ad.dephault, 0);
            break;
        case PF_Param_FLOAT_SLIDER: {
            const PF_FloatSliderDef& f = d.u.fs_d;
            EXPECT_EQ(f.valid_min, 0.0F);
            EXPECT_EQ(f.slider_min, 0.0F);
            EXPECT_EQ(f.valid_max, 100.0F);
            EXPECT_EQ(f.slider_max, 100.0F);
            EXPECT_EQ(f.value, 0.0);
            EXPECT_EQ(f.dephault, 0.0F);
            EXPECT_EQ(f.precision, 4);
            EXPECT_EQ(f.display_flags, 0);
            EXPECT_EQ(f.fs_flags, 0);
            EXPECT_EQ(f.curve_tolerance, 0.05F);
            break;
        }
        case PF_Param_SLIDER: {
            const PF_SliderDef& s = d.u.sd;
            // Only "Number of points" runs from 1 to 100 with default 1; every segment slider runs
            // from 0 to 10000 with default 0.
            const bool points = i == 402;
            EXPECT_EQ(s.valid_min, points ? 1 : 0);
            EXPECT_EQ(s.slider_min, points ? 1 : 0);
            EXPECT_EQ(s.valid_max, points ? 100 : 10000);
            EXPECT_EQ(s.slider_max, points ? 100 : 10000);
            EXPECT_EQ(s.value, points ? 1 : 0);
            EXPECT_EQ(s.dephault, points ? 1 : 0);
            EXPECT_STREQ(s.value_str, "");
            EXPECT_STREQ(s.value_desc, "");
            break;
        }
        case PF_Param_PATH:
            EXPECT_EQ(d.u.path_d.dephault, 0);
            break;
        default:
            break;
        }
    }
}

// The k-th add_param fails with out of memory; set-up must return that error at once after exactly
// k calls, leaving the input layer plus k - 1 parameters and num_params unset. The values of k
// cover the first, last and group boundaries.
TEST_F(NuvexShell, ParamsSetupStopsAtTheFirstRefusedAddition) {
    for (int k : {1, 2, 5, 401, 402, 403, 404, 604}) {
        SCOPED_TRACE(k);
        const int before = host.faults().callsOf("add_param");
        host.faults().failCall("add_param", k, PF_Err_OUT_OF_MEMORY);
        const host::EffectModule& module =
            host.loadEffect(MASK_NUVEX_PATH, "VYN Mask_Nuvex", "Mask Nuvex");
        EXPECT_EQ(module.params_setup_err, PF_Err_OUT_OF_MEMORY);
        // callsOf keeps counting across loads, so the calls for this load are the difference from
        // before.
        EXPECT_EQ(host.faults().callsOf("add_param") - before, k);
        EXPECT_EQ(module.params.size(), static_cast<std::size_t>(k)) << "input layer + k-1";
        EXPECT_EQ(module.num_params, 0) << "num_params set";
    }
}

// ---- render ----

TEST_F(NuvexShell, RenderCopiesTheLayerAtBothDepths) {
    // Each channel is derived from x and y, so any pixel that is moved, swapped or has its
    // channels reordered changes the image.
    layer->source = host::Image(64, 48, false);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            layer->source.setPixel8(x, y,
                                    PF_Pixel{static_cast<A_u_char>(255 - x),
                                             static_cast<A_u_char>(x), static_cast<A_u_char>(y),
                                             static_cast<A_u_char>(x ^ y)});
        }
    }
    host::EffectInstance& fx = addNuvex(*layer);
    for (bool deep : {false, true}) {
        SCOPED_TRACE(deep);
        host::RenderOptions options;
        options.deep = deep;
        PF_Err err = -1;
        const host::Image out = host.render(fx, options, &err);
        EXPECT_EQ(err, PF_Err_NONE);
        // The expected output is the source sampled into an image of the render's depth, so the
        // deep pass also checks the conversion from 8 bits.
        host::Image in(64, 48, deep);
        PF_EffectWorld world = in.world();
        host::SampleWorld(layer->source.world(), 1, 1, world);
        EXPECT_TRUE(out == in) << "output differs from the input";
    }

    // The first copy fails with 33, and the render must return that error unchanged.
    host.faults().failCall("copy", 1, 33);
    PF_Err err = -1;
    (void)host.render(fx, {}, &err);
    EXPECT_EQ(err, 33);
}

} // namespace
} // namespace nuvex_test
