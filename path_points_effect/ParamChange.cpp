// ParamChange: the handler of PF_Cmd_USER_CHANGED_PARAM. Looks up, by script, the mask effect on
// the same layer that chose the same mask, sizes the segment sliders to that mask's vertex count,
// has ApplyExpressions write the path-following expressions, and hides the controls while no
// mask is chosen.
#include "ErrorChain.h"
#include "Guards.h"
#include "Mask_Nuvex.h"
#include "NumConvert.h"
#include "SuiteHandler.h"

#include <climits>
#include <cstdint>
#include <string>

namespace {

// What every step of one call works with.
struct Change {
    const AEGP_SuiteHandler& suites;
    velmora::ErrorChain& err;
    PF_InData* in_data;
    PF_ParamDef** params;
};

// The user's interrupt is polled where the host expects it, and not acted on: the look-up and
// the expressions are written whole or the controls would be left half updated.
void Poll(PF_InData* in_data) {
    (void)PF_ABORT(in_data);
}

// The start both scripts share: this effect (myFX) and the loop over the layer's effects but its
// last, down to the test for the same mask choice.
std::string ScriptHead(A_long layerIndex, A_long effectIndex) {
    std::string text = "myComp = app.project.activeItem;myLayer = myComp.layer(";
    text += numConvert(layerIndex + 1);
    text += ");myFX = myLayer.Effects.property(";
    text += numConvert(effectIndex + 1);
    text += ");numSeg = 0;MV = null;";
    text += "for (f = 1; f < myLayer.Effects.numProperties; f++) {";
    text += "if (myLayer.Effects.property(f).matchName == \"";
    text += kMaskEffectMatchName;
    text += "\") {";
    text += "if (myLayer.Effects.property(f).property(1).value == myFX.property(1).value) {";
    return text;
}

// The vertex count of the chosen mask at the comp's time; without a match an alert, and this
// effect's choice cleared.
std::string CountScript(A_long layerIndex, A_long effectIndex) {
    std::string text = ScriptHead(layerIndex, effectIndex);
    text += "MV = myLayer.Effects.property(f);numSeg = "
            "myLayer.Masks.property(myFX.property(1).value).maskShape.valueAtTime(myComp.time, "
            "false).vertices.length;";
    text += "}}}";
    text += "if (MV == null) {alert(\"Please apply Mask_Velmora first!\");"
            "myFX.property(1).setValue(0);}numSeg;";
    return text;
}

// The instance name of the matching mask effect (null without one).
std::string NameScript(A_long layerIndex, A_long effectIndex) {
    std::string text = ScriptHead(layerIndex, effectIndex);
    text += "MV = myLayer.Effects.property(f).name;";
    text += "}}}";
    text += "MV;";
    return text;
}

// The integer at the start of text, as strtol reads base 10: leading blanks, one sign, digits up
// to the first other character; 0 without digits. Out of range it stops at the nearest 32-bit
// limit, as the 32-bit long of the Windows build does.
A_long ParseCount(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    const char* s = text;
    while (*s == ' ' || (*s >= '\t' && *s <= '\r')) {
        ++s;
    }
    const bool negative = *s == '-';
    if (*s == '-' || *s == '+') {
        ++s;
    }
    std::int64_t value = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        if (value <= std::int64_t{INT32_MAX} + 1) {
            value = value * 10 + (*s - '0');
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<A_long>(value);
}

// Runs a look-up script with plug-in id 0 and hands use() its result text while the result
// handle is locked: null when the run or the lock failed. The handle is unlocked, then freed.
template <typename Use> void RunScript(const Change& c, const std::string& script, Use&& use) {
    const AEGP_MemorySuite1* memory = c.suites.MemorySuite1();
    velmora::MemHandleGuard result(memory->AEGP_FreeMemHandle, c.err);
    c.err([&] {
        return c.suites.UtilitySuite11()->AEGP_ExecuteScript(0, script.c_str(), TRUE, result.put(),
                                                             nullptr);
    });
    Poll(c.in_data);
    const char* text = nullptr;
    {
        velmora::MemHandleLockGuard lock(memory->AEGP_UnlockMemHandle, c.err);
        if (result) {
            text = static_cast<const char*>(lock.lock(memory->AEGP_LockMemHandle, result.get()));
        }
        use(text);
    }
    result.reset();
}

// Whether the active item is the comp of this effect's layer: the scripts address the layer by
// its index in the active item, which names another layer (and another effect) in another comp.
bool LayerCompActive(const Change& c, AEGP_LayerH layer) {
    AEGP_CompH comp = nullptr;
    AEGP_ItemH compItem = nullptr;
    AEGP_ItemH active = nullptr;
    c.err([&] { return c.suites.LayerSuite12()->AEGP_GetLayerParentComp(layer, &comp); });
    c.err([&] { return c.suites.CompSuite18()->AEGP_GetItemFromComp(comp, &compItem); });
    c.err([&] { return c.suites.ItemSuite13()->AEGP_GetActiveItem(&active); });
    Poll(c.in_data);
    return active != nullptr && active == compItem;
}

PF_Err UpdateParamUI(const Change& c, int index) {
    return c.suites.ParamUtilsSuite2()->PF_UpdateParamUI(c.in_data->effect_ref, index,
                                                         c.params[index]);
}

// The vertex count into the segment sliders of the points in use and into numSeg; the instance
// name into maskEffectName. A script that gave no text counts as an empty text: count 0 and no
// name, so ApplyExpressions writes nothing rather than name another instance's mask effect.
void LookUpMaskEffect(const Change& c, A_long layerIndex, A_long effectIndex) {
    RunScript(c, CountScript(layerIndex, effectIndex), [&](const char* text) {
        const A_long count = ParseCount(text);
        const PF_ParamValue points = c.params[MN_NUM_POINTS]->u.sd.value;
        for (int i = 0; i < points && i < MN_MAX_POINTS; ++i) {
            const int index = GroupSegmentIndex(i + 1);
            PF_SliderDef& slider = c.params[index]->u.sd;
            slider.valid_max = count;
            slider.slider_max = count;
            c.err([&] { return UpdateParamUI(c, index); });
            Poll(c.in_data);
        }
        c.err([&] { return UpdateParamUI(c, MN_MASK_PATH); });
        numSeg = count;
    });
    Poll(c.in_data);

    RunScript(c, NameScript(layerIndex, effectIndex),
              [&](const char* text) { maskEffectName = text != nullptr ? text : ""; });
    Poll(c.in_data);
}

bool IsSegmentSlider(A_long index) {
    return index >= GroupSegmentIndex(1) && index <= GroupSegmentIndex(MN_MAX_POINTS) &&
           (index - 1) % 4 == 0;
}

} // namespace

PF_Err ParamChange(PF_InData* in_data, PF_OutData* /*out_data*/, PF_ParamDef* params[],
                   PF_UserChangedParamExtra* extra) {
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    velmora::ErrorChain err;
    const Change c{suites, err, in_data, params};
    const bool chosen = params[MN_MASK_PATH]->u.path_d.path_id != 0;
    {
        const AEGP_StreamSuite9* streams = suites.StreamSuite9();
        velmora::EffectGuard effect(suites.EffectSuite3()->AEGP_DisposeEffect, err);
        err([&] {
            return suites.PFInterfaceSuite1()->AEGP_GetNewEffectForEffect(
                plugID, in_data->effect_ref, effect.put());
        });
        Poll(in_data);

        AEGP_LayerH layer = nullptr;
        err([&] {
            return suites.PFInterfaceSuite1()->AEGP_GetEffectLayer(in_data->effect_ref, &layer);
        });
        Poll(in_data);

        A_long numEffects = 0;
        A_long layerIndex = 0;
        err([&] { return suites.EffectSuite3()->AEGP_GetLayerNumEffects(layer, &numEffects); });
        err([&] { return suites.LayerSuite12()->AEGP_GetLayerIndex(layer, &layerIndex); });
        Poll(in_data);

        A_long effectIndex = 0;
        if (numEffects > 0) {
            velmora::StreamGuard param(streams->AEGP_DisposeStream, err);
            velmora::StreamGuard group(streams->AEGP_DisposeStream, err);
            err([&] {
                return streams->AEGP_GetNewEffectStreamByIndex(plugID, effect.get(), MN_MASK_PATH,
                                                               param.put());
            });
            err([&] {
                return suites.DynamicStreamSuite5()->AEGP_GetNewParentStreamRef(plugID, param.get(),
                                                                                group.put());
            });
            err([&] {
                return suites.DynamicStreamSuite5()->AEGP_GetStreamIndexInParent(group.get(),
                                                                                 &effectIndex);
            });
            param.reset();
            group.reset();
            Poll(in_data);
        }

        // Looked up from another comp the scripts would read, and clear the choice of, an effect
        // of another layer: nothing is looked up or written until the layer's comp is active.
        bool otherComp = false;
        if (chosen) {
            otherComp = !LayerCompActive(c, layer) && err.ok();
        }

        if (chosen && !otherComp) {
            LookUpMaskEffect(c, layerIndex, effectIndex);
            PF_SliderDef& points = params[MN_NUM_POINTS]->u.sd;
            if (points.value == 0) {
                points.value = 1;
                err([&] { return UpdateParamUI(c, MN_NUM_POINTS); });
                Poll(in_data);
            }
            // It runs after a failed look-up too, whose error stays the result; its own error
            // is the result otherwise, so half-written expressions never report success.
            err.keep(ApplyExpressions(in_data, params));
        }

        const A_long changed = extra != nullptr ? extra->param_index : 0;
        if (IsSegmentSlider(changed)) {
            const std::string line1 = params[changed]->u.sd.value == 0
                                          ? "Full path for point " + numConvert((changed - 1) / 4)
                                          : std::string();
            err([&] { return suites.AdvAppSuite2()->PF_InfoDrawText(line1.c_str(), ""); });
        }

        if (!chosen) {
            for (int j = MN_FIRST_GROUP_PARAM; j <= MN_LAST_HIDDEN_PARAM; ++j) {
                if (j == MN_NUM_POINTS) {
                    continue;
                }
                velmora::StreamGuard stream(streams->AEGP_DisposeStream, err);
                err([&] {
                    return streams->AEGP_GetNewEffectStreamByIndex(plugID, effect.get(), j,
                                                                   stream.put());
                });
                err([&] {
                    return suites.DynamicStreamSuite5()->AEGP_SetDynamicStreamFlag(
                        stream.get(), AEGP_DynStreamFlag_HIDDEN, FALSE, TRUE);
                });
                stream.reset();
                Poll(in_data);
            }
        }
    }
    return err.error();
}
