// Arbitrary bytes as a document. The first byte chooses how they are used: as a whole file
// of any kind (told by content, then extracted or refused); split at the first zero byte
// into the body and the footnotes of an otherwise sound DOCX; as the content of an
// otherwise sound ODT; or as an HTML page read with its title. Packing the parts into sound
// containers reaches the readers past the zip's checksums.
#include "books/BookExtraction.h"
#include "books/BookFormat.h"
#include "books/BookTextWriter.h"
#include "books/ByteSource.h"
#include "books/EpubText.h"
#include "fuzz/BookTextCheck.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>
#include <zip.h>

namespace {

const std::string& Path() {
    return ScratchFile("fuzz_documents");
}

void ExtractFile() {
    const books::DetectedBook detected = books::DetectBook(Path());
    if (detected.refusal) {
        Check(!books::BookProblemText(detected.refusal).empty());
        return;
    }
    if (detected.format == books::BookFormat::NotBook) return;
    books::BookOpenOptions options;
    options.persistent = false;
    options.limits.maxBytes = 64 << 20;
    const books::BookText text = books::ExtractBook(Path(), detected.format, options);
    Check(text.problem.error != books::BookError::Unreadable &&
          text.problem.error != books::BookError::CannotWrite &&
          text.problem.error != books::BookError::Cancelled);
    // A zipped text is its own bytes; every other text is the extraction's UTF-8 lines.
    if (!text.problem && detected.format != books::BookFormat::ZipText)
        booktextcheck::CheckText(booktextcheck::ReadPath(text.textPath));
}

void Pack(const std::vector<std::pair<const char*, std::string>>& members) {
    int error = 0;
    zip_t* zip = zip_open(Path().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    Check(zip != nullptr);
    for (const auto& [name, data] : members) {
        zip_source_t* source = zip_source_buffer(zip, data.data(), data.size(), 0);
        Check(zip_file_add(zip, name, source, 0) >= 0);
    }
    Check(zip_close(zip) == 0);
}

constexpr char Relationships[] =
    "<Relationships><Relationship Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>";
constexpr char DocumentRelationships[] =
    "<Relationships><Relationship Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/footnotes\" Target=\"footnotes.xml\"/></Relationships>";
constexpr char ContentTypes[] =
    "<Types><Override PartName=\"/word/document.xml\" ContentType=\"application/"
    "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
    case 0: {
        if (!WriteWhole(Path(), rest.data(), rest.size())) return 0;
        ExtractFile();
        break;
    }
    case 1: {
        const std::size_t zero = rest.find('\0');
        Pack({{"[Content_Types].xml", ContentTypes},
              {"_rels/.rels", Relationships},
              {"word/_rels/document.xml.rels", DocumentRelationships},
              {"word/document.xml", rest.substr(0, zero)},
              {"word/footnotes.xml", zero == std::string::npos ? "" : rest.substr(zero + 1)}});
        ExtractFile();
        break;
    }
    case 2:
        Pack({{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", rest}});
        ExtractFile();
        break;
    case 3: {
        const int fd = booktextcheck::MemoryFile();
        books::BookTextWriter out(fd);
        books::MemorySource source(rest.data(), rest.size());
        Check(!books::ExtractHtml(source, out, true));
        Check(out.Finish());
        booktextcheck::CheckText(booktextcheck::ReadBack(fd));
        close(fd);
        break;
    }
    }
    // Made afresh by the next input: nothing is left behind when the run ends.
    unlink(Path().c_str());
    return 0;
}
