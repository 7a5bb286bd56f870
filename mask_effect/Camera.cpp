#include "Camera.h"

#include "ErrorChain.h"
#include "Geometry.h"

PF_Err CompCamera(const AEGP_SuiteHandler& suites, PF_InData* in_data, PF_OutData* out_data,
                  SequenceData& seq, A_long time, A_u_long time_scale) {
    out_data->out_flags2 |= PF_OutFlag2_I_USE_3D_CAMERA;

    velmora::ErrorChain err;
    const AEGP_PFInterfaceSuite1* pfi = suites.PFInterfaceSuite1();
    AEGP_LayerH layer = nullptr;
    AEGP_CompH comp = nullptr;
    A_Time compTime{0, 1};
    AEGP_LayerH camera = nullptr;

    err([&] { return pfi->AEGP_GetEffectLayer(in_data->effect_ref, &layer); });
    err([&] { return suites.LayerSuite12()->AEGP_GetLayerParentComp(layer, &comp); });
    PF_ABORT(in_data);
    err([&] {
        return pfi->AEGP_ConvertEffectToCompTime(in_data->effect_ref, time, time_scale, &compTime);
    });
    PF_ABORT(in_data);
    err([&] { return pfi->AEGP_GetEffectCamera(in_data->effect_ref, &compTime, &camera); });
    PF_ABORT(in_data);

    // Read into locals and commit together, so that a failure leaves the previous camera whole.
    A_Matrix4 matrix{};
    float zoom = 0.0F;
    if (camera != nullptr) {
        err([&] {
            return suites.LayerSuite12()->AEGP_GetLayerToWorldXformFromView(camera, &compTime,
                                                                            &compTime, &matrix);
        });
        err([&] {
            AEGP_StreamVal2 value{};
            const A_Err e = suites.StreamSuite9()->AEGP_GetLayerStreamValue(
                camera, AEGP_LayerStream_ZOOM, AEGP_LTimeMode_CompTime, &compTime, FALSE, &value,
                nullptr);
            zoom = static_cast<float>(value.one_d);
            return e;
        });
    } else {
        double distance = 0.0;
        err([&] {
            return suites.CameraSuite2()->AEGP_GetDefaultCameraDistanceToImagePlane(comp,
                                                                                    &distance);
        });
        IdentityMatrix(&matrix);
        zoom = static_cast<float>(distance);
        // The centre in single precision, as the record has always held it.
        matrix.mat[3][0] = static_cast<float>(in_data->width) * 0.5F;
        matrix.mat[3][1] = static_cast<float>(in_data->height) * 0.5F;
        matrix.mat[3][2] = static_cast<float>(-distance);
    }
    PF_ABORT(in_data);

    if (err.ok()) {
        seq.cameraMatrix = matrix;
        seq.cameraZoom = zoom;
    }
    return err.error();
}

PF_Err CompCamera(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* /*params*/[], A_long time,
                  A_u_long time_scale) {
    SequenceData* seq = SequenceRecord(in_data);
    if (seq == nullptr) {
        out_data->out_flags2 |= PF_OutFlag2_I_USE_3D_CAMERA;
        return PF_Err_NONE;
    }
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    return CompCamera(suites, in_data, out_data, *seq, time, time_scale);
}

void PointToScreen(const PF_InData* in_data, A_FloatPoint3 pt, A_Matrix4 M, float zoom,
                   A_FloatPoint3* out) {
    const auto& m = M.mat;
    const double cx = in_data->width * 0.5;
    const double cy = in_data->height * 0.5;

    // The camera's distance from the layer centre, in single precision like every later step.
    float d = VectorLength3(static_cast<float>(m[3][0] - cx), static_cast<float>(m[3][1] - cy),
                            static_cast<float>(m[3][2]));

    // The point at distance d along the viewing axis, with d before the clamp below.
    const double dd = d;
    const double tx = m[2][0] * dd + m[3][0];
    const double ty = m[2][1] * dd + m[3][1];
    const double tz = m[2][2] * dd + m[3][2];

    const float vx = static_cast<float>(pt.x - tx);
    const float vy = static_cast<float>(pt.y - ty);
    const float vz = static_cast<float>(pt.z - tz);
    const float vw = 1.0F;

    // v along the camera's axes: float operands widened, summed left to right in double, then
    // rounded to float; the pixel that the outline truncates to depends on this order.
    auto axis = [&](int row) {
        return static_cast<float>(
            m[row][0] * static_cast<double>(vx) + m[row][1] * static_cast<double>(vy) +
            m[row][2] * static_cast<double>(vz) + m[row][3] * static_cast<double>(vw));
    };
    const float a = axis(0);
    const float b = axis(1);
    const float c = axis(2);

    if (static_cast<double>(d) < 1e-4) {
        d = 1e-4F;
    }
    float s = c / d + 1.0F;
    if (s == 0.0F) {
        s = 1.0F; // in the camera's own plane: seen as if at the distance d
    }
    const float k = zoom / d;
    out->x = static_cast<double>((a / s) * k) + cx;
    out->y = static_cast<double>((b / s) * k) + cy;
    out->z = 0.0;
}
