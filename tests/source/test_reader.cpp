/*
 * Tests a reader that delivers a document one character at a time through a window of one block,
 * and the ReadingDocument object that gives access to such a reader. The fixture writes exact
 * bytes into a fresh directory, opens them, and checks what Seek and NextChar return against those
 * same bytes. Two conventions run through the tests: Seek(n) returns character n and leaves the
 * reader at n + 1, and positions count bytes in 8-bit encodings but two-byte units in encoding
 * 64000. Passing 0 as the encoding asks Open to detect it. The clipboard is replaced by a
 * process-wide callback, which has to be reset after each test.
 */
#include "platform/Clipboard.h"
#include "source/ReadingDocument.h"
#include "source/Riedfilecharunit.h"
#include "tests/TestEnv.h"

#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int B = TRiedFileChar::BlockSize;

class ReaderTest : public ::testing::Test {
protected:
    // Names are appended to dir without a separator, so the path must already end in one.
    void SetUp() override { dir = testenv::freshDir("reader"); }
    // The source outlives the fixture; without this reset a callback set here would still answer
    // in the next test.
    void TearDown() override { platform::setClipboardSource(nullptr); }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = dir + name;
        // The temporary stream is destroyed at the end of this statement, so the bytes are flushed
        // and the file closed before a caller opens it.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Bytes that tell every position apart within a few blocks.
    static std::string Pattern(std::size_t size, unsigned seed = 1) {
        // A fixed seed repeats the same bytes on each run; another seed gives a second document
        // whose content can't be confused with the first. Zero bytes can occur.
        std::mt19937 gen(seed);
        std::string s(size, '\0');
        for (char& c : s)
            c = static_cast<char>(gen());
        return s;
    }

    // Advances the reader by count characters and doesn't stop at the end of the document, so a
    // larger count runs into the wrap to character 1.
    static std::string ReadChars(TRiedFileChar& r, std::size_t count) {
        std::string s;
        for (std::size_t k = 0; k < count; ++k)
            s.push_back(static_cast<char>(r.NextChar()));
        return s;
    }

    // The iterator's own descriptor is counted too. It is there in each call, so only differences
    // between two results mean anything.
    static int OpenDescriptors() {
        const auto entries = std::filesystem::directory_iterator("/proc/self/fd");
        return static_cast<int>(std::distance(begin(entries), end(entries)));
    }

    std::string dir;
    TRiedFileChar r;
};

TEST_F(ReaderTest, BlockGeometryFollowsTheSize) {
    // Blocks are the size divided by 4096, rounded up, and the last block holds the rest: 8193
    // gives 3 blocks with 1 byte in the last. A full last block counts as 4096, not 0, and an
    // empty document reports 4096 with no blocks.
    struct Case {
        std::size_t size;
        std::int64_t blocks;
        std::int32_t last;
    } cases[] = {{0, 0, 4096}, {1, 1, 1},       {4095, 1, 4095}, {4096, 1, 4096},
                 {4097, 2, 1}, {8192, 2, 4096}, {8193, 3, 1}};
    for (const Case& c : cases) {
        ASSERT_TRUE(r.Open(Write("g.txt", std::string(c.size, 'a')), 1251)) << c.size;
        EXPECT_EQ(r.GetSize(), static_cast<std::int64_t>(c.size));
        EXPECT_EQ(r.GetBlockCount(), c.blocks) << c.size;
        EXPECT_EQ(r.GetLastBlockSize(), c.last) << c.size;
        EXPECT_EQ(r.CharPosition(), 0);
    }
}

TEST_F(ReaderTest, EmptyDocumentOpensAndDetectsAsWindows1251) {
    // The window still holds UTF-16 bytes of the previous document; they must not count.
    std::string utf16;
    for (int k = 0; k < 100; ++k)
        utf16 += std::string("\x10\x04", 2);
    ASSERT_TRUE(r.Open(Write("u.txt", utf16), 0));
    ASSERT_EQ(r.GetEncoding(), 64000);
    ASSERT_TRUE(r.Open(Write("empty.txt", ""), 0));
    EXPECT_EQ(r.GetEncoding(), 1251);
    EXPECT_EQ(r.CharCount(), 0);
    // The only valid target in an empty document is 0, its size. Seeking there still steps on by
    // one, so the position ends up at 1 although there are no characters.
    EXPECT_EQ(r.Seek(1), TRiedFileChar::OutOfRange);
    r.Seek(0);
    EXPECT_EQ(r.CharPosition(), 1);
}

TEST_F(ReaderTest, SequentialReadingDeliversEveryByteAcrossBlocks) {
    // The partial fourth block matters: reading stops inside the window, so the position equals
    // the size instead of wrapping.
    const std::string text = Pattern(3 * B + 100);
    ASSERT_TRUE(r.Open(Write("p.txt", text), 1251));
    EXPECT_EQ(ReadChars(r, text.size()), text);
    EXPECT_EQ(r.CharPosition(), static_cast<std::int64_t>(text.size()));
}

TEST_F(ReaderTest, SeekOutsideTheDocumentChangesNothing) {
    const std::string text = Pattern(B + 10);
    ASSERT_TRUE(r.Open(Write("p.txt", text), 1251));
    r.Seek(B + 2); // into block 2
    // The document has B + 10 bytes, so B + 11 is the first target too large. The INT64 extremes
    // would expose a range check that overflows.
    for (std::int64_t bad : {std::int64_t{-1}, std::int64_t{B + 11}, INT64_MAX, INT64_MIN}) {
        EXPECT_EQ(r.Seek(bad), TRiedFileChar::OutOfRange) << bad;
        EXPECT_EQ(r.CharPosition(), B + 3);
        EXPECT_EQ(r.GetBlock(), 2);
    }
    // Reading on shows that the window still holds block 2, which the position and block number
    // alone can't prove.
    EXPECT_EQ(r.NextChar(), static_cast<unsigned char>(text[B + 3]));
    r.Seek(B + 10); // the size itself is accepted
    EXPECT_EQ(r.CharPosition(), B + 11);
}

TEST_F(ReaderTest, SeekIntoAnotherBlockThenReadAcrossTheNextBoundary) {
    const std::string text = Pattern(4 * B + 7);
    ASSERT_TRUE(r.Open(Write("p.txt", text), 1251));
    // With B = 4096, the start 8187 reads 4103 characters across both 8192 and 12288. Start 1
    // jumps back to the first block, and 12288 stands on a block's first byte and reads exactly to
    // the end.
    for (std::int64_t p : {std::int64_t{2 * B - 5}, std::int64_t{1}, std::int64_t{3 * B}}) {
        EXPECT_EQ(r.Seek(p - 1), static_cast<unsigned char>(text[p - 1]));
        EXPECT_EQ(r.CharPosition(), p);
        EXPECT_EQ(ReadChars(r, B + 7), text.substr(p, B + 7)) << p;
    }
    // Unlike Seek(0), Rewind consumes nothing, so character 0 is still the next one.
    r.Rewind();
    EXPECT_EQ(r.CharPosition(), 0);
    EXPECT_EQ(ReadChars(r, 3), text.substr(0, 3));
}

TEST_F(ReaderTest, ReadingPastTheLastBlockWrapsToCharacterOne) {
    const std::string text = Pattern(2 * B);
    ASSERT_TRUE(r.Open(Write("p.txt", text), 1251));
    // Taking the last byte of a full final block triggers the wrap at once. The position is then
    // 1, not 2 * B, and character 0 is not delivered again.
    ReadChars(r, text.size());
    EXPECT_EQ(r.CharPosition(), 1);
    EXPECT_EQ(ReadChars(r, 2), text.substr(1, 2));

    // A partial last block is read to the end of the window before the wrap.
    const std::string shorter = Pattern(B + 10, 7);
    ASSERT_TRUE(r.Open(Write("q.txt", shorter), 1251));
    // The first 4106 characters are the document and the other 4086 come from the rest of the
    // window. Their values are unspecified, so they are discarded.
    ReadChars(r, 2 * B);
    EXPECT_EQ(ReadChars(r, 1), shorter.substr(1, 1));
}

TEST_F(ReaderTest, Utf16PositionsCountTwoByteUnits) {
    // Character k is U+0410 + k % 64 (А..я), so every character is recognisable.
    const int chars = B + 100;
    std::string bytes;
    for (int k = 0; k < chars; ++k) {
        const int u = 0x410 + k % 64;
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    // Windows-1251 keeps these 64 letters in the same order from 0xC0, so k = 2046 has remainder
    // 62 and is expected as 0xFE.
    auto expected = [](int k) { return static_cast<unsigned char>(0xC0 + k % 64); };
    // The extra byte makes the length odd. Half a unit is no character, so CharCount leaves it
    // out, while the 1251 count below includes it.
    ASSERT_TRUE(r.Open(Write("u.txt", bytes + "x"), 0));
    ASSERT_EQ(r.GetEncoding(), 64000);
    EXPECT_EQ(r.CharCount(), chars);
    EXPECT_EQ(r.Seek(2046), expected(2046)); // bytes 4092, 4093
    EXPECT_EQ(r.CharPosition(), 2047);
    EXPECT_EQ(r.GetBlock(), 1);
    for (int k = 2047; k < 2060; ++k) // the pair at 4094/4095, then block 2
        EXPECT_EQ(r.NextChar(), expected(k)) << k;
    EXPECT_EQ(r.GetBlock(), 2);
    EXPECT_EQ(r.Seek(chars + 1), TRiedFileChar::OutOfRange);
    // Unit 3000 starts at byte 6000, inside block 2. Standing at unit 3001 means byte 6002, the
    // position seen after the switch to 1251.
    EXPECT_EQ(r.Seek(3000), expected(3000));
    EXPECT_EQ(r.GetBlock(), 2);
    EXPECT_EQ(r.CharPosition(), 3001);

    // Back to 1251 the same byte offset is a byte index, and the length counts bytes.
    EXPECT_EQ(r.SetEncoding(1251), 1251);
    EXPECT_EQ(r.CharPosition(), 6002);
    EXPECT_EQ(r.CharCount(), 2 * chars + 1);
}

TEST_F(ReaderTest, SwitchingToUtf16AtAnOddOffsetStepsOverOneByte) {
    std::string bytes = Pattern(B + 20);
    // These two bytes form one UTF-16 'Z' at the very start of block 2, recognisable once the
    // reader has stepped there.
    bytes[B] = 'Z';
    bytes[B + 1] = '\0';
    ASSERT_TRUE(r.Open(Write("p.txt", bytes), 1251));
    r.Seek(2); // stands at 3
    EXPECT_EQ(r.SetEncoding(64000), 64000);
    EXPECT_EQ(r.CharPosition(), 2); // byte 4
    r.SetEncoding(1251);
    r.Seek(B - 2); // stands at byte 4095, the block's last
    EXPECT_EQ(r.CharPosition(), B - 1);
    // Stepping from byte 4095 to 4096 leaves the window, so the switch itself has to load block 2.
    // Byte 4096 is unit 2048, hence B / 2.
    r.SetEncoding(64000);
    EXPECT_EQ(r.GetBlock(), 2);
    EXPECT_EQ(r.CharPosition(), B / 2);
    EXPECT_EQ(r.NextChar(), 'Z');
    // An even offset stays where it is.
    r.Rewind();
    r.SetEncoding(8);
    r.SetEncoding(64000);
    EXPECT_EQ(r.CharPosition(), 0);
}

TEST_F(ReaderTest, Utf16ByteOrderMarkShowsAsASpace) {
    ASSERT_TRUE(r.Open(Write("bom.txt", std::string("\xFF\xFE\x1F\x04\x40\x04", 6)), 64000));
    // The mark takes up position 0 like any character, so the text proper begins at 1.
    EXPECT_EQ(ReadChars(r, 3), "\x20\xCF\xF0");
}

TEST_F(ReaderTest, EightBitEncodingsReadThroughTheirTable) {
    ASSERT_TRUE(r.Open(Write("866.txt", "\x8F\xE0\xA8\xA2\xA5\xE2 \xFA\xF9\xC4\x0D\x0A"), 866));
    // Output is always in 1251, whatever the source table: 0x8F becomes 0xCF. Byte 0xC4 comes out
    // as a space, and the line end passes unchanged.
    EXPECT_EQ(ReadChars(r, 12), "\xCF\xF0\xE8\xE2\xE5\xF2 \xB7\x95 \x0D\x0A");
    // An unsupported encoding falls back to 1251, and the return value tells which one took
    // effect. The same first byte is then delivered untranslated.
    EXPECT_EQ(r.SetEncoding(12345), 1251);
    EXPECT_EQ(r.Seek(0), 0x8F);
}

TEST_F(ReaderTest, FailedOpenKeepsThePreviousDocument) {
    const std::string text = Pattern(B + 50);
    ASSERT_TRUE(r.Open(Write("p.txt", text), 1251));
    r.Seek(B + 4);
    const std::string fifo = dir + "fifo";
    // A plain read-only open of a FIFO waits for a writer, and none comes here, so a blocking open
    // would hang the test rather than fail it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A directory, a FIFO (must not block), a device, a missing file, an empty path.
    for (const std::string& path :
         {dir, fifo, std::string("/dev/null"), dir + "missing.txt", std::string()}) {
        EXPECT_FALSE(r.Open(path, 0)) << path;
        EXPECT_EQ(r.GetSize(), B + 50);
        EXPECT_EQ(r.CharPosition(), B + 5);
    }
    EXPECT_EQ(ReadChars(r, 10), text.substr(B + 5, 10));
}

TEST_F(ReaderTest, OpeningAnotherDocumentClosesTheFirst) {
    const int before = OpenDescriptors();
    ASSERT_TRUE(r.Open(Write("a.txt", "first"), 0));
    ASSERT_TRUE(r.Open(Write("b.txt", "second"), 0));
    // Two opens add just one descriptor, so the second released the first. Loading the clipboard
    // then releases that one as well, which brings the count back to before.
    EXPECT_EQ(OpenDescriptors(), before + 1);
    EXPECT_EQ(ReadChars(r, 6), "second");
    platform::setClipboardSource([] { return std::string("clip"); });
    ASSERT_TRUE(r.LoadClipboard());
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_EQ(r.GetSource(), TRiedFileChar::SourceMemory);
    ASSERT_TRUE(r.Open(dir + "a.txt", 0));
    EXPECT_FALSE(r.HasClipboardCopy());
    EXPECT_EQ(r.GetSource(), TRiedFileChar::SourceFile);
    EXPECT_EQ(ReadChars(r, 5), "first");
}

TEST_F(ReaderTest, ClipboardTextBecomesTheDocument) {
    ASSERT_TRUE(r.Open(Write("a.txt", "file text"), 0));
    // No text, empty text and text that starts with a zero byte are refused.
    for (std::optional<std::string> clip :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>(std::string("\0abc", 4))}) {
        platform::setClipboardSource([clip] { return clip; });
        EXPECT_FALSE(r.LoadClipboard());
        EXPECT_EQ(r.GetSource(), TRiedFileChar::SourceFile);
        EXPECT_EQ(r.GetSize(), 9);
    }
    // CF_TEXT ends at the first zero byte.
    std::string text = "\xCF\xF0\xE8\xE2\xE5\xF2 " + Pattern(B + 300, 3);
    // A random zero byte would end the clipboard text early and make the size comparison fail.
    for (char& c : text)
        if (c == '\0') c = 'z';
    platform::setClipboardSource([text] { return text + std::string("\0tail", 5); });
    ASSERT_TRUE(r.LoadClipboard());
    EXPECT_TRUE(r.HasClipboardCopy());
    EXPECT_EQ(r.GetSize(), static_cast<std::int64_t>(text.size()));
    // LoadClipboard takes no encoding, and random bytes could be detected as anything. Fixing 1251
    // makes characters equal bytes for the comparisons below.
    r.SetEncoding(1251);
    EXPECT_EQ(ReadChars(r, text.size()), text);
    EXPECT_EQ(r.Seek(3), 0xE2);
    EXPECT_EQ(r.Seek(B + 5), static_cast<unsigned char>(text[B + 5]));
    EXPECT_EQ(r.NextChar(), static_cast<unsigned char>(text[B + 6]));
}

TEST_F(ReaderTest, SaveCopyAsCreatesANewFileAndOpensIt) {
    const std::string text = "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!";
    const std::string existing = Write("existing.txt", "keep me");
    // With no clipboard copy there is nothing to save, and the refusal must come before the target
    // file is created.
    EXPECT_FALSE(r.SaveCopyAs(dir + "no-copy.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir + "no-copy.txt"));

    platform::setClipboardSource([text] { return text; });
    ASSERT_TRUE(r.LoadClipboard());
    EXPECT_FALSE(r.SaveCopyAs(existing));
    // An existence check that follows links sees nothing here, and an ordinary create would write
    // through the link. The save must refuse and leave the target uncreated.
    ASSERT_EQ(symlink((dir + "link-target.txt").c_str(), (dir + "dangling").c_str()), 0);
    EXPECT_FALSE(r.SaveCopyAs(dir + "dangling"));
    EXPECT_FALSE(std::filesystem::exists(dir + "link-target.txt"));
    EXPECT_FALSE(r.SaveCopyAs(dir + "missing-dir/new.txt"));
    std::ifstream kept(existing);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep me");
    // Failed saves keep the copy, so the user's text isn't lost and another name can be tried.
    EXPECT_TRUE(r.HasClipboardCopy());

    const std::string saved = dir + "saved.txt";
    ASSERT_TRUE(r.SaveCopyAs(saved));
    std::ifstream in(saved, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
    // A successful save drops the copy from memory and continues with the new file, read from its
    // start.
    EXPECT_FALSE(r.HasClipboardCopy());
    EXPECT_EQ(r.GetSource(), TRiedFileChar::SourceFile);
    EXPECT_EQ(r.GetEncoding(), 1251);
    EXPECT_EQ(ReadChars(r, text.size()), text);
}

TEST_F(ReaderTest, DocumentsBeyondFourGibibytesAreReadLikeAnyOther) {
    const std::string path = dir + "sparse.txt";
    const std::int64_t size = (std::int64_t{1} << 32) + 3 * B + 123;
    // The marker text is 16 bytes long and is written 8 before this boundary, so '|' is the first
    // byte of a new block. An offset cut to 32 bits would land near byte 8184, in the zeros, and
    // miss it.
    const std::int64_t boundary = (std::int64_t{1} << 32) + 2 * B; // a block boundary
    const std::string around = "<-before|after->";
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        // Extending the file this way leaves a hole that reads as zeros, so the test needs little
        // disk space where sparse files are supported.
        ASSERT_EQ(::ftruncate(fd, size), 0);
        ASSERT_EQ(::pwrite(fd, around.data(), around.size(), boundary - 8),
                  static_cast<ssize_t>(around.size()));
        ASSERT_EQ(::pwrite(fd, "END", 3, size - 3), 3);
        ::close(fd);
    }
    ASSERT_TRUE(r.Open(path, 1251));
    EXPECT_EQ(r.GetSize(), size);
    EXPECT_EQ(r.GetBlockCount(), size / B + 1);
    EXPECT_EQ(r.GetLastBlockSize(), 123);
    EXPECT_EQ(r.Seek(boundary - 8), '<');
    EXPECT_EQ(ReadChars(r, around.size() - 1), around.substr(1));
    EXPECT_EQ(r.CharPosition(), boundary + 8);
    EXPECT_EQ(r.Seek(size - 3), 'E');
    EXPECT_EQ(ReadChars(r, 2), "ND");
    EXPECT_EQ(r.Seek(size + 1), TRiedFileChar::OutOfRange);
    r.SetEncoding(64000);
    // The unit count also exceeds the signed 32-bit range. The reader stood at the odd size, so
    // stepping over one byte puts it one unit past this count.
    EXPECT_EQ(r.CharCount(), size / 2);
    EXPECT_EQ(r.CharPosition(), (size + 1) / 2); // stepped over the odd byte
}

TEST(DocumentReader, TellsItsPlaceAndWhetherItIsLoadedWhenTheyChange) {
    ReadingDocument document;
    std::vector<std::string> told;
    // The connections are direct, so each lambda runs inside the call that emits, and the vector
    // records the true order without an event loop.
    QObject::connect(&document, &ReadingDocument::PositionChanged,
                     [&] { told.push_back("place"); });
    QObject::connect(&document, &ReadingDocument::Loaded, [&] { told.push_back("loaded"); });
    QObject::connect(&document, &ReadingDocument::Unloaded, [&] { told.push_back("unloaded"); });
    document.SetPozic(10);
    document.SetPozic(10);
    document.SetWWord(2);
    document.MarkLoaded();
    EXPECT_TRUE(document.IsLoaded());
    document.MarkUnloaded();
    EXPECT_FALSE(document.IsLoaded());
    // Three setter calls give two "place" entries: setting 10 a second time changes nothing and
    // stays silent. Unloading leaves both place values as they were.
    EXPECT_EQ(told, (std::vector<std::string>{"place", "place", "loaded", "unloaded"}));
    EXPECT_EQ(document.Pozic(), 10);
    EXPECT_EQ(document.WWord(), 2);
}

TEST(DocumentReader, StartsWithoutADocument) {
    // Being const, the object also checks that these queries work through read-only access. 1251
    // is the encoding reported before anything is opened.
    const ReadingDocument document;
    EXPECT_FALSE(document.IsLoaded());
    EXPECT_FALSE(document.Reader().HasDocument());
    EXPECT_EQ(document.Encoding(), 1251);
    EXPECT_EQ(document.Reader().GetBlockCount(), 0);
}

} // namespace
