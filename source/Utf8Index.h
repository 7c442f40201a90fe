#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// Where the characters of a UTF-8 document lie, built in one pass over it: for every stretch
// of GroupBytes bytes, the index of the first character that begins in it. Eight bytes per
// 64 KiB: 640 KiB for a 5 GiB document. Finding a character's byte is a lookup here and a
// count within one stretch.
class Utf8Index {
public:
    static constexpr std::int64_t GroupBytes = 65536;
    // Reads up to count bytes at start into buffer; returns how many it read (fewer at the
    // end of the document).
    using ReadAt =
        std::function<std::int64_t(std::int64_t start, std::uint8_t* buffer, std::int64_t count)>;

    void Clear();
    bool Built() const { return built_; }

    // One pass over size bytes. A read that comes back short ends the document there: the
    // size returned is the size counted.
    std::int64_t Build(const ReadAt& read, std::int64_t size);
    // The document now ends at size (never more than it was): counts its last stretch again.
    void Cut(const ReadAt& read, std::int64_t size);

    // Characters in the document.
    std::int64_t Chars() const { return chars_; }
    // The stretch in which the character `index` begins (the last one for the end).
    std::size_t GroupOfChar(std::int64_t index) const;
    std::size_t Groups() const { return charsBefore_.size(); }
    static std::int64_t GroupStart(std::size_t group) {
        return static_cast<std::int64_t>(group) * GroupBytes;
    }
    // Characters that begin before the stretch.
    std::int64_t CharsBefore(std::size_t group) const { return charsBefore_[group]; }
    // Memory the index holds.
    std::size_t Bytes() const { return charsBefore_.capacity() * sizeof(std::int64_t); }

    struct Counted {
        std::int64_t Chars; // characters that begin in the range, up to End
        std::int64_t End;   // where the document ends: size, or less when a read came back short
    };
    // Counts the characters that begin in [from, to) of a document of size bytes.
    static Counted CountRange(const ReadAt& read, std::int64_t from, std::int64_t to,
                              std::int64_t size, std::vector<std::uint8_t>& scratch);

private:
    std::vector<std::int64_t> charsBefore_;
    std::int64_t chars_ = 0;
    bool built_ = false;
};
