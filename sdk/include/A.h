// Basic value types shared by the effect and general plug-in interfaces of the host.
#ifndef VELMORA_SDK_A_H
#define VELMORA_SDK_A_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t A_long;
typedef uint32_t A_u_long;
typedef int16_t A_short;
typedef uint16_t A_u_short;
typedef char A_char;
typedef unsigned char A_u_char;
typedef unsigned char A_Boolean;
typedef int64_t A_longlong;
typedef uint64_t A_u_longlong;
typedef double A_FpLong;
typedef float A_FpShort;
typedef A_long A_Err;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

enum {
    A_Err_NONE = 0,
    A_Err_GENERIC = 1,
    A_Err_STRUCT = 2,
    A_Err_PARAMETER = 3,
    A_Err_ALLOC = 4,
    A_Err_WRONG_THREAD = 5,
    A_Err_CONST_PROJ_MODIFICATION = 6,
    A_Err_MISSING_SUITE = 13
};

// A time is value / scale seconds.
typedef struct {
    A_long value;
    A_u_long scale;
} A_Time;

typedef struct {
    A_FpLong x, y;
} A_FloatPoint;

typedef struct {
    A_FpLong x, y, z;
} A_FloatPoint3;

// 4 x 4 doubles, [row][column], row-vector convention (a point is a row times the matrix).
typedef struct {
    A_FpLong mat[4][4];
} A_Matrix4;

typedef struct {
    A_long num;
    A_u_long den;
} A_Ratio;

#ifdef __cplusplus
}
#endif

#endif
