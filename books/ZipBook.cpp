/*
 * Opens a zip read-only, finds members by name or index and inflates them under a size limit.
 * ZipArchive owns the handle, and ZipMemberStream borrows it to check one member's directory
 * entry, open it and count the bytes it yields, so the archive must stay open while a stream
 * reads. ReadWhole drives such a stream into a string. The first problem a stream meets stays with
 * it and ends its reading.
 */
#include "books/ZipBook.h"

#include <QString>
#include <algorithm>
#include <cerrno>
#include <zip.h>

namespace books {

namespace {

BookProblem ZipProblem(int zipError) {
    switch (zipError) {
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_MEMORY:
        return {BookError::Unreadable};
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_ENCRNOTSUPP:
        return {BookError::Encrypted};
    default:
        return {BookError::DamagedZip};
    }
}

// A member name with "/" for "\\" and in lower case, for names that differ in nothing else.
std::string LooseName(std::string_view name) {
    QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    text.replace(u'\\', u'/');
    return text.toLower().toStdString();
}

} // namespace

ZipArchive::~ZipArchive() {
    if (zip_) zip_discard(zip_);
}

BookProblem ZipArchive::Open(const std::string& path) {
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!zip) return ZipProblem(error);
    // The old archive goes only once the new one is open, so a failed Open leaves it in use;
    // loose_ is cleared because its indexes belong to the old one.
    if (zip_) zip_discard(zip_);
    zip_ = zip;
    loose_.clear();
    return {};
}

std::int64_t ZipArchive::Count() const {
    return zip_ ? zip_get_num_entries(zip_, 0) : 0;
}

std::string ZipArchive::Name(std::int64_t index) const {
    const char* name = zip_get_name(zip_, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_GUESS);
    return name ? name : "";
}

std::int64_t ZipArchive::Find(std::string_view name) const {
    const std::string key(name);
    return zip_name_locate(zip_, key.c_str(), ZIP_FL_ENC_GUESS);
}

std::int64_t ZipArchive::FindLoose(std::string_view name) const {
    const std::int64_t exact = Find(name);
    if (exact >= 0 || !zip_) return exact;
    if (loose_.empty())
        for (std::int64_t i = Count() - 1; i >= 0; --i)
            loose_[LooseName(Name(i))] = i; // the first of equal names wins
    const auto found = loose_.find(LooseName(name));
    return found == loose_.end() ? -1 : found->second;
}

std::uint64_t ZipArchive::DeclaredSize(std::int64_t index) const {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &st) != 0) return 0;
    // 0 stands for an unknown size as well as for an empty member.
    return (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
}

BookProblem ZipArchive::ReadWhole(std::int64_t index, std::string& out, const ZipLimits& limits,
                                  std::uint64_t cap) const {
    ZipLimits capped = limits;
    capped.maxBytes = std::min(limits.maxBytes, cap);
    ZipMemberStream stream(*this, index, capped, nullptr);
    out.clear();
    char buffer[16 * 1024];
    for (;;) {
        const std::int64_t n = stream.Read(buffer, sizeof buffer);
        // out keeps what was read before the problem.
        if (n < 0) return stream.Problem();
        if (n == 0) return {};
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

ZipMemberStream::ZipMemberStream(const ZipArchive& archive, std::int64_t index,
                                 const ZipLimits& limits, ProgressMeter* meter)
    : meter_(meter) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (!archive.Handle() || index < 0 ||
        zip_stat_index(archive.Handle(), static_cast<zip_uint64_t>(index), 0, &st) != 0) {
        problem_ = {BookError::DamagedZip};
        return;
    }
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
        problem_ = {BookError::Encrypted};
        return;
    }
    const std::uint64_t packed = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
    limit_ = limits.maxBytes;
    // The division tests the ratio without overflowing packed * maxRatio. By default 1000 packed
    // bytes may inflate to 200000, while from about 10.7 million on maxBytes, 2 GiB, is the
    // tighter limit. An unknown packed size counts as 0, and then the first inflated byte is
    // already too many.
    if (packed <= limits.maxBytes / std::max<std::uint64_t>(limits.maxRatio, 1))
        limit_ = std::min(limit_, packed * limits.maxRatio);
    if ((st.valid & ZIP_STAT_SIZE) && st.size > limit_) {
        problem_ = {BookError::ZipBomb};
        return;
    }
    file_ = zip_fopen_index(archive.Handle(), static_cast<zip_uint64_t>(index), 0);
    if (!file_) problem_ = ZipProblem(zip_error_code_zip(zip_get_error(archive.Handle())));
}

ZipMemberStream::~ZipMemberStream() {
    if (file_) zip_fclose(file_);
}

std::int64_t ZipMemberStream::Read(char* buffer, std::size_t size) {
    // Also covers a constructor that failed, which leaves file_ null.
    if (problem_) return -1;
    // One byte past the limit is enough to know it is exceeded.
    const std::uint64_t room = limit_ - inflated_ + 1;
    // inflated_ is at most limit_ here, since passing it sets problem_, so room cannot wrap. With
    // limit_ 100 and 90 inflated, room is 11, and a read of 11 makes 101 and is refused.
    const zip_int64_t n = zip_fread(file_, buffer, std::min<std::uint64_t>(size, room));
    if (n < 0) {
        problem_ = ZipProblem(zip_error_code_zip(zip_file_get_error(file_)));
        return -1;
    }
    inflated_ += static_cast<std::uint64_t>(n);
    if (inflated_ > limit_) {
        problem_ = {BookError::ZipBomb};
        return -1;
    }
    // A cancel drops the bytes just read: the caller gets -1.
    if (meter_ && !meter_->Advance(static_cast<std::uint64_t>(n))) {
        problem_ = {BookError::Cancelled};
        return -1;
    }
    return n;
}

} // namespace books
