#pragma once

#include "books/BookErrors.h"
#include "books/ProgressMeter.h"

#include <cstddef>
#include <cstdint>

// Where a parser's bytes come from: a plain file or a zip member. A source that fails
// keeps the reason, so a parser's own failure can be told from the input's.
namespace books {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Bytes read into buffer, 0 at the end, -1 on a problem (see Problem()).
    virtual std::int64_t Read(char* buffer, std::size_t size) = 0;
    virtual const BookProblem& Problem() const = 0;
};

// A file descriptor read with read(2); the meter (may be null) hears of every byte.
class FdSource : public ByteSource {
public:
    FdSource(int fd, ProgressMeter* meter) : fd_(fd), meter_(meter) {}
    std::int64_t Read(char* buffer, std::size_t size) override;
    const BookProblem& Problem() const override { return problem_; }

private:
    int fd_;
    ProgressMeter* meter_;
    BookProblem problem_;
};

// Bytes held in memory (not owned).
class MemorySource : public ByteSource {
public:
    MemorySource(const char* data, std::size_t size) : data_(data), left_(size) {}
    std::int64_t Read(char* buffer, std::size_t size) override;
    const BookProblem& Problem() const override { return problem_; }

private:
    const char* data_;
    std::size_t left_;
    BookProblem problem_;
};

// At most limit bytes of another source, then the end: enough to look at a document's start.
class PrefixSource : public ByteSource {
public:
    PrefixSource(ByteSource& inner, std::uint64_t limit) : inner_(inner), left_(limit) {}
    std::int64_t Read(char* buffer, std::size_t size) override;
    const BookProblem& Problem() const override { return inner_.Problem(); }

private:
    ByteSource& inner_;
    std::uint64_t left_;
};

} // namespace books
