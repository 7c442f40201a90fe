#include "books/BookFormat.h"

#include "books/BookSniff.h"
#include "books/ByteSource.h"
#include "books/Fb2Text.h"
#include "books/ZipBook.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace books {

namespace {

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
    if (text.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), text.end() - tail.size(), [](char lower, char c) {
        return (c >= 'A' && c <= 'Z' ? c + 32 : c) == lower;
    });
}

// A zip that libzip cannot open (truncated, its directory lost) is still taken for a book
// when its first local header names the EPUB mimetype member or an .fb2 document, or
// failing that when its name says so: the reader then hears why it cannot be opened.
BookFormat DamagedZipFormat(const std::string& path, const unsigned char* b, std::size_t n) {
    if (n >= 30) {
        const std::size_t nameLength = b[26] | b[27] << 8;
        const std::string_view name(reinterpret_cast<const char*>(b) + 30,
                                    std::min(nameLength, n - 30));
        if (name == "mimetype") return BookFormat::Epub;
        if (EndsWithNoCase(name, ".fb2")) return BookFormat::Fb2Zip;
    }
    if (EndsWithNoCase(path, ".epub")) return BookFormat::Epub;
    if (EndsWithNoCase(path, ".fb2.zip")) return BookFormat::Fb2Zip;
    return BookFormat::NotBook;
}

BookFormat ZipFormat(const std::string& path, const unsigned char* b, std::size_t n) {
    ZipArchive archive;
    if (archive.Open(path)) return DamagedZipFormat(path, b, n);
    const std::int64_t mimetype = archive.Find("mimetype");
    if (mimetype >= 0) {
        std::string text;
        if (!archive.ReadWhole(mimetype, text, ZipLimits{}, 256)) {
            while (!text.empty() &&
                   (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
                text.pop_back();
            if (text == "application/epub+zip") return BookFormat::Epub;
        }
    }
    int fb2 = 0;
    for (std::int64_t i = 0; i < archive.Count(); ++i)
        if (EndsWithNoCase(archive.Name(i), ".fb2")) ++fb2;
    return fb2 == 1 ? BookFormat::Fb2Zip : BookFormat::NotBook;
}

} // namespace

BookFormat DetectBookFormat(const std::string& path) {
    const BookHead head(path);
    switch (head.Sniff()) {
    case BookSniff::Zip:
        return ZipFormat(path, head.Bytes(), head.Size());
    case BookSniff::Xml: {
        FdSource source(head.Fd(), nullptr);
        return IsFb2Document(source) ? BookFormat::Fb2 : BookFormat::NotBook;
    }
    case BookSniff::NotBook:
        break;
    }
    return BookFormat::NotBook;
}

} // namespace books
