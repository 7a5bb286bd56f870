// The host's suite tables. Each file fills one suite and adds it under every version that the
// plug-ins request (the same table: the versions share one function list here).
#pragma once

#include "host/Host.h"

#include "AE_EffectSuites.h"

#include <initializer_list>

namespace host {

void InstallAllSuites(SuiteRegistry& registry);

void InstallUtilitySuite(SuiteRegistry&);
void InstallMemorySuite(SuiteRegistry&);
void InstallEffectSideSuites(SuiteRegistry&); // ANSI, Adv App, Param Utils
void InstallPathSuites(SuiteRegistry&);       // Path Query, Path Data
void InstallPFInterfaceSuite(SuiteRegistry&);
void InstallEffectSuite(SuiteRegistry&);
void InstallStreamSuite(SuiteRegistry&);
void InstallDynamicStreamSuite(SuiteRegistry&);
void InstallKeyframeSuite(SuiteRegistry&);
void InstallMaskSuites(SuiteRegistry&);    // Layer Mask, Mask Outline
void InstallProjectSuites(SuiteRegistry&); // Proj, Item, Comp, Layer, Camera, Collection
void InstallCommandSuites(SuiteRegistry&); // Command, Register

// "AEGP Collection Suite" 2 and the selection functions of "AEGP Comp Suite" (Selection.cpp),
// for the suite tables. A collection is a snapshot of selected layers and properties; it belongs
// to the caller until CollectionDispose.
A_Err CollectionNew(AEGP_PluginID plugin_id, AEGP_Collection2H* collectionPH);
A_Err CollectionDispose(AEGP_Collection2H collectionH);
A_Err CollectionGetNumItems(AEGP_Collection2H collectionH, A_u_long* num_itemsPL);
A_Err CompGetNewCollectionFromCompSelection(AEGP_PluginID plugin_id, AEGP_CompH compH,
                                            AEGP_Collection2H* collectionPH);
A_Err CompSetSelection(AEGP_CompH compH, AEGP_Collection2H collectionH);

template <typename Table>
void AddUnderVersions(SuiteRegistry& registry, const char* name, const Table* table,
                      std::initializer_list<A_long> versions) {
    for (A_long v : versions) {
        registry.add(name, v, table);
    }
}

// ---- handle helpers shared by the suites ----
inline Tracked* Resolve(Host& host, const void* handle, HandleKind kind, const char* call) {
    return host.handles().resolve(handle, kind, call);
}
AEGP_EffectRefH NewEffectHandle(Host& host, EffectInstance& effect, const char* origin);
AEGP_StreamRefH NewStreamHandle(Host& host, const StreamTarget& target, const char* origin);
AEGP_MaskRefH NewMaskHandle(Host& host, Mask& mask, const char* origin);
AEGP_MemHandle NewMemHandle(Host& host, const std::string& text, const char* origin);
// The instance behind an effect handle, or null (a violation is recorded).
EffectInstance* EffectOf(Host& host, AEGP_EffectRefH effect, const char* call);
Stream* StreamOf(Host& host, AEGP_StreamRefH stream, const char* call,
                 StreamTarget* target = nullptr);

// The ANSI callbacks, shared by PF_InData's utils and "PF ANSI Suite".
A_long HostSprintf(A_char* buffer, const A_char* format, ...);
A_char* HostStrcpy(A_char* dest, const A_char* src);

// The distance of the default camera to the image plane (no camera in the comp).
double DefaultCameraDistance(const Comp& comp);

// Stream values: a mask value gets a new outline handle (released by AEGP_DisposeStreamValue).
void FillStreamValue(Host& host, StreamKind kind, const Value& v, AEGP_StreamVal2& out,
                     const char* origin);
bool ReadStreamValue(Host& host, StreamKind kind, const AEGP_StreamVal2& in, Value& v,
                     const char* call);

} // namespace host
