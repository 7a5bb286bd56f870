// The per-instance record that the host keeps as flat sequence data and saves with the project
// byte for byte: one declaration, laid out per flavour as each platform's compiler laid it out.
#pragma once

#include "AE_Effect.h"
#include "Flavour.h"

#include <bit>
#include <cstddef>
#include <type_traits>

// The macOS record keeps 4 bytes after cameraZoom: its work-area fields start on an 8-byte
// boundary there, on a 4-byte one in the packed Windows record.
inline constexpr std::size_t kSequenceWorkAreaAlign = flavour::kMac ? 8 : 4;

VELMORA_SEQUENCE_DATA_PACK_BEGIN
struct SequenceData {
    A_long reserved;
    double sumX; // sums of the measured point parameters at sumTime
    double sumY;
    double sumZ;
    A_long sumTime;     // in_data->current_time of the render that stored the sums
    A_long vertexCount; // vertex groups that the next render measures (bounded by 100 there)
    // At a 4-byte boundary in the Windows record: copy it whole (A_Matrix4 m = seq.cameraMatrix),
    // never take its address.
    A_Matrix4 cameraMatrix;
    float cameraZoom;
    alignas(kSequenceWorkAreaAlign) float workAreaStart; // value part only, no time scale
    float workAreaDuration;
    float bakeCursor; // the keyframe bake's progress: see below
};
VELMORA_SEQUENCE_DATA_PACK_END

static_assert(std::endian::native == std::endian::little, "the saved record is little-endian");
static_assert(std::is_standard_layout_v<SequenceData> &&
              std::is_trivially_copyable_v<SequenceData>);
static_assert(sizeof(SequenceData) == flavour::kSequenceDataSize);
static_assert(offsetof(SequenceData, reserved) == 0);
static_assert(offsetof(SequenceData, sumX) == (flavour::kMac ? 8 : 4));
static_assert(offsetof(SequenceData, sumY) == (flavour::kMac ? 16 : 12));
static_assert(offsetof(SequenceData, sumZ) == (flavour::kMac ? 24 : 20));
static_assert(offsetof(SequenceData, sumTime) == (flavour::kMac ? 32 : 28));
static_assert(offsetof(SequenceData, vertexCount) == (flavour::kMac ? 36 : 32));
static_assert(offsetof(SequenceData, cameraMatrix) == (flavour::kMac ? 40 : 36));
static_assert(offsetof(SequenceData, cameraZoom) == (flavour::kMac ? 168 : 164));
static_assert(offsetof(SequenceData, workAreaStart) == (flavour::kMac ? 176 : 168));
static_assert(offsetof(SequenceData, workAreaDuration) == (flavour::kMac ? 180 : 172));
static_assert(offsetof(SequenceData, bakeCursor) == (flavour::kMac ? 184 : 176));

inline constexpr float kDefaultCameraZoom = 3000.0F;

// bakeCursor, as saved with the project (whole numbers, exact in a float):
//   -3                  points not loaded: a mask choice or the last copy of "Free Transform"
//                       failed (or is under way), so the points are not the mask's. Bake stays
//                       inert, and only a choice or a "Free Transform" copy that succeeds ends it
//   -1 (other negatives) a new instance, or a fresh record in place of another build's: Bake
//                       stays inert until the next change sets 0
//   -2                  an earlier version's "finished": read as 0 (re-setup rewrites it)
//    0                  nothing pending: the next unforced call bakes the whole range from key 0
//    k >= 1             in progress: keys before k are written, the next call starts at key k,
//                       so every slice writes a key it had not written. A project saved by an
//                       earlier version holds the key it wrote last there; it is written again,
//                       which replaces it.
inline constexpr float kNoBake = -1.0F;
inline constexpr float kEarlierBakeFinished = -2.0F;
inline constexpr float kPointsNotLoaded = -3.0F;
inline constexpr float kBakeNotStarted = 0.0F;

[[nodiscard]] inline bool BakeInert(float cursor) {
    return cursor < 0.0F && cursor != kEarlierBakeFinished;
}
[[nodiscard]] inline bool BakeInProgress(float cursor) {
    return cursor >= 1.0F;
}

// 1.0 on the diagonal, 0.0 elsewhere.
void IdentityMatrix(A_Matrix4* m);

// The instance's record, or null when it has none or its handle is not of the record size (such
// a handle is never read). Valid for the current command only.
SequenceData* SequenceRecord(const PF_InData* in_data);
