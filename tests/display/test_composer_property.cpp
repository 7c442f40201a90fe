#include "platform/Cp1251.h"
#include "source/CodePages.h"
#include "tests/display/ComposerFixture.h"

#include <gtest/gtest.h>
#include <map>
#include <random>

namespace {

bool isSeparator(unsigned char ch) {
    return ch == ' ' || ch == '\r' || ch == '\n' || ch == '\t';
}

// The words of a text as the composer takes them: a space, tab, carriage return or line
// feed ends a word.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string w;
    for (unsigned char ch : text) {
        if (isSeparator(ch)) {
            if (!w.empty()) words.push_back(w);
            w.clear();
        } else {
            w.push_back(static_cast<char>(ch));
        }
    }
    if (!w.empty()) words.push_back(w);
    return words;
}

// True where a word begins: a letter that begins the text or follows a separator.
bool isWordStart(const std::string& text, std::int64_t i) {
    if (i >= static_cast<std::int64_t>(text.size())) return false;
    const unsigned char ch = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
    if (isSeparator(ch)) return false;
    return i == 0 || isSeparator(static_cast<unsigned char>(text[static_cast<std::size_t>(i - 1)]));
}

// The reverse of an 8-bit encoding's table.
std::map<unsigned char, unsigned char> reverseTable(int encoding) {
    const codepages::ByteTable table = codepages::BuildTable(encoding);
    std::map<unsigned char, unsigned char> back;
    for (int b = 255; b >= 0; --b)
        back[table[static_cast<std::size_t>(b)]] = static_cast<unsigned char>(b);
    return back;
}

// The bytes of a Windows-1251 text in another encoding; characters it cannot spell are
// replaced in the text first.
std::string encode(std::string& text, int encoding) {
    if (encoding == codepages::Utf8) {
        // Characters that 1251 cannot spell (its unassigned 0x98) read back as '?'.
        for (char& ch : text)
            if (ch == '\x98') ch = 'x';
        return cp1251::toQString(text).toUtf8().toStdString();
    }
    if (encoding == codepages::Utf16) {
        std::string out;
        for (unsigned char ch : text) {
            const char16_t u = cp1251::toUnicode(ch);
            out.push_back(static_cast<char>(u & 0xFF));
            out.push_back(static_cast<char>(u >> 8));
        }
        return out;
    }
    const auto back = reverseTable(encoding);
    std::string out;
    for (char& ch : text) {
        if (!back.count(static_cast<unsigned char>(ch))) ch = 'x';
        out.push_back(static_cast<char>(back.at(static_cast<unsigned char>(ch))));
    }
    return out;
}

struct Generated {
    std::string text;
    int encoding;
};

Generated generate(std::mt19937& gen, std::size_t size, int maxWord) {
    static const std::string letters = cp1251::fromQString(
        QString::fromUtf8("абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЭЮЯabcxyz"
                          "0123456789.,;!?-"));
    static const char* const separators[] = {" ", " ", " ", " ", "  ", "\r\n", "\n", "\r", " \r\n"};
    std::string text;
    if (gen() % 4 == 0) text += separators[gen() % 9];
    while (text.size() < size) {
        const int length = 1 + static_cast<int>(gen() % static_cast<unsigned>(maxWord));
        for (int i = 0; i < length; ++i)
            text.push_back(gen() % 40 == 0 ? '\t' : letters[gen() % letters.size()]);
        text += separators[gen() % 9];
    }
    if (gen() % 2) text.resize(size);
    const int encoding = codepages::AllEncodings[gen() % codepages::AllEncodings.size()];
    return {text, encoding};
}

class ComposerProperty : public ::testing::Test, public ComposerFixture {
protected:
    // Reads the document from its first character to the end and checks the lines.
    void ReadThrough(const std::string& text, bool wordStarts) {
        const std::int64_t length = static_cast<std::int64_t>(text.size());
        ASSERT_EQ(composer.TextLength, length);
        std::int64_t position = 0;
        std::vector<std::string> shown;
        std::uint8_t record = 0;
        bool ended = false;
        for (std::int64_t guard = 0; guard <= length + 2 && !ended; ++guard) {
            composer.ComposeLine(record);
            const LineRecord& line = composer.LineRecords[record];
            if (wordStarts && position > 0 && position < length) {
                ASSERT_TRUE(isWordStart(text, position)) << "line at " << position;
            }
            ASSERT_EQ(line.LineWords, static_cast<int>(composer.LastLine().size()));
            for (const PlacedWord& w : composer.LastLine())
                shown.push_back(w.Text);
            position += line.Advance();
            ended = line.ReachesEnd;
            ++record;
        }
        ASSERT_TRUE(ended) << "reading never reached the end";
        EXPECT_EQ(position, length);
        if (wordStarts) {
            EXPECT_EQ(shown, wordsOf(text));
        }
        for (int i = 0; i < 3; ++i) {
            composer.ComposeLine(record);
            EXPECT_EQ(composer.LineRecords[record].Advance(), 0);
            EXPECT_EQ(composer.LineRecords[record].LineWords, 0);
            EXPECT_TRUE(composer.LastLine().empty());
            ++record;
        }
    }
};

TEST_F(ComposerProperty, LinesBeginOnWordsAndAddUpToTheDocument) {
    std::mt19937 gen(20240611);
    const std::size_t sizes[] = {0, 1, 5, 97, 1000, 4095, 4096, 4097, 8192, 12000};
    for (int round = 0; round < 120; ++round) {
        const std::size_t size = round < 10 ? sizes[round] : 50 + gen() % 9000;
        Generated doc = generate(gen, size, 12);
        composer.WordsT = gen() % 3 == 0 ? 1000 : 1 + static_cast<int>(gen() % 6);
        composer.SimvolT = 1000;
        // Wide enough for every word: no word is split.
        std::size_t longest = 0;
        for (const std::string& w : wordsOf(doc.text))
            longest = std::max(longest, w.size());
        composer.LineWidth =
            std::max(200 + static_cast<int>(gen() % 600), static_cast<int>(longest) * kChar + 1);
        composer.Ravnen_Status = static_cast<int>(gen() % 4);
        Open(encode(doc.text, doc.encoding), doc.encoding);
        SCOPED_TRACE("round " + std::to_string(round) + " encoding " +
                     std::to_string(doc.encoding));
        ReadThrough(doc.text, true);
        if (HasFatalFailure()) return;
    }
}

TEST_F(ComposerProperty, SplitsAndCharacterLimitsStillReachTheEnd) {
    std::mt19937 gen(77);
    for (int round = 0; round < 120; ++round) {
        const std::size_t size = round < 4 ? 4096 * (round + 1) : 20 + gen() % 6000;
        Generated doc = generate(gen, size, round % 2 ? 40 : 9000 / 300);
        composer.WordsT = gen() % 2 ? 1000 : 1 + static_cast<int>(gen() % 4);
        composer.SimvolT = gen() % 2 ? 1000 : 5 + static_cast<int>(gen() % 30);
        composer.LineWidth = 20 + static_cast<int>(gen() % 200);
        composer.Ravnen_Status = static_cast<int>(gen() % 4);
        composer.ParagraphLines = round % 2 == 0;
        Open(encode(doc.text, doc.encoding), doc.encoding);
        SCOPED_TRACE("round " + std::to_string(round));
        ReadThrough(doc.text, false);
        if (HasFatalFailure()) return;
    }
}

// For every line start of a continuous reading, a reading started afresh there (as after a
// stop, or at the next program start) composes the same next line with the same advance, also
// after lines that ended in a split word, so stopping never skips or repeats text.
class FreshStarts : public ComposerProperty {
protected:
    struct Composed {
        std::int64_t start;
        std::vector<std::string> words;
        int advance;
    };

    // Reads the open document through from its start, then starts afresh at the line starts
    // `tried` picks (by line number, of how many) and compares the line composed there.
    template <typename Tried>
    void ExpectFreshStartsAgree(std::int64_t length, int encoding, Tried tried) {
        std::vector<Composed> lines;
        std::int64_t position = 0;
        for (std::int64_t i = 0; i <= length + 1; ++i) {
            Composed line{position, Line(static_cast<std::uint8_t>(i)), 0};
            line.advance = composer.LineRecords[static_cast<std::uint8_t>(i)].Advance();
            position += line.advance;
            lines.push_back(line);
            if (composer.LineRecords[static_cast<std::uint8_t>(i)].ReachesEnd) break;
        }
        ASSERT_EQ(position, length);
        TRiedFileChar fresh;
        LineComposer again(fresh, &measure);
        again.WordsT = composer.WordsT;
        again.SimvolT = composer.SimvolT;
        again.LineWidth = composer.LineWidth;
        again.SpaceWidth = composer.SpaceWidth;
        again.Ravnen_Status = composer.Ravnen_Status;
        again.ParagraphLines = composer.ParagraphLines;
        ASSERT_TRUE(fresh.Open(lastPath, encoding));
        again.TextLength = fresh.CharCount();
        for (std::size_t i = 1; i < lines.size(); ++i) {
            if (!tried(i, lines.size(), lines[i].start)) continue;
            const std::int64_t start = lines[i].start;
            if (start == 0)
                fresh.Rewind();
            else
                fresh.Seek(start - 1);
            again.ResetWordRing();
            again.PrimeComposer(start);
            again.ComposeLine(1);
            std::vector<std::string> words;
            for (const PlacedWord& w : again.LastLine())
                words.push_back(w.Text);
            ASSERT_EQ(words, lines[i].words) << "line " << i << " at " << start;
            ASSERT_EQ(again.LineRecords[1].Advance(), lines[i].advance)
                << "line " << i << " at " << start << " W" << composer.WordsT << " S"
                << composer.SimvolT << " L" << composer.LineWidth << " prev "
                << lines[i - 1].words.size() << " " << lines[i - 1].advance << " this "
                << lines[i].words.size();
        }
    }
};

TEST_F(FreshStarts, AFreshStartAtAnyLineStartComposesTheSameLine) {
    std::mt19937 gen(31);
    for (int round = 0; round < 60; ++round) {
        Generated doc = generate(gen, 200 + gen() % 2500, round % 3 == 0 ? 30 : 10);
        composer.WordsT = gen() % 2 ? 1000 : 1 + static_cast<int>(gen() % 5);
        composer.SimvolT = gen() % 2 ? 1000 : 8 + static_cast<int>(gen() % 30);
        composer.LineWidth = 40 + static_cast<int>(gen() % 250);
        composer.Ravnen_Status = static_cast<int>(gen() % 4);
        composer.ParagraphLines = round % 2 == 1;
        // Blank lines and runs of line ends, which paragraph lines show as empty lines.
        static const char* const blanks[] = {"\r\n\r\n", "\n\n\n", "\r\r", " \n \r\n", "\n\r"};
        for (int k = 0; k < 4 && composer.ParagraphLines; ++k)
            doc.text.insert(gen() % (doc.text.size() + 1), blanks[gen() % 5]);
        Open(encode(doc.text, doc.encoding), doc.encoding);
        SCOPED_TRACE("round " + std::to_string(round) + " encoding " +
                     std::to_string(doc.encoding));
        ExpectFreshStartsAgree(static_cast<std::int64_t>(doc.text.size()), doc.encoding,
                               [](std::size_t, std::size_t, std::int64_t) { return true; });
        if (HasFatalFailure()) return;
    }
}

// Runs of letters past the cap, which is counted from the run's own start: a reading started
// in the middle of such a run, after a split line, cuts it where reading on did.
TEST_F(FreshStarts, RunsPastTheCapAreCutWhereReadingOnCutThem) {
    const int cap = LineComposer::kWordCap;
    const std::string zh = cp1251::fromQString(QString::fromUtf8("ж"));
    // The reported document: 9001 letters, then two short words; on 300-pixel lines the line
    // at 8991 holds the last 9 letters of the first word, the 9001st letter, "ef" and "gh".
    {
        const std::string text = std::string(9001, zh[0]) + " ef gh";
        composer.LineWidth = 300;
        Open(text);
        ExpectFreshStartsAgree(static_cast<std::int64_t>(text.size()), 1251,
                               [](std::size_t, std::size_t, std::int64_t) { return true; });
        if (HasFatalFailure()) return;
    }
    std::mt19937 gen(9000);
    const int runs[] = {cap - 1, cap, cap + 1, 2 * cap - 1, 2 * cap, 2 * cap + 1, 2 * cap + 77};
    for (int round = 0; round < 14; ++round) {
        const int run = runs[round % 7];
        std::string text = round % 2 ? "ab cd " : "";
        for (int i = 0; i < run; ++i)
            text.push_back(static_cast<char>(gen() % 3 == 0 ? '0' + gen() % 10 : zh[0]));
        text += gen() % 2 ? " ef gh\r\n" : "\ttail";
        const int encoding = codepages::AllEncodings[gen() % codepages::AllEncodings.size()];
        composer.WordsT = 1000;
        composer.SimvolT = gen() % 2 ? 1000 : 8 + static_cast<int>(gen() % 30);
        composer.LineWidth = 150 + static_cast<int>(gen() % 300);
        composer.Ravnen_Status = static_cast<int>(gen() % 4);
        composer.ParagraphLines = round % 4 >= 2;
        Open(encode(text, encoding), encoding);
        SCOPED_TRACE("round " + std::to_string(round) + " run " + std::to_string(run) +
                     " encoding " + std::to_string(encoding));
        ExpectFreshStartsAgree(static_cast<std::int64_t>(text.size()), encoding,
                               [](std::size_t, std::size_t, std::int64_t) { return true; });
        if (HasFatalFailure()) return;
    }
}

// A run longer than a restart looks back: from there on its cuts fall on positions that are
// multiples of the cap, and restarts on both sides of that change agree with reading on.
TEST_F(FreshStarts, ARunLongerThanTheLookBackIsCutTheSameWay) {
    const std::int64_t run = LineComposer::kRunScan + 3 * LineComposer::kWordCap + 17;
    const std::string text = "ab " + std::string(static_cast<std::size_t>(run), 'z') + " ef gh";
    composer.LineWidth = 5000;
    Open(text);
    // Lines of about 500 letters: every line within two caps of where the look back ends,
    // and some others.
    const std::int64_t change = 3 + LineComposer::kRunScan;
    const std::int64_t near = 2 * LineComposer::kWordCap;
    ExpectFreshStartsAgree(static_cast<std::int64_t>(text.size()), 1251,
                           [&](std::size_t i, std::size_t count, std::int64_t start) {
                               return i % 97 == 1 || i + 3 >= count ||
                                      (start > change - near && start < change + near);
                           });
}

// The document's paragraphs: its text between line ends (CR LF, LF or CR), the words of
// each; nothing after a last line end.
std::vector<std::vector<std::string>> paragraphsOf(const std::string& text) {
    std::vector<std::vector<std::string>> paragraphs(1);
    std::string w;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (isSeparator(static_cast<unsigned char>(ch))) {
            if (!w.empty()) paragraphs.back().push_back(w);
            w.clear();
            if (ch == '\r' || ch == '\n') {
                if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                paragraphs.emplace_back();
            }
        } else {
            w.push_back(ch);
        }
    }
    if (!w.empty()) paragraphs.back().push_back(w);
    if (paragraphs.back().empty()) paragraphs.pop_back();
    return paragraphs;
}

// With paragraph lines on and lines wide enough for any paragraph, each paragraph is one
// line and each blank line an empty one; with them off the same words and positions pass.
TEST_F(ComposerProperty, ParagraphLinesEndAtTheDocumentsLineEnds) {
    std::mt19937 gen(1913);
    for (int round = 0; round < 80; ++round) {
        Generated doc = generate(gen, round < 4 ? round : 10 + gen() % 3000, 10);
        if (round % 3 == 0) doc.text.insert(gen() % (doc.text.size() + 1), "\r\n\r\n\n \r");
        composer.WordsT = 100000;
        composer.SimvolT = 100000;
        composer.LineWidth = 60000;
        composer.Ravnen_Status = static_cast<int>(gen() % 4);
        SCOPED_TRACE("round " + std::to_string(round) + " encoding " +
                     std::to_string(doc.encoding));
        for (bool paragraphs : {true, false}) {
            composer.ParagraphLines = paragraphs;
            Open(encode(doc.text, doc.encoding), doc.encoding);
            std::vector<std::vector<std::string>> lines;
            std::vector<std::string> words;
            std::int64_t position = 0;
            bool ended = false;
            for (int i = 0; i < 20000 && !ended; ++i) {
                const std::vector<std::string> line = Line(static_cast<std::uint8_t>(i));
                const LineRecord& record = composer.LineRecords[static_cast<std::uint8_t>(i)];
                ended = record.ReachesEnd;
                position += record.Advance();
                words.insert(words.end(), line.begin(), line.end());
                if (!(ended && line.empty() && record.Advance() == 0)) lines.push_back(line);
            }
            ASSERT_TRUE(ended);
            EXPECT_EQ(position, static_cast<std::int64_t>(doc.text.size()));
            EXPECT_EQ(words, wordsOf(doc.text));
            if (paragraphs) {
                EXPECT_EQ(lines, paragraphsOf(doc.text));
            }
        }
    }
}

TEST_F(ComposerProperty, WordPastTheCapIsCutAndReadingGoesOn) {
    composer.SimvolT = 10;
    const std::string text = "x y " + std::string(10000, 'a') + " bb";
    Open(text);
    ReadThrough(text, false);
}

TEST_F(ComposerProperty, ReadingFromAnyWordStartReachesTheEnd) {
    std::mt19937 gen(5);
    for (int round = 0; round < 40; ++round) {
        const Generated doc = generate(gen, 300 + gen() % 3000, 10);
        const std::string& text = doc.text;
        std::vector<std::int64_t> starts;
        for (std::int64_t i = 1; i < static_cast<std::int64_t>(text.size()); ++i)
            if (isWordStart(text, i)) starts.push_back(i);
        if (starts.empty()) continue;
        const std::int64_t from = starts[gen() % starts.size()];
        composer.LineWidth = 300;
        Open(text);
        reader.Seek(from - 1);
        composer.ResetWordRing();
        composer.PrimeComposer(from);
        std::int64_t position = from;
        bool ended = false;
        for (int i = 0; i < 4000 && !ended; ++i) {
            composer.ComposeLine(static_cast<std::uint8_t>(i));
            position += composer.LineRecords[static_cast<std::uint8_t>(i)].Advance();
            ended = composer.LineRecords[static_cast<std::uint8_t>(i)].ReachesEnd;
        }
        ASSERT_TRUE(ended);
        EXPECT_EQ(position, static_cast<std::int64_t>(text.size())) << "from " << from;
    }
}

} // namespace
