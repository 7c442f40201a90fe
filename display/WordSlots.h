#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

// The composer's ring of words, kept in one character buffer: a slot is a stretch of the
// buffer. Storing appends; when the buffer has grown well past the words still held, the
// held words are moved together, so the buffer stays about the size of a few lines.
class WordSlots {
public:
    explicit WordSlots(int count);

    std::string_view operator[](std::uint16_t slot) const {
        const Slot& s = slots_[slot];
        return std::string_view(chars_).substr(s.offset, s.length);
    }
    void Set(std::uint16_t slot, std::string_view word);
    // Slot `to` holds the part of slot `from`'s word from `start` on, without copying it (a
    // split word's remainder).
    void Slice(std::uint16_t to, std::uint16_t from, std::size_t start);
    void Clear(std::uint16_t slot) { slots_[slot] = Slot{}; }
    int size() const { return static_cast<int>(count_); }

private:
    struct Slot {
        std::uint32_t offset = 0, length = 0;
    };
    struct Free {
        void operator()(Slot* held) const { std::free(held); }
    };
    void Compact();

    // Zeroed memory as the system hands it out (an empty slot is all zeros): the pages of
    // slots not used yet take no memory, which is most of the 512 KiB at start.
    std::unique_ptr<Slot[], Free> slots_;
    std::size_t count_;
    std::string chars_;
    std::string spare_;
    std::size_t heldAtCompaction_ = 0;
};
