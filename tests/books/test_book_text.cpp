// Books turned into text: FB2 in the encodings real books use, FB2 in a zip, EPUB 2 and 3,
// each compared line by line with what a reader must see; recognition by content.
#include "books/BookExtraction.h"
#include "books/BookFormat.h"
#include "books/BookSniff.h"
#include "books/BookTextWriter.h"
#include "books/ByteSource.h"
#include "books/EpubText.h"
#include "books/Fb2Text.h"
#include "tests/TestEnv.h"
#include "tests/books/BookFixtures.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

using namespace bookfixtures;
using books::BookFormat;

namespace {

// Extracts once, without the cache. The helper of the same name in the format tests runs both
// modes; each sits in an unnamed namespace, so the two do not clash at link time.
std::vector<std::string> ExtractLines(const std::string& path, BookFormat format) {
    books::BookOpenOptions options;
    options.persistent = false;
    books::BookText text = books::ExtractBook(path, format, options);
    EXPECT_FALSE(text.problem) << books::BookProblemText(text.problem);
    return Lines(ReadFile(text.textPath));
}

// The declared name goes into the XML declaration and the other one to Recode. They are separate
// because the spellings can differ, as with windows-1251 and CP1251.
struct Fb2Case {
    const char* declared;
    const char* iconvName;
};

class Fb2Encodings : public ::testing::TestWithParam<Fb2Case> {};

TEST_P(Fb2Encodings, BodiesInOrderWithParagraphsPoemsNotesAndEntities) {
    const std::string dir = testenv::freshDir("fb2");
    const std::string path = dir + "book.fb2";
    // The source is built with the declaration first and recoded as a whole afterwards, so
    // declaration and bytes agree. Every encoding is then held to the same Fb2Lines.
    WriteFile(path, Recode(Fb2Source(GetParam().declared), GetParam().iconvName));
    ASSERT_EQ(books::DetectBookFormat(path), BookFormat::Fb2);
    EXPECT_EQ(ExtractLines(path, BookFormat::Fb2), Fb2Lines);
}

// Plain UTF-16 names no byte order; glibc's iconv then writes a byte order mark at the start. The
// EPUB test below asks for UTF-16LE and has to supply the mark itself.
INSTANTIATE_TEST_SUITE_P(Books, Fb2Encodings,
                         ::testing::Values(Fb2Case{"windows-1251", "CP1251"},
                                           Fb2Case{"UTF-8", "UTF-8"}, Fb2Case{"KOI8-R", "KOI8-R"},
                                           Fb2Case{"UTF-16", "UTF-16"}));

// Entities the book's internal DTD declares stand for their text, nested and with inline
// markup; an external entity is never read and stands for nothing.
TEST(Fb2, InternalEntitiesAreExpandedExternalOnesNeverRead) {
    const std::string dir = testenv::freshDir("entities");
    WriteFile(dir + "secret", "СЕКРЕТ");
    // The entity signature contains author, which contains an emphasis element, so expansion has
    // to recurse and drop the tags: the line reads "Иван Петров, 2024". The brackets around
    // &secret; keep its paragraph visible when the entity yields nothing.
    WriteFile(dir + "b.fb2",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE FictionBook [\n"
              "<!ENTITY mdash \"&#x2014;\">\n<!ENTITY price \"10&#x202F;000\">\n"
              "<!ENTITY author \"Иван <emphasis>Петров</emphasis>\">\n"
              "<!ENTITY signature \"&author;, 2024\">\n<!ENTITY secret SYSTEM \"" +
                  dir +
                  "secret\">\n]>\n<FictionBook><body><p>Цена&mdash;&price; рублей</p>"
                  "<p>Автор: &signature;.</p><p>[&secret;]</p></body></FictionBook>");
    EXPECT_EQ(ExtractLines(dir + "b.fb2", BookFormat::Fb2),
              (std::vector<std::string>{"Цена\u201410\u202F000 рублей", "Автор: Иван Петров, 2024.",
                                        "[]"}));
}

// libxml2's limit of 10 MB per text node does not hold for a book that declares no entity
// (nothing can expand in it); the paragraph is read whole.
TEST(Fb2, AParagraphOverTenMegabytesIsRead) {
    const std::string dir = testenv::freshDir("bigparagraph");
    std::string paragraph;
    paragraph.reserve(12 << 20);
    // In UTF-8 each word with its space takes 5 * 2 + 1 = 11 bytes, so the loop stops after
    // 1,048,576 words at exactly 11 * 2^20 = 11,534,336 bytes, above the 10 MB limit.
    while (paragraph.size() < (11u << 20))
        paragraph += "слово ";
    // With single spaces between words and none at the end, the collapsing of spaces has nothing
    // to change, so input and output sizes can be compared directly.
    paragraph.pop_back();
    WriteFile(dir + "b.fb2", "<FictionBook><body><p>" + paragraph + "</p></body></FictionBook>");
    const std::vector<std::string> lines = ExtractLines(dir + "b.fb2", BookFormat::Fb2);
    // Fatal, because the next line indexes lines[0]. It also catches a paragraph split into
    // several lines.
    ASSERT_EQ(lines.size(), 1u);
    // Sizes and not strings are compared, so a failure prints two numbers instead of 11 MB of
    // text.
    EXPECT_EQ(lines[0].size(), paragraph.size());
}

// Telling an FB2 document by its start keeps nothing: the document libxml2 makes for the
// entities of an internal DTD is freed with the parser.
TEST(Fb2, RecognisingADocumentWithEntitiesLeaksNothing) {
    // 200 entities with values of 200 characters make 40,000 bytes of values per document, so a
    // leak in each of the 100 calls stands far above the 1 MB of slack allowed below.
    std::string dtd = "<?xml version=\"1.0\"?><!DOCTYPE FictionBook [";
    for (int i = 0; i < 200; ++i)
        dtd += "<!ENTITY e" + std::to_string(i) + " \"" + std::string(200, 'x') + "\">";
    const std::string document = dtd + "]><FictionBook><body/></FictionBook>";
    // Each call makes a new source over the same buffer, so document has to outlive the calls and
    // the only memory that could pile up is what recognition leaves behind.
    auto check = [&] {
        books::MemorySource source(document.data(), document.size());
        EXPECT_TRUE(books::IsFb2Document(source));
    };
    check(); // libxml2's own first-use allocations
    // uordblks is the number of bytes glibc's malloc has in use, for the process and not only for
    // the parser. The slack absorbs unrelated allocations.
    const std::size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 100; ++i)
        check();
    // The check adds the slack to before instead of subtracting, because both values are unsigned
    // and a drop in use would wrap to a huge difference.
    const std::size_t after = mallinfo2().uordblks;
    // Each leaked document held over 40 KB; 100 of them would be over 4 MB.
    EXPECT_LT(after, before + (1u << 20)) << (after - before);
}

TEST(Fb2, NotesBodyFollowsTheMainOneWhereverItStands) {
    const std::string dir = testenv::freshDir("notes");
    // The notes body stands first in the file but comes out last. The comments body keeps its
    // place after the main one, so a name alone does not move a body; here only "notes" does.
    WriteFile(dir + "b.fb2", "<FictionBook><body name=\"notes\"><section><p>Примечание</p>"
                             "</section></body><body><p>Текст</p><p>Ещё</p></body>"
                             "<body name=\"comments\"><p>Комментарий</p></body></FictionBook>");
    EXPECT_EQ(ExtractLines(dir + "b.fb2", BookFormat::Fb2),
              (std::vector<std::string>{"Текст", "Ещё", "Комментарий", "Примечание"}));
}

TEST(Fb2Zip, TheOneFb2MemberIsReadAndRecognised) {
    const std::string dir = testenv::freshDir("fb2zip");
    const std::string path = dir + "book.fb2.zip";
    // The text file beside the book must not hinder recognition, and the member's extension is in
    // capitals. Two FB2 members, in contrast, make the archive NotBook, as the format test below
    // checks.
    MakeZip(path, {{"readme.txt", "не книга"},
                   {"Book.FB2", Recode(Fb2Source("windows-1251"), "CP1251")}});
    ASSERT_EQ(books::DetectBookFormat(path), BookFormat::Fb2Zip);
    EXPECT_EQ(ExtractLines(path, BookFormat::Fb2Zip), Fb2Lines);
}

TEST(Epub, SpineOrderNamedEntitiesInlineTagsImagesAndBreaks) {
    // Both versions must give the same EpubLines, so a difference in how they describe the book
    // may not show in the text.
    for (const char* version : {"2.0", "3.0"}) {
        SCOPED_TRACE(version);
        const std::string dir = testenv::freshDir("epub");
        const std::string path = dir + "book.bin"; // the name says nothing
        MakeZip(path, EpubEntries(version));
        ASSERT_EQ(books::DetectBookFormat(path), BookFormat::Epub);
        EXPECT_EQ(ExtractLines(path, BookFormat::Epub), EpubLines);
    }
}

TEST(Epub, Utf16DocumentWithByteOrderMark) {
    const std::string dir = testenv::freshDir("epub16");
    const std::string path = dir + "book.epub";
    std::vector<ZipEntry> entries = EpubEntries("3.0");
    // Only one chapter's bytes are replaced; the package file still points to it. U+FEFF is
    // recoded together with the text and becomes the little-endian byte order mark, and &nbsp; has
    // to resolve although the chapter declares no DTD.
    for (ZipEntry& entry : entries)
        if (entry.name == "OEBPS/text/ch 1.xhtml")
            entry.data =
                Recode("\uFEFF<html><body><p>Юникод&nbsp;16</p></body></html>", "UTF-16LE");
    MakeZip(path, entries);
    const std::vector<std::string> lines = ExtractLines(path, BookFormat::Epub);
    // Calling back() on an empty vector is undefined, so this must stop the test. The replaced
    // chapter is last in the spine, which is why the last line is its text.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Юникод\u00A016");
}

// Chapters that name their encoding only in the XML declaration, declare entities in an
// internal DTD subset, or name it in a meta element: each read as the reader must see it.
TEST(Epub, ChapterEncodingsAndDeclarations) {
    struct Case {
        const char* name;
        std::string chapter;
        // The lines expected at the very end of the book, after the other chapter's text.
        std::vector<std::string> lines;
    };
    // In the DTD case both an entity value and a comment contain characters that look like the end
    // of the subset, so a plain search for the closing mark would stop too early. The undeclared
    // &unknown; must come out as written instead of vanishing.
    const std::vector<Case> cases = {
        {"windows-1251 in the XML declaration",
         Recode("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<html><body><p>Ёжик — "
                "«ёлка»</p></body></html>",
                "CP1251"),
         {"Ёжик — «ёлка»"}},
        {"KOI8-R in the XML declaration",
         Recode("<?xml version='1.0' encoding='KOI8-R' ?><html><body><p>Съешь ещё этих "
                "булок</p></body></html>",
                "KOI8-R"),
         {"Съешь ещё этих булок"}},
        {"a meta element",
         Recode("<html><head><meta charset=\"windows-1251\"/></head><body><p>Привет</p>"
                "</body></html>",
                "CP1251"),
         {"Привет"}},
        {"an internal DTD subset",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html [\n"
         "<!ENTITY author \"Иван Петров\">\n<!ENTITY sign \"]>\">\n<!-- ] > -->\n]>\n"
         "<html><body><p>Автор: &author;. Знак: &sign; &amp; &unknown;</p></body></html>",
         {"Автор: Иван Петров. Знак: ]> & &unknown;"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = testenv::freshDir("chapters");
        std::vector<ZipEntry> entries = EpubEntries("3.0");
        for (ZipEntry& entry : entries)
            if (entry.name == "OEBPS/text/ch 1.xhtml") entry.data = c.chapter;
        MakeZip(dir + "b.epub", entries);
        const std::vector<std::string> lines = ExtractLines(dir + "b.epub", BookFormat::Epub);
        // Guards the iterator arithmetic below: with fewer lines than expected, end() minus the
        // count would point before the beginning.
        ASSERT_GE(lines.size(), c.lines.size());
        EXPECT_EQ(std::vector<std::string>(lines.end() - c.lines.size(), lines.end()), c.lines);
    }
}

// A chapter the archive lacks costs that chapter, with one message; names differing in
// letter case or written with backslashes are found; linear="no" items come last.
TEST(Epub, MissingChaptersAreSkippedAndSaid) {
    const std::string dir = testenv::freshDir("tolerant");
    std::vector<ZipEntry> entries = EpubEntries("2.0");
    for (ZipEntry& entry : entries) {
        if (entry.name == "OEBPS/content.opf") {
            // Replaces the first occurrence. If the fixture no longer holds the text, find gives
            // npos and std::string::replace throws out_of_range, so the test cannot pass silently
            // on an unchanged package.
            auto replace = [&](const std::string& from, const std::string& to) {
                entry.data.replace(entry.data.find(from), from.size(), to);
            };
            // The member is named "OEBPS/text/ch 1.xhtml", so the lookup has to decode %20 to a
            // space and then match despite the changed letter case.
            replace("href=\"text/ch%201.xhtml\"", "href=\"Text/CH%201.xhtml\"");
            // Chapter two becomes non-linear and must move behind chapter one. The ghost item
            // joins the spine here; its manifest entry is added next, but no member is.
            replace("<itemref idref=\"two\"/>", "<itemref idref=\"two\" linear=\"no\"/>"
                                                "<itemref idref=\"ghost\"/>");
            replace("</manifest>", "<item id=\"ghost\" href=\"text/ghost.xhtml\" "
                                   "media-type=\"application/xhtml+xml\"/></manifest>");
        }
        // Only the member name changes and the package keeps its forward slashes, so the lookup
        // has to treat both separators as equal.
        if (entry.name == "OEBPS/text/ch2.xhtml") entry.name = "OEBPS\\text\\ch2.xhtml";
    }
    MakeZip(dir + "b.epub", entries);
    books::BookOpenOptions options;
    options.persistent = false;
    const books::BookText text = books::ExtractBook(dir + "b.epub", BookFormat::Epub, options);
    ASSERT_FALSE(text.problem) << books::BookProblemText(text.problem);
    // The first nine of EpubLines belong to chapter two and the rest to chapter one. If the
    // fixture's chapter two gains or loses a line, both nines have to change with it.
    std::vector<std::string> expected(EpubLines.begin() + 9, EpubLines.end()); // chapter one
    expected.insert(expected.end(), EpubLines.begin(), EpubLines.begin() + 9); // then two
    EXPECT_EQ(Lines(ReadFile(text.textPath)), expected);
    // The spine now has three items, two, ghost and one, and one of them is missing.
    EXPECT_NE(text.notice.find("1 из 3"), std::string::npos) << text.notice;

    // Every chapter there: nothing to say.
    MakeZip(dir + "whole.epub", EpubEntries("2.0"));
    EXPECT_TRUE(books::ExtractBook(dir + "whole.epub", BookFormat::Epub, options).notice.empty());
}

// A spine naming one chapter over and over reads it once: a small book cannot fill the disk
// with copies of one large chapter.
TEST(Epub, ARepeatedSpineItemIsReadOnce) {
    const std::string dir = testenv::freshDir("repeated");
    std::vector<ZipEntry> entries = EpubEntries("3.0");
    for (ZipEntry& entry : entries)
        if (entry.name == "OEBPS/content.opf") {
            std::string repeats;
            // Adds 1000 references to the two already there. They go after the originals, so
            // keeping the first mention of each chapter gives the usual order and the plain
            // EpubLines.
            for (int i = 0; i < 500; ++i)
                repeats += "<itemref idref=\"two\"/><itemref idref=\"one\"/>";
            // 8 is the length of "</spine>", which is put back after the repeats.
            entry.data.replace(entry.data.find("</spine>"), 8, repeats + "</spine>");
        }
    MakeZip(dir + "b.epub", entries);
    EXPECT_EQ(ExtractLines(dir + "b.epub", BookFormat::Epub), EpubLines);
}

// A text that cannot be written (a full disk) ends an extraction at once, with its reason.
TEST(BookText, AFullDiskEndsTheExtraction) {
    // Comes to over 1 MB of text, so that even a writer that gathers output in memory would have
    // to write long before the input ends. The same paragraphs are valid in both wrappers.
    std::string body;
    for (int i = 0; i < 40000; ++i)
        body += "<p>Абзац номер " + std::to_string(i) + "</p>";
    const std::string fb2 = "<FictionBook><body>" + body + "</body></FictionBook>";
    const std::string html = "<html><body>" + body + "</body></html>";
    for (bool isFb2 : {true, false}) {
        SCOPED_TRACE(isFb2 ? "FB2" : "HTML");
        // On Linux this device opens normally and fails each write with ENOSPC, so the error can
        // only show up during extraction.
        const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(full, 0);
        books::BookTextWriter out(full);
        const std::string& bytes = isFb2 ? fb2 : html;
        books::MemorySource source(bytes.data(), bytes.size());
        // The extractors are called directly because ExtractBook takes no output descriptor from
        // its caller.
        const books::BookProblem problem =
            isFb2 ? books::ExtractFb2(source, out) : books::ExtractHtml(source, out);
        // Stopping the parser midway must not be reported as malformed input: the reason has to
        // remain the failed write.
        EXPECT_EQ(problem.error, books::BookError::CannotWrite);
        close(full);
    }
}

TEST(BookFormat, RecognisedByContentNotByName) {
    const std::string dir = testenv::freshDir("detect");
    struct Case {
        const char* name;
        std::string bytes;
        BookFormat expected;
    };
    // The FictionBook element counts only as the root: other.xml has it one level down and is no
    // book. The prefixed row must be recognised despite its .txt name, a byte order mark, leading
    // spaces and an attribute.
    const std::vector<Case> cases = {
        {"text.fb2", "Просто текст, не XML", BookFormat::NotBook},
        {"other.xml", "<?xml version=\"1.0\"?><doc><FictionBook/></doc>", BookFormat::NotBook},
        {"prefixed.txt", "\xEF\xBB\xBF  <FictionBook xmlns:x=\"y\"><body/></FictionBook>",
         BookFormat::Fb2},
        {"empty.fb2", "", BookFormat::NotBook},
        {"lt.txt", "< not xml at all", BookFormat::NotBook},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir + c.name, c.bytes);
        EXPECT_EQ(books::DetectBookFormat(dir + c.name), c.expected);
        // The program asks the book readers only about what its first bytes let be a book.
        if (c.expected != BookFormat::NotBook) {
            EXPECT_NE(books::SniffBook(dir + c.name), books::BookSniff::NotBook);
        }
    }
    EXPECT_EQ(books::SniffBook(dir + "text.fb2"), books::BookSniff::NotBook);
    // The two functions differ on this file: DetectBookFormat calls it NotBook, while the sniff
    // uses the extension to report an empty book.
    EXPECT_EQ(books::SniffBook(dir + "empty.fb2"), books::BookSniff::EmptyBook);
    MakeZip(dir + "two.zip", {{"a.fb2", "<FictionBook/>"}, {"b.fb2", "<FictionBook/>"}});
    EXPECT_EQ(books::DetectBookFormat(dir + "two.zip"), BookFormat::NotBook);
    MakeZip(dir + "plain.epub", {{"mimetype", "application/zip", true}, {"a.txt", "x"}});
    EXPECT_EQ(books::DetectBookFormat(dir + "plain.epub"), BookFormat::NotBook);
    // A path that does not exist and a directory must both give NotBook and not an exception.
    EXPECT_EQ(books::DetectBookFormat(dir + "missing.fb2"), BookFormat::NotBook);
    EXPECT_EQ(books::DetectBookFormat(dir), BookFormat::NotBook);
}

} // namespace

namespace {

TEST(BookTextWriter, CollapsesSpacesKeepsEmptyLinesAndRepairsBytes) {
    const std::string dir = testenv::freshDir("writer");
    const int fd = open((dir + "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    {
        // The inner scope destroys the writer before the descriptor is closed, so nothing it does
        // at the end can reach a closed descriptor.
        books::BookTextWriter out(fd);
        out.EndLine(); // nothing to end yet
        // Leading blanks vanish and each inner run, line ends included, becomes one space. The
        // trailing run is carried over to the next call, giving "два три".
        out.Text("  \n\tодин \r\n два  ");
        out.Text("три");
        out.EndLine();
        // This call, BreakLine and Space together add just one empty line: neither a second one
        // nor a leading space appears before the next text.
        out.EndLine();
        out.BreakLine();
        out.Space();
        // Each invalid byte becomes its own U+FFFD: one for FF, one for the C3 that lacks its
        // continuation, and three for ED A0 80, which encodes a surrogate. The valid four-byte
        // U+1F600 passes unchanged.
        out.Text("\xFF"
                 "x\xC3"
                 "\xED\xA0\x80"
                 "\xF0\x9F\x98\x80");
        // No EndLine follows the last text, yet the expected file ends with CRLF: completing an
        // open line is left to the writer.
        EXPECT_TRUE(out.Finish());
        EXPECT_TRUE(out.HasText());
    }
    close(fd);
    EXPECT_EQ(ReadFile(dir + "out.txt"), "один два три\r\n\r\n"
                                         "\uFFFDx\uFFFD\uFFFD\uFFFD\uFFFD\U0001F600\r\n");
}

} // namespace
