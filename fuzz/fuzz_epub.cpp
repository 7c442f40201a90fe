// Arbitrary bytes as an EPUB. The first byte chooses how they are used: as the whole zip
// file (recognised, then extracted or refused); as one (X)HTML document; or split at the
// first two zero bytes into a package document and two chapters that are packed into an
// otherwise sound EPUB, so the spine and markup paths are reached past the zip's checksums.
#include "books/BookExtraction.h"
#include "books/BookFormat.h"
#include "books/BookTextWriter.h"
#include "books/ByteSource.h"
#include "books/EpubText.h"
#include "fuzz/BookTextCheck.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace {

void ExtractFile() {
    const books::BookFormat format = books::DetectBookFormat(ScratchFile("fuzz_epub"));
    if (format == books::BookFormat::NotBook) return;
    books::BookOpenOptions options;
    options.persistent = false;
    const books::BookText text = books::ExtractBook(ScratchFile("fuzz_epub"), format, options);
    Check(text.problem.error != books::BookError::Unreadable &&
          text.problem.error != books::BookError::CannotWrite &&
          text.problem.error != books::BookError::Cancelled);
    if (!text.problem) booktextcheck::CheckText(booktextcheck::ReadPath(text.textPath));
}

void PackEpub(const std::vector<std::string>& parts) {
    int error = 0;
    zip_t* zip = zip_open(ScratchFile("fuzz_epub").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    Check(zip != nullptr);
    const std::string mimetype = "application/epub+zip";
    const std::string container =
        "<container><rootfiles><rootfile full-path=\"OPS/p.opf\"/></rootfiles></container>";
    const std::pair<const char*, const std::string*> members[] = {
        {"mimetype", &mimetype},
        {"META-INF/container.xml", &container},
        {"OPS/p.opf", &parts[0]},
        {"OPS/a.xhtml", &parts[1]},
        {"OPS/b.xhtml", &parts[2]}};
    for (const auto& [name, data] : members) {
        zip_source_t* source = zip_source_buffer(zip, data->data(), data->size(), 0);
        Check(zip_file_add(zip, name, source, 0) >= 0);
    }
    Check(zip_close(zip) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0: {
        if (!WriteWhole(ScratchFile("fuzz_epub"), rest.data(), rest.size())) return 0;
        ExtractFile();
        break;
    }
    case 1: {
        const int fd = booktextcheck::MemoryFile();
        books::BookTextWriter out(fd);
        books::MemorySource source(rest.data(), rest.size());
        Check(!books::ExtractHtml(source, out));
        Check(out.Finish());
        booktextcheck::CheckText(booktextcheck::ReadBack(fd));
        close(fd);
        break;
    }
    case 2: {
        std::vector<std::string> parts(3);
        std::size_t from = 0;
        for (int k = 0; k < 3; ++k) {
            const std::size_t end = k < 2 ? rest.find('\0', from) : std::string::npos;
            parts[k] = rest.substr(std::min(from, rest.size()),
                                   end == std::string::npos ? std::string::npos : end - from);
            from = end == std::string::npos ? rest.size() : end + 1;
        }
        PackEpub(parts);
        ExtractFile();
        break;
    }
    }
    // Made afresh by the next input: nothing is left behind when the run ends.
    unlink(ScratchFile("fuzz_epub").c_str());
    return 0;
}
