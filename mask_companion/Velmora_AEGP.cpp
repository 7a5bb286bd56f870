/*
 * Entry point and shared state of the companion plug-in: the globals plugID, basicSuite,
 * menuCommand and pendingRequest are used by the hooks and the update pass. EntryPointFunc hands
 * kPlugin to RegisterLayerMenuPlugin; kPlugin also carries RegisterHooksAndSuite, which registers
 * a command hook for all host commands, an idle hook and the custom MV suite. That suite's single
 * function, RequestUpdate, posts a pending request for the idle hook to serve.
 */
#include "Velmora_AEGP.h"

#include "ErrorChain.h"
#include "Firewall.h"
#include "MenuCommand.h"

AEGP_PluginID plugID = 0;
SPBasicSuite* basicSuite = nullptr;
AEGP_Command menuCommand = 0;
velmora::PendingRequest pendingRequest;

namespace {

// The host's registry keeps this table's address for the life of the process.
const AEGP_MVSuite1 mvSuite = {&RequestUpdate};

constexpr const char* kRegisterFailed = "Velmora_AEGP : Could not register command hook.";

// A suite taken directly from the basic suite, released once when the scope ends.
class AcquiredSuite {
public:
    // held_ is set only when acquisition returns kSPNoError; when the chain does not run the call
    // or it fails, nothing is released later.
    AcquiredSuite(SPBasicSuite* basic, const char* name, A_long version, velmora::ErrorChain& chain)
        : basic_(basic), name_(name), version_(version), chain_(chain) {
        chain_([&] {
            const A_Err err = basic_->AcquireSuite(name_, version_, &suite_);
            held_ = (err == kSPNoError);
            return err;
        });
    }
    ~AcquiredSuite() {
        if (held_) {
            // The release error joins the same chain, so it reaches the caller of AddMVSuite.
            chain_.keep(basic_->ReleaseSuite(name_, version_));
        }
    }
    // Copies are deleted so the suite is released once.
    AcquiredSuite(const AcquiredSuite&) = delete;
    AcquiredSuite& operator=(const AcquiredSuite&) = delete;

    [[nodiscard]] const void* get() const { return held_ ? suite_ : nullptr; }

private:
    SPBasicSuite* basic_;
    const char* name_;
    A_long version_;
    velmora::ErrorChain& chain_;
    const void* suite_ = nullptr;
    bool held_ = false;
};

void AddMVSuite(SPBasicSuite* basic, velmora::ErrorChain& err) {
    if (!err.ok()) {
        return;
    }
    // The suites suite, version 2, is held only for this call and released when registry leaves
    // scope.
    AcquiredSuite registry(basic, kSPSuitesSuite, kSPSuitesSuiteVersion2, err);
    if (registry.get() != nullptr) {
        err([&] {
            SPSuiteRef added = nullptr;
            // mvSuite has static storage, so the address handed to the registry stays valid after
            // this returns.
            return static_cast<const SPSuitesSuite2*>(registry.get())
                ->AddSuite(nullptr, nullptr, kAEGPMVSuite, kAEGPMVSuiteVersion1, 1, &mvSuite,
                           &added);
        });
    }
}

// After the menu command: the host's commands, idle time and the custom suite.
void RegisterHooksAndSuite(const AEGP_SuiteHandler& suites, velmora::ErrorChain& err) {
    // The Register suite is held by now whenever these run.
    err([&] {
        // AEGP_HP_BeforeAE with AEGP_Command_ALL sends every host command to HostCommandHook
        // before the host performs it.
        return suites.RegisterSuite6()->AEGP_RegisterCommandHook(
            plugID, AEGP_HP_BeforeAE, AEGP_Command_ALL, &HostCommandHook, nullptr);
    });
    err([&] { return suites.RegisterSuite6()->AEGP_RegisterIdleHook(plugID, &IdleHook, nullptr); });
    // AddMVSuite returns at once when an earlier registration failed.
    AddMVSuite(basicSuite, err);
}

constexpr velmora::LayerMenuPlugin kPlugin{
    kMenuName, &UpdateCommandHook, &UpdateMenuHook, kRegisterFailed, &RegisterHooksAndSuite,
    &plugID,   &basicSuite,        &menuCommand};

} // namespace

// The layer and effect indices are ignored; only the composition is posted, replacing any pending
// request and restarting its failure count.
A_Err RequestUpdate(A_long /*layerIndexL*/, A_long /*effectIndexL*/, AEGP_CompH compH) {
    return velmora::Firewall([&]() -> A_Err {
        pendingRequest.post(compH);
        return A_Err_NONE;
    });
}

extern "C" VELMORA_EXPORT A_Err EntryPointFunc(SPBasicSuite* pica_basicP, A_long /*major*/,
                                               A_long /*minor*/, AEGP_PluginID aegp_plugin_id,
                                               AEGP_GlobalRefcon* /*global_refconP*/) {
    return velmora::RegisterLayerMenuPlugin(kPlugin, pica_basicP, aegp_plugin_id);
}
