// Render: copies the input, draws the chosen mask's outline when it is due, and measures the
// point parameters so that an edit at the measured frame reaches Velmora_AEGP as an update
// request.
#include "AEFX.h"
#include "AEGP_MVSuite.h"
#include "Camera.h"
#include "ChosenMask.h"
#include "ErrorChain.h"
#include "Guards.h"
#include "Outline.h"
#include "OutlineVertices.h"
#include "SequenceData.h"
#include "Skeleton.h"
#include "SuiteHandler.h"

namespace {

constexpr const char* kCompanionMissing =
    "Unable to load Velmora_AEGP. Please check plugin folder.";

struct Sums {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

bool ThreeD(PF_ParamDef* params[]) {
    return params[MV_MASK_DIMENSION]->u.pd.value == 2;
}

// Adds the measured points of vertex k (0-based): its in tangent, point and out tangent, each at
// full resolution (the host passes them downsampled) and, in 3D, projected through the record's
// camera. beforeProjection runs before each projection and may refresh that camera.
template <typename BeforeProjection>
void AddVertex(Sums& sums, const PF_InData* in_data, PF_ParamDef* params[], int k, bool threeD,
               const SequenceData& seq, BeforeProjection&& beforeProjection) {
    for (int index : {InTangentIndex(k + 1), PointIndex(k + 1), OutTangentIndex(k + 1)}) {
        const PF_Point3DDef& p = params[index]->u.point3d_d;
        A_FloatPoint3 pt{p.x_value * static_cast<double>(in_data->downsample_x.den),
                         p.y_value * static_cast<double>(in_data->downsample_y.den), p.z_value};
        if (threeD) {
            if (!beforeProjection()) {
                return;
            }
            PointToScreen(in_data, pt, seq.cameraMatrix, seq.cameraZoom, &pt);
        }
        sums.x += pt.x;
        sums.y += pt.y;
        sums.z += pt.z;
    }
}

// "AEGP MV Suite" 1, held from its acquisition to the end of the scope and released once.
class CompanionSuite {
public:
    CompanionSuite(PF_InData* in_data, PF_OutData* out_data, velmora::ErrorChain& err)
        : in_data_(in_data), out_data_(out_data), err_(&err) {
        void* suite = nullptr;
        if (AEFX_AcquireSuite(in_data, out_data, kAEGPMVSuite, kAEGPMVSuiteVersion1,
                              "Couldn't load suite.", &suite) == PF_Err_NONE) {
            suite_ = static_cast<const AEGP_MVSuite1*>(suite);
        }
    }
    ~CompanionSuite() {
        if (suite_ != nullptr) {
            err_->keep(AEFX_ReleaseSuite(in_data_, out_data_, kAEGPMVSuite, kAEGPMVSuiteVersion1,
                                         "Couldn't release suite."));
        }
    }
    CompanionSuite(const CompanionSuite&) = delete;
    CompanionSuite& operator=(const CompanionSuite&) = delete;

    [[nodiscard]] const AEGP_MVSuite1* get() const { return suite_; }

private:
    PF_InData* in_data_;
    PF_OutData* out_data_;
    velmora::ErrorChain* err_;
    const AEGP_MVSuite1* suite_ = nullptr;
};

struct EffectNumbers {
    A_long layer = -1;  // 0-based index of the effect's layer in its composition
    A_long effect = -1; // 0-based place of the effect among its layer's effects
};

EffectNumbers LookUpNumbers(const AEGP_SuiteHandler& suites, velmora::ErrorChain& err,
                            PF_InData* in_data) {
    EffectNumbers numbers;
    const AEGP_StreamSuite9* streams = suites.StreamSuite9();
    velmora::EffectGuard effect(suites.EffectSuite3()->AEGP_DisposeEffect, err);
    err([&] {
        return suites.PFInterfaceSuite1()->AEGP_GetNewEffectForEffect(plugID, in_data->effect_ref,
                                                                      effect.put());
    });
    if (!effect) {
        return numbers;
    }
    AEGP_LayerH layer = nullptr;
    err([&] {
        return suites.PFInterfaceSuite1()->AEGP_GetEffectLayer(in_data->effect_ref, &layer);
    });
    err([&] {
        A_long index = -1;
        const A_Err e = suites.LayerSuite13()->AEGP_GetLayerIndex(layer, &index);
        numbers.layer = e == A_Err_NONE ? index : -1;
        return e;
    });
    // The parent of any of the effect's parameter streams is the effect's own group, whose
    // place in its parent is the effect's place on the layer.
    velmora::StreamGuard stream(streams->AEGP_DisposeStream, err);
    velmora::StreamGuard parent(streams->AEGP_DisposeStream, err);
    err([&] {
        return streams->AEGP_GetNewEffectStreamByIndex(plugID, effect.get(), MV_MASK_PATH,
                                                       stream.put());
    });
    if (stream) {
        err([&] {
            return suites.DynamicStreamSuite5()->AEGP_GetNewParentStreamRef(plugID, stream.get(),
                                                                            parent.put());
        });
    }
    if (parent) {
        err([&] {
            A_long index = -1;
            const A_Err e =
                suites.DynamicStreamSuite5()->AEGP_GetStreamIndexInParent(parent.get(), &index);
            numbers.effect = e == A_Err_NONE ? index : -1;
            return e;
        });
    }
    return numbers;
}

// An edit at the measured frame: asks Velmora_AEGP for an update, at most once per latch
// (forceDelete stays set until DeleteKeys clears it).
void RequestUpdate(const AEGP_SuiteHandler& suites, velmora::ErrorChain& err, PF_InData* in_data,
                   PF_OutData* out_data, PF_ParamDef* params[], AEGP_CompH comp) {
    if (forceDelete) {
        return;
    }
    const EffectNumbers numbers = LookUpNumbers(suites, err, in_data);
    if (!err.ok()) {
        return; // a failed render leaves the latch for the next one
    }
    forceDelete = true;
    const CompanionSuite companion(in_data, out_data, err);
    if (companion.get() == nullptr) {
        // Over the acquire's own text; its display flag makes the host show this one.
        PF_STRCPY(out_data->return_msg, kCompanionMissing);
        return;
    }
    if (numbers.layer >= 0 && numbers.effect >= 0 && params[MV_FREE_TRANSFORM]->u.pd.value == 1) {
        (void)companion.get()->RequestUpdate(numbers.layer + 1, numbers.effect + 1, comp);
        aegpCall = true;
    }
}

// The work area as render last saw it; a difference makes this render draw the outline.
bool WorkAreaChanged(const AEGP_SuiteHandler& suites, velmora::ErrorChain& err, AEGP_CompH comp,
                     SequenceData& seq) {
    const AEGP_CompSuite15* comps = suites.CompSuite15();
    A_Time start{};
    A_Time duration{};
    bool haveStart = false;
    bool haveDuration = false;
    err([&] {
        const A_Err e = comps->AEGP_GetCompWorkAreaStart(comp, &start);
        haveStart = e == A_Err_NONE;
        return e;
    });
    err([&] {
        const A_Err e = comps->AEGP_GetCompWorkAreaDuration(comp, &duration);
        haveDuration = e == A_Err_NONE;
        return e;
    });
    bool changed = false;
    // Compared as the floats the record keeps; a NaN in a saved record counts as different.
    if (haveDuration) {
        changed |= static_cast<float>(duration.value) != seq.workAreaDuration;
        seq.workAreaDuration = static_cast<float>(duration.value);
    }
    if (haveStart) {
        changed |= static_cast<float>(start.value) != seq.workAreaStart;
        seq.workAreaStart = static_cast<float>(start.value);
    }
    return changed;
}

bool CameraChanged(const AEGP_SuiteHandler& suites, velmora::ErrorChain& err, PF_InData* in_data,
                   PF_OutData* out_data, SequenceData& seq) {
    const A_Matrix4 keptMatrix = seq.cameraMatrix;
    const float keptZoom = seq.cameraZoom;
    err([&] {
        return CompCamera(suites, in_data, out_data, seq, in_data->current_time,
                          in_data->time_scale);
    });
    if (!err.ok()) {
        return false;
    }
    // Exact comparisons; a NaN counts as different.
    if (seq.cameraZoom != keptZoom) {
        return true;
    }
    const A_Matrix4 readMatrix = seq.cameraMatrix;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            if (readMatrix.mat[row][column] != keptMatrix.mat[row][column]) {
                return true;
            }
        }
    }
    return false;
}

// The sums of the current frame, with the chosen mask's vertex count, for the next render.
void StoreMeasurement(const AEGP_SuiteHandler& suites, velmora::ErrorChain& err, PF_InData* in_data,
                      PF_OutData* out_data, PF_ParamDef* params[], SequenceData& seq) {
    Sums sums;
    bool found = false;
    int count = 0;
    const bool threeD = ThreeD(params);
    // In 3D the camera is read again before every projection.
    auto refreshCamera = [&] {
        err([&] {
            return CompCamera(suites, in_data, out_data, seq, in_data->current_time,
                              in_data->time_scale);
        });
        return err.ok();
    };
    auto measure = [&](AEGP_MaskRefH /*mask*/, AEGP_MaskOutlineValH shape) {
        const int vertices = OutlineVertexCount(suites.MaskOutlineSuite3(), err, shape);
        if (!err.ok()) {
            return;
        }
        found = true;
        count = vertices;
        for (int k = 0; k < count && err.ok(); ++k) {
            AddVertex(sums, in_data, params, k, threeD, seq, refreshCamera);
        }
    };
    const PF_PathID chosen = params[MV_MASK_PATH]->u.path_d.path_id;
    if (chosen != 0) {
        VisitChosenMask(suites, err, in_data, chosen, false, measure);
    }
    // A measurement that a failed call cut short is not stored.
    if (!err.ok()) {
        return;
    }
    if (found) {
        seq.vertexCount = count;
        seq.sumTime = in_data->current_time;
    }
    seq.sumX = sums.x;
    seq.sumY = sums.y;
    seq.sumZ = sums.z;
}

} // namespace

PF_Err Render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
              PF_LayerDef* output) {
    numDelete = 0;
    SequenceData* seq = SequenceRecord(in_data);
    if (seq == nullptr) {
        return PF_COPY(&params[MV_INPUT]->u.ld, output, nullptr, nullptr);
    }

    AEGP_SuiteHandler suites(in_data->pica_basicP);
    velmora::ErrorChain err;
    bool changed = false;
    const bool threeD = ThreeD(params);

    AEGP_LayerH layer = nullptr;
    AEGP_CompH comp = nullptr;
    err([&] {
        return suites.PFInterfaceSuite1()->AEGP_GetEffectLayer(in_data->effect_ref, &layer);
    });
    err([&] { return suites.LayerSuite12()->AEGP_GetLayerParentComp(layer, &comp); });
    changed |= WorkAreaChanged(suites, err, comp, *seq);
    if (threeD && err.ok()) {
        changed |= CameraChanged(suites, err, in_data, out_data, *seq);
    }
    if (!err.ok()) {
        return err.error();
    }

    // The parameters of the vertices that the previous render found, against its sums: a
    // difference at the same frame is an edit (exact comparison; a NaN counts as one).
    Sums sums;
    const int measured = BoundedVertexCount(seq->vertexCount);
    for (int k = 0; k < measured; ++k) {
        AddVertex(sums, in_data, params, k, threeD, *seq, [] { return true; });
    }
    if (seq->sumTime == in_data->current_time &&
        (sums.x != seq->sumX || sums.y != seq->sumY || sums.z != seq->sumZ)) {
        changed = true;
        RequestUpdate(suites, err, in_data, out_data, params, comp);
        if (!err.ok()) {
            return err.error();
        }
    }

    err([&] { return PF_COPY(&params[MV_INPUT]->u.ld, output, nullptr, nullptr); });
    if (!err.ok()) {
        return err.error();
    }

    if (OutlineDue(params[MV_SHOW_2D_MASK]->u.pd.value, params[MV_BAKER]->u.pd.value, changed)) {
        MaskOutline outline;
        CollectOutline(suites, err, in_data, params, *seq, outline);
        // What was collected before a failure is drawn all the same.
        DrawOutline(outline.vertices, outline.open, &outline.colour, output);
    }

    if (err.ok()) {
        StoreMeasurement(suites, err, in_data, out_data, params, *seq);
    }
    return err.error();
}
