// One key of Bake's loop as its vertex passes see it: the standard pass (Bake.cpp) and the smart
// pass of "Interpolation mode" (SmartInterpolation.cpp) write the selected vertices of the
// outline value read at the key time.
#pragma once

#include "ErrorChain.h"
#include "Guards.h"
#include "SequenceData.h"
#include "Skeleton.h"
#include "SuiteHandler.h"

#include <string>

struct BakeKey {
    const AEGP_SuiteHandler& suites;
    velmora::ErrorChain& err;
    PF_InData* in_data;
    PF_ParamDef** params;
    AEGP_EffectRefH effect;
    const SequenceData& seq; // the camera of the key time, in 3D
    A_Time time;             // the key time (layer time)
    AEGP_MaskOutlineValH outline;
    int vertexCount;             // at most 100
    A_long vertex;               // 0: every vertex; n: vertex n (1-based) only
    const std::string& progress; // "Adding key: k/count"
    bool& written;               // set once a point stream of a vertex was found

    [[nodiscard]] bool selected(int v) const { return vertex == 0 || vertex == v + 1; }
    [[nodiscard]] bool threeD() const { return params[MV_MASK_DIMENSION]->u.pd.value == 2; }
    [[nodiscard]] bool withTangents() const { return params[MV_PATH_MODE]->u.pd.value == 2; }
};

void StandardPass(const BakeKey& key);
void SmartPass(const BakeKey& key);

// The stream of the parameter, or none (no stream, or an error).
void TakeParamStream(const BakeKey& key, int index, velmora::StreamGuard& stream);
// Reads the stream's value at the time (after expressions) into out; false, and out untouched,
// when it could not be read.
bool ReadPoint(const BakeKey& key, AEGP_StreamRefH stream, const A_Time& time, A_FloatPoint3& out);
// Where a point lands on the layer: its x and y in 2D, its projection through the record's
// camera in 3D.
A_FloatPoint3 Placed(const BakeKey& key, const A_FloatPoint3& p);
// Stores the vertex into the outline and shows the progress, once something was written.
void WriteVertex(const BakeKey& key, int v, const AEGP_MaskVertex& vertex);
