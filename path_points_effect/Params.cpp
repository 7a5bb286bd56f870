/*
 * Registers the effect's parameters in the order of their indices. The order is the mask path,
 * then 100 groups of point, angle, percentage and segment slider, then the point count. Last comes
 * a collapsed group of 100 hidden point and angle pairs. Small makers build each definition and
 * Add names and appends it. ParamsSetup returns at the first host error and reports the count only
 * when every add succeeded.
 */
#include "Mask_Nuvex.h"

#include "NumConvert.h"

#include <string>

namespace {

// Supervised parameters make the host send user changes to ParamChange, and a parameter that
// cannot vary over time keeps one value.
constexpr PF_ParamFlags kSupervisedFixed = PF_ParamFlag_SUPERVISE | PF_ParamFlag_CANNOT_TIME_VARY;

PF_ParamDef NewDef(PF_ParamType type, A_long id, PF_ParamFlags flags) {
    PF_ParamDef def{};
    def.param_type = type;
    def.flags = flags;
    def.uu.id = id;
    return def;
}

PF_ParamDef PointDef(A_long id) {
    PF_ParamDef def = NewDef(PF_Param_POINT, id, 0);
    def.u.td.restrict_bounds = FALSE;
    def.u.td.x_value = def.u.td.x_dephault = 0;
    def.u.td.y_value = def.u.td.y_dephault = 0;
    return def;
}

PF_ParamDef AngleDef(A_long id) {
    PF_ParamDef def = NewDef(PF_Param_ANGLE, id, PF_ParamFlag_START_COLLAPSED);
    def.u.ad.value = def.u.ad.dephault = 0;
    return def;
}

PF_ParamDef PercentDef(A_long id) {
    PF_ParamDef def = NewDef(PF_Param_FLOAT_SLIDER, id, 0);
    PF_FloatSliderDef& fs = def.u.fs_d;
    fs.valid_min = fs.slider_min = 0.0F;
    fs.valid_max = fs.slider_max = 100.0F;
    fs.value = 0.0;
    fs.dephault = 0.0F;
    fs.precision = 4;
    fs.display_flags = 0;
    fs.fs_flags = 0; // no phase
    fs.curve_tolerance = 0.05F;
    return def;
}

PF_ParamDef SliderDef(A_long id, PF_ParamValue min, PF_ParamValue max, PF_ParamValue value) {
    PF_ParamDef def = NewDef(PF_Param_SLIDER, id, kSupervisedFixed);
    PF_SliderDef& sd = def.u.sd;
    sd.valid_min = sd.slider_min = min;
    sd.valid_max = sd.slider_max = max;
    sd.value = sd.dephault = value;
    return def;
}

// def is taken by value, so the name is written into this copy only, and -1 appends it after the
// parameters already added.
PF_Err Add(PF_InData* in_data, PF_ParamDef def, const std::string& name) {
    PF_STRCPY(def.name, name.c_str());
    return PF_ADD_PARAM(in_data, -1, &def);
}

} // namespace

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* /*params*/[]) {
    // Supervised, so choosing or clearing the mask reaches ParamChange, which reads a path_id of 0
    // as no choice.
    PF_ParamDef path = NewDef(PF_Param_PATH, MN_MASK_PATH, PF_ParamFlag_SUPERVISE);
    path.u.path_d.dephault = 0;
    if (PF_Err err = Add(in_data, path, "Mask Path 1")) {
        return err;
    }

    for (int g = 1; g <= MN_MAX_POINTS; ++g) {
        const std::string number = numConvert(g);
        if (PF_Err err = Add(in_data, PointDef(GroupPointIndex(g)), "Point " + number)) {
            return err;
        }
        if (PF_Err err = Add(in_data, AngleDef(GroupAngleIndex(g)), "Angle " + number)) {
            return err;
        }
        if (PF_Err err =
                Add(in_data, PercentDef(GroupPercentIndex(g)), "% of path for point " + number)) {
            return err;
        }
        // 0 means the whole path. ParamChange later narrows the maximum to the chosen mask's
        // vertex count, so 10000 is only the starting bound.
        if (PF_Err err = Add(in_data, SliderDef(GroupSegmentIndex(g), 0, 10000, 0),
                             "Segment for Point " + number)) {
            return err;
        }
    }

    // Between 1 and 100 groups are in use, 1 by default; ParamChange raises a 0 back to 1.
    if (PF_Err err =
            Add(in_data, SliderDef(MN_NUM_POINTS, 1, MN_MAX_POINTS, 1), "Number of points")) {
        return err;
    }
    if (PF_Err err = Add(
            in_data, NewDef(PF_Param_GROUP_START, MN_HIDDEN_GROUP, PF_ParamFlag_START_COLLAPSED),
            "hidden")) {
        return err;
    }
    // Pair k takes ids 402+2k and 403+2k, so pair 1 is 404 and 405, right after the group start at
    // 403.
    for (int k = 1; k <= MN_MAX_POINTS; ++k) {
        const std::string number = numConvert(k);
        if (PF_Err err = Add(in_data, PointDef(HiddenPointIndex(k)), "P" + number)) {
            return err;
        }
        if (PF_Err err = Add(in_data, AngleDef(HiddenAngleIndex(k)), "A" + number)) {
            return err;
        }
    }
    // The group's end has no name.
    PF_ParamDef end = NewDef(PF_Param_GROUP_END, MN_HIDDEN_GROUP_END, 0);
    if (PF_Err err = PF_ADD_PARAM(in_data, -1, &end)) {
        return err;
    }

    // The count includes the input layer at index 0, so the last id, 604, gives 605 parameters.
    out_data->num_params = MN_NUM_PARAMS;
    return PF_Err_NONE;
}
