// Sequence set-up, re-setup and set-down: the instance's SequenceData handle.
#include "SequenceData.h"
#include "Skeleton.h"

#include <cstring>

namespace {

bool HasRecordSize(const PF_InData* in_data, PF_Handle handle) {
    return in_data->utils->host_get_handle_size(handle) == sizeof(SequenceData);
}

// A handle of another size (a record of the other flavour, or damaged) is replaced, never read.
void DropForeignRecord(PF_InData* in_data, PF_OutData* out_data) {
    if (in_data->sequence_data != nullptr && !HasRecordSize(in_data, in_data->sequence_data)) {
        PF_DISPOSE_HANDLE(in_data->sequence_data);
        in_data->sequence_data = nullptr;
        out_data->sequence_data = nullptr;
    }
}

} // namespace

void IdentityMatrix(A_Matrix4* m) {
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            m->mat[row][column] = row == column ? 1.0 : 0.0;
        }
    }
}

SequenceData* SequenceRecord(const PF_InData* in_data) {
    PF_Handle handle = in_data->sequence_data;
    if (handle == nullptr || !HasRecordSize(in_data, handle)) {
        return nullptr;
    }
    return static_cast<SequenceData*>(*handle);
}

PF_Err SequenceSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* /*params*/[],
                     PF_LayerDef* /*output*/) {
    DropForeignRecord(in_data, out_data);
    if (in_data->sequence_data != nullptr) {
        return PF_Err_NONE; // a record of the right size keeps its values
    }
    PF_Handle handle = PF_NEW_HANDLE(sizeof(SequenceData));
    out_data->sequence_data = handle;
    if (handle == nullptr) {
        PF_STRCPY(out_data->return_msg, "Internal Error");
        out_data->out_flags |= PF_OutFlag_DISPLAY_ERROR_MESSAGE;
        return PF_Err_INTERNAL_STRUCT_DAMAGED;
    }
    out_data->flat_sdata_size = static_cast<A_long>(sizeof(SequenceData));
    // Every byte, the alignment gaps included, is saved with the project: zero them all.
    std::memset(*handle, 0, sizeof(SequenceData));
    auto* seq = static_cast<SequenceData*>(*handle);
    A_Matrix4 identity;
    IdentityMatrix(&identity);
    seq->cameraMatrix = identity;
    seq->cameraZoom = kDefaultCameraZoom;
    seq->bakeCursor = kNoBake;
    return PF_Err_NONE;
}

PF_Err SequenceResetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                       PF_LayerDef* output) {
    DropForeignRecord(in_data, out_data);
    if (in_data->sequence_data == nullptr) {
        return SequenceSetup(in_data, out_data, params, output);
    }
    // An earlier version saved a finished bake as -2; it means nothing pending.
    if (SequenceData* seq = SequenceRecord(in_data); seq->bakeCursor == kEarlierBakeFinished) {
        seq->bakeCursor = kBakeNotStarted;
    }
    return PF_Err_NONE;
}

PF_Err SequenceSetdown(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* /*params*/[],
                       PF_LayerDef* /*output*/) {
    if (in_data->sequence_data != nullptr) {
        PF_DISPOSE_HANDLE(in_data->sequence_data);
        in_data->sequence_data = nullptr;
        out_data->sequence_data = nullptr;
    }
    return PF_Err_NONE;
}
