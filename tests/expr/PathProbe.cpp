// A stand-in for Mask_Nuvex in the expression tests: its parameter layout (1 "Mask
// Path 1"; for g = 1..100: 4g-2 "Point g", 4g-1 "Angle g", 4g "% of path for point g", 4g+1
// "Segment for Point g"; 402 "Number of points"; 403 the group "hidden" with 404 + 2(g-1) "P g"
// and 405 + 2(g-1) "A g"; 604 its end), no behaviour of its own. On every render and parameter
// change it shows, as a message, the values it was handed for "P 1" and "A 1" ("P1=x,y A1=a"),
// so a test sees the values the host hands an effect.
#include "AE_Effect.h"
#include "Export.h"

#include <cstddef>
#include <cstdio>

namespace {

PF_Err Add(PF_InData* in_data, PF_ParamDef& def, const char* name) {
    std::size_t i = 0;
    for (; name[i] != '\0' && i + 1 < sizeof def.name; ++i) {
        def.name[i] = name[i];
    }
    def.name[i] = '\0';
    return PF_ADD_PARAM(in_data, -1, &def);
}

PF_Err AddPoint(PF_InData* in_data, const char* name) {
    PF_ParamDef def{};
    def.param_type = PF_Param_POINT;
    return Add(in_data, def, name);
}

PF_Err AddAngle(PF_InData* in_data, const char* name) {
    PF_ParamDef def{};
    def.param_type = PF_Param_ANGLE;
    return Add(in_data, def, name);
}

PF_Err AddParams(PF_InData* in_data, PF_OutData* out_data) {
    char name[64];
    PF_Err err = PF_Err_NONE;
    PF_ParamDef path{};
    path.param_type = PF_Param_PATH;
    err = Add(in_data, path, "Mask Path 1");
    for (int g = 1; g <= 100 && !err; ++g) {
        std::snprintf(name, sizeof name, "Point %d", g);
        err = AddPoint(in_data, name);
        std::snprintf(name, sizeof name, "Angle %d", g);
        err = err ? err : AddAngle(in_data, name);
        PF_ParamDef pct{};
        pct.param_type = PF_Param_FLOAT_SLIDER;
        pct.u.fs_d.valid_max = pct.u.fs_d.slider_max = 100;
        std::snprintf(name, sizeof name, "%% of path for point %d", g);
        err = err ? err : Add(in_data, pct, name);
        PF_ParamDef seg{};
        seg.param_type = PF_Param_SLIDER;
        seg.u.sd.valid_max = seg.u.sd.slider_max = 100;
        seg.u.sd.value = seg.u.sd.dephault = 1;
        std::snprintf(name, sizeof name, "Segment for Point %d", g);
        err = err ? err : Add(in_data, seg, name);
    }
    PF_ParamDef count{};
    count.param_type = PF_Param_SLIDER;
    count.u.sd.valid_min = count.u.sd.slider_min = 1;
    count.u.sd.valid_max = count.u.sd.slider_max = 100;
    count.u.sd.value = count.u.sd.dephault = 1;
    count.flags = PF_ParamFlag_SUPERVISE;
    err = err ? err : Add(in_data, count, "Number of points");
    PF_ParamDef start{};
    start.param_type = PF_Param_GROUP_START;
    err = err ? err : Add(in_data, start, "hidden");
    for (int g = 1; g <= 100 && !err; ++g) {
        std::snprintf(name, sizeof name, "P%d", g);
        err = AddPoint(in_data, name);
        std::snprintf(name, sizeof name, "A%d", g);
        err = err ? err : AddAngle(in_data, name);
    }
    PF_ParamDef end{};
    end.param_type = PF_Param_GROUP_END;
    err = err ? err : Add(in_data, end, "");
    out_data->num_params = 605;
    return err;
}

PF_Err Show(PF_OutData* out_data, PF_ParamDef* params[]) {
    std::snprintf(out_data->return_msg, sizeof out_data->return_msg, "P1=%.4f,%.4f A1=%.4f",
                  params[404]->u.td.x_value / 65536.0, params[404]->u.td.y_value / 65536.0,
                  params[405]->u.ad.value / 65536.0);
    out_data->out_flags |= PF_OutFlag_DISPLAY_ERROR_MESSAGE;
    return PF_Err_NONE;
}

} // namespace

extern "C" VELMORA_EXPORT PF_Err EntryPointFunc(PF_Cmd cmd, PF_InData* in_data,
                                                PF_OutData* out_data, PF_ParamDef* params[],
                                                PF_LayerDef* /*output*/, void* /*extra*/) {
    switch (cmd) {
    case PF_Cmd_PARAMS_SETUP:
        return AddParams(in_data, out_data);
    case PF_Cmd_RENDER:
    case PF_Cmd_USER_CHANGED_PARAM:
        return Show(out_data, params);
    default:
        return PF_Err_NONE;
    }
}
