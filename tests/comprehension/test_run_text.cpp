/*
 * Checks that ReadRunText cuts a document into the stretch between two character positions and the
 * unread text after it. Each document is written to a fresh file and opened by a TRiedFileChar,
 * and the results are compared with slices of the same text held in memory as 1251 bytes. The
 * reader is shared state: it has to stand after the call where it stood before. A second, long
 * document checks the size limits on both parts.
 */
#include "comprehension/RunText.h"
#include "platform/Cp1251.h"
#include "source/CodePages.h"
#include "source/Riedfilecharunit.h"
#include "tests/TestEnv.h"
#include "tests/support/Files.h"

#include <QString>
#include <gtest/gtest.h>

using comprehension::ReadRunText;
using comprehension::RunText;

namespace {

// Forty characters of 1251 text, the same in every encoding the cases use.
const QString kText = QString::fromUtf8("Один два три. Четыре пять! Шесть семь...");

// One byte per character in 1251, so byte offsets into the result are also character positions in
// the document.
std::string Cp(const QString& text) {
    return cp1251::fromQString(text);
}

} // namespace

// The stretch and what follows it, whatever the encoding; the reader is left where it stood.
TEST(RunText, ReadsTheStretchAndTheUnreadPartAndLeavesTheReaderInPlace) {
    // The Cyrillic letters take two bytes each in UTF-8, so the second document would expose
    // positions counted in bytes instead of characters.
    const struct {
        const char* name;
        QByteArray bytes;
        int encoding;
    } documents[] = {
        {"1251", QByteArray::fromStdString(Cp(kText)), codepages::Windows1251},
        {"utf8", kText.toUtf8(), codepages::Utf8},
    };
    const std::string all = Cp(kText);
    const std::int64_t n = static_cast<std::int64_t>(all.size());
    // `from` is included and `to` is not: 14..27 gives the 13 characters "Четыре пять! " with its
    // space, and the unread part starts at 27. It starts at `to` even when the stretch is empty,
    // as in 20..10.
    const struct {
        std::int64_t from, to;
        std::string stretch, unread;
    } cases[] = {
        {0, 14, all.substr(0, 14), all.substr(14)},
        {14, 27, all.substr(14, 13), all.substr(27)},
        {27, n, all.substr(27), ""},
        {-5, 4, all.substr(0, 4), all.substr(4)}, // held to the document's start
        {30, n + 100, all.substr(30), ""},        // and to its end
        {20, 10, "", all.substr(10)},             // ended before it started: no stretch
        {n, n, "", ""},
    };
    for (const auto& doc : documents) {
        const std::string path = testenv::freshDir("run_text") + doc.name + ".txt";
        testsupport::spit(path, doc.bytes.toStdString());
        TRiedFileChar reader;
        ASSERT_TRUE(reader.Open(path, doc.encoding));
        ASSERT_EQ(reader.CharCount(), n) << doc.name;
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << doc.name << " " << c.from << ".." << c.to);
            // Start, middle and last character. Seek(standing - 1) puts the reader at `standing`;
            // position 0 would need Seek(-1), so it goes through Rewind.
            for (std::int64_t standing : {std::int64_t{0}, std::int64_t{9}, n - 1}) {
                if (standing == 0)
                    reader.Rewind();
                else
                    reader.Seek(standing - 1);
                const RunText text = ReadRunText(reader, c.from, c.to);
                EXPECT_EQ(text.stretch, c.stretch);
                EXPECT_EQ(text.unread, c.unread);
                EXPECT_EQ(reader.CharPosition(), standing);
                // Reading a character shows that the real place was restored and not just the
                // reported number. It moves the reader on, so each lap positions it anew.
                EXPECT_EQ(static_cast<char>(reader.NextChar()), all[standing]);
            }
        }
    }
}

// A long stretch is read from its last MaxStretchChars characters, and the unread part is
// UnreadChars at most.
TEST(RunText, LongStretchesAndUnreadPartsAreBounded) {
    const std::int64_t size = comprehension::MaxStretchChars + 3 * comprehension::UnreadChars;
    std::string bytes(static_cast<std::size_t>(size), 'a');
    for (std::size_t i = 0; i < bytes.size(); i += 7)
        bytes[i] = ' ';
    bytes[static_cast<std::size_t>(size - 2 * comprehension::UnreadChars)] = 'Z'; // run's end
    const std::string path = testenv::freshDir("run_text_long") + "long.txt";
    testsupport::spit(path, bytes);
    TRiedFileChar reader;
    ASSERT_TRUE(reader.Open(path, codepages::Windows1251));
    // Equals MaxStretchChars + UnreadChars, so the stretch must drop its first UnreadChars
    // characters, and twice UnreadChars remain after it, more than may be returned.
    const std::int64_t to = size - 2 * comprehension::UnreadChars;
    const RunText text = ReadRunText(reader, 0, to);
    ASSERT_EQ(static_cast<std::int64_t>(text.stretch.size()), comprehension::MaxStretchChars);
    EXPECT_EQ(text.stretch,
              bytes.substr(static_cast<std::size_t>(to - comprehension::MaxStretchChars),
                           static_cast<std::size_t>(comprehension::MaxStretchChars)));
    ASSERT_EQ(static_cast<std::int64_t>(text.unread.size()), comprehension::UnreadChars);
    EXPECT_EQ(text.unread.front(), 'Z');
}
