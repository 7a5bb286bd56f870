// The path effect's handlers, module values and parameter indices, shared by its sources.
#pragma once

#include "AE_Effect.h"
#include "AE_GeneralPlug.h"
#include "EffectEntry.h"

#include <string>

// ---- parameter indices (id = index) ----
enum MaskNuvexParam {
    MN_INPUT = 0,
    MN_MASK_PATH = 1,
    // Group g (1 to 100): 4g-2 point, 4g-1 angle, 4g percentage, 4g+1 segment.
    MN_FIRST_GROUP_PARAM = 2,
    MN_LAST_GROUP_PARAM = 401,
    MN_NUM_POINTS = 402,
    MN_HIDDEN_GROUP = 403,
    // Hidden pair k (1 to 100): 402+2k "P" k, 403+2k "A" k.
    MN_LAST_HIDDEN_PARAM = 603,
    MN_HIDDEN_GROUP_END = 604,
    MN_NUM_PARAMS = 605
};

inline constexpr int GroupPointIndex(int g) {
    return 4 * g - 2;
}
inline constexpr int GroupAngleIndex(int g) {
    return 4 * g - 1;
}
inline constexpr int GroupPercentIndex(int g) {
    return 4 * g;
}
inline constexpr int GroupSegmentIndex(int g) {
    return 4 * g + 1;
}
inline constexpr int HiddenPointIndex(int k) {
    return 402 + 2 * k;
}
inline constexpr int HiddenAngleIndex(int k) {
    return 403 + 2 * k;
}
constexpr int MN_MAX_POINTS = 100;

// The name saved projects know the effect by (its PiPL repeats it).
inline constexpr const char* kMatchName = "VYN Mask_Nuvex";
// The name it registers under with the general plug-in layer: another text than the match name.
inline constexpr const char* kRegistrationName = "Path_Nuvex";
// The mask effect whose path the points follow, as scripts see its match name.
inline constexpr const char* kMaskEffectMatchName = "VYN Mask_Velmora";

// out_data->my_version: version 1.0.0, development stage, build 1 (0x80001). The PiPL repeats it.
inline constexpr A_u_long kMyVersion = 524289;
// Added to out_data->out_flags by GlobalSetup; the PiPL repeats it.
inline constexpr A_long kGlobalOutFlags =
    PF_OutFlag_DEEP_COLOR_AWARE | PF_OutFlag_PIX_INDEPENDENT | PF_OutFlag_WIDE_TIME_INPUT;

// ---- module values: one set per loaded module, shared by all instances ----
extern AEGP_PluginID plugID;
// The last look-up's vertex count and mask-effect instance name (of whichever instance looked
// last); ApplyExpressions reads them in the same call that wrote them.
extern A_long numSeg;
extern std::string maskEffectName;

// ---- handlers, reached through EntryPointFunc ----
velmora::EffectHandler About, GlobalSetup, Render;
velmora::ParamsHandler ParamsSetup;
velmora::ParamChangeHandler ParamChange;

// Writes the path-following expressions of the groups in use (from numSeg and maskEffectName),
// shows those groups and hides the others; nothing while no mask is chosen. The first host
// error, or none.
PF_Err ApplyExpressions(PF_InData* in_data, PF_ParamDef* params[]);
