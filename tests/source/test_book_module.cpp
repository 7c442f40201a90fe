/*
 * Checks at what point the book libraries enter the process as documents are prepared. Plain texts
 * and refused files must leave them out, and the first real book must bring the module in. The
 * order is fixed, because absence can be shown only before that first load. File names contradict
 * contents in several cases, so the extension alone cannot give the expected result.
 */
#include "platform/Cp1251.h"
#include "source/DocumentOpening.h"
#include "tests/TestEnv.h"
#include "tests/support/FakeMessages.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

using testenv::mapped;

// One test: the module, once loaded, stays for the process.
TEST(BookModule, PlainTextsNeverLoadTheBookReadersABookDoes) {
    // If the test program itself linked these libraries, the later checks for their absence would
    // mean nothing.
    ASSERT_FALSE(mapped("libxml2")) << "the test links no book library of its own";
    ASSERT_FALSE(mapped("libzip"));
    const std::string dir = testenv::freshDir("book_module");
    const std::string text = dir + "text.fb2";
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read.
    std::ofstream(text) << "\xcf\xf0\xee\xf1\xf2\xee \xf2\xe5\xea\xf1\xf2.\r\n";
    const std::string empty = dir + "empty.txt";
    // The braces matter: with parentheses this would declare a new variable called empty and
    // create no file.
    std::ofstream{empty};
    for (const std::string& path : {text, empty}) {
        const auto document = documentopening::PrepareDocument(path, 0, {});
        ASSERT_TRUE(document.has_value());
        EXPECT_FALSE(document->book);
        EXPECT_EQ(document->readerPath, path);
    }
    // What the first bytes name as no text and no format we read is refused without them.
    {
        testsupport::ScopedMessages messages;
        const std::string picture = dir + "picture.txt";
        std::ofstream(picture) << "\x89PNG\r\n\x1A\n";
        const std::string empty = dir + "empty.epub";
        std::ofstream{empty};
        // An empty .txt was accepted above, while an empty .epub is refused.
        for (const std::string& path : {picture, empty})
            EXPECT_FALSE(documentopening::PrepareDocument(path, 0, {}).has_value());
        ASSERT_EQ(messages->shown.size(), 2u);
        EXPECT_TRUE(cp1251::toQString(messages->shown[0])
                        .contains(QString::fromUtf8("это изображение PNG")));
        EXPECT_TRUE(cp1251::toQString(messages->shown[1]).contains(QString::fromUtf8("пуст")));
    }
    EXPECT_FALSE(mapped("vornalet_books.so"));
    EXPECT_FALSE(mapped("libxml2"));

    const std::string book = dir + "book.txt";
    std::ofstream(book) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                           "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\">"
                           "<body><section><p>Книга.</p></section></body></FictionBook>\n";
    documentopening::Options options;
    options.persistent = false;
    const auto document = documentopening::PrepareDocument(book, 0, options);
    ASSERT_TRUE(document.has_value());
    EXPECT_TRUE(document->book);
    EXPECT_EQ(document->kod, documentopening::BookEncoding);
    EXPECT_TRUE(mapped("vornalet_books.so"));
}

} // namespace
