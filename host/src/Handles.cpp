/*
 * Issues and checks the opaque handles that host calls give plug-ins, so misuse is recorded as
 * text in violations_. Each handle lives in a slot of slots_. Handles of other kinds are numbers
 * that encode a tag, generation, kind and slot, while a PF handle is the address of its block
 * pointer and is found through pf_cells_. find classifies a value as null, unknown, wrong kind,
 * released or fine, and resolve and release turn each problem into a violation. Live slots sit on
 * one of two doubly linked lists, unowned and owned by an effect instance, which live, unowned and
 * liveCount walk.
 */
#include "host/Handles.h"

#include <algorithm>

namespace host {

namespace {

// A handle value: a tag no user-space address has, then the generation, the kind and the slot.
constexpr std::uint64_t kTag = 0xA5;
// Bits 56 to 63 hold the tag, 32 to 55 a 24-bit generation, 28 to 31 the kind, and 0 to 27 the
// slot plus one.
constexpr int kTagShift = 56;
constexpr int kGenerationShift = 32;
constexpr std::uint64_t kGenerationMask = 0xFFFFFF;
constexpr int kKindShift = 28;
constexpr std::uint64_t kKindMask = 0xF;
constexpr std::uint64_t kSlotMask = 0xFFFFFFF;

// Released slots wait this long before they are given out again, so that a stale PF handle
// (an address, with no generation) is still told from a new one for a while.
constexpr std::size_t kQuarantine = 64;

// The slot is stored plus one, so slot 0 becomes 1 and zero slot bits mark a value that was never
// issued. The generation wraps after 2^24.
std::uint64_t Encode(const Tracked& t) {
    return (kTag << kTagShift) |
           ((static_cast<std::uint64_t>(t.generation) & kGenerationMask) << kGenerationShift) |
           (static_cast<std::uint64_t>(t.kind) << kKindShift) |
           (static_cast<std::uint64_t>(t.slot) + 1);
}

} // namespace

const char* kindName(HandleKind kind) {
    switch (kind) {
    case HandleKind::Effect:
        return "effect";
    case HandleKind::Stream:
        return "stream";
    case HandleKind::Mask:
        return "mask";
    case HandleKind::MaskOutline:
        return "mask outline";
    case HandleKind::KeyframeBatch:
        return "keyframe batch";
    case HandleKind::Collection:
        return "collection";
    case HandleKind::Memory:
        return "memory handle";
    case HandleKind::PfHandle:
        return "PF handle";
    case HandleKind::PathOutline:
        return "path outline";
    case HandleKind::StreamValue:
        return "stream value";
    }
    return "?";
}

Tracked& HandleRegistry::issue(HandleKind kind, const char* origin) {
    std::uint32_t slot = 0;
    // A freed slot comes back only once more than kQuarantine are waiting, and then the oldest
    // first. With 64 free slots a new slot is still made; the 65th release lets the oldest return.
    if (free_.size() > kQuarantine) {
        slot = free_.front();
        free_.pop_front();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        slots_.back().slot = slot;
        slots_.back().generation = 1;
    }
    Tracked& t = slots_[slot];
    // A reused slot that held a PF block but now takes another kind drops the block and its
    // pf_cells_ entry, so the old address then reads as unknown.
    if (t.pf && kind != HandleKind::PfHandle) {
        pf_cells_.erase(&t.pf->block);
        t.pf.reset();
    }
    t.kind = kind;
    t.live = true;
    t.serial = ++serial_;
    t.origin = origin != nullptr ? origin : "";
    t.owner = nullptr;
    // A slot reused for a PF handle keeps its block object, so its address and its pf_cells_ entry
    // stay the same.
    if (kind == HandleKind::PfHandle && !t.pf) {
        t.pf = std::make_unique<PfHandleBlock>();
        pf_cells_.emplace(&t.pf->block, slot);
    }
    link(t);
    return t;
}

void* HandleRegistry::handleOf(Tracked& t) {
    // A PF_Handle points at its block pointer, so that *handle is the data.
    if (t.kind == HandleKind::PfHandle) {
        return &t.pf->block;
    }
    // The value is a name, never dereferenced: no object lies behind it.
    return reinterpret_cast<void*>( // NOLINT(performance-no-int-to-ptr)
        static_cast<std::uintptr_t>(Encode(t)));
}

HandleRegistry::Found HandleRegistry::find(const void* handle, HandleKind expected) const {
    Found f;
    f.kind = expected;
    if (handle == nullptr) {
        f.problem = Problem::Null;
        return f;
    }
    const auto value = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(handle));
    const Tracked* t = nullptr;
    if ((value >> kTagShift) == kTag) {
        const std::uint64_t slot = (value & kSlotMask) - 1;
        // Zero slot bits wrap slot to the largest value, which the size test also rejects. Both
        // cases leave the handle unknown.
        if ((value & kSlotMask) == 0 || slot >= slots_.size()) {
            return f;
        }
        f.kind = static_cast<HandleKind>((value >> kKindShift) & kKindMask);
        // PF handles are only ever addresses, so a tagged value that claims that kind is treated
        // as unknown.
        if (f.kind == HandleKind::PfHandle) {
            return f; // never encoded
        }
        t = &slots_[slot];
        const auto generation =
            static_cast<std::uint32_t>((value >> kGenerationShift) & kGenerationMask);
        // Kind is checked before liveness, so a released handle given for another kind reports
        // WrongKind.
        if (f.kind != expected) {
            f.problem = Problem::WrongKind;
            return f;
        }
        if (!t->live || (t->generation & kGenerationMask) != generation) {
            f.problem = Problem::Released;
            // The origin is known while the slot has not been given out again.
            f.record = (!t->live && ((t->generation - 1) & kGenerationMask) == generation)
                           ? const_cast<Tracked*>(t)
                           : nullptr;
            return f;
        }
    } else {
        auto it = pf_cells_.find(handle);
        if (it == pf_cells_.end()) {
            return f;
        }
        t = &slots_[it->second];
        f.kind = HandleKind::PfHandle;
        if (expected != HandleKind::PfHandle) {
            f.problem = Problem::WrongKind;
            return f;
        }
        // The block and its pf_cells_ entry outlive the release, so a released PF address names
        // its origin while its slot is free.
        if (!t->live) {
            f.problem = Problem::Released;
            f.record = const_cast<Tracked*>(t);
            return f;
        }
    }
    f.record = const_cast<Tracked*>(t);
    f.problem = Problem::None;
    return f;
}

void HandleRegistry::report(const Found& found, HandleKind expected, const char* call,
                            bool releasing) {
    // The text is made only here, when something is wrong.
    std::string text = std::string(call) + ": ";
    switch (found.problem) {
    case Problem::None:
        return;
    case Problem::Null:
        text += std::string("null ") + kindName(expected);
        break;
    case Problem::Unknown:
        text += std::string("unknown ") + kindName(expected) + " handle";
        break;
    case Problem::WrongKind:
        text += std::string(kindName(found.kind)) + " handle given for " + kindName(expected);
        break;
    case Problem::Released:
        text += std::string(kindName(expected)) +
                (releasing ? " released twice" : " used after its release");
        if (found.record != nullptr) {
            text += std::string(" (from ") + found.record->origin + ")";
        }
        break;
    }
    violations_.push_back(std::move(text));
}

Tracked* HandleRegistry::resolve(const void* handle, HandleKind expected, const char* call) {
    // Returns null for every problem, after recording it, so callers only test the pointer.
    const Found f = find(handle, expected);
    if (f.problem == Problem::None) {
        return f.record;
    }
    report(f, expected, call, false);
    return nullptr;
}

Tracked* HandleRegistry::peek(const void* handle) const {
    // Takes the expected kind from the value itself, so a tagged value never reads as the wrong
    // kind, and nothing is recorded.
    auto value = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(handle));
    HandleKind kind = HandleKind::PfHandle;
    if ((value >> kTagShift) == kTag) {
        kind = static_cast<HandleKind>((value >> kKindShift) & kKindMask);
    }
    const Found f = find(handle, kind);
    return f.problem == Problem::None ? f.record : nullptr;
}

bool HandleRegistry::release(const void* handle, HandleKind expected, const char* call) {
    const Found f = find(handle, expected);
    if (f.problem != Problem::None) {
        // A second release finds the slot dead and records "released twice".
        report(f, expected, call, true);
        return false;
    }
    Tracked& t = *f.record;
    unlink(t);
    t.live = false;
    t.owner = nullptr;
    // Raising the generation makes every copy of the old value stale.
    ++t.generation;
    // Nothing of what the handle held is kept.
    t.effect = nullptr;
    t.stream = StreamTarget{};
    t.mask = nullptr;
    // Swapping with temporaries frees the storage itself, not just the contents, so a free slot
    // holds no memory.
    MaskShape().vertices.swap(t.shape.vertices);
    KeyframeBatch().pending.swap(t.batch.pending);
    t.batch = KeyframeBatch{};
    std::vector<SelectionEntry>().swap(t.collection);
    MemoryBlock().bytes.swap(t.memory.bytes);
    t.memory.locks = 0;
    // The PF block object stays, and with it the address's pf_cells_ entry, so later uses still
    // read as released.
    if (t.pf) {
        std::vector<std::uint8_t>().swap(t.pf->bytes);
        t.pf->block = nullptr;
    }
    // The slot waits at the back of free_.
    free_.push_back(t.slot);
    return true;
}

void HandleRegistry::setOwner(const void* handle, const EffectInstance* owner) {
    Tracked* t = peek(handle);
    // Only live PF handles change owner. Relinking moves them to the tail of the other list.
    if (t == nullptr || t->kind != HandleKind::PfHandle || t->owner == owner) {
        return;
    }
    unlink(*t);
    t->owner = owner;
    link(*t);
}

void HandleRegistry::link(Tracked& t) {
    // lists_[0] holds unowned slots and lists_[1] those with an owner. unlink must see the same
    // owner as link, so setOwner unlinks before it changes the owner.
    List& list = lists_[t.owner != nullptr ? 1 : 0];
    t.prev = list.tail;
    t.next = Tracked::kNone;
    if (list.tail != Tracked::kNone) {
        slots_[list.tail].next = t.slot;
    } else {
        list.head = t.slot;
    }
    list.tail = t.slot;
    ++live_count_;
}

void HandleRegistry::unlink(Tracked& t) {
    List& list = lists_[t.owner != nullptr ? 1 : 0];
    if (t.prev != Tracked::kNone) {
        slots_[t.prev].next = t.next;
    } else {
        list.head = t.next;
    }
    if (t.next != Tracked::kNone) {
        slots_[t.next].prev = t.prev;
    } else {
        list.tail = t.prev;
    }
    t.prev = t.next = Tracked::kNone;
    --live_count_;
}

std::vector<const Tracked*> HandleRegistry::live() const {
    std::vector<const Tracked*> out;
    out.reserve(live_count_);
    for (const List& list : lists_) {
        for (std::uint32_t s = list.head; s != Tracked::kNone; s = slots_[s].next) {
            out.push_back(&slots_[s]);
        }
    }
    // Each list is in link order, and setOwner moves a handle to its new list's tail, so the
    // merged result is sorted by serial to give issue order.
    std::sort(out.begin(), out.end(),
              [](const Tracked* a, const Tracked* b) { return a->serial < b->serial; });
    return out;
}

std::vector<const Tracked*> HandleRegistry::unowned() const {
    std::vector<const Tracked*> out;
    // Link order, unsorted.
    for (std::uint32_t s = lists_[0].head; s != Tracked::kNone; s = slots_[s].next) {
        out.push_back(&slots_[s]);
    }
    return out;
}

std::size_t HandleRegistry::liveCount(HandleKind kind) const {
    std::size_t n = 0;
    for (const List& list : lists_) {
        for (std::uint32_t s = list.head; s != Tracked::kNone; s = slots_[s].next) {
            n += slots_[s].kind == kind ? 1 : 0;
        }
    }
    return n;
}

} // namespace host
