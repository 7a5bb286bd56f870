// Shape_Velmora_AEGP: adds "Shape Velmora" to the Layer menu. The command runs the stored script
// on the active composition inside one undo step and then sets the composition's work area back
// to what it was before the script ran.
#pragma once

#include "AE_GeneralPlug.h"
#include "GeneralPluginEntry.h"

// ---- module values: written by EntryPointFunc before any hook can run, read-only after ----
extern AEGP_PluginID plugID;
extern SPBasicSuite* basicSuite;
extern AEGP_Command menuCommand;

inline constexpr const char* kMenuName = "Shape Velmora";
inline constexpr const char* kUndoName = "Shape Velmora";

// ---- hooks ----
A_Err ShapeCommandHook(AEGP_GlobalRefcon plugin_refconP, AEGP_CommandRefcon refconP,
                       AEGP_Command command, AEGP_HookPriority hook_priority,
                       A_Boolean already_handledB, A_Boolean* handledPB);
A_Err UpdateMenuHook(AEGP_GlobalRefcon plugin_refconP, AEGP_UpdateMenuRefcon refconP,
                     AEGP_WindowType active_window);
