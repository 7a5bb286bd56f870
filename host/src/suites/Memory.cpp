/*
 * Serves the memory suite over tracked memory handles whose bytes hold text. Locking raises a
 * per-handle counter and gives out a pointer to the bytes, and unlocking lowers it. Freeing always
 * releases the handle, but a free made while locked is also recorded as a violation naming the
 * handle's origin. The reported size counts one byte more than the text, for the terminating NUL.
 */
#include "Suites.h"

namespace host {

namespace {

A_Err FreeMemHandle(AEGP_MemHandle memH) {
    return HostCall("AEGP_FreeMemHandle", [&](Host& host) -> A_Err {
        Tracked* t = Resolve(host, memH, HandleKind::Memory, "AEGP_FreeMemHandle");
        if (t == nullptr) {
            // Unknown or already freed: resolve recorded it.
            return A_Err_PARAMETER;
        }
        // The origin recorded when the handle was issued goes into the violation, which points to
        // the code that leaked the lock.
        if (t->memory.locks > 0) {
            // Freed while locked: the memory goes all the same, but it is recorded as misuse.
            host.handles().addViolation(
                std::string("AEGP_FreeMemHandle: memory handle freed while locked (from ") +
                t->origin + ")");
        }
        // Release runs whether or not the handle is locked, so any pointer given out by
        // LockMemHandle must not be used after this.
        host.handles().release(memH, HandleKind::Memory, "AEGP_FreeMemHandle");
        return A_Err_NONE;
    });
}

A_Err LockMemHandle(AEGP_MemHandle memH, void** ptr) {
    return HostCall("AEGP_LockMemHandle", [&](Host& host) -> A_Err {
        Tracked* t = Resolve(host, memH, HandleKind::Memory, "AEGP_LockMemHandle");
        if (t == nullptr || ptr == nullptr) {
            return A_Err_PARAMETER;
        }
        // Locks nest, so two locks need two unlocks before the count is back to zero.
        ++t->memory.locks;
        *ptr = t->memory.bytes.data();
        return A_Err_NONE;
    });
}

A_Err UnlockMemHandle(AEGP_MemHandle memH) {
    return HostCall("AEGP_UnlockMemHandle", [&](Host& host) -> A_Err {
        Tracked* t = Resolve(host, memH, HandleKind::Memory, "AEGP_UnlockMemHandle");
        // Unlocking at zero is rejected, so the counter never goes below zero.
        if (t == nullptr || t->memory.locks == 0) {
            return A_Err_PARAMETER;
        }
        --t->memory.locks;
        return A_Err_NONE;
    });
}

A_Err GetMemHandleSize(AEGP_MemHandle memH, AEGP_MemSize* size) {
    return HostCall("AEGP_GetMemHandleSize", [&](Host& host) -> A_Err {
        Tracked* t = Resolve(host, memH, HandleKind::Memory, "AEGP_GetMemHandleSize");
        // A three-character text reports a size of 4.
        if (t == nullptr || size == nullptr) {
            return A_Err_PARAMETER;
        }
        *size = t->memory.bytes.size() + 1; // the text and its NUL
        return A_Err_NONE;
    });
}

const AEGP_MemorySuite1 g_memory = {&FreeMemHandle, &LockMemHandle, &UnlockMemHandle,
                                    &GetMemHandleSize};

} // namespace

void InstallMemorySuite(SuiteRegistry& registry) {
    AddUnderVersions(registry, kAEGPMemorySuite, &g_memory, {1});
}

} // namespace host
