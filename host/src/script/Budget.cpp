/*
 * Budget hands out heap blocks, storing each block's payload size in a header just before it so
 * that allocated_ stays the sum of live payload sizes. Growth must pass fits, and blocks over
 * kSmallBlock must also pass outOfTime; a refusal returns nullptr.
 */
#include "Session.h"

#include <cstdlib>

namespace host::script {

namespace {

// The size of a block sits in front of it, so that realloc and free can count.
constexpr std::size_t kHeader = alignof(std::max_align_t);

// Only valid for pointers returned by allocate or reallocate.
std::size_t& SizeOf(void* block) {
    return *reinterpret_cast<std::size_t*>(static_cast<char*>(block) - kHeader);
}

} // namespace

void* Budget::allocate(std::size_t size) {
    if (!fits(size) || (size > kSmallBlock && outOfTime())) {
        return nullptr;
    }
    char* raw = static_cast<char*>(std::malloc(kHeader + size));
    if (raw == nullptr) {
        return nullptr;
    }
    allocated_ += size;
    *reinterpret_cast<std::size_t*>(raw) = size;
    return raw + kHeader;
}

void* Budget::reallocate(void* block, std::size_t size) {
    if (block == nullptr) {
        return allocate(size);
    }
    if (size == 0) {
        release(block);
        return nullptr;
    }
    const std::size_t old = SizeOf(block);
    // Only the growth is charged, so shrinking is never refused; e.g. going from 64 to 100 bytes
    // checks fits(36).
    if (size > old && (!fits(size - old) || (size > kSmallBlock && outOfTime()))) {
        return nullptr;
    }
    char* raw =
        static_cast<char*>(std::realloc(static_cast<char*>(block) - kHeader, kHeader + size));
    // On failure realloc leaves the old block and its header intact, so allocated_ is left
    // unchanged.
    if (raw == nullptr) {
        return nullptr;
    }
    allocated_ = allocated_ - old + size;
    *reinterpret_cast<std::size_t*>(raw) = size;
    return raw + kHeader;
}

void Budget::release(void* block) {
    if (block == nullptr) {
        return;
    }
    allocated_ -= SizeOf(block);
    std::free(static_cast<char*>(block) - kHeader);
}

} // namespace host::script
