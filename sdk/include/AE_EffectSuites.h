// Effect-side suites of the host, each acquired by name and version through SPBasicSuite.
#ifndef VELMORA_SDK_AE_EFFECT_SUITES_H
#define VELMORA_SDK_AE_EFFECT_SUITES_H

#include "AE_Effect.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kPFANSISuite "PF ANSI Suite"
#define kPFANSISuiteVersion1 1

typedef struct PF_ANSICallbacksSuite1 {
    A_long (*sprintf)(A_char* buffer, const A_char* format, ...);
    A_char* (*strcpy)(A_char* dest, const A_char* src);
} PF_ANSICallbacksSuite1;

#define kPFAdvAppSuite "PF AE Adv App Suite"
#define kPFAdvAppSuiteVersion2 2

typedef struct PF_AdvAppSuite2 {
    // Shows the two lines in the Info panel (null or empty: a blank line).
    PF_Err (*PF_InfoDrawText)(const A_char* line1Z0, const A_char* line2Z0);
} PF_AdvAppSuite2;

#define kPFParamUtilsSuite "PF Param Utils Suite"
#define kPFParamUtilsSuiteVersion2 2
#define kPFParamUtilsSuiteVersion3 3

// The host takes the definition's flags, popup names (the text must outlive the instance) and
// slider ranges for the parameter at index, and the value of a slider that cannot vary over time.
#define PF_PARAM_UTILS_SUITE_FUNCTIONS                                                             \
    PF_Err (*PF_UpdateParamUI)(PF_ProgPtr effect_ref, PF_ParamIndex param_index,                   \
                               const PF_ParamDef* defP);

typedef struct PF_ParamUtilsSuite3 {
    PF_PARAM_UTILS_SUITE_FUNCTIONS
} PF_ParamUtilsSuite3;
typedef struct PF_ParamUtilsSuite2 {
    PF_PARAM_UTILS_SUITE_FUNCTIONS
} PF_ParamUtilsSuite2;

#define kPFPathQuerySuite "PF Path Query Suite"
#define kPFPathQuerySuiteVersion1 1

typedef struct PF_PathQuerySuite1 {
    // The id of the layer's mask at the 0-based index; it equals the mask's AEGP mask id and the
    // value of a path parameter that names the mask.
    PF_Err (*PF_PathInfo)(PF_ProgPtr effect_ref, PF_PathIndex indexL, PF_PathID* unique_idP);
    // The path at the time; balance with PF_CheckinPath.
    PF_Err (*PF_CheckoutPath)(PF_ProgPtr effect_ref, PF_PathID unique_id, A_long what_time,
                              A_long time_step, A_u_long time_scale, PF_PathOutlinePtr* pathPP);
    PF_Err (*PF_CheckinPath)(PF_ProgPtr effect_ref, PF_PathID unique_id, PF_Boolean changedB,
                             PF_PathOutlinePtr pathP);
} PF_PathQuerySuite1;

#define kPFPathDataSuite "PF Path Data Suite"
#define kPFPathDataSuiteVersion1 1

typedef struct PF_PathDataSuite1 {
    PF_Err (*PF_PathIsOpen)(PF_ProgPtr effect_ref, PF_PathOutlinePtr pathP, PF_Boolean* openPB);
    // An open path has segments + 1 vertices, a closed one as many vertices as segments.
    PF_Err (*PF_PathNumSegments)(PF_ProgPtr effect_ref, PF_PathOutlinePtr pathP,
                                 A_long* num_segmentsPL);
    PF_Err (*PF_PathVertexInfo)(PF_ProgPtr effect_ref, PF_PathOutlinePtr pathP,
                                PF_PathVertexIndex which_pointL, PF_PathVertex* vertexP);
} PF_PathDataSuite1;

#ifdef __cplusplus
}
#endif

#endif
