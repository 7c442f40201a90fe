// Books that cannot be read: each gets its own reason, and nothing is left behind.
#include "books/BookExtraction.h"
#include "books/BookFormat.h"
#include "books/BookSniff.h"
#include "tests/TestEnv.h"
#include "tests/books/BookFixtures.h"
#include "tests/books/DocumentFixtures.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

using namespace bookfixtures;
using books::BookError;
using books::BookFormat;

namespace {

std::vector<ZipEntry> WithMember(std::vector<ZipEntry> entries, const std::string& name,
                                 const std::string& data) {
    for (ZipEntry& entry : entries)
        if (entry.name == name) {
            entry.data = data;
            return entries;
        }
    entries.push_back({name, data});
    return entries;
}

const std::string Package = "OEBPS/content.opf";
const std::string Chapter = "OEBPS/text/ch2.xhtml";

std::string Fb2WithBody(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FictionBook><body>" + body +
           "</body></FictionBook>";
}

std::string Encryption(const std::string& algorithm) {
    return R"(<encryption xmlns="urn:oasis:names:tc:opendocument:xmlns:container"
 xmlns:enc="http://www.w3.org/2001/04/xmlenc#"><enc:EncryptedData>
<enc:EncryptionMethod Algorithm=")" +
           algorithm + R"("/><enc:CipherData><enc:CipherReference URI="OEBPS/text/ch2.xhtml"/>
</enc:CipherData></enc:EncryptedData></encryption>)";
}

// Writes value into the uncompressed-size fields of the named member's local and central
// headers.
void UnderstateSize(std::string& zip, const std::string& name, std::uint32_t value) {
    struct Header {
        const char* signature;
        std::size_t nameAt;
        std::size_t sizeAt;
    };
    for (const Header& h : {Header{"PK\x03\x04", 30, 22}, Header{"PK\x01\x02", 46, 24}})
        for (std::size_t at = zip.find(h.signature); at != std::string::npos;
             at = zip.find(h.signature, at + 4))
            if (zip.compare(at + h.nameAt, name.size(), name) == 0)
                for (std::size_t k = 0; k < 4; ++k)
                    zip[at + h.sizeAt + k] = static_cast<char>(value >> (8 * k));
}

struct ErrorCase {
    const char* name;
    BookFormat format;
    std::function<void(const std::string& path)> make;
    BookError expected;
    books::ZipLimits limits = {};
};

std::vector<ErrorCase> Cases() {
    const std::string spaces(1 << 20, ' ');
    using documentfixtures::DocxEntries;
    using documentfixtures::OdtEntries;
    return {
        {"DOCX without its main part", BookFormat::Docx,
         [](const std::string& p) {
             std::vector<ZipEntry> entries = DocxEntries();
             std::erase_if(entries, [](const ZipEntry& e) { return e.name == "word/main.xml"; });
             MakeZip(p, entries);
         },
         BookError::DamagedZip},
        {"DOCX with a malformed body", BookFormat::Docx,
         [](const std::string& p) {
             MakeZip(p, WithMember(DocxEntries(), "word/main.xml", "<w:document><w:body><w:p>"));
         },
         BookError::MalformedXml},
        {"DOCX without text", BookFormat::Docx,
         [](const std::string& p) {
             std::vector<ZipEntry> entries =
                 WithMember(DocxEntries(), "word/main.xml",
                            "<document><body><p><del><t>x</t></del></p></body></document>");
             entries = WithMember(entries, "word/notes/end.xml", "<endnotes/>");
             MakeZip(p, WithMember(entries, "word/footnotes.xml", "<footnotes/>"));
         },
         BookError::Empty},
        {"ODT with a malformed content", BookFormat::Odt,
         [](const std::string& p) {
             MakeZip(p, WithMember(OdtEntries(), "content.xml", "<office:document-content>"));
         },
         BookError::MalformedXml},
        {"PDF of scanned pages", BookFormat::Pdf,
         [](const std::string& p) { WriteFile(p, documentfixtures::ScanPdf(3)); },
         BookError::NoTextLayer},
        {"PDF that needs a password", BookFormat::Pdf,
         [](const std::string& p) { WriteFile(p, documentfixtures::TextPdf(true)); },
         BookError::Locked},
        {"PDF that is no PDF", BookFormat::Pdf,
         [](const std::string& p) { WriteFile(p, "%PDF-1.4\nnothing else"); },
         BookError::DamagedPdf},
        {"unclosed FB2 element", BookFormat::Fb2,
         [](const std::string& p) { WriteFile(p, Fb2WithBody("<p>текст</section>")); },
         BookError::MalformedXml},
        {"FB2 with an HTML entity", BookFormat::Fb2,
         [](const std::string& p) { WriteFile(p, Fb2WithBody("<p>a&nbsp;b</p>")); },
         BookError::MalformedXml},
        {"FB2 cut short", BookFormat::Fb2,
         [](const std::string& p) { WriteFile(p, Fb2Source("UTF-8").substr(0, 700)); },
         BookError::MalformedXml},
        {"FB2 without text", BookFormat::Fb2,
         [](const std::string& p) {
             WriteFile(p, Fb2WithBody("<title><p> </p></title><empty-line/>"));
         },
         BookError::Empty},
        {"fb2.zip bomb", BookFormat::Fb2Zip,
         [spaces](const std::string& p) {
             MakeZip(p, {{"a.fb2", Fb2WithBody("<p>" + spaces + "</p>")}});
         },
         BookError::ZipBomb},
        {"fb2.zip with a malformed document", BookFormat::Fb2Zip,
         [](const std::string& p) {
             MakeZip(p, {{"a.fb2", "<FictionBook><body>"}});
         },
         BookError::MalformedXml},
        {"truncated EPUB", BookFormat::Epub,
         [](const std::string& p) {
             MakeZip(p, EpubEntries("2.0"));
             const std::string zip = ReadFile(p);
             WriteFile(p, zip.substr(0, zip.size() / 2));
         },
         BookError::DamagedZip},
        {"EPUB with corrupt compressed data", BookFormat::Epub,
         [](const std::string& p) {
             MakeZip(p, EpubEntries("2.0"));
             std::string zip = ReadFile(p);
             const std::size_t at = zip.find(Chapter) + Chapter.size() + 40;
             for (std::size_t k = at; k < at + 64; ++k)
                 zip[k] = static_cast<char>(zip[k] ^ 0x5A);
             WriteFile(p, zip);
         },
         BookError::DamagedZip},
        {"EPUB without spine", BookFormat::Epub,
         [](const std::string& p) {
             std::vector<ZipEntry> entries = EpubEntries("3.0");
             for (ZipEntry& e : entries)
                 if (e.name == Package) {
                     const std::size_t from = e.data.find("<spine");
                     e.data.erase(from, e.data.find("</spine>") + 8 - from);
                 }
             MakeZip(p, entries);
         },
         BookError::NoSpine},
        {"EPUB with an empty spine", BookFormat::Epub,
         [](const std::string& p) {
             std::vector<ZipEntry> entries = EpubEntries("3.0");
             for (ZipEntry& e : entries)
                 if (e.name == Package) {
                     const std::size_t from = e.data.find("<spine");
                     e.data.replace(from, e.data.find("</spine>") + 8 - from, "<spine/>");
                 }
             MakeZip(p, entries);
         },
         BookError::NoSpine},
        {"EPUB without container", BookFormat::Epub,
         [](const std::string& p) {
             std::vector<ZipEntry> entries = EpubEntries("3.0");
             entries.erase(entries.begin() + 1);
             MakeZip(p, entries);
         },
         BookError::NoContainer},
        {"EPUB whose container points nowhere", BookFormat::Epub,
         [](const std::string& p) {
             std::vector<ZipEntry> entries = EpubEntries("3.0");
             entries[1].data.replace(entries[1].data.find("OEBPS/content.opf"), 17, "nowhere.opf");
             MakeZip(p, entries);
         },
         BookError::NoPackage},
        {"EPUB whose chapters are all missing", BookFormat::Epub,
         [](const std::string& p) {
             std::vector<ZipEntry> entries = EpubEntries("3.0");
             std::erase_if(entries, [](const ZipEntry& e) { return e.name.ends_with(".xhtml"); });
             MakeZip(p, entries);
         },
         BookError::DamagedZip},
        {"FB2 whose entities expand out of proportion", BookFormat::Fb2,
         [](const std::string& p) {
             std::string dtd =
                 "<!DOCTYPE FictionBook [<!ENTITY l0 \"" + std::string(40, 'a') + "\">";
             for (int i = 1; i <= 8; ++i) {
                 dtd += "<!ENTITY l" + std::to_string(i) + " \"";
                 for (int k = 0; k < 10; ++k)
                     dtd += "&l" + std::to_string(i - 1) + ";";
                 dtd += "\">";
             }
             WriteFile(p, dtd + "]><FictionBook><body><p>&l8;</p></body></FictionBook>");
         },
         BookError::MalformedXml},
        {"EPUB with a malformed package document", BookFormat::Epub,
         [](const std::string& p) {
             MakeZip(p, WithMember(EpubEntries("3.0"), Package, "<package><spine>"));
         },
         BookError::MalformedXml},
        {"encrypted EPUB", BookFormat::Epub,
         [](const std::string& p) {
             MakeZip(p, WithMember(EpubEntries("3.0"), "META-INF/encryption.xml",
                                   Encryption("http://www.w3.org/2001/04/xmlenc#aes128-cbc")));
         },
         BookError::Encrypted},
        {"EPUB bomb", BookFormat::Epub,
         [spaces](const std::string& p) {
             MakeZip(p, WithMember(EpubEntries("3.0"), Chapter, "<p>" + spaces + "</p>"));
         },
         BookError::ZipBomb},
        {"EPUB member whose header understates its size", BookFormat::Epub,
         [spaces](const std::string& p) {
             MakeZip(p, WithMember(EpubEntries("3.0"), Chapter, "<p>" + spaces + "</p>"));
             std::string zip = ReadFile(p);
             UnderstateSize(zip, Chapter, 100);
             WriteFile(p, zip);
         },
         BookError::ZipBomb},
        {"EPUB member past the size limit", BookFormat::Epub,
         [](const std::string& p) { MakeZip(p, EpubEntries("3.0")); }, BookError::ZipBomb,
         books::ZipLimits{600, 200}},
        {"EPUB without text", BookFormat::Epub,
         [](const std::string& p) {
             std::vector<ZipEntry> entries = EpubEntries("3.0");
             entries = WithMember(entries, Chapter, "<html><body><img src='a.png'/></body></html>");
             entries = WithMember(entries, "OEBPS/text/ch 1.xhtml", "<p>  <br/> </p>");
             MakeZip(p, entries);
         },
         BookError::Empty},
    };
}

bool IsEmptyOrMissing(const std::string& dir) {
    std::error_code ec;
    return !std::filesystem::exists(dir, ec) || std::filesystem::is_empty(dir, ec);
}

TEST(BookErrors, EachBadBookHasItsReasonAndLeavesNothing) {
    for (const ErrorCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::string dir = testenv::freshDir("errors");
        const std::string path = dir + "book";
        c.make(path);
        EXPECT_EQ(books::DetectBookFormat(path), c.format);
        if (c.format != books::BookFormat::NotBook) {
            EXPECT_NE(books::SniffBook(path), books::BookSniff::NotBook);
        }
        for (bool persistent : {true, false}) {
            books::BookOpenOptions options;
            options.persistent = persistent;
            options.cacheDir = dir + "cache/";
            options.limits = c.limits;
            const books::BookText text = books::ExtractBook(path, c.format, options);
            EXPECT_EQ(text.problem.error, c.expected);
            EXPECT_FALSE(books::BookProblemText(text.problem).empty());
            EXPECT_TRUE(text.textPath.empty());
            EXPECT_EQ(text.fd, -1);
            EXPECT_TRUE(IsEmptyOrMissing(options.cacheDir));
        }
    }
}

TEST(BookErrors, MalformedXmlNamesTheLine) {
    const std::string dir = testenv::freshDir("line");
    WriteFile(dir + "b.fb2", "<FictionBook>\n<body>\n<p>a</p>\n<p>b</b>\n</body></FictionBook>");
    books::BookOpenOptions options;
    options.persistent = false;
    const books::BookText text = books::ExtractBook(dir + "b.fb2", BookFormat::Fb2, options);
    EXPECT_EQ(text.problem.error, BookError::MalformedXml);
    EXPECT_EQ(text.problem.line, 4);
    EXPECT_NE(books::BookProblemText(text.problem).find("строка 4"), std::string::npos);
}

TEST(BookErrors, FontObfuscationIsNoEncryption) {
    const std::string dir = testenv::freshDir("fonts");
    MakeZip(dir + "b.epub", WithMember(EpubEntries("3.0"), "META-INF/encryption.xml",
                                       Encryption("http://www.idpf.org/2008/embedding")));
    books::BookOpenOptions options;
    options.persistent = false;
    const books::BookText text = books::ExtractBook(dir + "b.epub", BookFormat::Epub, options);
    EXPECT_FALSE(text.problem) << books::BookProblemText(text.problem);
    EXPECT_EQ(Lines(ReadFile(text.textPath)), EpubLines);
}

TEST(BookErrors, CancellingStopsAndLeavesNothing) {
    const std::string dir = testenv::freshDir("cancel");
    std::string body;
    for (int i = 0; i < 20000; ++i)
        body += "<p>Абзац номер " + std::to_string(i) + "</p>\n";
    WriteFile(dir + "b.fb2", Fb2WithBody(body));
    MakeZip(dir + "b.epub", WithMember(EpubEntries("3.0"), Chapter, body));
    MakeZip(dir + "b.docx", WithMember(documentfixtures::DocxEntries(), "word/main.xml",
                                       "<document><body>" + body + "</body></document>"));
    WriteFile(dir + "b.pdf", documentfixtures::LongPdf(8));
    const std::pair<BookFormat, const char*> books[] = {{BookFormat::Fb2, "b.fb2"},
                                                        {BookFormat::Epub, "b.epub"},
                                                        {BookFormat::Docx, "b.docx"},
                                                        {BookFormat::Pdf, "b.pdf"}};
    for (const auto& [format, name] : books) {
        SCOPED_TRACE(name);
        const std::string path = dir + name;
        std::vector<double> reported;
        books::BookOpenOptions options;
        options.cacheDir = dir + "cache/";
        options.progress = [&](double fraction) {
            reported.push_back(fraction);
            return fraction < 0.5;
        };
        const books::BookText text = books::ExtractBook(path, format, options);
        EXPECT_EQ(text.problem.error, BookError::Cancelled);
        ASSERT_GE(reported.size(), 2u);
        EXPECT_LT(reported.back(), 1.0);
        EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
        EXPECT_TRUE(IsEmptyOrMissing(options.cacheDir));
    }
}

} // namespace
