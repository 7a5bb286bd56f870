#include "host/Handles.h"

#include <sstream>

namespace host {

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
    }
    return "?";
}

Tracked& HandleRegistry::issue(HandleKind kind, const char* origin) {
    auto record = std::make_unique<Tracked>();
    record->kind = kind;
    record->serial = ++serial_;
    record->origin = origin;
    if (kind == HandleKind::PfHandle) {
        record->pf = std::make_unique<PfHandleBlock>();
    }
    Tracked& t = *record;
    records_.emplace(handleOf(t), std::move(record));
    live_.emplace(t.serial, &t);
    return t;
}

void* HandleRegistry::handleOf(Tracked& t) {
    // A PF_Handle points at its block pointer, so that *handle is the data.
    if (t.kind == HandleKind::PfHandle) {
        return &t.pf->block;
    }
    return &t;
}

Tracked* HandleRegistry::resolve(const void* handle, HandleKind expected, const char* call) {
    auto it = records_.find(handle);
    std::ostringstream problem;
    if (handle == nullptr) {
        problem << call << ": null " << kindName(expected);
    } else if (it == records_.end()) {
        problem << call << ": unknown " << kindName(expected) << " handle";
    } else if (it->second->kind != expected) {
        problem << call << ": " << kindName(it->second->kind) << " handle given for "
                << kindName(expected);
    } else if (!it->second->live) {
        problem << call << ": " << kindName(expected) << " used after its release (from "
                << it->second->origin << ")";
    } else {
        return it->second.get();
    }
    violations_.push_back(problem.str());
    return nullptr;
}

Tracked* HandleRegistry::peek(const void* handle) const {
    auto it = records_.find(handle);
    return it == records_.end() ? nullptr : it->second.get();
}

bool HandleRegistry::release(const void* handle, HandleKind expected, const char* call) {
    auto it = records_.find(handle);
    if (it != records_.end() && it->second->kind == expected && !it->second->live) {
        violations_.push_back(std::string(call) + ": " + kindName(expected) +
                              " released twice (from " + it->second->origin + ")");
        return false;
    }
    Tracked* t = resolve(handle, expected, call);
    if (t == nullptr) {
        return false;
    }
    t->live = false;
    live_.erase(t->serial);
    return true;
}

std::vector<const Tracked*> HandleRegistry::live() const {
    std::vector<const Tracked*> out;
    out.reserve(live_.size());
    for (const auto& [serial, record] : live_) {
        out.push_back(record);
    }
    return out;
}

std::size_t HandleRegistry::liveCount(HandleKind kind) const {
    std::size_t n = 0;
    for (const auto& [serial, record] : live_) {
        n += record->kind == kind ? 1 : 0;
    }
    return n;
}

} // namespace host
