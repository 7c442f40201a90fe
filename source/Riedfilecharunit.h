#pragma once

#include "source/CodePages.h"
#include "source/Utf8Index.h"

#include <cstdint>
#include <string>

// The document reader: delivers a document one character at a time as Windows-1251 bytes,
// whatever its encoding, through a window of one 4096-byte block, so documents far larger
// than memory can be read. The document is a regular file or a copy of the clipboard's
// text. The reader never reports the end of the document: callers compare their own
// character count with CharCount(). Reading on past the last block wraps to the start.
//
// Positions are character indexes: bytes in the 8-bit encodings, 2-byte units in UTF-16,
// characters (code points, or one '?' for each stretch of bytes that is none) in UTF-8. A
// UTF-8 document is counted once when that encoding is chosen, into an index that finds any
// character's byte by a lookup and a count within one 64 KiB stretch.
//
// A read that returns fewer bytes than the document should hold (the file was shortened
// while it was read) ends the document there: Size and CharCount() follow.
class TRiedFileChar {
public:
    static constexpr int BlockSize = 4096;
    static constexpr int SourceFile = 1;
    static constexpr int SourceMemory = 2;
    // What Seek returns, changing nothing, for an index outside the document (the 1251 "¶").
    static constexpr unsigned char OutOfRange = 0xB6;

    // The character reader of the encoding in force, bound to its reader: reader.NextChar()
    // delivers the next character as a Windows-1251 byte and advances by one character.
    // Chosen once per encoding change, so the per-character path tests no encoding.
    class CharReader {
    public:
        unsigned char operator()() const { return (object->*code)(); }

    private:
        friend class TRiedFileChar;
        using Code = unsigned char (TRiedFileChar::*)();
        CharReader(TRiedFileChar* o, Code c) : object(o), code(c) {}
        TRiedFileChar* object;
        Code code;
    };

    TRiedFileChar();
    ~TRiedFileChar();
    TRiedFileChar(const TRiedFileChar&) = delete;
    TRiedFileChar& operator=(const TRiedFileChar&) = delete;

    // Makes the regular file at path (native, UTF-8) the document and loads its first
    // block; encoding 0 detects it. False, with the reader unchanged, when the path cannot
    // be opened for reading or is not a regular file.
    bool Open(const std::string& path, int encoding);

    // Makes a copy of the clipboard's text (as Windows-1251 bytes) the document and detects
    // its encoding. False, with the reader unchanged, when there is no text or it is empty.
    bool LoadClipboard();

    // Writes the clipboard copy, byte for byte, to a new file and opens that file as the
    // document. Never overwrites: false when path exists (also when it appears meanwhile),
    // cannot be created or written, or there is no clipboard copy.
    bool SaveCopyAs(const std::string& path);

    CharReader NextChar;

    // Moves to character index, reads it and returns it; the reader then stands at
    // index + 1. Out of range (index < 0 or past the document) returns OutOfRange and
    // changes nothing; index = the length is accepted.
    unsigned char Seek(std::int64_t index);
    void Rewind();
    // The index of the next character to be read.
    std::int64_t CharPosition() const;

    int GetEncoding() const { return Encoding; }
    // Selects an encoding and returns the number now in force (unknown numbers select
    // 1251). The byte position is kept, except that UTF-16 first moves on from an odd byte.
    int SetEncoding(int number);
    // Chooses the encoding from the first block and selects it. A file whose first block is
    // plain ASCII is read as UTF-8 when the UTF-8 rule holds where its first byte above 0x7F
    // stands (looked for in the first MiB).
    void DetectEncoding();
    void BuildTable(int number);

    // Document size in bytes, and in characters of the encoding in force.
    std::int64_t GetSize() const { return Size; }
    std::int64_t CharCount() const {
        return Encoding == codepages::Utf16  ? Size / 2
               : Encoding == codepages::Utf8 ? Index.Chars()
                                             : Size;
    }

    std::int64_t GetBlockCount() const { return BlockCount; }
    std::int64_t GetBlock() const { return Block; }
    std::int32_t GetLastBlockSize() const { return LastBlockSize; }
    int GetSource() const { return Source; }
    bool HasDocument() const { return Handle >= 0 || OwnsCopy; }
    // True while the document is a clipboard copy that SaveCopyAs can write.
    bool HasClipboardCopy() const { return OwnsCopy; }

private:
    unsigned char NextCharPlain();
    unsigned char NextCharTable();
    unsigned char NextCharUtf16();
    // UTF-8 is decoded a run of characters ahead, so one character costs what it costs in
    // the 8-bit encodings; the run ends where the window does.
    unsigned char NextCharUtf8() {
        if (RunAt < RunEnd) return Decoded[RunAt++];
        return NextCharUtf8Slow();
    }
    unsigned char NextCharUtf8Slow();

    // The advance step shared by the character readers: takes the byte at Offset and moves
    // on, loading the next block or wrapping to the start when the window is used up.
    unsigned char TakeByte() {
        const unsigned char b = Buffer[Offset];
        if (++Offset == BlockSize) LeaveBlock();
        return b;
    }
    void LeaveBlock();
    void LoadBlock();
    void SetSize(std::int64_t size);
    void SetBlockGeometry(std::int64_t size);
    void CloseFile();
    // Moves on by one byte, loading the next block at the window's end (UTF-8: no wrap).
    void StepByte() {
        if (++Offset == BlockSize) {
            Offset = 0;
            ++Block;
            LoadBlock();
        }
    }
    std::int64_t BytePosition() const { return (Block - 1) * BlockSize + Offset; }
    // Stands at byte (0..Size), loading its block when it is not the one in the window.
    void PlaceAtByte(std::int64_t byte);
    // UTF-8: stands at the character index (0..CharCount()).
    void PlaceAtChar(std::int64_t index);
    static constexpr std::int64_t NearChars = 64;
    // Whether the UTF-8 rule holds at the first byte above 0x7F from byte `from` on.
    bool Utf8FurtherOn(std::int64_t from);
    // Reads up to count bytes at start; returns how many there were.
    std::int64_t ReadAt(std::int64_t start, unsigned char* to, std::int64_t count);
    // The document ends at size: a read came back short.
    void Truncate(std::int64_t size);
    void IndexUtf8();
    // UTF-8: stands Offset and CharIndex at the next character of a run not read to its end,
    // and ends the run.
    void SettleRun();
    // A seek starts the next run short: the composer seeks back after nearly every line
    // when words overflow narrow lines, and a long run there was decoded only to be dropped.
    void DropRun() {
        RunAt = RunEnd = 0;
        RunSpan = FirstRunBytes;
    }
    // Bytes decoded in one run: the first after a seek decodes FirstRunBytes, each next one
    // twice its predecessor up to RunBytes, so reading on reaches full runs within a few
    // dozen characters and a seek never wastes more than about what was read since.
    static constexpr std::int32_t FirstRunBytes = 32;
    static constexpr std::int32_t RunBytes = 1024;
    void EnterUtf8AtByte(std::int64_t byte);

    unsigned char Buffer[BlockSize] = {};
    codepages::ByteTable Table{};
    std::string Copy; // the clipboard text, exactly Size bytes, while OwnsCopy
    std::int64_t Size = 0;
    std::int64_t BlockCount = 0;
    std::int64_t Block = 0;
    int Handle = -1;
    std::int32_t LastBlockSize = 0;
    std::int32_t Offset = 0;
    std::int32_t Limit = 0; // bytes of the document in Buffer
    // UTF-8: the index of the next character, or while a run is read, of the character
    // after the run.
    std::int64_t CharIndex = 0;
    // UTF-8: the run decoded ahead, Decoded[RunAt..RunEnd) yet to be delivered; it began at
    // Buffer[RunStart] and Offset stands after it.
    unsigned char Decoded[BlockSize] = {};
    std::int32_t RunAt = 0;
    std::int32_t RunEnd = 0;
    std::int32_t RunStart = 0;
    std::int32_t RunSpan = FirstRunBytes;
    Utf8Index Index; // UTF-8: built when that encoding is chosen
    // UTF-8: the byte where the last seek landed and the characters before it.
    std::int64_t LandedByte = -1;
    std::int64_t LandedChars = 0;
    const unsigned char* ToCp1251;
    std::int32_t Encoding = codepages::Windows1251;
    std::int32_t Source = SourceFile;
    bool OwnsCopy = false;
};
