// The suite cache that every handler opens on the host's SPBasicSuite: each suite is acquired on
// first use and released, in reverse order, when the handler goes away. A missing suite or a
// null basic suite throws PF_Err_BAD_CALLBACK_PARAM (516) as an A_Err.
#pragma once

#include "AE_EffectSuites.h"
#include "AE_GeneralPlug.h"

#include <array>
#include <cstddef>

// The accessors are const yet fill the cache through the mutable members, so a const reference, as
// the hooks receive, still acquires. Copying is deleted because a copy would release each suite a
// second time.
class AEGP_SuiteHandler {
public:
    // Acquires nothing; a null basic is accepted here and throws only when an accessor is first
    // called.
    explicit AEGP_SuiteHandler(const SPBasicSuite* basic) noexcept : basic_(basic) {}
    ~AEGP_SuiteHandler();
    AEGP_SuiteHandler(const AEGP_SuiteHandler&) = delete;
    AEGP_SuiteHandler& operator=(const AEGP_SuiteHandler&) = delete;

// Each accessor casts the cached pointer to its suite type. Lookup matches the version as well as
// the name, so UtilitySuite11 and UtilitySuite7 occupy separate entries and are both released.
#define VELMORA_SUITE_ACCESSOR(TYPE, ACCESSOR, NAME, VERSION)                                      \
    const TYPE* ACCESSOR() const {                                                                 \
        return static_cast<const TYPE*>(acquire(NAME, VERSION));                                   \
    }

    VELMORA_SUITE_ACCESSOR(AEGP_UtilitySuite11, UtilitySuite11, kAEGPUtilitySuite, 11)
    VELMORA_SUITE_ACCESSOR(AEGP_UtilitySuite7, UtilitySuite7, kAEGPUtilitySuite, 7)
    VELMORA_SUITE_ACCESSOR(AEGP_CommandSuite1, CommandSuite1, kAEGPCommandSuite, 1)
    VELMORA_SUITE_ACCESSOR(AEGP_RegisterSuite6, RegisterSuite6, kAEGPRegisterSuite, 6)
    VELMORA_SUITE_ACCESSOR(AEGP_ProjSuite8, ProjSuite8, kAEGPProjSuite, 8)
    VELMORA_SUITE_ACCESSOR(AEGP_ItemSuite13, ItemSuite13, kAEGPItemSuite, 13)
    VELMORA_SUITE_ACCESSOR(AEGP_ItemSuite10, ItemSuite10, kAEGPItemSuite, 10)
    VELMORA_SUITE_ACCESSOR(AEGP_CompSuite18, CompSuite18, kAEGPCompSuite, 18)
    VELMORA_SUITE_ACCESSOR(AEGP_CompSuite15, CompSuite15, kAEGPCompSuite, 15)
    VELMORA_SUITE_ACCESSOR(AEGP_CompSuite9, CompSuite9, kAEGPCompSuite, 9)
    VELMORA_SUITE_ACCESSOR(AEGP_LayerSuite13, LayerSuite13, kAEGPLayerSuite, 13)
    VELMORA_SUITE_ACCESSOR(AEGP_LayerSuite12, LayerSuite12, kAEGPLayerSuite, 12)
    VELMORA_SUITE_ACCESSOR(AEGP_LayerSuite11, LayerSuite11, kAEGPLayerSuite, 11)
    VELMORA_SUITE_ACCESSOR(AEGP_EffectSuite3, EffectSuite3, kAEGPEffectSuite, 3)
    VELMORA_SUITE_ACCESSOR(AEGP_EffectSuite2, EffectSuite2, kAEGPEffectSuite, 2)
    VELMORA_SUITE_ACCESSOR(AEGP_StreamSuite9, StreamSuite9, kAEGPStreamSuite, 9)
    VELMORA_SUITE_ACCESSOR(AEGP_StreamSuite4, StreamSuite4, kAEGPStreamSuite, 4)
    VELMORA_SUITE_ACCESSOR(AEGP_DynamicStreamSuite5, DynamicStreamSuite5, kAEGPDynamicStreamSuite,
                           5)
    VELMORA_SUITE_ACCESSOR(AEGP_DynamicStreamSuite2, DynamicStreamSuite2, kAEGPDynamicStreamSuite,
                           2)
    VELMORA_SUITE_ACCESSOR(AEGP_KeyframeSuite4, KeyframeSuite4, kAEGPKeyframeSuite, 4)
    VELMORA_SUITE_ACCESSOR(AEGP_MaskOutlineSuite3, MaskOutlineSuite3, kAEGPMaskOutlineSuite, 3)
    VELMORA_SUITE_ACCESSOR(AEGP_LayerMaskSuite6, LayerMaskSuite6, kAEGPLayerMaskSuite, 6)
    VELMORA_SUITE_ACCESSOR(AEGP_CameraSuite2, CameraSuite2, kAEGPCameraSuite, 2)
    VELMORA_SUITE_ACCESSOR(AEGP_CollectionSuite2, CollectionSuite2, kAEGPCollectionSuite, 2)
    VELMORA_SUITE_ACCESSOR(AEGP_MemorySuite1, MemorySuite1, kAEGPMemorySuite, 1)
    VELMORA_SUITE_ACCESSOR(AEGP_PFInterfaceSuite1, PFInterfaceSuite1, kAEGPPFInterfaceSuite, 1)
    VELMORA_SUITE_ACCESSOR(PF_ANSICallbacksSuite1, ANSICallbacksSuite1, kPFANSISuite, 1)
    VELMORA_SUITE_ACCESSOR(PF_AdvAppSuite2, AdvAppSuite2, kPFAdvAppSuite, 2)
    VELMORA_SUITE_ACCESSOR(PF_ParamUtilsSuite3, ParamUtilsSuite3, kPFParamUtilsSuite, 3)
    VELMORA_SUITE_ACCESSOR(PF_ParamUtilsSuite2, ParamUtilsSuite2, kPFParamUtilsSuite, 2)
    VELMORA_SUITE_ACCESSOR(PF_PathQuerySuite1, PathQuerySuite1, kPFPathQuerySuite, 1)
    VELMORA_SUITE_ACCESSOR(PF_PathDataSuite1, PathDataSuite1, kPFPathDataSuite, 1)

#undef VELMORA_SUITE_ACCESSOR

private:
    // One acquired suite: the name pointer is stored, not its text, and the destructor passes it
    // back to ReleaseSuite with the version.
    struct Acquired {
        const char* name = nullptr; // one of the k... literals above
        A_long version = 0;
        const void* suite = nullptr;
    };

    // Returns the cached suite or acquires it; throws PF_Err_BAD_CALLBACK_PARAM as an A_Err when
    // basic_ is null, the cache is full, or acquisition fails or yields null, leaving the cache
    // unchanged.
    const void* acquire(const char* name, A_long version) const;

    // Not owned; it must outlive the handler, since the destructor releases through it.
    const SPBasicSuite* basic_;
    // Forty slots; the 32 accessors above need at most 32 distinct name and version pairs, so
    // through them the full-cache throw is never reached.
    mutable std::array<Acquired, 40> acquired_{};
    // Entries below count_ are filled, in acquisition order.
    mutable std::size_t count_ = 0;
};
