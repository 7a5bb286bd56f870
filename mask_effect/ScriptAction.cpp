/*
 * Runs the action chosen in the Scripts & Expressions popup against this effect. ScriptAction
 * first reads the layer and the effect's place on it into an ActionContext. It then appends the
 * chosen stored script to a Prefix that locates myComp, myLayer and myFX, and runs the text.
 * Depending on the action, this happens inside a named undo group and is followed by the quote
 * fix. Finally it puts the popup back to Select and calls Bake, even after an error.
 */
#include "ScriptAction.h"

#include "ActionScripts.h"
#include "ErrorChain.h"
#include "Guards.h"
#include "NumConvert.h"
#include "ParamStreams.h"
#include "Skeleton.h"
#include "SuiteHandler.h"

#include <string>

namespace {

// These are the Scripts popup values, 1-based like its items, so kSeparator is the separator line.
enum Action : A_long {
    kSelect = 1,
    kSeparator = 2,
    kThreeD = 3,
    kTypeExpression = 4,
    kRemoveExpressions = 5,
    kNullControllers = 6,
    kNullControllersCompName = 7
};

constexpr const char* kThreeDUndo = "3D";
constexpr const char* kRemoveExpressionsUndo = "Remove expressions";
constexpr const char* kNullControllersUndo = "Create Null controllers";

// The layer and effect indices are held 0-based, as the suites give them. Prefix adds 1 to each of
// them.
struct ActionContext {
    const AEGP_SuiteHandler& suites;
    velmora::ErrorChain& err;
    PF_InData* in_data;
    AEGP_EffectRefH effect;
    AEGP_LayerH layer = nullptr;
    A_long layerIndex = 0;
    A_long effectIndex = 0;
};

void ReadLayerIndex(ActionContext& a) {
    a.err([&] { return a.suites.LayerSuite13()->AEGP_GetLayerIndex(a.layer, &a.layerIndex); });
}

// The layer, L and E. The place of the effect among the layer's effects is the place of the
// parent of one of its parameters' streams.
void ReadPlacement(ActionContext& a) {
    const AEGP_StreamSuite9* streams = a.suites.StreamSuite9();
    const AEGP_DynamicStreamSuite5* dynamic = a.suites.DynamicStreamSuite5();
    A_long effects = 0;
    a.err([&] {
        return a.suites.PFInterfaceSuite1()->AEGP_GetEffectLayer(a.in_data->effect_ref, &a.layer);
    });
    a.err([&] { return a.suites.EffectSuite3()->AEGP_GetLayerNumEffects(a.layer, &effects); });
    ReadLayerIndex(a);
    // If no effects were counted, or the count could not be read, effectIndex stays 0.
    if (effects < 1) {
        return;
    }
    velmora::StreamGuard param(streams->AEGP_DisposeStream, a.err);
    velmora::StreamGuard parent(streams->AEGP_DisposeStream, a.err);
    a.err([&] {
        return streams->AEGP_GetNewEffectStreamByIndex(plugID, a.effect, MV_MASK_PATH, param.put());
    });
    if (param) {
        a.err(
            [&] { return dynamic->AEGP_GetNewParentStreamRef(plugID, param.get(), parent.put()); });
    }
    if (parent) {
        a.err([&] { return dynamic->AEGP_GetStreamIndexInParent(parent.get(), &a.effectIndex); });
    }
}

// P(L, E): defines myComp, myLayer and myFX and leaves the last call open.
std::string Prefix(const ActionContext& a) {
    // The text stops inside the property( call. The 3D, Type expression and Remove expressions
    // scripts are passed with a leading ");" to close it, while the Null controller script is
    // appended as it is.
    return "myComp = app.project.activeItem;myLayer = myComp.layer(" +
           numConvert(a.layerIndex + 1) + ");myFX = myLayer.Effects.property(" +
           numConvert(a.effectIndex + 1);
}

void Run(const ActionContext& a, const std::string& text) {
    a.err([&] {
        // Neither the script's result nor its error text is collected; only the suite's own error
        // reaches err.
        return a.suites.UtilitySuite11()->AEGP_ExecuteScript(plugID, text.c_str(), TRUE, nullptr,
                                                             nullptr);
    });
}

// A stored script, then (quoteFix) the quote fix with L read again: the script may have added
// layers above the effect's layer.
void RunInGroup(ActionContext& a, const char* undoName, const std::string& script, bool quoteFix) {
    const AEGP_UtilitySuite11* utility = a.suites.UtilitySuite11();
    velmora::UndoGroupGuard undo(utility->AEGP_EndUndoGroup, a.err);
    // A null name (Type expression) opens no undo group.
    if (undoName != nullptr) {
        undo.open(utility->AEGP_StartUndoGroup, undoName);
    }
    Run(a, Prefix(a) + script);
    if (quoteFix) {
        // The first script may have added layers above this one, so L is read again before the
        // quote fix.
        ReadLayerIndex(a);
        Run(a, Prefix(a) + ");" + QuoteFixScript());
    }
}

} // namespace

void ScriptAction(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                  AEGP_EffectRefH effect, velmora::ErrorChain& err) {
    {
        AEGP_SuiteHandler suites(in_data->pica_basicP);
        ActionContext a{suites, err, in_data, effect};
        ReadPlacement(a);
        switch (params[MV_SCRIPTS]->u.pd.value) {
        case kThreeD:
            // Only 3D and the two Null controller actions are followed by the quote fix.
            RunInGroup(a, kThreeDUndo, ");" + ThreeDScript(), true);
            break;
        case kTypeExpression:
            RunInGroup(a, nullptr, ");" + TypeExpressionScript(), false);
            break;
        case kRemoveExpressions:
            RunInGroup(a, kRemoveExpressionsUndo, ");" + RemoveExpressionsScript(), false);
            break;
        case kNullControllers:
        case kNullControllersCompName:
            RunInGroup(
                a, kNullControllersUndo,
                NullControllerScript(params[MV_SCRIPTS]->u.pd.value == kNullControllersCompName),
                true);
            break;
        // Select and the separator run no script, but they still reset the popup and bake.
        default: // Select, the separator
            break;
        }
        // Puts the popup back to Select (1.0). If err already holds an error, this write is
        // skipped.
        SetParamOneD(suites, err, effect, MV_SCRIPTS, 1.0);
    }
    // Runs also after an error; the first error stays the result.
    err.keep(Bake(in_data, out_data, params, true, 0));
}
