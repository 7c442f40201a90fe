#include "source/Riedfilecharunit.h"

#include "platform/Clipboard.h"
#include "platform/Cp1251.h"
#include "source/TypographyFold.h"
#include "source/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Opens path read-only when it names a regular file. A FIFO must not block the open and a
// directory opens read-only on Linux, so the kind is checked before and after opening.
int OpenRegularFile(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool WriteAll(int fd, const char* data, std::int64_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<std::size_t>(size));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

TRiedFileChar::TRiedFileChar()
    : NextChar(this, &TRiedFileChar::NextCharPlain), ToCp1251(typography::FoldedCp1251Table()) {}

TRiedFileChar::~TRiedFileChar() {
    CloseFile();
}

void TRiedFileChar::CloseFile() {
    if (Handle >= 0) ::close(Handle);
    Handle = -1;
}

// The blocks of a document of `size` bytes; the last one is whole when size is a multiple.
void TRiedFileChar::SetSize(std::int64_t size) {
    Size = size;
    BlockCount = size / BlockSize;
    LastBlockSize = static_cast<std::int32_t>(size % BlockSize);
    if (LastBlockSize != 0)
        ++BlockCount;
    else
        LastBlockSize = BlockSize;
}

void TRiedFileChar::SetBlockGeometry(std::int64_t size) {
    SetSize(size);
    Block = 1;
    Offset = 0;
    Limit = 0;
    CharIndex = 0;
    DropRun();
    LandedByte = -1;
    Index.Clear();
}

std::int64_t TRiedFileChar::ReadAt(std::int64_t start, unsigned char* to, std::int64_t count) {
    if (Source == SourceMemory) {
        const std::int64_t have = static_cast<std::int64_t>(Copy.size());
        const std::int64_t n = std::clamp<std::int64_t>(have - start, 0, count);
        if (n > 0) std::memcpy(to, Copy.data() + start, static_cast<std::size_t>(n));
        return n;
    }
    // Each read names its own offset, so no file position needs to be kept.
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t n =
            ::pread(Handle, to + done, static_cast<std::size_t>(count - done), start + done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

void TRiedFileChar::LoadBlock() {
    if (Block > BlockCount) {
        Limit = 0;
        return;
    }
    const std::int32_t count = Block < BlockCount ? BlockSize : LastBlockSize;
    const std::int64_t start = (Block - 1) * BlockSize;
    // A short or failed read leaves the rest of the window as an earlier block left it.
    const std::int64_t got = ReadAt(start, Buffer, count);
    Limit = static_cast<std::int32_t>(got);
    if (got < count) Truncate(start + got);
}

void TRiedFileChar::Truncate(std::int64_t size) {
    if (size >= Size) return;
    SetSize(size);
    if (Block > BlockCount) Limit = 0;
    LandedByte = -1;
    if (Index.Built()) {
        Index.Cut([this](std::int64_t start, std::uint8_t* to,
                         std::int64_t count) { return ReadAt(start, to, count); },
                  size);
        CharIndex = std::min(CharIndex, Index.Chars());
    }
}

void TRiedFileChar::PlaceAtByte(std::int64_t byte) {
    const std::int64_t block = byte / BlockSize + 1;
    Offset = static_cast<std::int32_t>(byte % BlockSize);
    if (block != Block) {
        Block = block;
        LoadBlock();
    }
}

void TRiedFileChar::PlaceAtChar(std::int64_t index) {
    // From the start of the index's stretch, or from where the last seek landed when the
    // character lies at or after it (the composer gives back words it has just read), piece
    // by piece up to each block's end: whole pieces are counted, the piece the character
    // begins in is walked character by character. Each piece is read with the three bytes on
    // either side that decide where its characters begin.
    DropRun();
    const std::size_t group = Index.GroupOfChar(index);
    std::int64_t chars = Index.CharsBefore(group);
    std::int64_t start = Utf8Index::GroupStart(group);
    if (LandedByte >= start && LandedChars <= index && LandedByte <= Size) {
        start = LandedByte;
        chars = LandedChars;
        // A character a little after the landing (the composer gives back the word it has
        // just read, often line after line at the same place) is walked to from there: its
        // bytes are at most four per character, and the piece need not be counted.
        if (index - chars <= NearChars) {
            std::uint8_t copy[4 * NearChars + 3];
            const std::int64_t want = std::min<std::int64_t>(Size - start, 4 * (index - chars) + 3);
            // The window holds the bytes as a rule; they are read only when it does not.
            const std::int64_t windowStart = (Block - 1) * BlockSize;
            const bool inWindow = start >= windowStart && start + want <= windowStart + Limit;
            const std::uint8_t* near = inWindow ? Buffer + (start - windowStart) : copy;
            const std::int64_t got = inWindow ? want : ReadAt(start, copy, want);
            std::int64_t p = 0;
            for (; chars < index && p < got; ++chars)
                p += utf8::CharLength(near + p, static_cast<std::size_t>(got - p));
            if (got == want && chars == index) {
                PlaceAtByte(start + p);
                CharIndex = index;
                LandedByte = start + p;
                LandedChars = index;
                return;
            }
            start = LandedByte; // the document was shortened: counted below as usual
            chars = LandedChars;
        }
    }
    std::uint8_t bytes[3 + BlockSize + 3];
    while (start < Size) {
        const std::int64_t before = std::min<std::int64_t>(3, start);
        const std::int64_t n = std::min<std::int64_t>(BlockSize - start % BlockSize, Size - start);
        const std::int64_t after = std::min<std::int64_t>(3, Size - start - n);
        const std::int64_t got = ReadAt(start - before, bytes, before + n + after);
        if (got < before + n + after) break; // the document was shortened: a load will see it
        const std::uint8_t* piece = bytes + before;
        const std::int64_t inPiece =
            utf8::CountChars(piece, static_cast<std::size_t>(n), static_cast<std::size_t>(before),
                             static_cast<std::size_t>(after));
        if (chars + inPiece > index) {
            std::int64_t p = utf8::CoveredFromBefore(piece, static_cast<std::size_t>(n + after),
                                                     static_cast<std::size_t>(before));
            for (; chars < index; ++chars)
                p += utf8::CharLength(piece + p, static_cast<std::size_t>(n + after - p));
            PlaceAtByte(start + p);
            CharIndex = index;
            LandedByte = start + p;
            LandedChars = index;
            return;
        }
        chars += inPiece;
        start += n;
    }
    // The index is the document's length: the reader stands at its end.
    PlaceAtByte(Size);
    CharIndex = Index.Chars();
}

void TRiedFileChar::IndexUtf8() {
    const std::int64_t counted =
        Index.Build([this](std::int64_t start, std::uint8_t* to,
                           std::int64_t count) { return ReadAt(start, to, count); },
                    Size);
    if (counted < Size) Truncate(counted);
}

void TRiedFileChar::LeaveBlock() {
    Offset = 0;
    ++Block;
    if (Block <= BlockCount)
        LoadBlock();
    else
        Seek(0); // reads character 0 itself: after a wrap the next one delivered is 1
}

unsigned char TRiedFileChar::NextCharPlain() {
    return TakeByte();
}

unsigned char TRiedFileChar::NextCharTable() {
    return Table[TakeByte()];
}

void TRiedFileChar::SettleRun() {
    if (RunAt < RunEnd) {
        // The run's characters are whole in the window, so walking them finds their bytes.
        std::int32_t at = RunStart;
        for (std::int32_t k = 0; k < RunAt; ++k)
            at += utf8::CharLength(Buffer + at, static_cast<std::size_t>(Limit - at));
        Offset = at;
        CharIndex -= RunEnd - RunAt;
    }
    DropRun();
}

unsigned char TRiedFileChar::NextCharUtf8Slow() {
    // Characters that begin four bytes or more before the window's end are whole in it and
    // end inside it: they are decoded as one run. The last few go one at a time, looking into
    // the next block where a sequence goes on.
    const std::int32_t stop = std::min(Limit - 4, Offset + RunSpan);
    if (Offset < stop) {
        RunSpan = std::min(2 * RunSpan, RunBytes);
        const utf8::Run run = utf8::DecodeTo1251(Buffer + Offset, stop - Offset, ToCp1251, Decoded);
        // A leading byte-order mark is shown as a space, as in UTF-16.
        if (CharIndex == 0 && Buffer[0] == 0xEF && Buffer[1] == 0xBB && Buffer[2] == 0xBF)
            Decoded[0] = ' ';
        RunStart = Offset;
        Offset += run.Bytes;
        CharIndex += run.Chars;
        RunEnd = run.Chars;
        RunAt = 1;
        return Decoded[0];
    }
    if (Offset >= Limit) {
        // Past the document's end reading goes on from its first character.
        Rewind();
        if (Limit == 0) return ' ';
    }
    const bool first = CharIndex == 0;
    std::uint8_t bytes[4] = {Buffer[Offset]};
    const int wanted = utf8::LeadOf(bytes[0]).Length;
    int have = std::min(wanted, Limit - Offset);
    std::memcpy(bytes, Buffer + Offset, static_cast<std::size_t>(have));
    if (have < wanted && Limit == BlockSize) {
        // The sequence goes on in the next block: its bytes are looked at before it is
        // decided whether they belong to this character.
        const std::int64_t at = BytePosition() + have;
        have += static_cast<int>(
            ReadAt(at, bytes + have, std::clamp<std::int64_t>(Size - at, 0, wanted - have)));
    }
    const int length = utf8::CharLength(bytes, static_cast<std::size_t>(have));
    for (int k = 0; k < length; ++k)
        StepByte();
    ++CharIndex;
    if (bytes[0] < 0x80) return bytes[0];
    if (length == 1) return '?';
    const char32_t cp = utf8::Decode(bytes, length);
    // A leading byte-order mark is shown as a space, as in UTF-16.
    if (first && cp == 0xFEFF) return ' ';
    return cp < 0x10000 ? ToCp1251[cp] : typography::ToCp1251(cp);
}

unsigned char TRiedFileChar::NextCharUtf16() {
    const unsigned low = TakeByte();
    const unsigned high = TakeByte();
    return codepages::Utf16ToCp1251(static_cast<char16_t>(low | high << 8));
}

bool TRiedFileChar::Open(const std::string& path, int encoding) {
    const int fd = OpenRegularFile(path);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return false;
    }
    CloseFile();
    Handle = fd;
    Source = SourceFile;
    Copy = std::string();
    OwnsCopy = false;
    SetBlockGeometry(st.st_size);
    LoadBlock();
    if (encoding != codepages::Detect)
        SetEncoding(encoding);
    else
        DetectEncoding();
    return true;
}

bool TRiedFileChar::LoadClipboard() {
    std::optional<std::string> text = platform::ClipboardTextCp1251(typography::ToCp1251);
    if (!text) return false;
    // CF_TEXT ends at its first zero byte.
    const std::size_t length = std::strlen(text->c_str());
    if (length == 0) return false;
    text->resize(length);
    Copy = std::move(*text);
    OwnsCopy = true;
    CloseFile();
    Source = SourceMemory;
    SetBlockGeometry(static_cast<std::int64_t>(length));
    LoadBlock();
    // The copy is Windows-1251 text already: it is never taken for UTF-8.
    const std::size_t sample = BlockCount > 1 ? BlockSize : LastBlockSize;
    SetEncoding(codepages::DetectEncoding(Buffer, sample, codepages::Utf8Test::Skip));
    return true;
}

bool TRiedFileChar::SaveCopyAs(const std::string& path) {
    // Checked before anything is created, so a refused save leaves no empty file behind.
    if (!OwnsCopy) return false;
    // O_EXCL: an existing name, even one that appears after the user chose it, is refused.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, Copy.data(), Size);
    if (::close(fd) != 0 || !written) {
        ::unlink(path.c_str()); // the half-written file is ours: it was created just now
        return false;
    }
    return Open(path, codepages::Detect);
}

unsigned char TRiedFileChar::Seek(std::int64_t index) {
    if (Encoding == codepages::Utf8) {
        if (index < 0 || index > Index.Chars()) return OutOfRange;
        PlaceAtChar(index);
        return NextChar();
    }
    const bool utf16 = Encoding == codepages::Utf16;
    if (index < 0 || index > (utf16 ? Size / 2 : Size)) return OutOfRange;
    const std::int64_t i = utf16 ? 2 * index : index;
    const std::int64_t newBlock = i / BlockSize + 1;
    Offset = static_cast<std::int32_t>(i % BlockSize);
    if (newBlock != Block) {
        Block = newBlock;
        LoadBlock();
    }
    return NextChar();
}

void TRiedFileChar::Rewind() {
    DropRun();
    Block = 1;
    Offset = 0;
    CharIndex = 0;
    LoadBlock();
}

std::int64_t TRiedFileChar::CharPosition() const {
    if (Encoding == codepages::Utf8) return CharIndex - (RunEnd - RunAt);
    const std::int64_t p = (Block - 1) * BlockSize + Offset;
    return Encoding == codepages::Utf16 ? p / 2 : p;
}

int TRiedFileChar::SetEncoding(int number) {
    SettleRun();
    if (codepages::IsTableEncoding(number)) {
        BuildTable(number);
        NextChar = CharReader(this, &TRiedFileChar::NextCharTable);
    } else if (number == codepages::Utf16) {
        // UTF-16 characters start at even bytes: step over the byte at an odd offset.
        if (Offset % 2 != 0) TakeByte();
        NextChar = CharReader(this, &TRiedFileChar::NextCharUtf16);
    } else if (number == codepages::Utf8) {
        if (!Index.Built()) IndexUtf8();
        EnterUtf8AtByte(std::min(BytePosition(), Size));
        NextChar = CharReader(this, &TRiedFileChar::NextCharUtf8);
    } else {
        number = codepages::Windows1251;
        NextChar = CharReader(this, &TRiedFileChar::NextCharPlain);
    }
    Encoding = number;
    return number;
}

void TRiedFileChar::BuildTable(int number) {
    Table = codepages::BuildTable(number);
}

void TRiedFileChar::DetectEncoding() {
    // The sample is block 1 as loaded; an empty document has none and reads as 1251.
    const std::size_t length = Size == 0 ? 0 : BlockCount > 1 ? BlockSize : LastBlockSize;
    const codepages::Utf8Test test = Source == SourceMemory ? codepages::Utf8Test::Skip
                                     : BlockCount > 1       ? codepages::Utf8Test::DocumentGoesOn
                                                            : codepages::Utf8Test::WholeDocument;
    int number = codepages::DetectEncoding(Buffer, length, test);
    if (number == codepages::Windows1251 && test == codepages::Utf8Test::DocumentGoesOn &&
        std::none_of(Buffer, Buffer + length, [](unsigned char b) { return b >= 0x80; }) &&
        Utf8FurtherOn(static_cast<std::int64_t>(length)))
        number = codepages::Utf8;
    SetEncoding(number);
}

bool TRiedFileChar::Utf8FurtherOn(std::int64_t from) {
    // A first block of plain ASCII (a licence header, say) tells nothing: the UTF-8 rule is
    // applied where the first byte above 0x7F stands, if one does within the first MiB.
    constexpr std::int64_t LookAhead = 1 << 20;
    std::vector<unsigned char> chunk(64 * 1024);
    for (std::int64_t at = from; at < std::min(Size, LookAhead);) {
        const std::int64_t got =
            ReadAt(at, chunk.data(),
                   std::min<std::int64_t>(static_cast<std::int64_t>(chunk.size()),
                                          std::min(Size, LookAhead) - at));
        if (got <= 0) return false;
        const auto high = std::find_if(chunk.begin(), chunk.begin() + got,
                                       [](unsigned char b) { return b >= 0x80; });
        if (high != chunk.begin() + got) {
            const std::int64_t start = at + (high - chunk.begin());
            unsigned char sample[BlockSize];
            const std::int64_t n = ReadAt(start, sample, BlockSize);
            return n > 0 &&
                   utf8::LooksLikeUtf8(sample, static_cast<std::size_t>(n), start + n < Size);
        }
        at += got;
    }
    return false;
}

void TRiedFileChar::EnterUtf8AtByte(std::int64_t byte) {
    // The reader stays on its byte, or moves on to the next character's first byte when the
    // byte lies inside a sequence.
    const std::size_t group =
        std::min(static_cast<std::size_t>(byte / Utf8Index::GroupBytes), Index.Groups() - 1);
    std::vector<std::uint8_t> scratch;
    const auto read = [this](std::int64_t start, std::uint8_t* to, std::int64_t count) {
        return ReadAt(start, to, count);
    };
    const std::int64_t from = Utf8Index::GroupStart(group);
    const std::int64_t chars =
        Index.CharsBefore(group) + Utf8Index::CountRange(read, from, byte, Size, scratch).Chars;
    std::uint8_t around[6] = {};
    const std::int64_t before = std::min<std::int64_t>(3, byte);
    const std::int64_t got = ReadAt(byte - before, around, before + 3);
    const int covered =
        got > before
            ? utf8::CoveredFromBefore(around + before, static_cast<std::size_t>(got - before),
                                      static_cast<std::size_t>(before))
            : 0;
    PlaceAtByte(std::min(byte + covered, Size));
    CharIndex = std::min(chars, Index.Chars());
}
