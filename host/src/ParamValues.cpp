/*
 * Moves values between PF_ParamDef unions and the host's Value and Param, case by case per
 * parameter type. It also builds the definitions handed to a call at a layer time, optionally
 * after expressions. Angles and 2D points use 16.16 fixed point, while 3D points are stored as
 * plain doubles.
 */
#include "ParamValues.h"

#include <cmath>

namespace host {

namespace {

PF_Fixed ToFixed(double v) {
    // Rounds to the nearest step, so 1.5 becomes 98304.
    return static_cast<PF_Fixed>(std::lround(v * 65536.0));
}
double FromFixed(PF_Fixed v) {
    return v / 65536.0;
}

} // namespace

StreamKind KindForParamType(PF_ParamType type) {
    switch (type) {
    case PF_Param_SLIDER:
    case PF_Param_FIX_SLIDER:
    case PF_Param_FLOAT_SLIDER:
    case PF_Param_ANGLE:
    case PF_Param_CHECKBOX:
    case PF_Param_POPUP:
    case PF_Param_BUTTON:
        return StreamKind::OneD;
    case PF_Param_POINT:
        return StreamKind::TwoD;
    case PF_Param_POINT_3D:
        return StreamKind::ThreeD;
    case PF_Param_COLOR:
        return StreamKind::Color;
    case PF_Param_PATH:
        return StreamKind::MaskId;
    // Any type not listed, including the layer parameter, has no data.
    default:
        return StreamKind::NoData;
    }
}

// Types not listed, including the fixed slider and colour, leave the Value at its default.
Value ValueFromDef(const PF_ParamDef& def) {
    Value v;
    switch (def.param_type) {
    case PF_Param_SLIDER:
        v.one_d = def.u.sd.value;
        break;
    case PF_Param_FLOAT_SLIDER:
        v.one_d = def.u.fs_d.value;
        break;
    case PF_Param_ANGLE:
        v.one_d = FromFixed(def.u.ad.value);
        break;
    case PF_Param_CHECKBOX:
        v.one_d = def.u.bd.value;
        break;
    case PF_Param_POPUP:
        v.one_d = def.u.pd.value;
        break;
    case PF_Param_BUTTON:
        v.one_d = def.u.button_d.value;
        break;
    case PF_Param_POINT:
        v.x = FromFixed(def.u.td.x_value);
        v.y = FromFixed(def.u.td.y_value);
        break;
    case PF_Param_POINT_3D:
        v.x = def.u.point3d_d.x_value;
        v.y = def.u.point3d_d.y_value;
        v.z = def.u.point3d_d.z_value;
        break;
    case PF_Param_PATH:
        v.mask_id = static_cast<AEGP_MaskIDVal>(def.u.path_d.path_id);
        break;
    default:
        break;
    }
    return v;
}

// Unlike ValueFromDef, a button gets no value here.
Value DefaultFromDef(const PF_ParamDef& def) {
    Value v;
    switch (def.param_type) {
    case PF_Param_SLIDER:
        v.one_d = def.u.sd.dephault;
        break;
    case PF_Param_FLOAT_SLIDER:
        v.one_d = def.u.fs_d.dephault;
        break;
    case PF_Param_ANGLE:
        v.one_d = FromFixed(def.u.ad.dephault);
        break;
    case PF_Param_CHECKBOX:
        v.one_d = def.u.bd.dephault;
        break;
    case PF_Param_POPUP:
        v.one_d = def.u.pd.dephault;
        break;
    case PF_Param_POINT:
        v.x = FromFixed(def.u.td.x_dephault);
        v.y = FromFixed(def.u.td.y_dephault);
        break;
    case PF_Param_POINT_3D:
        v.x = def.u.point3d_d.x_dephault;
        v.y = def.u.point3d_d.y_dephault;
        v.z = def.u.point3d_d.z_dephault;
        break;
    case PF_Param_PATH:
        v.mask_id = def.u.path_d.dephault;
        break;
    default:
        break;
    }
    return v;
}

void StoreValueInDef(const Value& v, PF_ParamDef& def) {
    switch (def.param_type) {
    case PF_Param_SLIDER:
        // Integer types round half away from zero, so 2.5 stores 3 and 2.4 stores 2.
        def.u.sd.value = static_cast<PF_ParamValue>(std::lround(v.one_d));
        break;
    case PF_Param_FLOAT_SLIDER:
        def.u.fs_d.value = v.one_d;
        break;
    case PF_Param_ANGLE:
        def.u.ad.value = ToFixed(v.one_d);
        break;
    case PF_Param_CHECKBOX:
        def.u.bd.value = static_cast<PF_ParamValue>(std::lround(v.one_d));
        break;
    case PF_Param_POPUP:
        def.u.pd.value = static_cast<PF_ParamValue>(std::lround(v.one_d));
        break;
    case PF_Param_BUTTON:
        def.u.button_d.value = static_cast<PF_ParamValue>(std::lround(v.one_d));
        break;
    case PF_Param_POINT:
        def.u.td.x_value = ToFixed(v.x);
        def.u.td.y_value = ToFixed(v.y);
        break;
    case PF_Param_POINT_3D:
        def.u.point3d_d.x_value = v.x;
        def.u.point3d_d.y_value = v.y;
        def.u.point3d_d.z_value = v.z;
        break;
    case PF_Param_PATH:
        def.u.path_d.path_id = static_cast<PF_PathID>(v.mask_id);
        break;
    default:
        break;
    }
}

PF_ParamDef DefForCall(const Param& param, const Time& layerTime) {
    PF_ParamDef def = param.def;
    if (def.param_type == PF_Param_POPUP) {
        // The names pointer refers to the Param's own string, so the returned definition is valid
        // only while that Param lives unchanged.
        def.u.pd.u.namesptr = param.popup_names.c_str();
    } else if (def.param_type == PF_Param_BUTTON) {
        def.u.button_d.u.namesptr = param.popup_names.c_str();
    }
    // A layer definition keeps its stored contents.
    if (def.param_type != PF_Param_LAYER) {
        StoreValueInDef(param.stream.valueAt(layerTime), def);
    }
    return def;
}

PF_ParamDef DefForCallAfterExpressions(Host& host, EffectInstance& instance, int index,
                                       const Time& layerTime) {
    const Param& param = instance.params[static_cast<std::size_t>(index)];
    PF_ParamDef def = DefForCall(param, layerTime);
    // The expression's result replaces the keyed value only when the expression is enabled and not
    // empty.
    if (def.param_type != PF_Param_LAYER && param.stream.expression_enabled &&
        !param.stream.expression.empty()) {
        StoreValueInDef(ValueAfterExpression(host, ParamTarget(instance, index), layerTime), def);
    }
    return def;
}

Param ParamFromDef(const PF_ParamDef& def) {
    Param p;
    p.def = def;
    // The names are copied into popup_names first, and only then is the pointer cleared.
    if (def.param_type == PF_Param_POPUP && def.u.pd.u.namesptr != nullptr) {
        p.popup_names = def.u.pd.u.namesptr;
    } else if (def.param_type == PF_Param_BUTTON && def.u.button_d.u.namesptr != nullptr) {
        p.popup_names = def.u.button_d.u.namesptr;
    }
    // The stored definition never points into the effect's memory.
    if (def.param_type == PF_Param_POPUP) {
        p.def.u.pd.u.namesptr = nullptr;
    } else if (def.param_type == PF_Param_BUTTON) {
        p.def.u.button_d.u.namesptr = nullptr;
    }
    p.stream.name = def.name;
    p.stream.kind = KindForParamType(def.param_type);
    p.stream.value = ValueFromDef(def);
    // A stream can vary over time only when CANNOT_TIME_VARY is clear and it carries data.
    p.stream.can_vary =
        (def.flags & PF_ParamFlag_CANNOT_TIME_VARY) == 0 && p.stream.kind != StreamKind::NoData;
    return p;
}

} // namespace host
