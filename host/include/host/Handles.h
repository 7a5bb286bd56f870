// Every handle that the host gives out is recorded here, in every build: a test can ask what is
// still obtained, and every release of an unknown, already released or wrong-kind handle is
// recorded as a violation.
#pragma once

#include "Project.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace host {

enum class HandleKind {
    Effect,        // AEGP_EffectRefH
    Stream,        // AEGP_StreamRefH
    Mask,          // AEGP_MaskRefH
    MaskOutline,   // AEGP_MaskOutlineValH (inside a stream value)
    KeyframeBatch, // AEGP_AddKeyframesInfoH
    Collection,    // AEGP_Collection2H
    Memory,        // AEGP_MemHandle
    PfHandle,      // PF_Handle (sequence data and the like)
    PathOutline    // PF_PathOutlinePtr
};
const char* kindName(HandleKind kind);

// What a stream handle names.
struct StreamTarget {
    enum class Owner {
        EffectParam,
        EffectGroup,
        MaskOutline,
        MaskGroup,
        LayerProperty
    } owner = Owner::EffectParam;
    EffectInstance* effect = nullptr;
    int param = 0;
    Mask* mask = nullptr;
    Layer* layer = nullptr;
    Stream* stream = nullptr; // the property itself, when it has one
};

struct KeyframeBatch {
    Stream* stream = nullptr;
    Layer* layer = nullptr;
    std::vector<Keyframe> pending; // committed at the end, in order
};

struct MemoryBlock {
    std::string bytes; // always NUL-terminated beyond size()
    int locks = 0;
};

struct PfHandleBlock {
    void* block = nullptr; // must stay the first member: a PF_Handle points at it
    std::vector<std::uint8_t> bytes;
};

struct Tracked {
    HandleKind kind;
    bool live = true;
    std::uint64_t serial = 0;
    std::string origin; // the host call that gave it out
    // One of these is used, as the kind says.
    EffectInstance* effect = nullptr;
    StreamTarget stream;
    Mask* mask = nullptr;
    MaskShape shape;
    KeyframeBatch batch;
    std::vector<SelectionEntry> collection;
    MemoryBlock memory;
    std::unique_ptr<PfHandleBlock> pf;
};

class HandleRegistry {
public:
    // Records a new handle and returns its record; the handle value is handleOf(record).
    Tracked& issue(HandleKind kind, const char* origin);
    static void* handleOf(Tracked& t);

    // The live record of the handle, or null (and a violation) when it is unknown, released or
    // of another kind.
    Tracked* resolve(const void* handle, HandleKind expected, const char* call);
    // The record of a handle without recording anything, or null when unknown.
    Tracked* peek(const void* handle) const;
    // Marks the handle released; false (and a violation) when it was not live or of another kind.
    bool release(const void* handle, HandleKind expected, const char* call);

    [[nodiscard]] std::vector<const Tracked*> live() const;
    [[nodiscard]] std::size_t liveCount(HandleKind kind) const;
    [[nodiscard]] const std::vector<std::string>& violations() const { return violations_; }
    void addViolation(std::string text) { violations_.push_back(std::move(text)); }

private:
    std::map<const void*, std::unique_ptr<Tracked>> records_; // released ones stay, for checks
    std::map<std::uint64_t, const Tracked*> live_;            // by serial: in the order given out
    std::uint64_t serial_ = 0;
    std::vector<std::string> violations_;
};

} // namespace host
