// One RAII guard per kind of host resource. Each releases exactly once: when reset() is called
// (where the release must happen at a given moment) or when it leaves scope, also on an error
// or an exception. A release error is folded into the handler's ErrorChain, so it becomes the
// result only when no earlier error is set; keep the chain outside the guards' scope.
#pragma once

#include "AE_Effect.h"
#include "AE_GeneralPlug.h"
#include "ErrorChain.h"

#include <utility>

namespace velmora {

// A handle released by one call of the form A_Err Dispose(H): effects, streams, masks,
// collections, memory handles.
template <typename H> class Owned {
public:
    using Dispose = A_Err (*)(H);

    Owned(Dispose dispose, ErrorChain& chain) noexcept : dispose_(dispose), chain_(&chain) {}
    ~Owned() { reset(); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    // The address for a host call's out parameter; the guard must be empty.
    H* put() noexcept { return &handle_; }
    [[nodiscard]] H get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != nullptr; }

    void reset() noexcept {
        if (handle_ != nullptr) {
            H handle = std::exchange(handle_, nullptr);
            chain_->keep(dispose_(handle));
        }
    }

private:
    H handle_ = nullptr;
    Dispose dispose_;
    ErrorChain* chain_;
};

using EffectGuard = Owned<AEGP_EffectRefH>;
using StreamGuard = Owned<AEGP_StreamRefH>;
using MaskGuard = Owned<AEGP_MaskRefH>;
using CollectionGuard = Owned<AEGP_Collection2H>;
using MemHandleGuard = Owned<AEGP_MemHandle>;

// The lock of a memory handle: unlocked when the guard goes. Declare it after the handle's own
// guard, so that the handle is unlocked before it is freed.
class MemHandleLockGuard {
public:
    using Lock = A_Err (*)(AEGP_MemHandle, void**);
    using Unlock = A_Err (*)(AEGP_MemHandle);

    MemHandleLockGuard(Unlock unlock, ErrorChain& chain) noexcept
        : unlock_(unlock), chain_(&chain) {}
    ~MemHandleLockGuard() { reset(); }
    MemHandleLockGuard(const MemHandleLockGuard&) = delete;
    MemHandleLockGuard& operator=(const MemHandleLockGuard&) = delete;

    // Locks the handle through the chain (only while no error is set); the locked block, or
    // null when the lock was not taken.
    void* lock(Lock lockFn, AEGP_MemHandle handle) {
        void* block = nullptr;
        (*chain_)([&] {
            const A_Err err = lockFn(handle, &block);
            if (err == A_Err_NONE) {
                handle_ = handle;
            } else {
                block = nullptr;
            }
            return err;
        });
        return block;
    }

    void reset() noexcept {
        if (handle_ != nullptr) {
            AEGP_MemHandle handle = std::exchange(handle_, nullptr);
            chain_->keep(unlock_(handle));
        }
    }

private:
    AEGP_MemHandle handle_ = nullptr;
    Unlock unlock_;
    ErrorChain* chain_;
};

// A stream value (AEGP_GetNewStreamValue, AEGP_GetNewKeyframeValue); a mask value holds an
// outline handle that only AEGP_DisposeStreamValue releases.
class StreamValueGuard {
public:
    using Dispose = A_Err (*)(AEGP_StreamValue2*);

    StreamValueGuard(Dispose dispose, ErrorChain& chain) noexcept
        : dispose_(dispose), chain_(&chain) {}
    ~StreamValueGuard() { reset(); }
    StreamValueGuard(const StreamValueGuard&) = delete;
    StreamValueGuard& operator=(const StreamValueGuard&) = delete;

    // The address for the host call; pass the call's result through take().
    AEGP_StreamValue2* put() noexcept { return &value_; }
    // Holds the value when the call's result is a success; returns the result.
    A_Err take(A_Err result) noexcept {
        if (result == A_Err_NONE) {
            held_ = true;
        }
        return result;
    }
    [[nodiscard]] bool isHeld() const noexcept { return held_; }
    AEGP_StreamValue2& value() noexcept { return value_; }

    void reset() noexcept {
        if (held_) {
            held_ = false;
            chain_->keep(dispose_(&value_));
        }
    }

private:
    AEGP_StreamValue2 value_{};
    bool held_ = false;
    Dispose dispose_;
    ErrorChain* chain_;
};

// An undo group: closed when the guard goes, whenever it was opened.
class UndoGroupGuard {
public:
    using End = A_Err (*)();
    using Start = A_Err (*)(const A_char*);

    UndoGroupGuard(End end, ErrorChain& chain) noexcept : end_(end), chain_(&chain) {}
    ~UndoGroupGuard() { close(); }
    UndoGroupGuard(const UndoGroupGuard&) = delete;
    UndoGroupGuard& operator=(const UndoGroupGuard&) = delete;

    // Opens the group through the chain (only while no error is set).
    void open(Start start, const A_char* name) {
        (*chain_)([&] {
            A_Err err = start(name);
            open_ = (err == A_Err_NONE);
            return err;
        });
    }
    [[nodiscard]] bool isOpen() const noexcept { return open_; }

    void close() noexcept {
        if (open_) {
            open_ = false;
            chain_->keep(end_());
        }
    }

private:
    End end_;
    ErrorChain* chain_;
    bool open_ = false;
};

// A keyframe batch: ended with addB TRUE when the guard goes, so every key added is committed.
class KeyframeBatchGuard {
public:
    using End = A_Err (*)(A_Boolean, AEGP_AddKeyframesInfoH);

    KeyframeBatchGuard(End end, ErrorChain& chain) noexcept : end_(end), chain_(&chain) {}
    ~KeyframeBatchGuard() { reset(); }
    KeyframeBatchGuard(const KeyframeBatchGuard&) = delete;
    KeyframeBatchGuard& operator=(const KeyframeBatchGuard&) = delete;

    AEGP_AddKeyframesInfoH* put() noexcept { return &info_; }
    [[nodiscard]] AEGP_AddKeyframesInfoH get() const noexcept { return info_; }
    explicit operator bool() const noexcept { return info_ != nullptr; }

    void reset() noexcept {
        if (info_ != nullptr) {
            AEGP_AddKeyframesInfoH info = std::exchange(info_, nullptr);
            chain_->keep(end_(TRUE, info));
        }
    }

private:
    AEGP_AddKeyframesInfoH info_ = nullptr;
    End end_;
    ErrorChain* chain_;
};

// Quiet errors: between start and the guard's end the host shows no error. The end's result
// replaces the chain's error (errors inside are dropped), as the host defines it.
class QuietErrorsGuard {
public:
    using Start = A_Err (*)(AEGP_ErrReportState*);
    using End = A_Err (*)(A_Boolean, AEGP_ErrReportState*);

    QuietErrorsGuard(End end) noexcept : end_(end) {}
    ~QuietErrorsGuard() { (void)close(); }
    QuietErrorsGuard(const QuietErrorsGuard&) = delete;
    QuietErrorsGuard& operator=(const QuietErrorsGuard&) = delete;

    A_Err open(Start start) noexcept {
        A_Err err = start(&state_);
        open_ = (err == A_Err_NONE);
        return err;
    }
    // Ends the quiet span; the result of the end call.
    A_Err close() noexcept {
        if (!open_) {
            return A_Err_NONE;
        }
        open_ = false;
        return end_(FALSE, &state_);
    }

private:
    End end_;
    AEGP_ErrReportState state_{};
    bool open_ = false;
};

} // namespace velmora
