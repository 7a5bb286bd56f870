// A list of what the host recorded that keeps a bounded number of entries, the first ones or the
// last ones, and counts those it let go: a host left running (bake after bake, idle pass after
// idle pass, a plug-in stuck in a loop) must not grow its records without end. It reads like a
// vector; entries are added at the back and never changed in place.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

namespace host {

// The entries a list keeps unless a test sets its own limit: more than a test or an aehost
// command reads back, and few enough that a long session stays small (about ten bakes fill the
// Info panel's list).
inline constexpr std::size_t kEntriesKept = 500;
// The bytes kept of one text that a plug-in hands over (a report, a dialog, an Info panel line).
inline constexpr std::size_t kTextKept = 4096;

// At most `bytes` of the text, cut between UTF-8 characters, never inside one.
inline std::string_view KeptView(std::string_view text, std::size_t bytes = kTextKept) {
    if (text.size() > bytes) {
        std::size_t cut = bytes;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0U) == 0x80U) {
            --cut;
        }
        text = text.substr(0, cut);
    }
    return text;
}

// The same, as the text to keep.
inline std::string KeptText(std::string_view text, std::size_t bytes = kTextKept) {
    return std::string(KeptView(text, bytes));
}

// Which entries a full list keeps: the first (the ones after them are only counted), when what
// started a run matters most; or the last (the oldest goes), when readers look at the latest.
enum class Keep { First, Last };

// A run of a list's entries, in the order they were added.
template <typename Iterator> class Entries {
public:
    Entries(Iterator first, Iterator last) : first_(first), last_(last) {}
    [[nodiscard]] Iterator begin() const { return first_; }
    [[nodiscard]] Iterator end() const { return last_; }
    [[nodiscard]] std::size_t size() const { return static_cast<std::size_t>(last_ - first_); }
    [[nodiscard]] bool empty() const { return first_ == last_; }
    [[nodiscard]] decltype(auto) front() const { return *first_; }

private:
    Iterator first_;
    Iterator last_;
};

template <typename T, Keep kKeep> class BoundedList {
    using Items = std::deque<T>;

public:
    using value_type = T;
    using size_type = std::size_t;
    using const_reference = const T&;
    using const_iterator = typename Items::const_iterator;
    using iterator = const_iterator;
    using const_reverse_iterator = typename Items::const_reverse_iterator;

    explicit BoundedList(std::size_t limit = kEntriesKept) : limit_(limit) {}

    template <typename... Args> void emplace_back(Args&&... args) {
        if constexpr (kKeep == Keep::First) {
            if (items_.size() >= limit_) {
                ++dropped_;
                return;
            }
        }
        items_.emplace_back(std::forward<Args>(args)...);
        trim();
    }
    void push_back(T item) { emplace_back(std::move(item)); }
    // Forgets the entries and the count of those let go, as for a fresh start.
    void clear() {
        items_.clear();
        dropped_ = 0;
    }

    // A lower limit lets entries go at once, from the end that the list does not keep.
    void setLimit(std::size_t limit) {
        limit_ = limit;
        trim();
    }
    [[nodiscard]] std::size_t limit() const { return limit_; }
    // The entries let go since the list began or was cleared.
    [[nodiscard]] std::size_t dropped() const { return dropped_; }
    // Every entry added since the list began or was cleared, kept or not: a mark to read from.
    [[nodiscard]] std::size_t added() const { return items_.size() + dropped_; }
    // The entries still kept of those added while added() went from `from` to `to`.
    [[nodiscard]] Entries<const_iterator> between(std::size_t from, std::size_t to) const {
        // A Keep::First list lets go only entries after those it keeps.
        const std::size_t first = kKeep == Keep::Last ? dropped_ : 0;
        const auto at = [&](std::size_t mark) {
            const std::size_t kept = std::clamp(mark, first, first + items_.size()) - first;
            return items_.begin() + static_cast<std::ptrdiff_t>(kept);
        };
        return {at(from), std::max(at(from), at(to))};
    }
    // The entries still kept of those added after added() was `mark`.
    [[nodiscard]] Entries<const_iterator> since(std::size_t mark) const {
        return between(mark, added());
    }

    [[nodiscard]] std::size_t size() const { return items_.size(); }
    [[nodiscard]] bool empty() const { return items_.empty(); }
    const T& operator[](std::size_t i) const { return items_[i]; }
    [[nodiscard]] const T& front() const { return items_.front(); }
    [[nodiscard]] const T& back() const { return items_.back(); }
    [[nodiscard]] const_iterator begin() const { return items_.begin(); }
    [[nodiscard]] const_iterator end() const { return items_.end(); }
    [[nodiscard]] const_reverse_iterator rbegin() const { return items_.rbegin(); }
    [[nodiscard]] const_reverse_iterator rend() const { return items_.rend(); }

private:
    void trim() {
        while (items_.size() > limit_) {
            if constexpr (kKeep == Keep::First) {
                items_.pop_back();
            } else {
                items_.pop_front();
            }
            ++dropped_;
        }
    }

    Items items_;
    std::size_t limit_;
    std::size_t dropped_ = 0;
};

} // namespace host
