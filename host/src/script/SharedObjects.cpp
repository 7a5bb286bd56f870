// The engine's object layout is visible only inside its own source, so this unit is built
// together with it: the engine's source is included first (from a system include directory: its
// code is not ours to warn about). Comparing the property tables directly costs a few
// microseconds per run; asking property by property through the public API would cost more than
// a whole script.
#include <duktape.cpp> // NOLINT(bugprone-suspicious-include): the engine is built here

#include "SharedObjects.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <unordered_set>
#include <utility>
#include <vector>

namespace host::script {

namespace {

constexpr const char* kKeptKey = "\xFF"
                                 "shared";

// One own property as set-up left it (a null key: an unused slot).
struct Slot {
    duk_hstring* key;
    duk_propvalue value;
    duk_uint8_t flags;
};

// SameValue, for the values a shared object holds (numbers by their bits, so that NaN is NaN).
bool SameValue(const duk_tval* a, const duk_tval* b) {
    if (DUK_TVAL_IS_NUMBER(a) || DUK_TVAL_IS_NUMBER(b)) {
        if (!DUK_TVAL_IS_NUMBER(a) || !DUK_TVAL_IS_NUMBER(b)) {
            return false;
        }
        return std::bit_cast<std::uint64_t>(DUK_TVAL_GET_NUMBER(a)) ==
               std::bit_cast<std::uint64_t>(DUK_TVAL_GET_NUMBER(b));
    }
    if (DUK_TVAL_GET_TAG(a) != DUK_TVAL_GET_TAG(b)) {
        return false;
    }
    switch (DUK_TVAL_GET_TAG(a)) {
    case DUK_TAG_BOOLEAN:
        return DUK_TVAL_GET_BOOLEAN(a) == DUK_TVAL_GET_BOOLEAN(b);
    case DUK_TAG_POINTER:
        return DUK_TVAL_GET_POINTER(a) == DUK_TVAL_GET_POINTER(b);
    case DUK_TAG_LIGHTFUNC:
        return DUK_TVAL_GET_LIGHTFUNC_FUNCPTR(a) == DUK_TVAL_GET_LIGHTFUNC_FUNCPTR(b) &&
               DUK_TVAL_GET_LIGHTFUNC_FLAGS(a) == DUK_TVAL_GET_LIGHTFUNC_FLAGS(b);
    case DUK_TAG_STRING:
    case DUK_TAG_OBJECT:
    case DUK_TAG_BUFFER:
        return DUK_TVAL_GET_HEAPHDR(a) == DUK_TVAL_GET_HEAPHDR(b);
    default: // undefined, null, unused
        return true;
    }
}

} // namespace

struct SharedObjects::Notes {
    struct Object {
        duk_hobject* object;
        duk_hobject* prototype;
        bool extensible;
        bool fixed;             // no property can change, none can go: see only what is added
        bool array;             // an Array object: its length lives outside the properties
        duk_uint32_t length;    // Array objects
        bool length_writable;   // Array objects
        std::size_t first_slot; // in slots
        std::size_t slot_count; // the entry part's used length, unused slots included
        std::size_t first_item; // in items
        std::size_t item_count; // the array part's size
        const void* props;      // where the properties were (for prefetching)
        std::size_t first_byte; // in bytes
        std::size_t byte_count;
    };
    std::vector<Object> objects;
    std::vector<Slot> slots;
    std::vector<duk_tval> items;
    // The property tables' bytes: equal bytes are equal properties, which is most runs' answer
    // at the cost of a memcmp; different bytes may still be equal values (a number written
    // again), which the slots then tell.
    std::vector<unsigned char> bytes;

    // The whole property table: its unused parts change only when a property is added (which
    // moves the entry part's end) or removed (which leaves a slot without a key).
    static std::pair<const void*, std::size_t> Table([[maybe_unused]] duk_heap* heap,
                                                     duk_hobject* h) {
        return {DUK_HOBJECT_GET_PROPS(heap, h), DUK_HOBJECT_P_ALLOC_SIZE(h)};
    }
    void copyBytes(duk_heap* heap, const Object& o) {
        const auto [at, size] = Table(heap, o.object);
        if (size > 0) {
            std::memcpy(bytes.data() + o.first_byte, at, size);
        }
    }

    void note([[maybe_unused]] duk_heap* heap, duk_hobject* h) {
        Object o{};
        o.object = h;
        o.prototype = DUK_HOBJECT_GET_PROTOTYPE(heap, h);
        o.extensible = DUK_HOBJECT_HAS_EXTENSIBLE(h) != 0;
        o.array = DUK_HOBJECT_HAS_EXOTIC_ARRAY(h) != 0;
        if (o.array) {
            auto* a = reinterpret_cast<duk_harray*>(h);
            o.length = a->length;
            o.length_writable = DUK_HARRAY_LENGTH_WRITABLE(a) != 0;
        }
        o.props = DUK_HOBJECT_GET_PROPS(heap, h);
        o.first_slot = slots.size();
        o.slot_count = DUK_HOBJECT_GET_ENEXT(h);
        o.fixed = true;
        for (duk_uint_fast32_t i = 0; i < o.slot_count; ++i) {
            const Slot slot{DUK_HOBJECT_E_GET_KEY(heap, h, i), DUK_HOBJECT_E_GET_VALUE(heap, h, i),
                            DUK_HOBJECT_E_GET_FLAGS(heap, h, i)};
            o.fixed = o.fixed && slot.key != nullptr &&
                      (slot.flags & DUK_PROPDESC_FLAG_CONFIGURABLE) == 0 &&
                      (slot.flags & (DUK_PROPDESC_FLAG_WRITABLE | DUK_PROPDESC_FLAG_ACCESSOR)) !=
                          DUK_PROPDESC_FLAG_WRITABLE;
            slots.push_back(slot);
        }
        o.first_item = items.size();
        o.item_count = DUK_HOBJECT_GET_ASIZE(h);
        for (duk_uint_fast32_t i = 0; i < o.item_count; ++i) {
            items.push_back(DUK_HOBJECT_A_GET_VALUE(heap, h, i));
        }
        o.first_byte = bytes.size();
        o.byte_count = Table(heap, h).second;
        bytes.resize(bytes.size() + o.byte_count);
        copyBytes(heap, o);
        objects.push_back(o);
    }

    // Notes the objects again, in their present layout (the same properties).
    void renote(duk_heap* heap) {
        std::vector<Object> old;
        old.swap(objects);
        slots.clear();
        items.clear();
        bytes.clear();
        for (const Object& o : old) {
            note(heap, o.object);
        }
    }

    enum class State { Same, Equal, Changed };

    // Same: not a byte differs; Equal: the bytes differ, the properties do not.
    [[nodiscard]] State compare([[maybe_unused]] duk_heap* heap, const Object& o) const {
        duk_hobject* h = o.object;
        if (DUK_HOBJECT_GET_PROTOTYPE(heap, h) != o.prototype ||
            (DUK_HOBJECT_HAS_EXTENSIBLE(h) != 0) != o.extensible ||
            DUK_HOBJECT_GET_ENEXT(h) != o.slot_count || DUK_HOBJECT_GET_ASIZE(h) != o.item_count) {
            return State::Changed;
        }
        if (o.array) {
            auto* a = reinterpret_cast<duk_harray*>(h);
            if (a->length != o.length ||
                (DUK_HARRAY_LENGTH_WRITABLE(a) != 0) != o.length_writable) {
                return State::Changed;
            }
        }
        if (o.fixed && o.item_count == 0) {
            return State::Same; // an added property moves the entry part's end
        }
        const auto [at, size] = Table(heap, h);
        if (size == o.byte_count &&
            (size == 0 || std::memcmp(bytes.data() + o.first_byte, at, size) == 0)) {
            return State::Same;
        }

        const Slot* kept = slots.data() + o.first_slot;
        duk_hstring* const* keys = DUK_HOBJECT_E_GET_KEY_BASE(heap, h);
        const duk_propvalue* values = DUK_HOBJECT_E_GET_VALUE_BASE(heap, h);
        const duk_uint8_t* flags = DUK_HOBJECT_E_GET_FLAGS_BASE(heap, h);
        for (std::size_t i = 0; i < o.slot_count; ++i) {
            const Slot& k = kept[i];
            if (k.key != keys[i] || k.flags != flags[i]) {
                return State::Changed;
            }
            if ((k.flags & DUK_PROPDESC_FLAG_ACCESSOR) != 0) {
                if (k.value.a.get != values[i].a.get || k.value.a.set != values[i].a.set) {
                    return State::Changed;
                }
            } else if (k.key != nullptr && !SameValue(&k.value.v, &values[i].v)) {
                return State::Changed;
            }
        }
        const duk_tval* item = items.data() + o.first_item;
        const duk_tval* now = DUK_HOBJECT_A_GET_BASE(heap, h);
        for (std::size_t i = 0; i < o.item_count; ++i) {
            if (!SameValue(item + i, now + i)) {
                return State::Changed;
            }
        }
        return State::Equal;
    }

    // Puts o back: what the run added goes, what set-up left is defined again as it was.
    void putBack(duk_hthread* thr, const Object& o) const {
        [[maybe_unused]] duk_heap* heap = thr->heap;
        duk_hobject* h = o.object;
        duk_push_hobject(thr, h);
        const duk_idx_t at = duk_get_top_index(thr);
        const Slot* kept = slots.data() + o.first_slot;
        const Slot* kept_end = kept + o.slot_count;
        auto keptKey = [&](duk_hstring* key) {
            return std::find_if(kept, kept_end, [&](const Slot& s) { return s.key == key; }) !=
                   kept_end;
        };

        // An Array's length first: cutting it removes the items past it.
        auto putLength = [&] {
            if (o.array) {
                duk_push_string(thr, "length");
                duk_push_uint(thr, o.length);
                duk_def_prop(thr, at,
                             DUK_DEFPROP_FORCE | DUK_DEFPROP_HAVE_VALUE |
                                 DUK_DEFPROP_HAVE_WRITABLE |
                                 (o.length_writable ? DUK_DEFPROP_WRITABLE : 0U));
            }
        };
        putLength();
        // Added properties and items; the keys are collected first, deleting moves slots.
        std::vector<duk_hstring*> added;
        for (duk_uint_fast32_t i = 0; i < DUK_HOBJECT_GET_ENEXT(h); ++i) {
            duk_hstring* key = DUK_HOBJECT_E_GET_KEY(heap, h, i);
            if (key != nullptr && !keptKey(key)) {
                added.push_back(key);
            }
        }
        for (duk_hstring* key : added) {
            (void)duk_hobject_delprop_raw(thr, h, key, DUK_DELPROP_FLAG_FORCE);
        }
        for (duk_uint_fast32_t i = DUK_HOBJECT_GET_ASIZE(h); i-- > 0;) {
            if (DUK_TVAL_IS_UNUSED(DUK_HOBJECT_A_GET_VALUE_PTR(heap, h, i))) {
                continue;
            }
            const bool was =
                i < o.item_count &&
                !DUK_TVAL_IS_UNUSED(&items[o.first_item + static_cast<std::size_t>(i)]);
            if (!was) {
                duk_push_uint(thr, static_cast<duk_uint_t>(i));
                (void)duk_hobject_delprop_raw(thr, h, duk_to_property_key_hstring(thr, -1),
                                              DUK_DELPROP_FLAG_FORCE);
                duk_pop(thr);
            }
        }

        constexpr duk_uint_t kForce =
            DUK_DEFPROP_FORCE | DUK_DEFPROP_HAVE_ENUMERABLE | DUK_DEFPROP_HAVE_CONFIGURABLE;
        for (const Slot* s = kept; s != kept_end; ++s) {
            if (s->key == nullptr) {
                continue;
            }
            duk_uint_t how = kForce;
            how |= (s->flags & DUK_PROPDESC_FLAG_ENUMERABLE) != 0 ? DUK_DEFPROP_ENUMERABLE : 0U;
            how |= (s->flags & DUK_PROPDESC_FLAG_CONFIGURABLE) != 0 ? DUK_DEFPROP_CONFIGURABLE : 0U;
            duk_push_hstring(thr, s->key);
            if ((s->flags & DUK_PROPDESC_FLAG_ACCESSOR) != 0) {
                how |= DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_HAVE_SETTER;
                for (duk_hobject* f : {s->value.a.get, s->value.a.set}) {
                    if (f != nullptr) {
                        duk_push_hobject(thr, f);
                    } else {
                        duk_push_undefined(thr);
                    }
                }
            } else {
                how |= DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_HAVE_WRITABLE;
                how |= (s->flags & DUK_PROPDESC_FLAG_WRITABLE) != 0 ? DUK_DEFPROP_WRITABLE : 0U;
                duk_push_tval(thr, const_cast<duk_tval*>(&s->value.v));
            }
            duk_def_prop(thr, at, how);
        }
        for (std::size_t i = 0; i < o.item_count; ++i) {
            const duk_tval* item = &items[o.first_item + i];
            if (DUK_TVAL_IS_UNUSED(item)) {
                continue;
            }
            duk_push_uint(thr, static_cast<duk_uint_t>(i));
            duk_push_tval(thr, const_cast<duk_tval*>(item));
            duk_def_prop(thr, at, DUK_DEFPROP_SET_WEC | DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_FORCE);
        }
        putLength();
        duk_hobject_set_prototype_updref(thr, h, o.prototype);
        if (o.extensible) {
            DUK_HOBJECT_SET_EXTENSIBLE(h);
        } else {
            DUK_HOBJECT_CLEAR_EXTENSIBLE(h);
        }
        duk_pop(thr);
    }
};

SharedObjects::SharedObjects() : notes_(std::make_unique<Notes>()) {}
SharedObjects::~SharedObjects() = default;

void SharedObjects::keep(duk_context* ctx) {
    duk_hthread* thr = ctx;
    duk_heap* heap = thr->heap;
    *notes_ = Notes{};

    // Everything the notes point at stays alive in one array: the objects, the keys and the
    // string values (a run that replaces one must not free it).
    duk_push_heap_stash(thr);
    duk_push_array(thr);
    duk_uarridx_t held = 0;
    auto hold = [&](void* h) {
        duk_push_heapptr(thr, h);
        duk_put_prop_index(thr, -2, held++);
    };

    std::unordered_set<duk_hobject*> seen;
    std::vector<duk_hobject*> todo{duk_require_hobject(thr, -3)};
    auto reach = [&](duk_hobject* h) {
        if (h != nullptr && seen.insert(h).second) {
            todo.push_back(h);
        }
    };
    seen.insert(todo.front());
    std::vector<duk_hobject*> found;
    while (!todo.empty()) {
        duk_hobject* h = todo.back();
        todo.pop_back();
        hold(h);
        reach(DUK_HOBJECT_GET_PROTOTYPE(heap, h));
        // A proxy's target: what the proxy does not intercept (a delete) reaches it.
        if (DUK_HOBJECT_IS_PROXY(h)) {
            reach(reinterpret_cast<duk_hproxy*>(h)->target);
            reach(reinterpret_cast<duk_hproxy*>(h)->handler);
        }
        for (duk_uint_fast32_t i = 0; i < DUK_HOBJECT_GET_ENEXT(h); ++i) {
            duk_hstring* key = DUK_HOBJECT_E_GET_KEY(heap, h, i);
            if (key == nullptr) {
                continue;
            }
            hold(key);
            // Scripts cannot reach an accessor's functions either (the language level has no
            // way to ask for them): they are held, not noted.
            if (DUK_HOBJECT_E_SLOT_IS_ACCESSOR(heap, h, i)) {
                for (duk_hobject* f : {DUK_HOBJECT_E_GET_VALUE_GETTER(heap, h, i),
                                       DUK_HOBJECT_E_GET_VALUE_SETTER(heap, h, i)}) {
                    if (f != nullptr) {
                        hold(f);
                    }
                }
                continue;
            }
            duk_tval* v = DUK_HOBJECT_E_GET_VALUE_TVAL_PTR(heap, h, i);
            if (DUK_TVAL_IS_HEAP_ALLOCATED(v)) {
                hold(DUK_TVAL_GET_HEAPHDR(v));
            }
            // Scripts cannot reach what hides behind a symbol key (the engine's own data).
            if (DUK_TVAL_IS_OBJECT(v) && !DUK_HSTRING_HAS_SYMBOL(key)) {
                reach(DUK_TVAL_GET_OBJECT(v));
            }
        }
        for (duk_uint_fast32_t i = 0; i < DUK_HOBJECT_GET_ASIZE(h); ++i) {
            duk_tval* v = DUK_HOBJECT_A_GET_VALUE_PTR(heap, h, i);
            if (DUK_TVAL_IS_HEAP_ALLOCATED(v)) {
                hold(DUK_TVAL_GET_HEAPHDR(v));
            }
            if (DUK_TVAL_IS_OBJECT(v)) {
                reach(DUK_TVAL_GET_OBJECT(v));
            }
        }
        // A built-in function's length and name cannot be deleted (as in the host's engine),
        // which lets the check after a run skip them.
        if (DUK_HOBJECT_IS_NATFUNC(h)) {
            for (duk_uint_fast32_t i = 0; i < DUK_HOBJECT_GET_ENEXT(h); ++i) {
                DUK_HOBJECT_E_SLOT_CLEAR_CONFIGURABLE(heap, h, i);
            }
        }
        found.push_back(h);
    }
    // In the order of their addresses: the check after each run then reads memory mostly forward.
    std::sort(found.begin(), found.end());
    for (duk_hobject* h : found) {
        notes_->note(heap, h);
    }
    duk_put_prop_string(thr, -2, kKeptKey);
    duk_pop(thr);
}

std::size_t SharedObjects::restore(duk_context* ctx) {
    duk_hthread* thr = ctx;
    duk_heap* heap = thr->heap;
    std::size_t put_back = 0;
    bool renote = false;
    const auto& objects = notes_->objects;
    // The objects are spread over the heap: reading ahead hides most of the misses.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (i + kAhead < objects.size()) {
            __builtin_prefetch(objects[i + kAhead].object);
            __builtin_prefetch(objects[i + kAhead].props);
        }
        switch (notes_->compare(heap, objects[i])) {
        case Notes::State::Same:
            break;
        case Notes::State::Equal:
            if (Notes::Table(heap, objects[i].object).second == objects[i].byte_count) {
                notes_->copyBytes(heap, objects[i]);
            } else {
                renote = true;
            }
            break;
        case Notes::State::Changed:
            notes_->putBack(thr, objects[i]);
            ++put_back;
            break;
        }
    }
    if (put_back > 0 || renote) {
        notes_->renote(heap);
    }
    return put_back;
}

namespace {

// method(f): f made a method as the host's are: no prototype property, and its own properties
// (length, name) fixed. Returns f.
duk_ret_t MakeMethod(duk_context* ctx) {
    duk_hthread* thr = ctx;
    [[maybe_unused]] duk_heap* heap = thr->heap;
    duk_hobject* f = duk_require_hobject(thr, 0);
    duk_push_string(thr, "prototype");
    (void)duk_hobject_delprop_raw(thr, f, duk_known_hstring(thr, -1), DUK_DELPROP_FLAG_FORCE);
    duk_pop(thr);
    for (duk_uint_fast32_t i = 0; i < DUK_HOBJECT_GET_ENEXT(f); ++i) {
        DUK_HOBJECT_E_SLOT_CLEAR_CONFIGURABLE(heap, f, i);
        DUK_HOBJECT_E_SLOT_CLEAR_WRITABLE(heap, f, i);
    }
    duk_dup(thr, 0);
    return 1;
}

} // namespace

void AddMethodNative(duk_context* ctx) {
    duk_push_c_function(ctx, &MakeMethod, 1);
    duk_put_prop_string(ctx, -2, "method");
}

void EmptyRunGlobal(duk_context* ctx, void* global, void* base) {
    duk_hthread* thr = ctx;
    [[maybe_unused]] duk_heap* heap = thr->heap;
    auto* h = static_cast<duk_hobject*>(global);
    const duk_idx_t top = duk_get_top(thr);
    std::vector<duk_hstring*> keys;
    for (duk_uint_fast32_t i = 0; i < DUK_HOBJECT_GET_ENEXT(h); ++i) {
        duk_hstring* key = DUK_HOBJECT_E_GET_KEY(heap, h, i);
        if (key != nullptr && !DUK_HSTRING_HAS_HIDDEN(key)) {
            keys.push_back(key);
        }
    }
    for (duk_uint_fast32_t i = 0; i < DUK_HOBJECT_GET_ASIZE(h); ++i) {
        if (!DUK_TVAL_IS_UNUSED(DUK_HOBJECT_A_GET_VALUE_PTR(heap, h, i))) {
            duk_push_uint(thr, static_cast<duk_uint_t>(i));
            keys.push_back(duk_to_property_key_hstring(thr, -1));
        }
    }
    for (duk_hstring* key : keys) {
        (void)duk_hobject_delprop_raw(thr, h, key, DUK_DELPROP_FLAG_FORCE);
    }
    duk_set_top(thr, top);
    duk_hobject_set_prototype_updref(thr, h, static_cast<duk_hobject*>(base));
    DUK_HOBJECT_SET_EXTENSIBLE(h);
}

} // namespace host::script
