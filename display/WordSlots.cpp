#include "display/WordSlots.h"

#include <algorithm>
#include <new>
#include <span>

namespace {

// Below this the buffer is never compacted: a few lines of text.
constexpr std::size_t kCompactAbove = 1 << 16;

} // namespace

WordSlots::WordSlots(int count)
    : slots_(static_cast<Slot*>(std::calloc(static_cast<std::size_t>(count), sizeof(Slot)))),
      count_(static_cast<std::size_t>(count)) {
    if (!slots_ && count_ != 0) throw std::bad_alloc();
}

void WordSlots::Set(std::uint16_t slot, std::string_view word) {
    // The word may be a stretch of this buffer, which appending can move.
    if (!word.empty() && word.data() >= chars_.data() &&
        word.data() < chars_.data() + chars_.size()) {
        spare_.assign(word);
        word = spare_;
    }
    slots_[slot] = Slot{};
    // An empty word holds no stretch: its slot must not point past the buffer after the
    // next compaction moves the words together.
    if (word.empty()) return;
    // Twice what was held at the last compaction keeps the moving to a constant share of
    // the storing however many words are held.
    if (chars_.size() + word.size() > std::max(kCompactAbove, 2 * heldAtCompaction_)) Compact();
    slots_[slot] =
        Slot{static_cast<std::uint32_t>(chars_.size()), static_cast<std::uint32_t>(word.size())};
    chars_.append(word);
}

void WordSlots::Slice(std::uint16_t to, std::uint16_t from, std::size_t start) {
    const Slot s = slots_[from];
    if (start >= s.length) {
        slots_[to] = Slot{};
        return;
    }
    const auto skip = static_cast<std::uint32_t>(start);
    slots_[to] = Slot{s.offset + skip, s.length - skip};
}

void WordSlots::Compact() {
    std::string held;
    held.reserve(kCompactAbove);
    for (Slot& s : std::span(slots_.get(), count_)) {
        if (s.length == 0) {
            s = Slot{};
            continue;
        }
        const std::uint32_t at = static_cast<std::uint32_t>(held.size());
        held.append(chars_, s.offset, s.length);
        s.offset = at;
    }
    chars_.swap(held);
    heldAtCompaction_ = chars_.size();
}
