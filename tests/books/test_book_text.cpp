// Books turned into text: FB2 in the encodings real books use, FB2 in a zip, EPUB 2 and 3,
// each compared line by line with what a reader must see; recognition by content.
#include "books/BookExtraction.h"
#include "books/BookFormat.h"
#include "books/BookSniff.h"
#include "books/BookTextWriter.h"
#include "tests/TestEnv.h"
#include "tests/books/BookFixtures.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace bookfixtures;
using books::BookFormat;

namespace {

std::vector<std::string> ExtractLines(const std::string& path, BookFormat format) {
    books::BookOpenOptions options;
    options.persistent = false;
    books::BookText text = books::ExtractBook(path, format, options);
    EXPECT_FALSE(text.problem) << books::BookProblemText(text.problem);
    return Lines(ReadFile(text.textPath));
}

struct Fb2Case {
    const char* declared;
    const char* iconvName;
};

class Fb2Encodings : public ::testing::TestWithParam<Fb2Case> {};

TEST_P(Fb2Encodings, BodiesInOrderWithParagraphsPoemsNotesAndEntities) {
    const std::string dir = testenv::freshDir("fb2");
    const std::string path = dir + "book.fb2";
    WriteFile(path, Recode(Fb2Source(GetParam().declared), GetParam().iconvName));
    ASSERT_EQ(books::DetectBookFormat(path), BookFormat::Fb2);
    EXPECT_EQ(ExtractLines(path, BookFormat::Fb2), Fb2Lines);
}

INSTANTIATE_TEST_SUITE_P(Books, Fb2Encodings,
                         ::testing::Values(Fb2Case{"windows-1251", "CP1251"},
                                           Fb2Case{"UTF-8", "UTF-8"}, Fb2Case{"KOI8-R", "KOI8-R"},
                                           Fb2Case{"UTF-16", "UTF-16"}));

TEST(Fb2, NotesBodyFollowsTheMainOneWhereverItStands) {
    const std::string dir = testenv::freshDir("notes");
    WriteFile(dir + "b.fb2", "<FictionBook><body name=\"notes\"><section><p>Примечание</p>"
                             "</section></body><body><p>Текст</p><p>Ещё</p></body>"
                             "<body name=\"comments\"><p>Комментарий</p></body></FictionBook>");
    EXPECT_EQ(ExtractLines(dir + "b.fb2", BookFormat::Fb2),
              (std::vector<std::string>{"Текст", "Ещё", "Комментарий", "Примечание"}));
}

TEST(Fb2Zip, TheOneFb2MemberIsReadAndRecognised) {
    const std::string dir = testenv::freshDir("fb2zip");
    const std::string path = dir + "book.fb2.zip";
    MakeZip(path, {{"readme.txt", "не книга"},
                   {"Book.FB2", Recode(Fb2Source("windows-1251"), "CP1251")}});
    ASSERT_EQ(books::DetectBookFormat(path), BookFormat::Fb2Zip);
    EXPECT_EQ(ExtractLines(path, BookFormat::Fb2Zip), Fb2Lines);
}

TEST(Epub, SpineOrderNamedEntitiesInlineTagsImagesAndBreaks) {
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
    for (ZipEntry& entry : entries)
        if (entry.name == "OEBPS/text/ch 1.xhtml")
            entry.data =
                Recode("\uFEFF<html><body><p>Юникод&nbsp;16</p></body></html>", "UTF-16LE");
    MakeZip(path, entries);
    const std::vector<std::string> lines = ExtractLines(path, BookFormat::Epub);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Юникод\u00A016");
}

TEST(BookFormat, RecognisedByContentNotByName) {
    const std::string dir = testenv::freshDir("detect");
    struct Case {
        const char* name;
        std::string bytes;
        BookFormat expected;
    };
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
    EXPECT_EQ(books::SniffBook(dir + "empty.fb2"), books::BookSniff::EmptyBook);
    MakeZip(dir + "two.zip", {{"a.fb2", "<FictionBook/>"}, {"b.fb2", "<FictionBook/>"}});
    EXPECT_EQ(books::DetectBookFormat(dir + "two.zip"), BookFormat::NotBook);
    MakeZip(dir + "plain.epub", {{"mimetype", "application/zip", true}, {"a.txt", "x"}});
    EXPECT_EQ(books::DetectBookFormat(dir + "plain.epub"), BookFormat::NotBook);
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
        books::BookTextWriter out(fd);
        out.EndLine(); // nothing to end yet
        out.Text("  \n\tодин \r\n два  ");
        out.Text("три");
        out.EndLine();
        out.EndLine();
        out.BreakLine();
        out.Space();
        out.Text("\xFF"
                 "x\xC3"
                 "\xED\xA0\x80"
                 "\xF0\x9F\x98\x80");
        EXPECT_TRUE(out.Finish());
        EXPECT_TRUE(out.HasText());
    }
    close(fd);
    EXPECT_EQ(ReadFile(dir + "out.txt"), "один два три\r\n\r\n"
                                         "\uFFFDx\uFFFD\uFFFD\uFFFD\uFFFD\U0001F600\r\n");
}

} // namespace
