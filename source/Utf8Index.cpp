/*
 * Counts a document's characters stretch by stretch, keeping how many precede each stretch, so
 * that a character index leads to its stretch by binary search. Build makes the table through the
 * caller's read function, Cut trims it when the document turns out shorter, and GroupOfChar
 * searches it.
 */
#include "source/Utf8Index.h"

#include "source/Utf8.h"

#include <algorithm>
#include <memory>

void Utf8Index::Clear() {
    charsBefore_.clear();
    charsBefore_.shrink_to_fit();
    chars_ = 0;
    built_ = false;
}

Utf8Index::Counted Utf8Index::CountRange(const ReadAt& read, std::int64_t from, std::int64_t to,
                                         std::int64_t size, std::vector<std::uint8_t>& scratch) {
    // The three bytes on either side decide whether the range's first and last bytes begin
    // characters.
    const std::int64_t before = std::min<std::int64_t>(3, from);
    const std::int64_t want = before + (to - from) + std::clamp<std::int64_t>(size - to, 0, 3);
    scratch.resize(static_cast<std::size_t>(want));
    const std::int64_t got = std::max<std::int64_t>(read(from - before, scratch.data(), want), 0);
    // A short read moves the document's end to where the bytes stopped, but never before from, so
    // the count below cannot go negative.
    const std::int64_t end = got < want ? std::max(from - before + got, from) : size;
    const std::int64_t last = std::min(to, end);
    const std::int64_t after = std::clamp<std::int64_t>(end - last, 0, 3);
    const std::int64_t chars =
        utf8::CountChars(scratch.data() + before, static_cast<std::size_t>(last - from),
                         static_cast<std::size_t>(before), static_cast<std::size_t>(after));
    return {chars, end};
}

std::int64_t Utf8Index::Build(const ReadAt& read, std::int64_t size) {
    Clear();
    const std::size_t groups = static_cast<std::size_t>((size + GroupBytes - 1) / GroupBytes);
    charsBefore_.reserve(std::max<std::size_t>(groups, 1));
    std::vector<std::uint8_t> scratch;
    std::int64_t done = 0;
    do {
        // Runs at least once, so even an empty document gets one entry, 0, which Cut and
        // GroupOfChar rely on.
        charsBefore_.push_back(chars_);
        const std::int64_t to = std::min(done + GroupBytes, size);
        const Counted counted = CountRange(read, done, to, size, scratch);
        chars_ += counted.Chars;
        // A short read lowers size here, which ends the loop early.
        size = counted.End;
        done = std::min(to, size);
    } while (done < size);
    built_ = true;
    return size;
}

void Utf8Index::Cut(const ReadAt& read, std::int64_t size) {
    if (!built_) return;
    const std::size_t group =
        std::min(static_cast<std::size_t>(size / GroupBytes), charsBefore_.size() - 1);
    charsBefore_.resize(group + 1);
    std::vector<std::uint8_t> scratch;
    // The last stretch is counted anew because its old count included bytes now gone.
    chars_ = charsBefore_[group] + CountRange(read, GroupStart(group), size, size, scratch).Chars;
}

std::size_t Utf8Index::GroupOfChar(std::int64_t index) const {
    // The last stretch whose first character is at or before index.
    const auto it = std::upper_bound(charsBefore_.begin(), charsBefore_.end(), index);
    // With entries 0, 40000, 70000, index 40000 finds the third entry and steps back to stretch 1.
    return it == charsBefore_.begin() ? 0 : static_cast<std::size_t>(it - charsBefore_.begin()) - 1;
}
