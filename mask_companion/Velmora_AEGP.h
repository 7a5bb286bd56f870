// Velmora_AEGP: the mask effect's companion. It registers a Layer-menu command, hooks on the
// host's commands, menu updates and idle time, and the custom suite "AEGP MV Suite" through
// which the mask effect asks for an update pass.
#pragma once

#include "AEGP_MVSuite.h"
#include "AE_GeneralPlug.h"
#include "GeneralPluginEntry.h"
#include "PendingRequest.h"
#include "SuiteHandler.h"

// ---- module values: written by EntryPointFunc before any hook can run ----
extern AEGP_PluginID plugID;
extern SPBasicSuite* basicSuite;
extern AEGP_Command menuCommand;
// updateMarker and requestedComp, handed over between threads.
extern velmora::PendingRequest pendingRequest;

inline constexpr const char* kMenuName = "Update Mask Velmora";
inline constexpr const char* kMaskEffectMatchName = "VYN Mask_Velmora";
inline constexpr int kFreeTransformParam = 307; // 1 "Stop", 2 "Running..."
inline constexpr int kBakerParam = 310;         // 1 "Auto", 2 "Update"

// ---- the custom suite ----
A_Err RequestUpdate(A_long layerIndexL, A_long effectIndexL, AEGP_CompH compH);

// ---- the update pass ----
// The composition that a pass works on: the recorded one (request.comp) while the active item
// is a composition and the recorded one still belongs to the project, else the active one;
// *compPH stays null when the active item is no composition. Errors after the project count
// are quiet and not returned: the first of them goes to *quietErrP, so that a caller tells a
// look that failed from one that found no composition.
A_Err GetTargetComp(const AEGP_SuiteHandler& suites,
                    const velmora::PendingRequest::Snapshot& request, AEGP_CompH* compPH,
                    AEGP_ItemH* itemPH, A_Err* quietErrP);
// Sets "Baker" on every mask-effect instance at "Stop" in the composition: to 2 when the
// request's mark is set, then back to 1 (or to 2 again with keepUpdate) where it reads 2.
A_Err UpdateMaskInstances(const AEGP_SuiteHandler& suites, AEGP_CompH compH, AEGP_LayerH* layerPH,
                          bool keepUpdate, const velmora::PendingRequest::Snapshot& request);
// One pass: the target composition, then its mask-effect instances (none when the active item
// is no composition). *failedP, when given, tells whether it failed, quietly while finding the
// target included. A pass that ran without failing clears the recorded composition (unless a
// newer request arrived); the mark is the caller's to clear.
A_Err RunUpdatePass(const AEGP_SuiteHandler& suites,
                    const velmora::PendingRequest::Snapshot& request, bool keepUpdate,
                    bool* failedP = nullptr);

// ---- hooks ----
A_Err IdleHook(AEGP_GlobalRefcon plugin_refconP, AEGP_IdleRefcon refconP, A_long* max_sleepPL);
A_Err HostCommandHook(AEGP_GlobalRefcon plugin_refconP, AEGP_CommandRefcon refconP,
                      AEGP_Command command, AEGP_HookPriority hook_priority,
                      A_Boolean already_handledB, A_Boolean* handledPB);
A_Err UpdateCommandHook(AEGP_GlobalRefcon plugin_refconP, AEGP_CommandRefcon refconP,
                        AEGP_Command command, AEGP_HookPriority hook_priority,
                        A_Boolean already_handledB, A_Boolean* handledPB);
A_Err UpdateMenuHook(AEGP_GlobalRefcon plugin_refconP, AEGP_UpdateMenuRefcon refconP,
                     AEGP_WindowType active_window);
