// A loaded effect: its entry point, what global set-up reported, and the parameter
// definitions that parameter set-up added (every new instance starts from them).
#pragma once

#include "AE_Effect.h"
#include "Module.h"
#include "Project.h"

#include <memory>
#include <string>
#include <vector>

namespace host {

class EffectModule {
public:
    explicit EffectModule(const std::string& path) : module_(path) {}

    [[nodiscard]] PF_EntryPointFunc entry() const {
        return reinterpret_cast<PF_EntryPointFunc>(module_.entry());
    }
    [[nodiscard]] const std::string& path() const { return module_.path(); }

    std::string match_name;   // set by the host's catalogue (from the effect's resource)
    std::string display_name; // the default instance name
    A_u_long version = 0;     // out_data->my_version after global set-up
    A_long out_flags = 0;
    A_long out_flags2 = 0;
    A_long num_params = 0;     // out_data->num_params after parameter set-up (0: unset)
    AEGP_PluginID aegp_id = 0; // from AEGP_RegisterWithAEGP, 0 until then
    std::string aegp_name;
    PF_Err global_setup_err = 0;
    PF_Err params_setup_err = 0;
    std::vector<Param> params; // index = id; 0 is the input layer, added by the host

private:
    Module module_;
};

} // namespace host
