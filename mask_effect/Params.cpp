/*
 * Declares the effect's parameters and keeps their controls current. ParamsSetup adds them in a
 * fixed order: the mask path, three 3D points for each vertex, a table of controls and two more
 * paths. It then sets the parameter counts, and any failed Add returns before they are set.
 * UpdateParamsUI flags the vertex points as supervised again and pushes them to the host. When the
 * flavour enables it, it also hides the Mask Renderer stream and swaps the Baker popup's item
 * names to match its value. QueryDynamicFlags turns the 3D camera and light flags on or off from
 * Mask dimension.
 */
#include "Skeleton.h"

#include "ErrorChain.h"
#include "Flavour.h"
#include "Guards.h"
#include "NumConvert.h"
#include "SuiteHandler.h"

#include <string>

namespace {

// Popup and button texts. The host keeps pointing at them after the call, so they live as long
// as the module. Item k of a popup is value k; the blanks are part of the items.
constexpr const char* kPathModeItems = "Vertices only      |Vertices & Tangents";
// Item 2 is a separator line. The number of items must match the 7 passed to PopupDef below.
constexpr const char* kScriptsItems =
    "Select              |(-|3D                  |Type expression     |Remove expressions  "
    "|Create Null controllers|Create Null controllers (Use composition name)";
constexpr const char* kShow2DMaskItems = "During computation|Always|Never";
constexpr const char* kFreeTransformItems = "Stop|Running...";
constexpr const char* kInterpolationItems =
    "Standard               |Smart (gravity center) |Smart (anchor point)   ";
// Both Baker lists have two items, so UpdateParamsUI can swap one for the other while num_choices
// stays 2.
constexpr const char* kBakerItems = "Auto|Update";
constexpr const char* kBakerBusyItems = "Auto|Processing...";
constexpr const char* kDimensionItems = "2D|3D";
constexpr const char* kStateItems = "Dynamic|Freeze";
constexpr const char* kMaskRendererText = "Launch";

// The host reports each change to these popups, and they cannot be keyframed.
constexpr PF_ParamFlags kSupervisedPopup = PF_ParamFlag_SUPERVISE | PF_ParamFlag_CANNOT_TIME_VARY;

// The definition starts zeroed, so every field a type does not set stays 0. For example, the INDEX
// slider's minimum stays 0.
PF_ParamDef NewDef(PF_ParamType type, A_long id, PF_ParamFlags flags) {
    PF_ParamDef def{};
    def.param_type = type;
    def.uu.id = id;
    def.flags = flags;
    return def;
}

PF_ParamDef PathDef(A_long id) {
    return NewDef(PF_Param_PATH, id, PF_ParamFlag_SUPERVISE);
}

PF_ParamDef Point3DDef(A_long id) {
    PF_ParamDef def = NewDef(PF_Param_POINT_3D, id, 0);
    PF_Point3DDef& p = def.u.point3d_d;
    p.x_value = p.x_dephault = 50.0;
    p.y_value = p.y_dephault = 50.0;
    p.z_value = p.z_dephault = flavour::kPointDefaultZ;
    return def;
}

// Every popup starts at item 1 and defaults to it. The choices count must equal the number of
// "|"-separated items in items.
PF_ParamDef PopupDef(A_long id, A_short choices, const char* items) {
    PF_ParamDef def = NewDef(PF_Param_POPUP, id, kSupervisedPopup);
    def.u.pd.num_choices = choices;
    def.u.pd.dephault = 1;
    def.u.pd.value = 1;
    def.u.pd.u.namesptr = items;
    return def;
}

// def arrives by value, so the name is copied into this local definition before it is handed to
// the host.
PF_Err Add(PF_InData* in_data, PF_ParamIndex position, PF_ParamDef def, const char* name) {
    PF_STRCPY(def.name, name);
    return PF_ADD_PARAM(in_data, position, &def);
}

} // namespace

PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* /*params*/[]) {
    // Mask Path is added first. Each vertex n, from 1 to MV_MAX_VERTICES, then adds its in
    // tangent, point and out tangent in that order.
    if (PF_Err err = Add(in_data, MV_MASK_PATH, PathDef(MV_MASK_PATH), "Mask Path")) {
        return err;
    }

    for (int n = 1; n <= MV_MAX_VERTICES; ++n) {
        const std::string number = numConvert(n);
        if (PF_Err err =
                Add(in_data, -1, Point3DDef(InTangentIndex(n)), ("In Tangent " + number).c_str())) {
            return err;
        }
        if (PF_Err err = Add(in_data, -1, Point3DDef(PointIndex(n)), ("Point " + number).c_str())) {
            return err;
        }
        if (PF_Err err = Add(in_data, -1, Point3DDef(OutTangentIndex(n)),
                             ("Out Tangent " + number).c_str())) {
            return err;
        }
    }

    PF_ParamDef index = NewDef(PF_Param_SLIDER, MV_INDEX, 0);
    // Only the maximum is set, so the slider spans 0 to 100000000.
    index.u.sd.valid_max = index.u.sd.slider_max = 100000000;

    PF_ParamDef renderer = NewDef(PF_Param_BUTTON, MV_MASK_RENDERER, flavour::kMaskRendererFlags);
    renderer.u.button_d.u.namesptr = kMaskRendererText;

    PF_ParamDef interval =
        NewDef(PF_Param_FLOAT_SLIDER, MV_INTERVAL, PF_ParamFlag_CANNOT_TIME_VARY);
    PF_FloatSliderDef& fs = interval.u.fs_d;
    // Values from 0.05 to 100 are accepted, but the slider only spans 0.05 to 10. The default is
    // 0.5, shown with 4 decimals.
    fs.valid_min = 0.05F;
    fs.valid_max = 100.0F;
    fs.slider_min = 0.05F;
    fs.slider_max = 10.0F;
    fs.value = 0.5;
    fs.dephault = 0.5F;
    fs.precision = 4;
    fs.curve_tolerance = 0.05F;

    struct Fixed {
        PF_ParamDef def;
        const char* name;
    };
    // The entries are added in table order after the vertex points. Inserting an entry here moves
    // every later parameter one place further on.
    const Fixed fixed[] = {
        {index, "INDEX"},
        {PopupDef(MV_PATH_MODE, 2, kPathModeItems), "Path mode : "},
        {renderer, "Mask Renderer"},
        {PopupDef(MV_SCRIPTS, 7, kScriptsItems), "Scripts & Expressions"},
        {PopupDef(MV_SHOW_2D_MASK, 3, kShow2DMaskItems), "Show 2D mask :"},
        {PopupDef(MV_FREE_TRANSFORM, 2, kFreeTransformItems), "Free Transform"},
        {PopupDef(MV_INTERPOLATION, 3, kInterpolationItems), "Interpolation mode"},
        {Point3DDef(MV_ANCHOR_POINT), "Anchor point"},
        {PopupDef(MV_BAKER, 2, kBakerItems), "Baker"},
        {interval, "Interval between 2 updates"},
        {PopupDef(MV_MASK_DIMENSION, 2, kDimensionItems), "Mask dimension"},
        {PopupDef(MV_STATE, 2, kStateItems), "State"},
    };
    for (const Fixed& f : fixed) {
        if (PF_Err err = Add(in_data, -1, f.def, f.name)) {
            return err;
        }
    }

    // The two hidden paths are added last, each at its own index.
    if (PF_Err err = Add(in_data, MV_HIDDEN_MASK, PathDef(MV_HIDDEN_MASK), "hidden mask")) {
        return err;
    }
    if (PF_Err err = Add(in_data, MV_STORE_MASK, PathDef(MV_STORE_MASK), "store mask")) {
        return err;
    }

    // These counts are reached only when every Add succeeded.
    out_data->num_params = MV_NUM_PARAMS;
    numPar = MV_NUM_PAR;
    return PF_Err_NONE;
}

PF_Err UpdateParamsUI(PF_InData* in_data, PF_OutData* /*out_data*/, PF_ParamDef* params[]) {
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    velmora::ErrorChain chain;

    // Every vertex point gets the flag again, even after a failure. Once chain holds an error, the
    // remaining points are no longer pushed to the host.
    for (int i = MV_FIRST_VERTEX_PARAM; i <= MV_LAST_VERTEX_PARAM; ++i) {
        params[i]->flags |= PF_ParamFlag_SUPERVISE;
        chain([&] {
            return suites.ParamUtilsSuite3()->PF_UpdateParamUI(in_data->effect_ref, i, params[i]);
        });
    }

    // This is a compile-time choice. Without it, only the vertex flags are updated.
    if constexpr (flavour::kUpdateParamsUIStreams) {
        if (!chain.ok()) {
            return chain.error();
        }
        // Each step takes the suites it needs before it obtains a handle, so that a missing
        // suite never strands a handle; the guards dispose in every case.
        velmora::EffectGuard effect(suites.EffectSuite3()->AEGP_DisposeEffect, chain);
        chain([&] {
            return suites.PFInterfaceSuite1()->AEGP_GetNewEffectForEffect(
                plugID, in_data->effect_ref, effect.put());
        });

        if (chain.ok()) {
            const AEGP_DynamicStreamSuite5* dyn = suites.DynamicStreamSuite5();
            velmora::StreamGuard renderer(suites.StreamSuite9()->AEGP_DisposeStream, chain);
            chain([&] {
                return suites.StreamSuite9()->AEGP_GetNewEffectStreamByIndex(
                    plugID, effect.get(), MV_MASK_RENDERER, renderer.put());
            });
            // The flag is read first and set only when it is missing, so a stream that is already
            // hidden is not written again.
            AEGP_DynStreamFlags flags = 0;
            chain([&] { return dyn->AEGP_GetDynamicStreamFlags(renderer.get(), &flags); });
            chain([&]() -> A_Err {
                if ((flags & AEGP_DynStreamFlag_HIDDEN) != 0) {
                    return A_Err_NONE;
                }
                return dyn->AEGP_SetDynamicStreamFlag(renderer.get(), AEGP_DynStreamFlag_HIDDEN,
                                                      FALSE, TRUE);
            });
        }

        chain([&] {
            // The item names are set on a copy, leaving the stored parameter untouched. Value 1
            // shows "Auto|Update", and any other value shows "Auto|Processing...".
            PF_ParamDef baker = *params[MV_BAKER];
            baker.u.pd.u.namesptr = baker.u.pd.value == 1 ? kBakerItems : kBakerBusyItems;
            return suites.ParamUtilsSuite3()->PF_UpdateParamUI(in_data->effect_ref, MV_BAKER,
                                                               &baker);
        });

        effect.reset();
    }
    return chain.error();
}

PF_Err QueryDynamicFlags(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* /*params*/[],
                         void* /*extra*/) {
    // Value 2 of Mask dimension (3D) sets both flags, and value 1 clears them.
    constexpr A_long kCameraAndLights = PF_OutFlag2_I_USE_3D_CAMERA | PF_OutFlag2_I_USE_3D_LIGHTS;

    velmora::ErrorChain chain;
    // The definition starts zeroed, so the check-in below receives a defined struct even when the
    // checkout failed.
    PF_ParamDef dimension{};
    chain([&] {
        return PF_CHECKOUT_PARAM(in_data, MV_MASK_DIMENSION, in_data->current_time,
                                 in_data->time_step, in_data->time_scale, &dimension);
    });
    if (chain.ok()) {
        if (dimension.u.pd.value > 1) {
            out_data->out_flags2 |= kCameraAndLights;
        } else {
            out_data->out_flags2 &= ~kCameraAndLights;
        }
    }
    // The host expects every checkout balanced, a failed one included.
    chain.keep(PF_CHECKIN_PARAM(in_data, &dimension));
    return chain.error();
}
