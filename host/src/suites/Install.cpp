/*
 * Installs every suite into the registry and provides the helpers that issue tracked handles of
 * each kind and map them back to host objects. Each New*Handle helper issues a registry entry
 * tagged with its kind and the calling function's name, stores what it refers to, and returns the
 * registry's handle for that entry. EffectOf and StreamOf resolve a handle against the expected
 * kind and give null whenever Resolve fails, so callers need only a null check.
 */
#include "Suites.h"

namespace host {

void InstallAllSuites(SuiteRegistry& registry) {
    InstallUtilitySuite(registry);
    InstallMemorySuite(registry);
    InstallEffectSideSuites(registry);
    InstallPathSuites(registry);
    InstallPFInterfaceSuite(registry);
    InstallEffectSuite(registry);
    InstallStreamSuite(registry);
    InstallDynamicStreamSuite(registry);
    InstallKeyframeSuite(registry);
    InstallMaskSuites(registry);
    InstallProjectSuites(registry);
    InstallCommandSuites(registry);
    InstallTestPlatformSuite(registry);
}

AEGP_EffectRefH NewEffectHandle(Host& host, EffectInstance& effect, const char* origin) {
    // The origin string travels with the entry, so later misuse reports can say where the handle
    // came from.
    Tracked& t = host.handles().issue(HandleKind::Effect, origin);
    t.effect = &effect;
    return static_cast<AEGP_EffectRefH>(HandleRegistry::handleOf(t));
}

AEGP_StreamRefH NewStreamHandle(Host& host, const StreamTarget& target, const char* origin) {
    Tracked& t = host.handles().issue(HandleKind::Stream, origin);
    t.stream = target;
    return static_cast<AEGP_StreamRefH>(HandleRegistry::handleOf(t));
}

AEGP_MaskRefH NewMaskHandle(Host& host, Mask& mask, const char* origin) {
    Tracked& t = host.handles().issue(HandleKind::Mask, origin);
    t.mask = &mask;
    return static_cast<AEGP_MaskRefH>(HandleRegistry::handleOf(t));
}

AEGP_MemHandle NewMemHandle(Host& host, const std::string& text, const char* origin) {
    Tracked& t = host.handles().issue(HandleKind::Memory, origin);
    // A memory handle holds text bytes; the memory suite counts one more byte than this for the
    // NUL.
    t.memory.bytes = text;
    return static_cast<AEGP_MemHandle>(HandleRegistry::handleOf(t));
}

EffectInstance* EffectOf(Host& host, AEGP_EffectRefH effect, const char* call) {
    // A handle of another kind, or one already released, resolves to null here.
    Tracked* t = Resolve(host, effect, HandleKind::Effect, call);
    return t ? t->effect : nullptr;
}

Stream* StreamOf(Host& host, AEGP_StreamRefH stream, const char* call, StreamTarget* target) {
    Tracked* t = Resolve(host, stream, HandleKind::Stream, call);
    if (t == nullptr) {
        return nullptr;
    }
    // The caller may ask for the whole target, which includes the layer that keyframe calls use to
    // convert times.
    if (target != nullptr) {
        *target = t->stream;
    }
    return t->stream.stream;
}

} // namespace host
