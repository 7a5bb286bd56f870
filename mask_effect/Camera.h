// The composition's camera as the instance last read it, and the projection of 3D points through
// it into layer pixels (full resolution; downsampling is the callers' business).
#pragma once

#include "AE_Effect.h"
#include "SequenceData.h"
#include "SuiteHandler.h"

// Reads the camera of the effect's composition at the time (layer time) into the record's
// cameraMatrix and cameraZoom: the active camera layer's transform and zoom, or, without one, the
// default camera (centred, at the host's default distance D, zoom D). Sets
// PF_OutFlag2_I_USE_3D_CAMERA whatever happens. After a failed host call both fields keep the
// camera they held before the call (never a half-read one) and the first error is returned.
PF_Err CompCamera(const AEGP_SuiteHandler& suites, PF_InData* in_data, PF_OutData* out_data,
                  SequenceData& seq, A_long time, A_u_long time_scale);
// The same with a suite handler of its own and the instance's record (no record: only the flag).
PF_Err CompCamera(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], A_long time,
                  A_u_long time_scale);

// Projects pt through the camera M (row vectors, row 3 its position, row 2 its viewing axis) with
// the focal length zoom, onto the layer of in_data's width and height; out->z is 0. out may be
// the caller's own point. A point in the plane of the camera itself (s == 0) has no projection;
// it is placed where it would be seen at the camera's distance d, (a·k + cx, b·k + cy), which is
// finite and, for the default camera, the point's own x and y.
void PointToScreen(const PF_InData* in_data, A_FloatPoint3 pt, A_Matrix4 M, float zoom,
                   A_FloatPoint3* out);
