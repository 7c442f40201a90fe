// Documents other than books: DOCX, ODT, HTML, PDF and a text in a zip, each compared line
// by line with what a reader must see; and files that are neither text nor a format we
// read, each refused with what it is.
#include "books/BookExtraction.h"
#include "books/BookFormat.h"
#include "books/BookSniff.h"
#include "tests/TestEnv.h"
#include "tests/books/BookFixtures.h"
#include "tests/books/DocumentFixtures.h"

#include <gtest/gtest.h>

using namespace bookfixtures;
using namespace std::string_literals;
using namespace documentfixtures;
using books::BookError;
using books::BookFormat;
using books::BookSniff;

namespace {

// Extracted twice, into the cache and into a file kept nowhere: the same lines.
std::vector<std::string> ExtractLines(const std::string& path, BookFormat format) {
    std::vector<std::string> lines[2];
    // The flag doubles as the array index: the persistent run goes first and fills lines[1], the
    // other fills lines[0].
    for (bool persistent : {true, false}) {
        books::BookOpenOptions options;
        options.persistent = persistent;
        // Asked for inside the loop, so each pass makes its own freshDir call. The zip text test
        // below differs: it hands one cacheDir to both passes.
        options.cacheDir = testenv::freshDir("cache");
        const books::BookText text = books::ExtractBook(path, format, options);
        // EXPECT and not ASSERT, because gtest's fatal assertions only compile in functions
        // returning void. After a failed extraction the code therefore goes on to read textPath.
        EXPECT_FALSE(text.problem) << books::BookProblemText(text.problem);
        // The file is read while text is still in scope; nothing here relies on the path once that
        // object is gone.
        lines[persistent] = Lines(ReadFile(text.textPath));
    }
    // Callers compare only the returned lines[1] with the expected lines, so this check is what
    // extends their comparison to the run that is not persistent.
    EXPECT_EQ(lines[0], lines[1]);
    return lines[1];
}

TEST(Documents, DocxParagraphsTablesAndNotesInOrder) {
    // The neutral extension gives detection no hint, so a pass means the zip's members were looked
    // at.
    const std::string path = testenv::freshDir("docx") + "document.bin";
    MakeZip(path, DocxEntries());
    // Fatal on purpose: with the wrong format, the comparison of lines below would only add noise.
    ASSERT_EQ(books::DetectBookFormat(path), BookFormat::Docx);
    EXPECT_EQ(ExtractLines(path, BookFormat::Docx), DocxLines);
}

TEST(Documents, OdtParagraphsTablesAndNotesInOrder) {
    const std::string path = testenv::freshDir("odt") + "document.bin";
    MakeZip(path, OdtEntries());
    ASSERT_EQ(books::DetectBookFormat(path), BookFormat::Odt);
    EXPECT_EQ(ExtractLines(path, BookFormat::Odt), OdtLines);
}

TEST(Documents, HtmlPageWithItsTitleFirstInTheCharsetItDeclares) {
    const std::string dir = testenv::freshDir("html");
    WriteFile(dir + "utf8.htm", HtmlSource("utf-8"));
    // The declared charset and the encoding of the bytes have to change together. The page says
    // windows-1251 and is then recoded to CP1251, so both files must give the same HtmlLines.
    WriteFile(dir + "cp1251.html", Recode(HtmlSource("windows-1251"), "CP1251"));
    // Here an XML declaration and a comment stand before the root, so the html element is not the
    // first thing in the file. The title must become the first line, and &#160; must stay U+00A0
    // instead of turning into an ordinary space.
    WriteFile(dir + "page.xhtml",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- сохранено -->\n<html "
              "xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Заглавие</title></head>"
              "<body><p>Текст&#160;страницы</p></body></html>");
    for (const char* name : {"utf8.htm", "cp1251.html"}) {
        SCOPED_TRACE(name);
        // Two stages are checked: SniffBook names what the content looks like, and
        // DetectBookFormat settles which reader gets it. For page.xhtml only the second is pinned
        // down.
        EXPECT_EQ(books::SniffBook(dir + name), BookSniff::Html);
        ASSERT_EQ(books::DetectBookFormat(dir + name), BookFormat::Html);
        EXPECT_EQ(ExtractLines(dir + name, BookFormat::Html), HtmlLines);
    }
    ASSERT_EQ(books::DetectBookFormat(dir + "page.xhtml"), BookFormat::Html);
    EXPECT_EQ(ExtractLines(dir + "page.xhtml", BookFormat::Html),
              (std::vector<std::string>{"Заглавие", "Текст\u00A0страницы"}));
}

TEST(Documents, PdfPagesInReadingOrderWithSoftHyphensJoined) {
    const std::string path = testenv::freshDir("pdf") + "document.bin";
    WriteFile(path, TextPdf());
    EXPECT_EQ(books::SniffBook(path), BookSniff::Pdf);
    ASSERT_EQ(books::DetectBookFormat(path), BookFormat::Pdf);
    EXPECT_EQ(ExtractLines(path, BookFormat::Pdf), PdfLines);
}

TEST(Documents, AZipHoldingOneTextGivesThatTextAsItIs) {
    const std::string dir = testenv::freshDir("ziptext");
    // CP1251 bytes with CRLF line ends: any conversion to UTF-8 or change of line ends on the way
    // out would break the byte for byte comparison below.
    const std::string text = Recode("Текст в архиве.\r\nВторая строка.\r\n", "CP1251");
    // The first entry is a bare directory. It must not count as a second member, or the archive
    // would no longer hold exactly one text. The text itself lies in that directory under a
    // Cyrillic name.
    MakeZip(dir + "text.zip", {{"folder/", ""}, {"folder/Текст.txt", text}});
    ASSERT_EQ(books::DetectBookFormat(dir + "text.zip"), BookFormat::ZipText);
    for (bool persistent : {true, false}) {
        books::BookOpenOptions options;
        options.persistent = persistent;
        options.cacheDir = dir + "cache/";
        // Both passes must give the member's raw bytes, so the whole file is compared here and not
        // its split lines.
        const books::BookText extracted =
            books::ExtractBook(dir + "text.zip", BookFormat::ZipText, options);
        ASSERT_FALSE(extracted.problem) << books::BookProblemText(extracted.problem);
        EXPECT_EQ(ReadFile(extracted.textPath), text);
    }
}

// One row of the refusal table. The test writes the file under its name, sniffs it, detects it,
// and then checks the error, the kind and the wording of the message against the row.
struct Refusal {
    // The extension is part of the case: an empty file is an EmptyBook as .epub or .FB2, but
    // NotBook as .txt, as TextsStayTexts shows. The name also labels failures.
    const char* name;
    std::string bytes;         // the file, or empty when zip is set
    std::vector<ZipEntry> zip; // the file as a zip of these members
    // Often coarser than kind: sheet.xlsx sniffs as Zip and is refused as OtherOfficeXml, and
    // picture.svg sniffs as Xml and is refused as OtherXml.
    BookSniff sniffed;         // what the first bytes say
    BookError error;           // NotADocument, EmptyFile or DamagedZip
    // Rows with another error leave this as {}, and the test does not compare it for them.
    BookSniff kind;            // for NotADocument
    // Searched for as a substring of BookProblemText, so the rest of the sentence may change
    // without breaking the row.
    const char* named;         // a part of the message
};

// The bytes of a zip of these members.
std::string ZipBytes(const std::vector<ZipEntry>& entries) {
    // MakeZip writes to a path, so the archive goes through a file and is read back, ready to be a
    // member of another zip.
    const std::string path = testenv::freshDir("zipbytes") + "z.zip";
    MakeZip(path, entries);
    return ReadFile(path);
}

std::string Mobi() {
    // A Palm database header begins with a 32-byte name field padded with zeros. The ten
    // characters of the name overwrite the first ten zeros, so the length stays 32.
    std::string b(32, '\0');
    b.replace(0, 10, "Book_Title");
    // 32 + 28 = 60, which puts BOOKMOBI at offset 60, where a Palm database keeps its type and
    // creator. Changing either length moves the marker.
    b += std::string(28, '\x01');
    return b + "BOOKMOBI" + std::string(200, '\0');
}

std::vector<Refusal> Refusals() {
    // One valid book used for both members of two.zip: each could be read alone, but with two
    // there is no single book to open, and the message gives the count.
    const std::string fb2 = Fb2Source("UTF-8");
    // Bytes with embedded zeros are built with the s suffix or an explicit length, since a plain
    // literal would be cut at the first zero. The PNG row, for example, is 8 signature bytes, 4
    // length bytes and IHDR, 16 in all.
    return {
        {"empty.epub", "", {}, BookSniff::EmptyBook, BookError::EmptyFile, {}, "Файл пуст"},
        {"empty.FB2", "", {}, BookSniff::EmptyBook, BookError::EmptyFile, {}, "Файл пуст"},
        {"book.mobi",
         Mobi(),
         {},
         BookSniff::Mobi,
         BookError::NotADocument,
         BookSniff::Mobi,
         "это книга MOBI"},
        {"scan.djvu",
         "AT&TFORM\0\0\0\0DJVU"s,
         {},
         BookSniff::DjVu,
         BookError::NotADocument,
         BookSniff::DjVu,
         "это документ DjVu"},
        {"old.doc",
         std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(100, '\0'),
         {},
         BookSniff::OldOffice,
         BookError::NotADocument,
         BookSniff::OldOffice,
         "DOC"},
        {"letter.rtf",
         "{\\rtf1\\ansi Привет}",
         {},
         BookSniff::Rtf,
         BookError::NotADocument,
         BookSniff::Rtf,
         "это документ RTF"},
        {"page.mht",
         "From: <Saved by a browser>\r\nSubject: Page\r\nMIME-Version: 1.0\r\nContent-Type: "
         "multipart/related;\r\n\ttype=\"text/html\";\r\n\tboundary=\"----\"\r\n\r\n",
         {},
         BookSniff::Mhtml,
         BookError::NotADocument,
         BookSniff::Mhtml,
         "это веб-страница MHTML"},
        {"cover.png",
         std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16),
         {},
         BookSniff::Png,
         BookError::NotADocument,
         BookSniff::Png,
         "это изображение PNG"},
        {"book.fb2.gz",
         "\x1F\x8B\x08\x00\x00\x00"s,
         {},
         BookSniff::Gzip,
         BookError::NotADocument,
         BookSniff::Gzip,
         "это архив gzip"},
        {"picture.svg",
         "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><text>"
         "Надпись</text></svg>",
         {},
         BookSniff::Xml,
         BookError::NotADocument,
         BookSniff::OtherXml,
         "«svg»"},
        {"broken.xml",
         "<?xml version=\"1.0\"?>\n<doc attr=>текст</doc>",
         {},
         BookSniff::Xml,
         BookError::NotADocument,
         BookSniff::OtherXml,
         "это документ XML"},
        {"two.zip",
         "",
         {{"a.fb2", fb2}, {"b.fb2", fb2}},
         BookSniff::Zip,
         BookError::NotADocument,
         BookSniff::ZipArchive,
         "файлов в нём: 2"},
        {"pdf.zip",
         "",
         {{"a.pdf", TextPdf()}},
         BookSniff::Zip,
         BookError::NotADocument,
         BookSniff::ZipArchive,
         "документ PDF «a.pdf»"},
        {"mobi.zip",
         "",
         {{"b.mobi", Mobi()}},
         BookSniff::Zip,
         BookError::NotADocument,
         BookSniff::ZipArchive,
         "книга MOBI"},
        {"docx.zip",
         "",
         {{"d.docx", ZipBytes(DocxEntries())}},
         BookSniff::Zip,
         BookError::NotADocument,
         BookSniff::ZipArchive,
         "архив ZIP «d.docx»"},
        {"sheet.ods",
         "",
         {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", true},
          {"content.xml", "<x/>"}},
         BookSniff::Zip,
         BookError::NotADocument,
         BookSniff::OtherOpenDocument,
         "OpenDocument"},
        {"sheet.xlsx",
         "",
         {{"[Content_Types].xml",
           "<Types><Override ContentType=\"application/"
           "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
           "</Types>"}},
         BookSniff::Zip,
         BookError::NotADocument,
         BookSniff::OtherOfficeXml,
         "Office Open XML"},
        {"cut.zip",
         "PK\x03\x04\x14\0\0\0\x08\0garbage that is no zip"s,
         {},
         BookSniff::Zip,
         BookError::DamagedZip,
         {},
         "повреждён"},
    };
}

TEST(NotBooks, EachIsRefusedWithWhatItIs) {
    for (const Refusal& c : Refusals()) {
        SCOPED_TRACE(c.name);
        const std::string dir = testenv::freshDir("refusals");
        const std::string path = dir + c.name;
        // An empty zip list selects bytes, even for cut.zip: it starts with a zip signature but is
        // written raw, so it sniffs as Zip and then fails as DamagedZip.
        if (c.zip.empty())
            WriteFile(path, c.bytes);
        else
            MakeZip(path, c.zip);
        const BookSniff sniffed = books::SniffBook(path);
        EXPECT_EQ(sniffed, c.sniffed);
        // The program refuses what the first bytes name; the book module looks further.
        const books::DetectedBook detected = books::DetectBook(path);
        // NotBook alone does not tell a refused file from a plain text; the refusal beside it
        // does.
        EXPECT_EQ(detected.format, BookFormat::NotBook);
        // When the sniffed kind is already enough to refuse, the answer built from it must carry
        // the same error as full detection. Kinds such as Zip or Xml may still turn out to be
        // books, so they need the deeper look.
        if (books::IsRefusedKind(sniffed)) {
            EXPECT_EQ(books::KindRefusal(sniffed).error, detected.refusal.error);
        }
        EXPECT_EQ(detected.refusal.error, c.error);
        if (c.error == BookError::NotADocument) {
            EXPECT_EQ(detected.refusal.kind, c.kind);
        }
        const std::string message = books::BookProblemText(detected.refusal);
        EXPECT_NE(message.find(c.named), std::string::npos) << message;
    }
    // PDF is a format that gets read, so no row yields a bare PDF as refused. The problem is built
    // by hand to check its wording.
    books::BookProblem pdf{BookError::NotADocument};
    pdf.kind = BookSniff::Pdf;
    EXPECT_NE(books::BookProblemText(pdf).find("это документ PDF"), std::string::npos);
}

TEST(NotBooks, TextsStayTexts) {
    const std::string dir = testenv::freshDir("texts");
    // Most samples begin like something recognisable: a tag, an ID3 mark, a From: header as in
    // page.mht. None may be taken for that format on so little evidence.
    for (const std::string& bytes :
         {std::string("<Глава 1> Начало"), std::string("<b>Жирный</b> текст"),
          std::string("ID3 — это метка"), std::string("From: друг\r\nПривет!"),
          std::string(1000, '\0'), std::string("Просто текст\r\n")}) {
        WriteFile(dir + "t.txt", bytes);
        const books::DetectedBook detected = books::DetectBook(dir + "t.txt");
        // No refusal together with NotBook is the result that leaves a file to be treated as text.
        EXPECT_FALSE(detected.refusal) << bytes;
        EXPECT_TRUE(detected.format == BookFormat::NotBook) << bytes;
    }
    // The counterpart of empty.epub in the table: without a book's extension, an empty file is
    // just an empty text.
    WriteFile(dir + "empty.txt", "");
    EXPECT_EQ(books::SniffBook(dir + "empty.txt"), BookSniff::NotBook);
}

} // namespace

namespace {

// A parameter entity the parser will not fetch makes the document type unreadable, but
// the root says FictionBook: it is a book, read or refused by the FB2 reader, never shown
// as markup, and the entity's file is never read.
TEST(NotBooks, Fb2WithAnExternalParameterEntityIsStillABook) {
    const std::string dir = testenv::freshDir("external");
    WriteFile(dir + "secret.dtd", "<!ENTITY hidden \"СЕКРЕТ\">");
    // The %ext; reference inside the subset is what calls for the outside file; the declaration
    // alone would not.
    WriteFile(dir + "book.fb2", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<!DOCTYPE FictionBook [\n<!ENTITY % ext SYSTEM \"file://" +
                                    dir +
                                    "secret.dtd\">\n%ext;\n]>\n"
                                    "<FictionBook><body><p>Текст книги</p></body>"
                                    "</FictionBook>\n");
    ASSERT_EQ(books::DetectBookFormat(dir + "book.fb2"), BookFormat::Fb2);
    books::BookOpenOptions options;
    options.persistent = false;
    const books::BookText text = books::ExtractBook(dir + "book.fb2", BookFormat::Fb2, options);
    // Both outcomes are accepted, since a parser may or may not get past the unresolved entity.
    // The book's text holds no literal angle bracket, so any found in the output would be markup
    // shown as text.
    if (!text.problem) {
        const std::string content = ReadFile(text.textPath);
        EXPECT_EQ(content.find('<'), std::string::npos) << content;
        EXPECT_EQ(content.find("СЕКРЕТ"), std::string::npos) << content;
    } else {
        // If refused, it must be as malformed XML; any other error fails the test.
        EXPECT_EQ(text.problem.error, BookError::MalformedXml);
    }
}

} // namespace
