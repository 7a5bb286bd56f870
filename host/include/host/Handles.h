// Every handle that the host gives out is recorded here, in every build: a test can ask what is
// still obtained, and every release of an unknown, already released or wrong-kind handle is
// recorded as a violation.
//
// Records live in a table of slots. A handle names its slot, the slot's generation and its kind,
// so a look-up is one index and a released or stale handle is told by its generation. A released
// slot keeps nothing of what it held and is given out again, the longest-free first, once a few
// others are free. A PF_Handle must be dereferenceable (*handle is the data), so it is the address
// of a cell in its slot instead; a stale one is caught until its slot is reused.
#pragma once

#include "BoundedList.h"
#include "Project.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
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
    PathOutline,   // PF_PathOutlinePtr
    StreamValue    // a stream value without an outline (AEGP_StreamValue2 of any other kind)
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
    HandleKind kind = HandleKind::Effect;
    bool live = false;
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    std::uint64_t serial = 0;
    const char* origin = ""; // the host call that gave it out (a static text)
    // The instance whose sequence data this PF handle is: not left obtained while it holds it.
    const EffectInstance* owner = nullptr;
    // One of these is used, as the kind says.
    EffectInstance* effect = nullptr;
    StreamTarget stream;
    Mask* mask = nullptr;
    MaskShape shape;
    KeyframeBatch batch;
    std::vector<SelectionEntry> collection;
    MemoryBlock memory;
    std::unique_ptr<PfHandleBlock> pf;

    // Live handles of the same owner state, in the order given out (slot numbers; kNone ends).
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    std::uint32_t prev = kNone;
    std::uint32_t next = kNone;
};

class HandleRegistry {
public:
    // Records a new handle and returns its record; the handle value is handleOf(record).
    // origin must outlive the registry (a literal).
    Tracked& issue(HandleKind kind, const char* origin);
    static void* handleOf(Tracked& t);

    // The live record of the handle, or null (and a violation) when it is unknown, released or
    // of another kind.
    Tracked* resolve(const void* handle, HandleKind expected, const char* call);
    // The live record of a handle without recording anything, or null.
    Tracked* peek(const void* handle) const;
    // Marks the handle released; false (and a violation) when it was not live or of another kind.
    bool release(const void* handle, HandleKind expected, const char* call);

    // Marks a live PF handle as the sequence data of an instance (null: of none).
    void setOwner(const void* handle, const EffectInstance* owner);

    // Live handles in the order given out.
    [[nodiscard]] std::vector<const Tracked*> live() const;
    // Live handles that no instance holds as its sequence data, in the order given out: what
    // the check after a call looks at, whatever the project holds.
    [[nodiscard]] std::vector<const Tracked*> unowned() const;
    [[nodiscard]] std::size_t liveCount(HandleKind kind) const;
    [[nodiscard]] std::size_t liveTotal() const { return live_count_; }
    // Slots the table holds, live or free: bounded by the most handles live at once.
    [[nodiscard]] std::size_t capacity() const { return slots_.size(); }
    // The first kEntriesKept violations (the first misuse is the one to look at; a plug-in that
    // repeats it on every call would fill any list) and the count of the others.
    [[nodiscard]] const BoundedList<std::string, Keep::First>& violations() const {
        return violations_;
    }
    void addViolation(std::string text) { violations_.push_back(std::move(text)); }
    // For a test of the limit.
    void setViolationsKept(std::size_t limit) { violations_.setLimit(limit); }

private:
    enum class Problem { None, Null, Unknown, WrongKind, Released };
    struct Found {
        Tracked* record = nullptr;
        Problem problem = Problem::Unknown;
        HandleKind kind = HandleKind::Effect; // the kind the handle names
    };
    [[nodiscard]] Found find(const void* handle, HandleKind expected) const;
    void report(const Found& found, HandleKind expected, const char* call, bool releasing);
    void link(Tracked& t);
    void unlink(Tracked& t);

    std::deque<Tracked> slots_; // stable addresses
    std::deque<std::uint32_t> free_;
    std::unordered_map<const void*, std::uint32_t> pf_cells_; // PF handle address -> slot
    struct List {
        std::uint32_t head = Tracked::kNone;
        std::uint32_t tail = Tracked::kNone;
    };
    List lists_[2]; // live handles: [0] unowned, [1] held by an instance
    std::size_t live_count_ = 0;
    std::uint64_t serial_ = 0;
    BoundedList<std::string, Keep::First> violations_;
};

} // namespace host
