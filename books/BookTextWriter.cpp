/*
 * Passes text word by word through PutValid into one buffer, which Flush writes to the descriptor
 * once it reaches 64 KiB. A gap is only noted in pendingSpace_ and comes out before the next word
 * of the same line, so no line starts or ends with a space. Finish must be the last call, because
 * nothing else writes out a partly filled buffer.
 */
#include "books/BookTextWriter.h"

#include <cerrno>
#include <cstdint>
#include <unistd.h>

namespace books {

namespace {

constexpr std::size_t BufferSize = 64 * 1024;

bool IsMarkupSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The length of the well-formed UTF-8 sequence at the start of s, or 0.
std::size_t SequenceLength(std::string_view s) {
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80) return 1;
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF; // bounds of the second byte
    // C0 and C1 could only start overlong forms of ASCII, so they fall through to 0.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        // After E0 a second byte below A0 would be overlong: E0 80 80 would spell U+0000 in three
        // bytes.
        if (b0 == 0xE0) low = 0xA0;
        if (b0 == 0xED) high = 0x9F; // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0) low = 0x90;
        // F4 90 would already lie beyond U+10FFFF.
        if (b0 == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A character cut off by the end of s counts as malformed, so callers must not split one
    // between two Text calls.
    if (s.size() < length) return 0;
    const auto b1 = static_cast<unsigned char>(s[1]);
    if (b1 < low || b1 > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) return 0;
    return length;
}

} // namespace

BookTextWriter::BookTextWriter(int fd) : fd_(fd) {
    buffer_.reserve(BufferSize);
}

void BookTextWriter::Text(std::string_view utf8) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        if (IsMarkupSpace(utf8[i])) {
            // The flag outlives the call: Text("a ") then Text("b") gives "a b", while "a" then
            // "b" gives "ab".
            pendingSpace_ = lineHasText_;
            while (i < utf8.size() && IsMarkupSpace(utf8[i]))
                ++i;
            continue;
        }
        std::size_t end = i;
        while (end < utf8.size() && !IsMarkupSpace(utf8[end]))
            ++end;
        if (pendingSpace_) Put(" ");
        pendingSpace_ = false;
        PutValid(utf8.substr(i, end - i));
        lineHasText_ = true;
        hasText_ = true;
        i = end;
    }
}

void BookTextWriter::Space() {
    pendingSpace_ = lineHasText_;
}

void BookTextWriter::EndLine() {
    if (lineHasText_) BreakLine();
}

void BookTextWriter::BreakLine() {
    Put("\r\n");
    lineHasText_ = false;
    pendingSpace_ = false;
}

void BookTextWriter::AppendLines(int fd, bool hasText) {
    EndLine();
    char buffer[16 * 1024];
    std::int64_t offset = 0;
    ssize_t n;
    // The lines are copied as they stand, without collapsing or checking; pread leaves the
    // descriptor's own position untouched.
    while ((n = pread(fd, buffer, sizeof buffer, offset)) > 0) {
        Put(std::string_view(buffer, static_cast<std::size_t>(n)));
        offset += n;
    }
    if (n < 0) failed_ = true;
    hasText_ = hasText_ || hasText;
}

bool BookTextWriter::Finish() {
    EndLine();
    Flush();
    return !failed_;
}

// The parsers deliver UTF-8, but the HTML parser passes on the bytes of a document that
// is not; each byte that starts no well-formed sequence becomes U+FFFD.
void BookTextWriter::PutValid(std::string_view bytes) {
    std::size_t done = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = SequenceLength(bytes.substr(i));
        if (length > 0) {
            i += length;
            continue;
        }
        // The good run before the bad byte goes out in one piece. For 61 FF 62 this puts "a", then
        // U+FFFD, and done = 2 leaves "b" for the last Put.
        Put(bytes.substr(done, i - done));
        Put("\xEF\xBF\xBD");
        done = ++i;
    }
    Put(bytes.substr(done));
}

void BookTextWriter::Put(std::string_view bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= BufferSize) Flush();
}

void BookTextWriter::Flush() {
    std::size_t done = 0;
    while (!failed_ && done < buffer_.size()) {
        const ssize_t n = write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as failure too, or the loop might never end.
        if (n <= 0)
            failed_ = true;
        else
            done += static_cast<std::size_t>(n);
    }
    // Cleared even after a failure, so later text cannot pile up in memory.
    buffer_.clear();
}

} // namespace books
