// The host's general plug-in interface (AEGP): handles, constants, hooks and suites.
//
// Handles named ...H below come in two kinds. Project objects (AEGP_ItemH, AEGP_CompH,
// AEGP_LayerH, AEGP_ProjectH) are borrowed: equal objects give equal handles and nothing is
// released. Handles obtained through a call named GetNew..., New..., Duplicate..., StartAdd...,
// or returned in a mem handle, belong to the caller until the matching Dispose/Free/End call.
//
// Where the plug-ins request several versions of one suite, the host publishes the same table
// under each of them; each version still has its own struct name.
#ifndef VELMORA_SDK_AE_GENERAL_PLUG_H
#define VELMORA_SDK_AE_GENERAL_PLUG_H

#include "AE_Effect.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef A_long AEGP_PluginID;
typedef A_long AEGP_Command;
typedef A_long AEGP_MenuID;
typedef A_long AEGP_EffectIndex;
typedef A_long AEGP_KeyframeIndex;
typedef A_long AEGP_VertexIndex;
typedef A_long AEGP_MaskIDVal;
typedef A_long AEGP_InstalledEffectKey;
typedef A_u_longlong AEGP_MemSize;
typedef A_long AEGP_DynStreamFlags;
typedef A_long AEGP_LayerFlags;

typedef struct AEGP_GlobalRefconOpaque* AEGP_GlobalRefcon;
typedef struct AEGP_CommandRefconOpaque* AEGP_CommandRefcon;
typedef struct AEGP_UpdateMenuRefconOpaque* AEGP_UpdateMenuRefcon;
typedef struct AEGP_IdleRefconOpaque* AEGP_IdleRefcon;

typedef struct AEGP_ProjectOpaque* AEGP_ProjectH;
typedef struct AEGP_ItemOpaque* AEGP_ItemH;
typedef struct AEGP_CompOpaque* AEGP_CompH;
typedef struct AEGP_LayerOpaque* AEGP_LayerH;
typedef struct AEGP_EffectRefOpaque* AEGP_EffectRefH;
typedef struct AEGP_StreamRefOpaque* AEGP_StreamRefH;
typedef struct AEGP_MaskRefOpaque* AEGP_MaskRefH;
typedef struct AEGP_MaskOutlineValOpaque* AEGP_MaskOutlineValH;
typedef struct AEGP_AddKeyframesInfoOpaque* AEGP_AddKeyframesInfoH;
typedef struct AEGP_Collection2Opaque* AEGP_Collection2H;
typedef struct AEGP_MemHandleOpaque* AEGP_MemHandle;

typedef struct {
    A_char data[32];
} AEGP_ErrReportState;

typedef PF_PathVertex AEGP_MaskVertex;

typedef struct {
    A_FpLong alphaF, redF, greenF, blueF; // 0 to 1
} AEGP_ColorVal;

typedef A_FpLong AEGP_OneDVal;
typedef struct {
    A_FpLong x, y;
} AEGP_TwoDVal;
typedef struct {
    A_FpLong x, y, z;
} AEGP_ThreeDVal;

typedef union {
    AEGP_OneDVal one_d;        // sliders, popups (1-based), buttons
    AEGP_TwoDVal two_d;        // 2D points
    AEGP_ThreeDVal three_d;    // 3D points
    AEGP_ColorVal color;       // colours
    AEGP_MaskOutlineValH mask; // mask paths
    AEGP_MaskIDVal mask_id;    // path parameters: the chosen mask's id, 0 for none
} AEGP_StreamVal2;

typedef struct {
    AEGP_StreamRefH streamH; // the stream the value came from
    AEGP_StreamVal2 val;
} AEGP_StreamValue2;

typedef enum {
    AEGP_StreamType_NO_DATA = 0,
    AEGP_StreamType_ThreeD_SPATIAL = 1,
    AEGP_StreamType_ThreeD = 2,
    AEGP_StreamType_TwoD_SPATIAL = 3,
    AEGP_StreamType_TwoD = 4,
    AEGP_StreamType_OneD = 5,
    AEGP_StreamType_COLOR = 6,
    AEGP_StreamType_MASK_ID = 7,
    AEGP_StreamType_MASK = 8
} AEGP_StreamType;

typedef enum { AEGP_LTimeMode_LayerTime = 0, AEGP_LTimeMode_CompTime = 1 } AEGP_LTimeMode;

typedef enum {
    AEGP_MaskStream_OUTLINE = 1,
    AEGP_MaskStream_OPACITY = 2,
    AEGP_MaskStream_FEATHER = 3,
    AEGP_MaskStream_EXPANSION = 4
} AEGP_MaskStream;

typedef enum {
    AEGP_LayerStream_ANCHORPOINT = 0,
    AEGP_LayerStream_POSITION = 1,
    AEGP_LayerStream_SCALE = 2,
    AEGP_LayerStream_ROTATION = 3,
    AEGP_LayerStream_ROTATE_Z = AEGP_LayerStream_ROTATION,
    AEGP_LayerStream_OPACITY = 4,
    AEGP_LayerStream_ORIENTATION = 5,
    AEGP_LayerStream_ROTATE_X = 6,
    AEGP_LayerStream_ROTATE_Y = 7,
    AEGP_LayerStream_ZOOM = 8
} AEGP_LayerStream;

enum {
    AEGP_DynStreamFlag_ACTIVE_EYEBALL = 1L << 0,
    AEGP_DynStreamFlag_HIDDEN = 1L << 1,
    AEGP_DynStreamFlag_DISABLED = 1L << 4,
    AEGP_DynStreamFlag_ELIDED = 1L << 5
};

enum {
    AEGP_LayerFlag_NONE = 0,
    AEGP_LayerFlag_VIDEO_ACTIVE = 1L << 0,
    AEGP_LayerFlag_LOCKED = 1L << 5,
    AEGP_LayerFlag_SHY = 1L << 6,
    AEGP_LayerFlag_LAYER_IS_3D = 1L << 13,
    AEGP_LayerFlag_HIDE_LOCKED_MASKS = 1L << 22
};

typedef enum {
    AEGP_ItemType_NONE = 0,
    AEGP_ItemType_FOLDER = 1,
    AEGP_ItemType_COMP = 2,
    AEGP_ItemType_SOLID = 3,
    AEGP_ItemType_FOOTAGE = 4
} AEGP_ItemType;

enum { AEGP_NumKF_NO_DATA = -1 };

#define AEGP_MAX_EFFECT_MATCH_NAME_SIZE 48
#define AEGP_MAX_STREAM_NAME_SIZE 256

enum {
    AEGP_Menu_NONE = 0,
    AEGP_Menu_APPLE = 1,
    AEGP_Menu_FILE = 2,
    AEGP_Menu_EDIT = 3,
    AEGP_Menu_COMPOSITION = 4,
    AEGP_Menu_LAYER = 5,
    AEGP_Menu_EFFECT = 6,
    AEGP_Menu_WINDOW = 7
};

enum { AEGP_MENU_INSERT_SORTED = -2, AEGP_MENU_INSERT_AT_BOTTOM = -1, AEGP_MENU_INSERT_AT_TOP = 0 };

typedef enum { AEGP_HP_BeforeAE = 1, AEGP_HP_AfterAE = 2 } AEGP_HookPriority;

enum { AEGP_Command_ALL = 0 };

typedef enum {
    AEGP_WindType_NONE = 0,
    AEGP_WindType_PROJECT = 1,
    AEGP_WindType_COMP = 2,
    AEGP_WindType_TIME_LAYOUT = 3,
    AEGP_WindType_LAYER = 4,
    AEGP_WindType_FOOTAGE = 5,
    AEGP_WindType_OTHER = 6
} AEGP_WindowType;

// ---- hooks that the host calls ----

// Called for the command before (or after) the host acts; setting *handledPB TRUE keeps the
// host from performing the command itself. already_handledB: an earlier hook handled it.
typedef A_Err (*AEGP_CommandHook)(AEGP_GlobalRefcon plugin_refconP, AEGP_CommandRefcon refconP,
                                  AEGP_Command command, AEGP_HookPriority hook_priority,
                                  A_Boolean already_handledB, A_Boolean* handledPB);
typedef A_Err (*AEGP_UpdateMenuHook)(AEGP_GlobalRefcon plugin_refconP,
                                     AEGP_UpdateMenuRefcon refconP, AEGP_WindowType active_window);
// Called again and again while the host is idle; *max_sleepPL is the longest wait wanted (ms).
typedef A_Err (*AEGP_IdleHook)(AEGP_GlobalRefcon plugin_refconP, AEGP_IdleRefcon refconP,
                               A_long* max_sleepPL);

// The entry point of a general plug-in, called once at load.
typedef A_Err (*AEGP_EntryPointFunc)(SPBasicSuite* pica_basicP, A_long major_versionL,
                                     A_long minor_versionL, AEGP_PluginID aegp_plugin_id,
                                     AEGP_GlobalRefcon* global_refconP);

// ---- "AEGP Utility Suite" 11, 7 ----
#define kAEGPUtilitySuite "AEGP Utility Suite"
#define kAEGPUtilitySuiteVersion7 7
#define kAEGPUtilitySuiteVersion11 11

#define AEGP_UTILITY_SUITE_FUNCTIONS                                                               \
    /* Shows the text to the user; the result says only whether it was accepted. */                \
    A_Err (*AEGP_ReportInfo)(AEGP_PluginID aegp_plugin_id, const A_char* info_stringZ);            \
    /* Errors up to the matching End are not shown to the user. */                                 \
    A_Err (*AEGP_StartQuietErrors)(AEGP_ErrReportState * err_stateP);                              \
    A_Err (*AEGP_EndQuietErrors)(A_Boolean report_quieted_errorsB,                                 \
                                 AEGP_ErrReportState * err_stateP);                                \
    /* Changes up to the matching End form one undo step under the name. */                        \
    A_Err (*AEGP_StartUndoGroup)(const A_char* undo_nameZ);                                        \
    A_Err (*AEGP_EndUndoGroup)(void);                                                              \
    /* Registers an effect with the general plug-in layer; *plugin_id is its id. */                \
    A_Err (*AEGP_RegisterWithAEGP)(AEGP_GlobalRefcon global_refcon, const A_char* plugin_name,     \
                                   AEGP_PluginID* plugin_id);                                      \
    /* Runs the script to its end. An uncaught script error fails the call; *error_stringPH0    */ \
    /* then holds its text. *resultPH0 receives the text of the last value (a new mem handle    */ \
    /* the caller frees). platform_encodingB FALSE: the text is UTF-8.                          */ \
    A_Err (*AEGP_ExecuteScript)(AEGP_PluginID aegp_plugin_id, const A_char* scriptZ,               \
                                A_Boolean platform_encodingB, AEGP_MemHandle* resultPH0,           \
                                AEGP_MemHandle* error_stringPH0);

typedef struct AEGP_UtilitySuite11 {
    AEGP_UTILITY_SUITE_FUNCTIONS
} AEGP_UtilitySuite11;
typedef struct AEGP_UtilitySuite7 {
    AEGP_UTILITY_SUITE_FUNCTIONS
} AEGP_UtilitySuite7;

// ---- "AEGP Command Suite" 1 ----
#define kAEGPCommandSuite "AEGP Command Suite"
#define kAEGPCommandSuiteVersion1 1

typedef struct AEGP_CommandSuite1 {
    // A command id that no other command uses.
    A_Err (*AEGP_GetUniqueCommand)(AEGP_Command* unique_commandP);
    A_Err (*AEGP_InsertMenuCommand)(AEGP_Command command, const A_char* nameZ, AEGP_MenuID menu_id,
                                    A_long after_itemL);
    A_Err (*AEGP_SetMenuCommandName)(AEGP_Command command, const A_char* nameZ);
    A_Err (*AEGP_EnableCommand)(AEGP_Command command);
    A_Err (*AEGP_DisableCommand)(AEGP_Command command);
    // Runs the command as if the user chose it (the hooks see it first).
    A_Err (*AEGP_DoCommand)(AEGP_Command command);
} AEGP_CommandSuite1;

// ---- "AEGP Register Suite" 6 ----
#define kAEGPRegisterSuite "AEGP Register Suite"
#define kAEGPRegisterSuiteVersion6 6

typedef struct AEGP_RegisterSuite6 {
    A_Err (*AEGP_RegisterCommandHook)(AEGP_PluginID aegp_plugin_id, AEGP_HookPriority hook_priority,
                                      AEGP_Command command, AEGP_CommandHook command_hook_func,
                                      AEGP_CommandRefcon refconP);
    A_Err (*AEGP_RegisterUpdateMenuHook)(AEGP_PluginID aegp_plugin_id,
                                         AEGP_UpdateMenuHook update_menu_hook_func,
                                         AEGP_UpdateMenuRefcon refconP);
    A_Err (*AEGP_RegisterIdleHook)(AEGP_PluginID aegp_plugin_id, AEGP_IdleHook idle_func,
                                   AEGP_IdleRefcon refconP);
} AEGP_RegisterSuite6;

// ---- "AEGP Proj Suite" 8 ----
#define kAEGPProjSuite "AEGP Proj Suite"
#define kAEGPProjSuiteVersion8 8

typedef struct AEGP_ProjSuite8 {
    // 0 when no project is open, else 1.
    A_Err (*AEGP_GetNumProjects)(A_long* num_projPL);
    A_Err (*AEGP_GetProjectByIndex)(A_long proj_indexL, AEGP_ProjectH* projPH);
} AEGP_ProjSuite8;

// ---- "AEGP Item Suite" 13, 10 ----
#define kAEGPItemSuite "AEGP Item Suite"
#define kAEGPItemSuiteVersion10 10
#define kAEGPItemSuiteVersion13 13

#define AEGP_ITEM_SUITE_FUNCTIONS                                                                  \
    /* Walks the project's items; *itemPH becomes null after the last one. */                      \
    A_Err (*AEGP_GetFirstProjItem)(AEGP_ProjectH projectH, AEGP_ItemH * itemPH);                   \
    A_Err (*AEGP_GetNextProjItem)(AEGP_ProjectH projectH, AEGP_ItemH itemH,                        \
                                  AEGP_ItemH * next_itemPH);                                       \
    /* The active item, or null. */                                                                \
    A_Err (*AEGP_GetActiveItem)(AEGP_ItemH * itemPH);                                              \
    A_Err (*AEGP_GetItemType)(AEGP_ItemH itemH, AEGP_ItemType * item_typeP);                       \
    /* The id that scripts read as the item's id. */                                               \
    A_Err (*AEGP_GetItemID)(AEGP_ItemH itemH, A_long * item_idPL);

typedef struct AEGP_ItemSuite13 {
    AEGP_ITEM_SUITE_FUNCTIONS
} AEGP_ItemSuite13;
typedef struct AEGP_ItemSuite10 {
    AEGP_ITEM_SUITE_FUNCTIONS
} AEGP_ItemSuite10;

// ---- "AEGP Comp Suite" 18, 15, 9 ----
#define kAEGPCompSuite "AEGP Comp Suite"
#define kAEGPCompSuiteVersion9 9
#define kAEGPCompSuiteVersion15 15
#define kAEGPCompSuiteVersion18 18

#define AEGP_COMP_SUITE_FUNCTIONS                                                                  \
    A_Err (*AEGP_GetCompFromItem)(AEGP_ItemH itemH, AEGP_CompH * compPH);                          \
    A_Err (*AEGP_GetItemFromComp)(AEGP_CompH compH, AEGP_ItemH * itemPH);                          \
    A_Err (*AEGP_GetCompFramerate)(AEGP_CompH compH, A_FpLong * fpsPF);                            \
    A_Err (*AEGP_GetCompWorkAreaStart)(AEGP_CompH compH, A_Time * work_area_startPT);              \
    A_Err (*AEGP_GetCompWorkAreaDuration)(AEGP_CompH compH, A_Time * work_area_durationPT);        \
    A_Err (*AEGP_SetCompWorkAreaStartAndDuration)(                                                 \
        AEGP_CompH compH, const A_Time* work_area_startPT, const A_Time* work_area_durationPT);    \
    /* A new collection holding the comp's current selection (layers and properties). */           \
    A_Err (*AEGP_GetNewCollectionFromCompSelection)(AEGP_PluginID plugin_id, AEGP_CompH compH,     \
                                                    AEGP_Collection2H * collectionPH);             \
    /* The comp's selection becomes the collection's content (empty: nothing selected). */         \
    A_Err (*AEGP_SetSelection)(AEGP_CompH compH, AEGP_Collection2H collectionH);

typedef struct AEGP_CompSuite18 {
    AEGP_COMP_SUITE_FUNCTIONS
} AEGP_CompSuite18;
typedef struct AEGP_CompSuite15 {
    AEGP_COMP_SUITE_FUNCTIONS
} AEGP_CompSuite15;
typedef struct AEGP_CompSuite9 {
    AEGP_COMP_SUITE_FUNCTIONS
} AEGP_CompSuite9;

// ---- "AEGP Layer Suite" 13, 12, 11 ----
#define kAEGPLayerSuite "AEGP Layer Suite"
#define kAEGPLayerSuiteVersion11 11
#define kAEGPLayerSuiteVersion12 12
#define kAEGPLayerSuiteVersion13 13

#define AEGP_LAYER_SUITE_FUNCTIONS                                                                 \
    A_Err (*AEGP_GetCompNumLayers)(AEGP_CompH compH, A_long * num_layersPL);                       \
    A_Err (*AEGP_GetCompLayerByIndex)(AEGP_CompH compH, A_long layer_indexL,                       \
                                      AEGP_LayerH * layerPH);                                      \
    /* The 0-based index of the layer in its comp. */                                              \
    A_Err (*AEGP_GetLayerIndex)(AEGP_LayerH layerH, A_long * layer_indexPL);                       \
    A_Err (*AEGP_GetLayerParentComp)(AEGP_LayerH layerH, AEGP_CompH * compPH);                     \
    A_Err (*AEGP_GetLayerInPoint)(AEGP_LayerH layerH, AEGP_LTimeMode time_mode,                    \
                                  A_Time * in_pointPT);                                            \
    A_Err (*AEGP_GetLayerDuration)(AEGP_LayerH layerH, AEGP_LTimeMode time_mode,                   \
                                   A_Time * durationPT);                                           \
    A_Err (*AEGP_SetLayerFlag)(AEGP_LayerH layerH, AEGP_LayerFlags single_flag, A_Boolean valueB); \
    /* Layer-to-world transform (row vectors); for a camera row 3 is its position. */              \
    A_Err (*AEGP_GetLayerToWorldXformFromView)(AEGP_LayerH aegp_layerH, const A_Time* view_timeP,  \
                                               const A_Time* comp_timeP, A_Matrix4* transform);    \
    /* The layer time of a comp time, in the comp time's scale. */                                 \
    A_Err (*AEGP_ConvertCompToLayerTime)(AEGP_LayerH layerH, const A_Time* comp_timeP,             \
                                         A_Time* layer_timeP);

typedef struct AEGP_LayerSuite13 {
    AEGP_LAYER_SUITE_FUNCTIONS
} AEGP_LayerSuite13;
typedef struct AEGP_LayerSuite12 {
    AEGP_LAYER_SUITE_FUNCTIONS
} AEGP_LayerSuite12;
typedef struct AEGP_LayerSuite11 {
    AEGP_LAYER_SUITE_FUNCTIONS
} AEGP_LayerSuite11;

// ---- "AEGP Effect Suite" 3, 2 ----
#define kAEGPEffectSuite "AEGP Effect Suite"
#define kAEGPEffectSuiteVersion2 2
#define kAEGPEffectSuiteVersion3 3

#define AEGP_EFFECT_SUITE_FUNCTIONS                                                                \
    A_Err (*AEGP_GetLayerNumEffects)(AEGP_LayerH layerH, A_long * num_effectsPL);                  \
    /* A new effect handle for the layer's effect at the 0-based index. */                         \
    A_Err (*AEGP_GetLayerEffectByIndex)(AEGP_PluginID aegp_plugin_id, AEGP_LayerH layerH,          \
                                        AEGP_EffectIndex layer_effect_indexL,                      \
                                        AEGP_EffectRefH * effectPH);                               \
    A_Err (*AEGP_GetInstalledKeyFromLayerEffect)(AEGP_EffectRefH effect_refH,                      \
                                                 AEGP_InstalledEffectKey * installed_keyP);        \
    /* matchnameZ: a buffer of AEGP_MAX_EFFECT_MATCH_NAME_SIZE bytes. */                           \
    A_Err (*AEGP_GetEffectMatchName)(AEGP_InstalledEffectKey installed_key, A_char * matchnameZ);  \
    A_Err (*AEGP_DisposeEffect)(AEGP_EffectRefH effect_refH);

typedef struct AEGP_EffectSuite3 {
    AEGP_EFFECT_SUITE_FUNCTIONS
} AEGP_EffectSuite3;
typedef struct AEGP_EffectSuite2 {
    AEGP_EFFECT_SUITE_FUNCTIONS
} AEGP_EffectSuite2;

// ---- "AEGP Stream Suite" 9, 4 ----
#define kAEGPStreamSuite "AEGP Stream Suite"
#define kAEGPStreamSuiteVersion4 4
#define kAEGPStreamSuiteVersion9 9

#define AEGP_STREAM_SUITE_FUNCTIONS                                                                \
    /* A new stream for parameter index of the effect (index as in params); null with no error */  \
    /* for a parameter that has no stream. */                                                      \
    A_Err (*AEGP_GetNewEffectStreamByIndex)(                                                       \
        AEGP_PluginID aegp_plugin_id, AEGP_EffectRefH effect_refH, PF_ParamIndex param_index,      \
        AEGP_StreamRefH * streamPH);                                                               \
    /* A new stream of the mask's path (its parent is the mask's group). */                        \
    A_Err (*AEGP_GetNewMaskStream)(AEGP_PluginID aegp_plugin_id, AEGP_MaskRefH mask_refH,          \
                                   AEGP_MaskStream which_stream, AEGP_StreamRefH * mask_streamPH); \
    A_Err (*AEGP_DisposeStream)(AEGP_StreamRefH streamH);                                          \
    /* nameZ: a buffer of AEGP_MAX_STREAM_NAME_SIZE bytes. */                                      \
    A_Err (*AEGP_GetStreamName)(AEGP_StreamRefH streamH, A_Boolean force_englishB,                 \
                                A_char * nameZ);                                                   \
    A_Err (*AEGP_SetStreamName)(AEGP_StreamRefH streamH, const A_char* nameZ);                     \
    A_Err (*AEGP_GetStreamType)(AEGP_StreamRefH streamH, AEGP_StreamType * stream_typeP);          \
    /* The value at the time (pre_expressionB FALSE: after the expression); a mask value holds */  \
    /* a new outline handle: dispose the value with AEGP_DisposeStreamValue. */                    \
    A_Err (*AEGP_GetNewStreamValue)(AEGP_PluginID aegp_plugin_id, AEGP_StreamRefH streamH,         \
                                    AEGP_LTimeMode time_mode, const A_Time* timePT,                \
                                    A_Boolean pre_expressionB, AEGP_StreamValue2* valueP);         \
    A_Err (*AEGP_DisposeStreamValue)(AEGP_StreamValue2 * valueP);                                  \
    /* Sets the stream's value (the value at the current time of a keyframed stream). */           \
    A_Err (*AEGP_SetStreamValue)(AEGP_PluginID aegp_plugin_id, AEGP_StreamRefH streamH,            \
                                 AEGP_StreamValue2 * valueP);                                      \
    /* A value of one of the layer's own streams; nothing to dispose. */                           \
    A_Err (*AEGP_GetLayerStreamValue)(AEGP_LayerH layerH, AEGP_LayerStream which_stream,           \
                                      AEGP_LTimeMode time_mode, const A_Time* timePT,              \
                                      A_Boolean pre_expressionB, AEGP_StreamVal2* stream_valP,     \
                                      AEGP_StreamType* stream_typeP0);                             \
    A_Err (*AEGP_SetExpression)(AEGP_PluginID aegp_plugin_id, AEGP_StreamRefH streamH,             \
                                const A_char* expressionP);                                        \
    A_Err (*AEGP_SetExpressionState)(AEGP_PluginID aegp_plugin_id, AEGP_StreamRefH streamH,        \
                                     A_Boolean enabledB);

typedef struct AEGP_StreamSuite9 {
    AEGP_STREAM_SUITE_FUNCTIONS
} AEGP_StreamSuite9;
typedef struct AEGP_StreamSuite4 {
    AEGP_STREAM_SUITE_FUNCTIONS
} AEGP_StreamSuite4;

// ---- "AEGP Dynamic Stream Suite" 5, 2 ----
#define kAEGPDynamicStreamSuite "AEGP Dynamic Stream Suite"
#define kAEGPDynamicStreamSuiteVersion2 2
#define kAEGPDynamicStreamSuiteVersion5 5

#define AEGP_DYNAMIC_STREAM_SUITE_FUNCTIONS                                                        \
    /* A new stream of the parent group: the effect's group for a parameter, the mask's group   */ \
    /* for a mask path. */                                                                         \
    A_Err (*AEGP_GetNewParentStreamRef)(AEGP_PluginID aegp_plugin_id, AEGP_StreamRefH streamH,     \
                                        AEGP_StreamRefH * parent_streamPH);                        \
    /* The 0-based place in the parent: an effect group's place among the layer's effects. */      \
    A_Err (*AEGP_GetStreamIndexInParent)(AEGP_StreamRefH streamH, A_long * indexPL);               \
    A_Err (*AEGP_GetDynamicStreamFlags)(AEGP_StreamRefH streamH, AEGP_DynStreamFlags * flagsP);    \
    A_Err (*AEGP_SetDynamicStreamFlag)(AEGP_StreamRefH streamH, AEGP_DynStreamFlags one_flag,      \
                                       A_Boolean undoableB, A_Boolean setB);

typedef struct AEGP_DynamicStreamSuite5 {
    AEGP_DYNAMIC_STREAM_SUITE_FUNCTIONS
} AEGP_DynamicStreamSuite5;
typedef struct AEGP_DynamicStreamSuite2 {
    AEGP_DYNAMIC_STREAM_SUITE_FUNCTIONS
} AEGP_DynamicStreamSuite2;

// ---- "AEGP Keyframe Suite" 4 ----
#define kAEGPKeyframeSuite "AEGP Keyframe Suite"
#define kAEGPKeyframeSuiteVersion4 4

typedef struct AEGP_KeyframeSuite4 {
    // 0 without keys; AEGP_NumKF_NO_DATA for a stream that cannot vary over time.
    A_Err (*AEGP_GetStreamNumKFs)(AEGP_StreamRefH streamH, A_long* num_kfsPL);
    A_Err (*AEGP_GetKeyframeTime)(AEGP_StreamRefH streamH, AEGP_KeyframeIndex key_index,
                                  AEGP_LTimeMode time_mode, A_Time* timePT);
    // The key's stored (pre-expression) value; dispose it.
    A_Err (*AEGP_GetNewKeyframeValue)(AEGP_PluginID aegp_plugin_id, AEGP_StreamRefH streamH,
                                      AEGP_KeyframeIndex key_index, AEGP_StreamValue2* valueP);
    A_Err (*AEGP_StartAddKeyframes)(AEGP_StreamRefH streamH, AEGP_AddKeyframesInfoH* akPH);
    // A key at a time that already holds one takes its place.
    A_Err (*AEGP_AddKeyframes)(AEGP_AddKeyframesInfoH akH, AEGP_LTimeMode time_mode,
                               const A_Time* timePT, AEGP_KeyframeIndex* key_indexPL);
    A_Err (*AEGP_SetAddKeyframe)(AEGP_AddKeyframesInfoH akH, AEGP_KeyframeIndex key_indexL,
                                 const AEGP_StreamValue2* valueP);
    // addB TRUE commits every key of the batch at once.
    A_Err (*AEGP_EndAddKeyframes)(A_Boolean addB, AEGP_AddKeyframesInfoH akH);
} AEGP_KeyframeSuite4;

// ---- "AEGP Mask Outline Suite" 3 ----
#define kAEGPMaskOutlineSuite "AEGP Mask Outline Suite"
#define kAEGPMaskOutlineSuiteVersion3 3

typedef struct AEGP_MaskOutlineSuite3 {
    A_Err (*AEGP_IsMaskOutlineOpen)(AEGP_MaskOutlineValH mask_outlineH, A_Boolean* openPB);
    A_Err (*AEGP_SetMaskOutlineOpen)(AEGP_MaskOutlineValH mask_outlineH, A_Boolean openB);
    // An open outline has segments + 1 vertices, a closed one as many vertices as segments.
    A_Err (*AEGP_GetMaskOutlineNumSegments)(AEGP_MaskOutlineValH mask_outlineH,
                                            A_long* num_segmentsPL);
    // Tangents are relative to the vertex.
    A_Err (*AEGP_GetMaskOutlineVertexInfo)(AEGP_MaskOutlineValH mask_outlineH,
                                           AEGP_VertexIndex which_pointL, AEGP_MaskVertex* vertexP);
    A_Err (*AEGP_SetMaskOutlineVertexInfo)(AEGP_MaskOutlineValH mask_outlineH,
                                           AEGP_VertexIndex which_pointL,
                                           const AEGP_MaskVertex* vertexP);
} AEGP_MaskOutlineSuite3;

// ---- "AEGP Layer Mask Suite" 6 ----
#define kAEGPLayerMaskSuite "AEGP Layer Mask Suite"
#define kAEGPLayerMaskSuiteVersion6 6

typedef struct AEGP_LayerMaskSuite6 {
    A_Err (*AEGP_GetLayerNumMasks)(AEGP_LayerH aegp_layerH, A_long* num_masksPL);
    // A new mask handle for the 0-based index (dispose it).
    A_Err (*AEGP_GetLayerMaskByIndex)(AEGP_LayerH aegp_layerH, A_long mask_indexL,
                                      AEGP_MaskRefH* maskPH);
    A_Err (*AEGP_DisposeMask)(AEGP_MaskRefH mask_refH);
    A_Err (*AEGP_GetMaskColor)(AEGP_MaskRefH mask_refH, AEGP_ColorVal* colorP);
    // A new mask that copies the mask, with an id of its own, placed right after it.
    A_Err (*AEGP_DuplicateMask)(AEGP_MaskRefH orig_mask_refH, AEGP_MaskRefH* duplicate_mask_refPH);
    A_Err (*AEGP_GetMaskMode)(AEGP_MaskRefH mask_refH, PF_MaskMode* modeP);
    A_Err (*AEGP_SetMaskMode)(AEGP_MaskRefH mask_refH, PF_MaskMode mode);
    A_Err (*AEGP_SetMaskLockState)(AEGP_MaskRefH mask_refH, A_Boolean lockB);
    A_Err (*AEGP_GetMaskID)(AEGP_MaskRefH mask_refH, AEGP_MaskIDVal* mask_idP);
    // Removes the mask from its layer; later masks move down one index. Still dispose the handle.
    A_Err (*AEGP_DeleteMaskFromLayer)(AEGP_MaskRefH mask_refH);
} AEGP_LayerMaskSuite6;

// ---- "AEGP Camera Suite" 2 ----
#define kAEGPCameraSuite "AEGP Camera Suite"
#define kAEGPCameraSuiteVersion2 2

typedef struct AEGP_CameraSuite2 {
    A_Err (*AEGP_GetDefaultCameraDistanceToImagePlane)(AEGP_CompH compH, A_FpLong* dist_to_planePF);
} AEGP_CameraSuite2;

// ---- "AEGP Collection Suite" 2 ----
#define kAEGPCollectionSuite "AEGP Collection Suite"
#define kAEGPCollectionSuiteVersion2 2

typedef struct AEGP_CollectionSuite2 {
    A_Err (*AEGP_NewCollection)(AEGP_PluginID plugin_id, AEGP_Collection2H* collectionPH);
    A_Err (*AEGP_DisposeCollection)(AEGP_Collection2H collectionH);
    A_Err (*AEGP_GetCollectionNumItems)(AEGP_Collection2H collectionH, A_u_long* num_itemsPL);
} AEGP_CollectionSuite2;

// ---- "AEGP Memory Suite" 1 ----
#define kAEGPMemorySuite "AEGP Memory Suite"
#define kAEGPMemorySuiteVersion1 1

typedef struct AEGP_MemorySuite1 {
    // Unlock before freeing: a handle freed while locked is reported as misuse.
    A_Err (*AEGP_FreeMemHandle)(AEGP_MemHandle memH);
    A_Err (*AEGP_LockMemHandle)(AEGP_MemHandle memH, void** ptr_to_ptr);
    A_Err (*AEGP_UnlockMemHandle)(AEGP_MemHandle memH);
    A_Err (*AEGP_GetMemHandleSize)(AEGP_MemHandle memH, AEGP_MemSize* sizeP);
} AEGP_MemorySuite1;

// ---- "AEGP PF Interface Suite" 1 ----
#define kAEGPPFInterfaceSuite "AEGP PF Interface Suite"
#define kAEGPPFInterfaceSuiteVersion1 1

typedef struct AEGP_PFInterfaceSuite1 {
    A_Err (*AEGP_GetEffectLayer)(PF_ProgPtr effect_ref, AEGP_LayerH* layerPH);
    // A new handle of this very instance (dispose it).
    A_Err (*AEGP_GetNewEffectForEffect)(AEGP_PluginID aegp_plugin_id, PF_ProgPtr effect_ref,
                                        AEGP_EffectRefH* effectPH);
    A_Err (*AEGP_ConvertEffectToCompTime)(PF_ProgPtr effect_ref, A_long what_timeL,
                                          A_u_long time_scaleLu, A_Time* comp_timePT);
    // The camera layer active at the comp time, or null when the comp has none.
    A_Err (*AEGP_GetEffectCamera)(PF_ProgPtr effect_ref, const A_Time* comp_timePT,
                                  AEGP_LayerH* camera_layerPH);
} AEGP_PFInterfaceSuite1;

#ifdef __cplusplus
}
#endif

#endif
