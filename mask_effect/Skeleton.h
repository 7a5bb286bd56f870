// The mask effect's handlers, module values and parameter indices, shared by its sources.
#pragma once

#include "AE_Effect.h"
#include "AE_GeneralPlug.h"
#include "EffectEntry.h"

#include <string>

// ---- parameter indices (id = index) ----
enum MaskVelmoraParam {
    MV_INPUT = 0,
    MV_MASK_PATH = 1,
    // Vertex n (1 to 100): 3n-1 in tangent, 3n point, 3n+1 out tangent.
    MV_FIRST_VERTEX_PARAM = 2,
    MV_LAST_VERTEX_PARAM = 301,
    MV_INDEX = 302,
    MV_PATH_MODE = 303,
    MV_MASK_RENDERER = 304,
    MV_SCRIPTS = 305,
    MV_SHOW_2D_MASK = 306,
    MV_FREE_TRANSFORM = 307,
    MV_INTERPOLATION = 308,
    MV_ANCHOR_POINT = 309,
    MV_BAKER = 310,
    MV_INTERVAL = 311,
    MV_MASK_DIMENSION = 312,
    MV_STATE = 313,
    MV_HIDDEN_MASK = 314,
    MV_STORE_MASK = 315,
    MV_NUM_PARAMS = 316
};

constexpr int MV_MAX_VERTICES = 100;
constexpr int MV_NUM_PAR = 304; // numPar after ParamsSetup: the end of ParamChange's loops from 2
inline constexpr int PointIndex(int n) {
    return 3 * n;
}
inline constexpr int InTangentIndex(int n) {
    return PointIndex(n) - 1;
}
inline constexpr int OutTangentIndex(int n) {
    return PointIndex(n) + 1;
}

// The name the host and the companion know the effect by; also its AEGP registration name.
inline constexpr const char* kMatchName = "VYN Mask_Velmora";

// out_data->my_version: version 2.0.0, development stage, build 1 (the host's packed encoding:
// version << 19 | subversion << 15 | bug << 11 | stage << 9 | build). The PiPL repeats it.
inline constexpr A_u_long kMyVersion = 0x100001;
// Added to out_data->out_flags by GlobalSetup; the PiPL repeats it.
inline constexpr A_long kGlobalOutFlags =
    PF_OutFlag_PIX_INDEPENDENT | PF_OutFlag_DEEP_COLOR_AWARE | PF_OutFlag_SEND_UPDATE_PARAMS_UI;
// out_data->out_flags2 as GlobalSetup sets it; QueryDynamicFlags then switches camera and lights.
inline constexpr A_long kGlobalOutFlags2 = PF_OutFlag2_SUPPORTS_QUERY_DYNAMIC_FLAGS |
                                           PF_OutFlag2_I_USE_3D_CAMERA |
                                           PF_OutFlag2_I_USE_3D_LIGHTS;

// ---- module values: one set per loaded module, shared by all instances ----
extern AEGP_PluginID plugID;
extern A_long numPar;
extern bool needBake;
extern bool forceDelete;
extern bool aegpCall;
extern A_long numDelete;
extern float WADur;
extern std::string infoString;

// ---- handlers, reached through EntryPointFunc ----
velmora::EffectHandler About, GlobalSetup, SequenceSetup, SequenceResetup, SequenceSetdown, Render;
velmora::ParamsHandler ParamsSetup, UpdateParamsUI;
velmora::ParamChangeHandler ParamChange;
velmora::QueryHandler QueryDynamicFlags;

// ---- actions of the parameter-change handler ----
// Writes the point parameters into the chosen mask: forced, once at the current time; else as
// keyframes across the key range from bakeCursor, one time slice a call. vertex: 0 for all, or
// the 1-based number of the only vertex written.
PF_Err Bake(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], bool force,
            A_long vertex);
// Copies the chosen mask's vertices (and tangents) at the current time into the point
// parameters; refused in 3D.
PF_Err FreeTransform(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[]);
// Clears the keys of mask maskIndex (0-based) of layer layerIndex (0-based) of comp through the
// host's user interface, leaving one key at the current time; at most once between renders.
PF_Err DeleteKeys(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], A_long maskIndex,
                  AEGP_CompH comp, A_long layerIndex);
