// The host's effect interface: command selectors, the in/out data blocks, parameter
// definitions, image worlds and the callbacks that the host hands to an effect.
#ifndef VELMORA_SDK_AE_EFFECT_H
#define VELMORA_SDK_AE_EFFECT_H

#include "A.h"
#include "SPBasic.h"

#ifdef __cplusplus
extern "C" {
#endif

// Effect calls report success or failure as an A_long code; PF_Err_NONE (0) is success and any
// other value is a failure code.
typedef A_long PF_Err;
typedef A_long PF_ParamIndex;
typedef A_long PF_ParamType;
typedef A_long PF_ParamFlags;
typedef A_long PF_ParamValue;
// The top 16 bits hold the whole part and the low 16 bits the fraction, so 1.0 is 65536 and 0.5 is
// 32768.
typedef A_long PF_Fixed; // 16.16
typedef A_Boolean PF_Boolean;
typedef double PF_FpLong;
typedef float PF_FpShort;
typedef A_u_long PF_PathID;
typedef A_long PF_PathIndex;
typedef A_long PF_PathVertexIndex;
typedef struct PF_PathOutlineOpaque* PF_PathOutlinePtr;
typedef struct PF_ProgressInfoOpaque* PF_ProgPtr; // the effect instance, as the host knows it
typedef void** PF_Handle;                         // *handle is the block; it never moves while held

// These values travel back to the host as PF_Err, so each number is fixed; 0 alone means success.
enum {
    PF_Err_NONE = 0,
    PF_Err_OUT_OF_MEMORY = 4,
    PF_Err_INTERNAL_STRUCT_DAMAGED = 512,
    PF_Err_INVALID_INDEX = 513,
    PF_Err_UNRECOGNIZED_PARAM_TYPE = 514,
    PF_Err_INVALID_CALLBACK = 515,
    PF_Err_BAD_CALLBACK_PARAM = 516,
    PF_Interrupt_CANCEL = 517
};

// The host passes one of these as the first argument of PF_EntryPointFunc; the numbers are
// explicit, and PF_Cmd_UNUSED_0 holds slot 2 so the later selectors keep their values.
typedef enum {
    PF_Cmd_ABOUT = 0,
    PF_Cmd_GLOBAL_SETUP = 1,
    PF_Cmd_UNUSED_0 = 2,
    PF_Cmd_GLOBAL_SETDOWN = 3,
    PF_Cmd_PARAMS_SETUP = 4,
    PF_Cmd_SEQUENCE_SETUP = 5,
    PF_Cmd_SEQUENCE_RESETUP = 6,
    PF_Cmd_SEQUENCE_FLATTEN = 7,
    PF_Cmd_SEQUENCE_SETDOWN = 8,
    PF_Cmd_DO_DIALOG = 9,
    PF_Cmd_FRAME_SETUP = 10,
    PF_Cmd_RENDER = 11,
    PF_Cmd_FRAME_SETDOWN = 12,
    PF_Cmd_USER_CHANGED_PARAM = 13,
    PF_Cmd_UPDATE_PARAMS_UI = 14,
    PF_Cmd_EVENT = 15,
    PF_Cmd_GET_EXTERNAL_DEPENDENCIES = 16,
    PF_Cmd_COMPLETELY_GENERAL = 17,
    PF_Cmd_QUERY_DYNAMIC_FLAGS = 18
} PF_Cmd;

// Single bits meant to be ORed into PF_OutData.out_flags; for example WIDE_TIME_INPUT |
// PIX_INDEPENDENT gives 2 + 1024 = 1026.
enum {
    PF_OutFlag_NONE = 0,
    PF_OutFlag_WIDE_TIME_INPUT = 1L << 1,
    PF_OutFlag_DISPLAY_ERROR_MESSAGE = 1L << 8,
    PF_OutFlag_PIX_INDEPENDENT = 1L << 10,
    PF_OutFlag_SEQUENCE_DATA_NEEDS_FLATTENING = 1L << 20,
    PF_OutFlag_DEEP_COLOR_AWARE = 1L << 25,
    PF_OutFlag_SEND_UPDATE_PARAMS_UI = 1L << 26
};

// These bits go into PF_OutData.out_flags2, a separate word, so they must not be mixed with the
// PF_OutFlag values.
enum {
    PF_OutFlag2_NONE = 0,
    PF_OutFlag2_SUPPORTS_QUERY_DYNAMIC_FLAGS = 1L << 0,
    PF_OutFlag2_I_USE_3D_CAMERA = 1L << 1,
    PF_OutFlag2_I_USE_3D_LIGHTS = 1L << 2
};

// Stored in PF_ParamDef.param_type to pick the member of PF_ParamDefUnion; the numbering has gaps
// (8, 11, 16 and 17 are absent), so the values must stay as they are.
enum {
    PF_Param_RESERVED = -1,
    PF_Param_LAYER = 0,
    PF_Param_SLIDER = 1,
    PF_Param_FIX_SLIDER = 2,
    PF_Param_ANGLE = 3,
    PF_Param_CHECKBOX = 4,
    PF_Param_COLOR = 5,
    PF_Param_POINT = 6,
    PF_Param_POPUP = 7,
    PF_Param_NO_DATA = 9,
    PF_Param_FLOAT_SLIDER = 10,
    PF_Param_PATH = 12,
    PF_Param_GROUP_START = 13,
    PF_Param_GROUP_END = 14,
    PF_Param_BUTTON = 15,
    PF_Param_POINT_3D = 18
};

// Bits for PF_ParamDef.flags, combined with bitwise OR.
enum {
    PF_ParamFlag_RESERVED1 = 1L << 0,
    PF_ParamFlag_CANNOT_TIME_VARY = 1L << 1,
    PF_ParamFlag_CANNOT_INTERP = 1L << 2,
    PF_ParamFlag_START_COLLAPSED = 1L << 5,
    PF_ParamFlag_SUPERVISE = 1L << 6
};

// Bits for PF_FloatSliderDef.fs_flags.
enum { PF_FSliderFlag_NONE = 0, PF_FSliderFlag_WANT_PHASE = 1L << 0 };

// Bits for PF_LayerDef.world_flags; DEEP selects 8-byte PF_Pixel16 pixels, otherwise pixels are
// 4-byte PF_Pixel8.
enum { PF_WorldFlag_DEEP = 1L << 0, PF_WorldFlag_WRITEABLE = 1L << 1 };

// The same values are read and written through AEGP_GetMaskMode and AEGP_SetMaskMode.
typedef enum {
    PF_MaskMode_NONE = 0,
    PF_MaskMode_ADD = 1,
    PF_MaskMode_SUBTRACT = 2,
    PF_MaskMode_INTERSECT = 3,
    PF_MaskMode_LIGHTEN = 4,
    PF_MaskMode_DARKEN = 5,
    PF_MaskMode_DIFFERENCE = 6
} PF_MaskMode;

// The lengths leave out the terminating NUL: return_msg is PF_MAX_EFFECT_MSG_LEN + 1 = 256 bytes,
// and the 32-byte name fields hold 31 characters.
#define PF_MAX_EFFECT_MSG_LEN 255
#define PF_MAX_EFFECT_NAME_LEN 31
#define PF_MAX_EFFECT_PARAM_NAME_LEN 31

// Alpha comes first in memory, one byte per channel.
typedef struct {
    A_u_char alpha, red, green, blue;
} PF_Pixel;
typedef PF_Pixel PF_Pixel8;

typedef struct {
    A_u_short alpha, red, green, blue;
} PF_Pixel16;

typedef struct {
    A_long left, top, right, bottom;
} PF_Rect;
typedef PF_Rect PF_LRect;

// The scale is num / den; num 1 and den 2 give 0.5.
typedef struct {
    A_long num;
    A_u_long den;
} PF_RationalScale;

// A mask vertex: position and the two tangents, relative to the vertex.
typedef struct {
    // Tangents are offsets, so the absolute position of the in handle is (x + tan_in_x, y +
    // tan_in_y).
    PF_FpLong x, y;
    PF_FpLong tan_in_x, tan_in_y;
    PF_FpLong tan_out_x, tan_out_y;
} PF_PathVertex;

// An image. Pixel (x, y) starts at byte y * rowbytes + x * (4 or, with PF_WorldFlag_DEEP, 8).
typedef struct PF_LayerDef {
    void* reserved0;
    void* reserved1;
    A_long world_flags;
    void* data;
    // Rows are stepped by rowbytes, not by width times the pixel size; in an 8-bit world with
    // rowbytes 400, pixel (3, 2) starts at 2 * 400 + 3 * 4 = 812.
    A_long rowbytes;
    A_long width;
    A_long height;
    PF_Rect extent_hint;
    void* platform_ref;
    A_long reserved_long1;
    void* reserved_long4;
    A_Ratio pix_aspect_ratio;
    void* reserved_long2;
    A_long origin_x;
    A_long origin_y;
    A_long reserved_long3;
    A_long dephault;
} PF_LayerDef;
// Only an alias, so PF_EffectWorld and PF_LayerDef can be used interchangeably.
typedef PF_LayerDef PF_EffectWorld;

// Integer slider: valid_min and valid_max bound the value, while slider_min and slider_max are a
// separate pair of limits.
typedef struct {
    PF_ParamValue value;
    A_char value_str[32];
    A_char value_desc[32];
    PF_ParamValue valid_min, valid_max;
    PF_ParamValue slider_min, slider_max;
    PF_ParamValue dephault;
} PF_SliderDef;

typedef struct {
    PF_FpLong value;
    PF_FpLong phase;
    A_char value_desc[32];
    PF_FpShort valid_min, valid_max;
    PF_FpShort slider_min, slider_max;
    PF_FpShort dephault;
    A_short precision;
    A_short display_flags;
    A_long fs_flags;
    PF_FpShort curve_tolerance;
    PF_Boolean useExponent;
    PF_FpShort exponent;
} PF_FloatSliderDef;

// Every field is 16.16 fixed point, so 90.0 is stored as 90 * 65536 = 5898240.
typedef struct {
    PF_Fixed value;
    PF_Fixed dephault;
    PF_Fixed valid_min, valid_max;
} PF_AngleDef;

typedef struct {
    PF_ParamValue value;
    PF_ParamValue dephault;
    A_char* reserved;
    A_char* u_nameptr;
} PF_CheckBoxDef;

// num_choices should match the count of "|"-separated items; "A|B|C" needs 3.
typedef struct {
    PF_ParamValue value;
    A_short num_choices;
    A_short dephault;
    union {
        const A_char* namesptr; // items separated by "|"; item k is value k
    } u;
} PF_PopupDef;

// Both coordinates and their defaults are 16.16 fixed point.
typedef struct {
    PF_Fixed x_value, y_value;
    A_char reserved[3];
    PF_Boolean restrict_bounds;
    PF_Fixed x_dephault, y_dephault;
} PF_PointDef;

typedef struct {
    PF_FpLong x_value, y_value, z_value;
    PF_FpLong x_dephault, y_dephault, z_dephault;
    A_char reserved[16];
} PF_Point3DDef;

typedef struct {
    PF_PathID path_id; // 0: no mask chosen
    A_long reserved0;
    A_long dephault;
} PF_PathDef;

typedef struct {
    PF_ParamValue value;
    union {
        const A_char* namesptr; // the button's text
    } u;
} PF_ButtonDef;

// Every member shares one storage, so only the member matching PF_ParamDef.param_type holds
// meaningful data.
typedef union {
    PF_LayerDef ld;
    PF_SliderDef sd;
    PF_FloatSliderDef fs_d;
    PF_AngleDef ad;
    PF_CheckBoxDef bd;
    PF_PopupDef pd;
    PF_PointDef td;
    PF_Point3DDef point3d_d;
    PF_PathDef path_d;
    PF_ButtonDef button_d;
} PF_ParamDefUnion;

// id and change_flags share storage, so writing one overwrites the other.
typedef struct PF_ParamDef {
    union {
        A_long id;
        A_long change_flags;
    } uu;
    A_short ui_flags;
    A_short ui_width;
    A_short ui_height;
    PF_ParamType param_type;
    A_char name[32];
    PF_ParamFlags flags;
    A_long unused;
    PF_ParamDefUnion u;
} PF_ParamDef;
typedef PF_ParamDef* PF_ParamDefPtr;
typedef PF_ParamDef** PF_ParamList;

typedef struct {
    PF_ParamIndex param_index; // the parameter that the user (or a script) changed
} PF_UserChangedParamExtra;

typedef struct {
    // Formats like the C library's sprintf; the count of characters written.
    A_long (*sprintf)(A_char* buffer, const A_char* format, ...);
    // Copies the NUL-terminated source; returns dest.
    A_char* (*strcpy)(A_char* dest, const A_char* src);
} PF_ANSICallbacks;

// Callbacks provided by the host; every PF_Handle obtained from host_new_handle is released
// through host_dispose_handle.
typedef struct {
    // Copies src into dst at any bit depth; null rects mean the whole worlds.
    PF_Err (*copy)(PF_ProgPtr effect_ref, PF_EffectWorld* src, PF_EffectWorld* dst, PF_Rect* src_r,
                   PF_Rect* dst_r);
    // A new handle of size bytes, zero-filled, or null when memory is short.
    PF_Handle (*host_new_handle)(A_u_longlong size);
    void* (*host_lock_handle)(PF_Handle pf_handle);
    void (*host_unlock_handle)(PF_Handle pf_handle);
    void (*host_dispose_handle)(PF_Handle pf_handle);
    // Returns the size in bytes, in the same unsigned 64-bit type that host_new_handle takes.
    A_u_longlong (*host_get_handle_size)(PF_Handle pf_handle);
    PF_ANSICallbacks ansi;
} PF_UtilCallbacks;

typedef struct {
    // The parameter's value at the time; always balance with checkin_param, also after a failure.
    PF_Err (*checkout_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long what_time,
                             A_long time_step, A_u_long time_scale, PF_ParamDef* param);
    PF_Err (*checkin_param)(PF_ProgPtr effect_ref, PF_ParamDef* param);
    // Adds a parameter at index (-1 appends); only during PF_Cmd_PARAMS_SETUP.
    PF_Err (*add_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_ParamDefPtr def);
    // Non-zero when the user asked to stop the current render.
    PF_Err (*abort)(PF_ProgPtr effect_ref);
    // Reports current out of total; for example 5 of 10 is halfway.
    PF_Err (*progress)(PF_ProgPtr effect_ref, A_long current, A_long total);
} PF_InteractCallbacks;

typedef struct PF_InData {
    PF_InteractCallbacks inter;
    PF_UtilCallbacks* utils;
    PF_ProgPtr effect_ref;
    A_long version_major, version_minor;
    A_long appl_id;
    A_long num_params;
    A_long current_time; // layer time, in time_scale units
    A_long time_step;
    A_long total_time;
    A_long local_time_step;
    // current_time / time_scale gives seconds, so current_time 60 with time_scale 30 is 2 seconds
    // into the layer.
    A_u_long time_scale;
    A_long width, height; // the layer's size at full resolution
    PF_Rect extent_hint;
    A_long output_origin_x, output_origin_y;
    PF_RationalScale downsample_x, downsample_y;
    PF_RationalScale pixel_aspect_ratio;
    A_long in_flags;
    PF_Handle global_data;
    PF_Handle sequence_data;
    PF_Handle frame_data;
    // The suites in AE_EffectSuites.h are acquired by name and version through this basic suite.
    SPBasicSuite* pica_basicP;
} PF_InData;

typedef struct PF_OutData {
    A_u_long my_version;
    A_char name[32];
    PF_Handle global_data;
    A_long num_params;
    PF_Handle sequence_data;
    A_long flat_sdata_size;
    PF_Handle frame_data;
    A_long width, height;
    A_long origin_x, origin_y;
    A_long out_flags;
    // Room for 255 characters plus the NUL.
    A_char return_msg[PF_MAX_EFFECT_MSG_LEN + 1];
    // Takes PF_OutFlag2 bits, kept apart from out_flags.
    A_long out_flags2;
} PF_OutData;

// Each call carries one PF_Cmd; params is an array of parameter pointers and output is the image
// world to write.
typedef PF_Err (*PF_EntryPointFunc)(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                                    PF_ParamDef* params[], PF_LayerDef* output, void* extra);

// Each of these macros supplies effect_ref from IN_DATA so that callers do not have to pass it
// themselves.
#define PF_ADD_PARAM(IN_DATA, INDEX, DEF)                                                          \
    ((IN_DATA)->inter.add_param((IN_DATA)->effect_ref, (INDEX), (DEF)))
// Every checkout must be balanced by PF_CHECKIN_PARAM on the same PF_ParamDef, including after a
// failure.
#define PF_CHECKOUT_PARAM(IN_DATA, IDX, TIME, STEP, SCALE, PARAM)                                  \
    ((IN_DATA)->inter.checkout_param((IN_DATA)->effect_ref, (IDX), (TIME), (STEP), (SCALE),        \
                                     (PARAM)))
#define PF_CHECKIN_PARAM(IN_DATA, PARAM)                                                           \
    ((IN_DATA)->inter.checkin_param((IN_DATA)->effect_ref, (PARAM)))
// A non-zero result means the user asked to stop the current render.
#define PF_ABORT(IN_DATA) ((IN_DATA)->inter.abort((IN_DATA)->effect_ref))
// This macro and the four after it use a variable named in_data that must be in scope at the call
// site.
#define PF_COPY(SRC, DST, SRC_R, DST_R)                                                            \
    (in_data->utils->copy(in_data->effect_ref, (SRC), (DST), (SRC_R), (DST_R)))
#define PF_STRCPY(DST, SRC) (in_data->utils->ansi.strcpy((DST), (SRC)))
#define PF_NEW_HANDLE(SIZE) (in_data->utils->host_new_handle((SIZE)))
#define PF_DISPOSE_HANDLE(H) (in_data->utils->host_dispose_handle((H)))
#define PF_GET_HANDLE_SIZE(H) (in_data->utils->host_get_handle_size((H)))

#ifdef __cplusplus
}
#endif

#endif
