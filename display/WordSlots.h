#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The composer's ring of words, kept in one character buffer: a slot is a stretch of the
// buffer. Storing appends; when the buffer has grown well past the words still held, the
// held words are moved together, so the buffer stays about the size of a few lines.
class WordSlots {
public:
    explicit WordSlots(int count) : slots_(static_cast<std::size_t>(count)) {}

    std::string_view operator[](std::uint16_t slot) const {
        const Slot& s = slots_[slot];
        return std::string_view(chars_).substr(s.offset, s.length);
    }
    void Set(std::uint16_t slot, std::string_view word);
    // Slot `to` holds the part of slot `from`'s word from `start` on, without copying it (a
    // split word's remainder).
    void Slice(std::uint16_t to, std::uint16_t from, std::size_t start);
    void Clear(std::uint16_t slot) { slots_[slot] = Slot{}; }
    int size() const { return static_cast<int>(slots_.size()); }

private:
    struct Slot {
        std::uint32_t offset = 0, length = 0;
    };
    void Compact();

    std::vector<Slot> slots_;
    std::string chars_;
    std::string spare_;
    std::size_t heldAtCompaction_ = 0;
};
