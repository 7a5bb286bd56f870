// Sends one command to an effect with its out data preset by `preset`; `seen` receives what the
// effect left in it.
#pragma once

#include "host/Host.h"

#include <functional>

namespace test_support {

inline PF_Err SendWithOutData(host::Host& host, host::EffectModule& module,
                              host::EffectInstance* instance, PF_Cmd cmd,
                              const std::function<void(PF_OutData&)>& preset, PF_OutData& seen) {
    host.prepare_out_data = [&](PF_Cmd c, PF_OutData& out) {
        if (c == cmd) {
            preset(out);
        }
    };
    host.inspect_out_data = [&](PF_Cmd c, const PF_OutData& out) {
        if (c == cmd) {
            seen = out;
        }
    };
    const PF_Err err = host.sendCommand(module, instance, cmd);
    host.prepare_out_data = nullptr;
    host.inspect_out_data = nullptr;
    return err;
}

} // namespace test_support
