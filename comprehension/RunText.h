#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

// The texts a check after a run is made from, read through the document's own reader, so a
// book is checked on its extracted text and any encoding arrives as Windows-1251.
namespace comprehension {

struct RunText {
    // The characters between the run's start and end positions.
    std::string stretch;
    // The part of the document after the stretch, at most UnreadChars.
    std::string unread;
};

// A longer stretch is read from its last MaxStretchChars characters: items come from a few
// windows of it anyway, and the read stays a bounded cost at the end of a run.
inline constexpr std::int64_t MaxStretchChars = std::int64_t{4} << 20;
inline constexpr std::int64_t UnreadChars = 64 * 1024;

// Reads [from, to) and what follows through reader (the document reader's interface: Seek,
// NextChar, Rewind, CharPosition, CharCount) and leaves it standing where it stood, so the
// stopped screen and the next start find it unmoved. Positions outside the document are
// held to it; a run that ended before it started reads nothing.
template <typename Reader>
RunText ReadRunText(Reader& reader, std::int64_t from, std::int64_t to) {
    RunText text;
    const std::int64_t length = reader.CharCount();
    to = std::clamp<std::int64_t>(to, 0, length);
    from = std::clamp<std::int64_t>(from, 0, to);
    from = std::max(from, to - MaxStretchChars);
    const std::int64_t unreadEnd = std::min(length, to + UnreadChars);
    if (from == unreadEnd) return text;

    const std::int64_t was = reader.CharPosition();
    text.stretch.reserve(static_cast<std::size_t>(to - from));
    text.unread.reserve(static_cast<std::size_t>(unreadEnd - to));
    // Seek delivers the character at from; the reader then goes on one character a call.
    char c = static_cast<char>(reader.Seek(from));
    for (std::int64_t i = from; i < unreadEnd; ++i) {
        if (i > from) c = static_cast<char>(reader.NextChar());
        (i < to ? text.stretch : text.unread) += c;
    }
    if (was <= 0)
        reader.Rewind();
    else
        reader.Seek(was - 1);
    return text;
}

} // namespace comprehension
