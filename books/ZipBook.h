#pragma once

#include "books/BookErrors.h"
#include "books/ByteSource.h"
#include "books/ProgressMeter.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

typedef struct zip zip_t;
typedef struct zip_file zip_file_t;

// A book's zip container through libzip, read with guards against zip bombs: a member may
// not inflate past maxBytes nor past maxRatio times its packed size. The guard counts the
// bytes as they inflate, so a member whose header understates its size is caught too.
namespace books {

struct ZipLimits {
    std::uint64_t maxBytes = std::uint64_t{2} << 30;
    std::uint64_t maxRatio = 200;
};

class ZipArchive {
public:
    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Unreadable when the file cannot be opened, DamagedZip when it is no sound zip.
    BookProblem Open(const std::string& path);

    std::int64_t Count() const;
    std::string Name(std::int64_t index) const;
    // The member's index by its exact name, or -1.
    std::int64_t Find(std::string_view name) const;
    // The same, or failing that the member whose name differs only in letter case or in
    // writing "\\" for "/" (as zips made on some systems do), or -1.
    std::int64_t FindLoose(std::string_view name) const;
    // The inflated size its header declares.
    std::uint64_t DeclaredSize(std::int64_t index) const;

    // Reads a whole member into memory; for the small documents that describe an EPUB.
    // A member inflating past cap is refused as ZipBomb.
    BookProblem ReadWhole(std::int64_t index, std::string& out, const ZipLimits& limits,
                          std::uint64_t cap) const;

    zip_t* Handle() const { return zip_; }

private:
    zip_t* zip_ = nullptr;
    // Members by their loose name, made at the first FindLoose that needs it.
    mutable std::map<std::string, std::int64_t> loose_;
};

// One member read as a stream.
class ZipMemberStream : public ByteSource {
public:
    // meter may be null; it hears of every inflated byte.
    ZipMemberStream(const ZipArchive& archive, std::int64_t index, const ZipLimits& limits,
                    ProgressMeter* meter);
    ~ZipMemberStream();
    ZipMemberStream(const ZipMemberStream&) = delete;
    ZipMemberStream& operator=(const ZipMemberStream&) = delete;

    std::int64_t Read(char* buffer, std::size_t size) override;
    const BookProblem& Problem() const override { return problem_; }

private:
    zip_file_t* file_ = nullptr;
    std::uint64_t limit_ = 0;
    std::uint64_t inflated_ = 0;
    ProgressMeter* meter_;
    BookProblem problem_;
};

} // namespace books
