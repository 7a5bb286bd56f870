// ApplyExpressions: the groups in use get a path-following expression on their hidden point and
// angle and a forwarding expression on the visible ones; every other group, and the hidden group
// itself, is hidden.
#include "ErrorChain.h"
#include "ExpressionText.h"
#include "Guards.h"
#include "Mask_Nuvex.h"
#include "SuiteHandler.h"

#include <algorithm>
#include <string>

namespace {

// Lets the host check for a user abort; the result is thrown away, so a cancel never stops the
// pass.
void Poll(PF_InData* in_data) {
    (void)PF_ABORT(in_data);
}

} // namespace

// Every host call goes through err, and the first error it records is what the function returns
// once the effect handle is released.
PF_Err ApplyExpressions(PF_InData* in_data, PF_ParamDef* params[]) {
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    const AEGP_StreamSuite9* streams = suites.StreamSuite9();
    const AEGP_DynamicStreamSuite5* dynamic = suites.DynamicStreamSuite5();
    velmora::ErrorChain err;
    {
        velmora::EffectGuard effect(suites.EffectSuite3()->AEGP_DisposeEffect, err);
        err([&] {
            return suites.PFInterfaceSuite1()->AEGP_GetNewEffectForEffect(
                plugID, in_data->effect_ref, effect.put());
        });
        Poll(in_data);

        // A path_id of 0 means no mask is chosen: then no stream is touched, and the effect handle
        // is only taken and released.
        if (params[MN_MASK_PATH]->u.path_d.path_id != 0) {
            const auto setHidden = [&](AEGP_StreamRefH stream, bool hidden) {
                err([&] {
                    return dynamic->AEGP_SetDynamicStreamFlag(stream, AEGP_DynStreamFlag_HIDDEN,
                                                              FALSE, hidden ? TRUE : FALSE);
                });
            };
            const auto setExpression = [&](AEGP_StreamRefH stream, const std::string& text) {
                err([&] { return streams->AEGP_SetExpression(plugID, stream, text.c_str()); });
                err([&] { return streams->AEGP_SetExpressionState(plugID, stream, TRUE); });
            };

            // Groups past the last one the parameters have would read outside them.
            const long long points =
                std::min<long long>(params[MN_NUM_POINTS]->u.sd.value, MN_MAX_POINTS);
            // Parameters below this index belong to groups in use, four parameters per point: 3
            // points give 14, so indices up to 13 count as in use.
            const long long firstUnused = 4 * points + 2;
            ExpressionComposer composer(numSeg, maskEffectName);
            std::string text;
            // Walks the hidden parameters in step with the loop: it starts at MN_HIDDEN_GROUP and
            // rises by one for each point or angle met, so the first one found is paired with
            // MN_HIDDEN_GROUP + 1. Reordering or skipping parameters would pair them with the
            // wrong hidden twin.
            A_long target = MN_HIDDEN_GROUP;
            for (int i = MN_FIRST_GROUP_PARAM; i <= MN_LAST_HIDDEN_PARAM; ++i) {
                velmora::StreamGuard stream(streams->AEGP_DisposeStream, err);
                // In-use parameters are shown again, so a group hidden by an earlier run with more
                // points becomes visible.
                if (i < firstUnused) {
                    err([&] {
                        return streams->AEGP_GetNewEffectStreamByIndex(plugID, effect.get(), i,
                                                                       stream.put());
                    });
                    setHidden(stream.get(), false);
                    Poll(in_data);

                    const PF_ParamType type = params[i]->param_type;
                    if (type == PF_Param_POINT || type == PF_Param_ANGLE) {
                        ++target;
                        const bool point = type == PF_Param_POINT;
                        // The segment count is read three parameters after a point and two after
                        // an angle; q is passed as i + 2 after a point and i + 1 after an angle.
                        const A_long seg = params[point ? i + 3 : i + 2]->u.sd.value;
                        const A_long q = point ? i + 2 : i + 1;
                        // With no mask effect name, no expression is written: the parameter is
                        // only shown, though target has still advanced.
                        if (!maskEffectName.empty()) {
                            composer.compose(text, type, seg, q);
                            {
                                // The hidden twin gets the path-following expression, is hidden
                                // and is released before the visible stream gets its forwarding
                                // expression.
                                velmora::StreamGuard hidden(streams->AEGP_DisposeStream, err);
                                err([&] {
                                    return streams->AEGP_GetNewEffectStreamByIndex(
                                        plugID, effect.get(), target, hidden.put());
                                });
                                Poll(in_data);
                                setExpression(hidden.get(), text);
                                Poll(in_data);
                                setHidden(hidden.get(), true);
                                Poll(in_data);
                                hidden.reset();
                                Poll(in_data);
                            }
                            // Its own text: the composed one keeps its buffer for the next.
                            setExpression(stream.get(), ForwardingExpression(target));
                            Poll(in_data);
                        }
                    }
                    // Released explicitly, and polled after, rather than left to the guard at the
                    // end of the iteration.
                    stream.reset();
                    Poll(in_data);
                } else if (i != MN_NUM_POINTS) {
                    err([&] {
                        return streams->AEGP_GetNewEffectStreamByIndex(plugID, effect.get(), i,
                                                                       stream.put());
                    });
                    setHidden(stream.get(), true);
                    stream.reset();
                    Poll(in_data);
                }
            }
        }

        // Released here, inside the block, so the poll follows the release and err holds any
        // failure from the whole pass before it is returned.
        effect.reset();
        Poll(in_data);
    }
    return err.error();
}
