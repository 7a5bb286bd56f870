// Everything that differs between the Windows and the macOS flavour of Mask_Velmora. Both are
// built from the same sources; the build sets VELMORA_FLAVOUR_MAC to 0 or 1, and only this header
// reads it.
#pragma once

#include "AE_Effect.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

#ifndef VELMORA_FLAVOUR_MAC
#error "VELMORA_FLAVOUR_MAC must be 0 (Windows flavour) or 1 (macOS flavour)"
#endif

namespace flavour {

inline constexpr bool kMac = VELMORA_FLAVOUR_MAC != 0;

// Default (and initial) z of every PF_Param_POINT_3D parameter.
inline constexpr PF_FpLong kPointDefaultZ = kMac ? 50.0 : 0.0;

// Flags of "Mask Renderer" (304).
inline constexpr PF_ParamFlags kMaskRendererFlags = kMac ? PF_ParamFlag_SUPERVISE : 0;

// UpdateParamsUI hides "Mask Renderer" and relabels "Baker" only in the Windows flavour; the
// macOS flavour stops after supervising the point parameters.
inline constexpr bool kUpdateParamsUIStreams = !kMac;

// The about box: "<product>, v<major>.<minor>.<patch>".
inline constexpr const char* kAboutProduct = kMac ? "VYN Mask_Velmora 2" : "VYN Mask Velmora 2";
inline constexpr int kAboutMajor = 2;
inline constexpr int kAboutMinor = 7;
inline constexpr int kAboutPatch = kMac ? 5 : 4;

// The id of a g_strs record is the platform's long: 32 bits on Windows (LLP64), 64 on macOS (LP64).
using StringId = std::conditional_t<kMac, std::int64_t, std::int32_t>;

// SequenceData is saved with the project byte for byte, so each flavour keeps the layout its
// platform's compiler gave it: packed to 4 bytes on Windows, natural alignment on macOS (8, the
// largest member's alignment, so the pack changes nothing there). Wrap the record in
// VELMORA_SEQUENCE_DATA_PACK_BEGIN / _END and check its size against kSequenceDataSize.
inline constexpr std::size_t kSequenceDataSize = kMac ? 192 : 180;

} // namespace flavour

// #pragma pack takes no macro or constant argument, hence the one preprocessor switch here.
#if VELMORA_FLAVOUR_MAC
#define VELMORA_SEQUENCE_DATA_PACK_BEGIN _Pragma("pack(push, 8)")
#else
#define VELMORA_SEQUENCE_DATA_PACK_BEGIN _Pragma("pack(push, 4)")
#endif
#define VELMORA_SEQUENCE_DATA_PACK_END _Pragma("pack(pop)")
