/*
 * Fills the PF_InData that an effect command receives: its callback tables, its fixed fields, and
 * the parameter array for the call. Each interact and utility callback first looks effect_ref up
 * again as a module, during parameter setup, or as an instance. Most of them then do their work
 * inside HostCall under a call name. Check-in and Abort only note their name. FillInData always
 * fills the callbacks, versions and scales, and adds time, size and sequence data only when an
 * instance is given. BuildParams evaluates every parameter after expressions at in_data's time and
 * samples the layer's pixels into input for slot 0.
 */
#include "EffectCallbacks.h"

#include "ParamValues.h"
#include "suites/Suites.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace host {

namespace {

PF_Err AddParam(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_ParamDefPtr def) {
    return HostCall("add_param", [&](Host& host) -> A_Err {
        EffectModule* module = host.moduleFor(effect_ref);
        CallContext* call = host.currentCall();
        // Refused whenever the current call has an instance, so parameters can only be added while
        // the module itself is being set up.
        if (module == nullptr || def == nullptr || call->instance != nullptr) {
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        Param p = ParamFromDef(*def);
        p.def.uu.id = def->uu.id;
        auto& params = module->params;
        // -1, or the next index, appends; a smaller index inserts there.
        if (index < 0 || index >= static_cast<PF_ParamIndex>(params.size())) {
            params.push_back(std::move(p));
        } else {
            // Index 0 is raised to 1, so nothing goes before the first entry, which BuildParams
            // fills with the input layer. With four params, index 0 and index 1 both insert at
            // position 1.
            params.insert(params.begin() + std::max<PF_ParamIndex>(index, 1), std::move(p));
        }
        return PF_Err_NONE;
    });
}

// Gives the plug-in the parameter's value at what_time/time_scale after expressions, taking a
// scale of 0 as 1. The fourth argument is ignored.
PF_Err CheckoutParam(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long what_time, A_long,
                     A_u_long time_scale, PF_ParamDef* param) {
    return HostCall("checkout_param", [&](Host& host) -> A_Err {
        EffectInstance* instance = host.instanceFor(effect_ref);
        if (instance == nullptr || param == nullptr) {
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        if (index < 0 || index >= static_cast<PF_ParamIndex>(instance->params.size())) {
            return PF_Err_INVALID_INDEX;
        }
        const Time t{what_time, time_scale == 0 ? 1u : time_scale};
        *param = DefForCallAfterExpressions(host, *instance, index, t);
        // Keyed by the caller's PF_ParamDef address, so a second checkout into the same struct
        // overwrites the entry, and check-in erases it by that address.
        host.checkouts()[param] = index;
        return PF_Err_NONE;
    });
}

PF_Err CheckinParam(PF_ProgPtr effect_ref, PF_ParamDef* param) {
    // Not counted as a fallible call: a check-in always balances, also after a failed checkout.
    Host& host = Host::current();
    // Only noted by name, so no planned fault can fail it. Erasing a pointer that was never
    // checked out does nothing.
    host.faults().note("checkin_param");
    if (host.instanceFor(effect_ref) == nullptr) {
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    host.checkouts().erase(param);
    return PF_Err_NONE;
}

// The user's interrupt: asked for while the test platform holds the Escape key down. Counted by
// name, not as a call that can be made to fail.
PF_Err Abort(PF_ProgPtr) {
    Host& host = Host::current();
    host.faults().note("abort");
    // Reports a cancel for any effect_ref while the key is held.
    return host.testPlatform().escape_down ? PF_Interrupt_CANCEL : PF_Err_NONE;
}
// Progress reports are accepted and dropped.
PF_Err Progress(PF_ProgPtr, A_long, A_long) {
    return PF_Err_NONE;
}

PF_Err Copy(PF_ProgPtr effect_ref, PF_EffectWorld* src, PF_EffectWorld* dst, PF_Rect* src_r,
            PF_Rect* dst_r) {
    return HostCall("copy", [&](Host& host) -> A_Err {
        if (host.moduleFor(effect_ref) == nullptr || src == nullptr || dst == nullptr ||
            src->data == nullptr || dst->data == nullptr) {
            return PF_Err_BAD_CALLBACK_PARAM;
        }
        // The rectangles go to CopyWorld as given, including null.
        CopyWorld(*src, src_r, *dst, dst_r);
        return PF_Err_NONE;
    });
}

PF_Handle NewHandle(A_u_longlong size) {
    // out is set only inside the host call's work, so the caller gets null unless that work ran.
    PF_Handle out = nullptr;
    HostCall("host_new_handle", [&](Host& host) -> A_Err {
        Tracked& t = host.handles().issue(HandleKind::PfHandle, "host_new_handle");
        t.pf->bytes.assign(static_cast<std::size_t>(size), 0);
        // block caches bytes.data(), so it must be set after the assign, which can move the
        // storage. LockHandle hands out block.
        t.pf->block = t.pf->bytes.data();
        // For a PF handle this is the address of block, so *handle is the data.
        out = static_cast<PF_Handle>(HandleRegistry::handleOf(t));
        return A_Err_NONE;
    });
    return out;
}

void* LockHandle(PF_Handle h) {
    // Locking neither counts nor pins anything. It returns the current block, or null for a bad
    // handle, which resolve records as a violation.
    Tracked* t = Host::current().handles().resolve(h, HandleKind::PfHandle, "host_lock_handle");
    return t ? t->pf->block : nullptr;
}

void UnlockHandle(PF_Handle h) {
    // Only validates the handle. A bad one is recorded as a violation.
    Host::current().handles().resolve(h, HandleKind::PfHandle, "host_unlock_handle");
}

void DisposeHandle(PF_Handle h) {
    Host::current().handles().release(h, HandleKind::PfHandle, "host_dispose_handle");
}

A_u_longlong GetHandleSize(PF_Handle h) {
    // 0 for a bad or released handle.
    Tracked* t = Host::current().handles().resolve(h, HandleKind::PfHandle, "host_get_handle_size");
    return t ? t->pf->bytes.size() : 0;
}

// One table shared by every PF_InData that FillInData fills.
PF_UtilCallbacks g_utils = {&Copy,
                            &NewHandle,
                            &LockHandle,
                            &UnlockHandle,
                            &DisposeHandle,
                            &GetHandleSize,
                            {&HostSprintf, &HostStrcpy}};

} // namespace

void FillInData(Host& host, EffectModule& module, EffectInstance* instance,
                const RenderOptions* render, PF_InData& in) {
    in.inter = PF_InteractCallbacks{&CheckoutParam, &CheckinParam, &AddParam, &Abort, &Progress};
    in.utils = &g_utils;
    // The callbacks find the call's instance or module through this pointer again, via instanceFor
    // or moduleFor.
    in.effect_ref =
        instance ? reinterpret_cast<PF_ProgPtr>(instance) : reinterpret_cast<PF_ProgPtr>(&module);
    in.version_major = 13;
    in.version_minor = 28;
    in.pica_basicP = host.basicSuite();
    // Downsampling is given as 1/n: a render with downsample_x 2 reports {1, 2}.
    in.downsample_x = PF_RationalScale{1, render ? render->downsample_x : 1u};
    in.downsample_y = PF_RationalScale{1, render ? render->downsample_y : 1u};
    in.pixel_aspect_ratio = PF_RationalScale{1, 1};
    if (instance == nullptr) {
        return;
    }
    const Layer& layer = *instance->layer;
    const Comp& comp = *layer.comp;
    in.num_params = static_cast<A_long>(instance->params.size());
    // A render's time is taken as already being layer time. Otherwise the comp's current time is
    // mapped onto the layer.
    const Time layer_time =
        render && render->time ? *render->time : layer.toLayerTime(comp.current_time);
    // Expressed in the comp's scale and rounded down: a layer time of 1/3 s at comp scale 30 gives
    // current_time 10.
    const Time t = layer_time.rescaled(comp.time_scale);
    in.current_time = static_cast<A_long>(t.value);
    in.time_scale = comp.time_scale;
    // One frame in time_scale units, with fps floored at 1 so the division is never by zero. Scale
    // 600 at 24 fps gives 25; scale 30 at 29.97 fps rounds to 1.
    in.time_step = static_cast<A_long>(std::lround(comp.time_scale / std::max(1.0, comp.fps)));
    in.local_time_step = in.time_step;
    in.total_time = static_cast<A_long>(layer.duration.rescaled(comp.time_scale).value);
    in.width = layer.source.width();
    in.height = layer.source.height();
    in.extent_hint = PF_Rect{0, 0, in.width, in.height};
    in.sequence_data = instance->sequence_data;
}

void BuildParams(Host& host, EffectInstance& instance, const PF_InData& in_data,
                 const RenderOptions* render, std::vector<PF_ParamDef>& defs, Image& input) {
    // Rebuilt from in_data, so the values are taken at exactly the time FillInData reported.
    const Time t{in_data.current_time, in_data.time_scale};
    defs.clear();
    // The values after the parameters' expressions.
    for (std::size_t i = 0; i < instance.params.size(); ++i) {
        defs.push_back(DefForCallAfterExpressions(host, instance, static_cast<int>(i), t));
    }
    const Layer& layer = *instance.layer;
    const A_u_long dx = render ? render->downsample_x : 1u;
    const A_u_long dy = render ? render->downsample_y : 1u;
    const bool deep = render && render->deep;
    // The input layer at the render's resolution and depth (nearest pixel).
    const int w = static_cast<int>((layer.source.width() + dx - 1) / dx);
    const int h = static_cast<int>((layer.source.height() + dy - 1) / dy);
    input = Image(w, h, deep);
    PF_EffectWorld iw = input.world();
    SampleWorld(instance.layer->source.world(), dx, dy, iw);
    if (!defs.empty()) {
        // Slot 0 views input's pixels, so input has to outlive defs.
        defs[0].u.ld = input.world();
    }
    // Point values reach a downsampled render in its own pixels.
    for (PF_ParamDef& d : defs) {
        // Only 3D points are scaled, and z is left as is: x 400 at downsample 2 becomes 200.
        if (d.param_type == PF_Param_POINT_3D) {
            d.u.point3d_d.x_value /= static_cast<double>(dx);
            d.u.point3d_d.y_value /= static_cast<double>(dy);
        }
    }
}

} // namespace host
