/*
 * Writes values and the hidden flag into the effect instance's own parameter streams. Each step
 * opens the stream at a parameter index under a StreamGuard, which disposes of it when the step
 * returns, and acts only if the stream was obtained. Every call runs through the caller's
 * ErrorChain, so a step that comes after a failure does nothing.
 */
#include "ParamStreams.h"

#include "Guards.h"
#include "Skeleton.h"

namespace {

// The stream value starts zeroed, and fill writes only the member that its parameter type uses. If
// the stream lookup failed, nothing is written and err keeps that failure.
template <typename Fill>
void SetParamValue(const AEGP_SuiteHandler& suites, velmora::ErrorChain& err,
                   AEGP_EffectRefH effect, int index, Fill&& fill) {
    const AEGP_StreamSuite9* streams = suites.StreamSuite9();
    velmora::StreamGuard stream(streams->AEGP_DisposeStream, err);
    err([&] {
        return streams->AEGP_GetNewEffectStreamByIndex(plugID, effect, index, stream.put());
    });
    if (stream) {
        AEGP_StreamValue2 value{};
        value.streamH = stream.get();
        fill(value.val);
        err([&] { return streams->AEGP_SetStreamValue(plugID, stream.get(), &value); });
    }
}

} // namespace

void SetParamOneD(const AEGP_SuiteHandler& suites, velmora::ErrorChain& err, AEGP_EffectRefH effect,
                  int index, double value) {
    SetParamValue(suites, err, effect, index, [&](AEGP_StreamVal2& v) { v.one_d = value; });
}

void SetParamMaskId(const AEGP_SuiteHandler& suites, velmora::ErrorChain& err,
                    AEGP_EffectRefH effect, int index, AEGP_MaskIDVal id) {
    SetParamValue(suites, err, effect, index, [&](AEGP_StreamVal2& v) { v.mask_id = id; });
}

void SetParamHidden(const AEGP_SuiteHandler& suites, velmora::ErrorChain& err,
                    AEGP_EffectRefH effect, int index, bool hidden) {
    const AEGP_StreamSuite9* streams = suites.StreamSuite9();
    const AEGP_DynamicStreamSuite5* dynamic = suites.DynamicStreamSuite5();
    velmora::StreamGuard stream(streams->AEGP_DisposeStream, err);
    err([&] {
        return streams->AEGP_GetNewEffectStreamByIndex(plugID, effect, index, stream.put());
    });
    if (stream) {
        err([&] {
            // FALSE keeps the change out of the undo history. The last argument sets the flag or
            // clears it.
            return dynamic->AEGP_SetDynamicStreamFlag(stream.get(), AEGP_DynStreamFlag_HIDDEN,
                                                      FALSE, hidden ? TRUE : FALSE);
        });
    }
}

void SetParamsHidden(const AEGP_SuiteHandler& suites, velmora::ErrorChain& err,
                     AEGP_EffectRefH effect, int first, int last, bool hidden) {
    // Stops at the first failure, so parameters after it keep their state. If first is above last,
    // nothing happens.
    for (int index = first; index <= last && err.ok(); ++index) {
        SetParamHidden(suites, err, effect, index, hidden);
    }
}

void RequestBakeUpdate(const AEGP_SuiteHandler& suites, velmora::ErrorChain& err,
                       AEGP_EffectRefH effect) {
    // Each attempt writes through a fresh chain, so an error already held in err cannot skip the
    // write. The value 2.0 picks the popup's second item. After two failures, both errors are
    // passed to keep, and the earlier error stays the result.
    for (int attempt = 0; attempt < 2; ++attempt) {
        velmora::ErrorChain update;
        SetParamOneD(suites, update, effect, MV_BAKER, 2.0);
        err.keep(update.error());
        if (update.ok()) {
            return;
        }
    }
}
