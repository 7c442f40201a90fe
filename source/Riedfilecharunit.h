#pragma once

#include "source/CodePages.h"

#include <cstdint>
#include <string>

// The document reader: delivers a document one character at a time as Windows-1251 bytes,
// whatever its encoding, through a window of one 4096-byte block, so documents far larger
// than memory can be read. The document is a regular file or a copy of the clipboard's
// text. The reader never reports the end of the document: callers compare their own
// character count with CharCount(). Reading on past the last block wraps to the start.
//
// Positions are character indexes: bytes in the 8-bit encodings, 2-byte units in UTF-16.
class TRiedFileChar {
public:
    static constexpr int BlockSize = 4096;
    static constexpr int SourceFile = 1;
    static constexpr int SourceMemory = 2;
    // What Seek returns, changing nothing, for an index outside the document (the 1251 "¶").
    static constexpr unsigned char OutOfRange = 0xB6;

    // The character reader of the encoding in force, bound to its reader: Reader.NextChar()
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
    // Chooses the encoding from the first block and selects it.
    void DetectEncoding();
    void BuildTable(int number);

    // Document size in bytes, and in characters of the encoding in force.
    std::int64_t GetSize() const { return Size; }
    std::int64_t CharCount() const { return Encoding == codepages::Utf16 ? Size / 2 : Size; }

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

    // The advance step shared by the character readers: takes the byte at Offset and moves
    // on, loading the next block or wrapping to the start when the window is used up.
    unsigned char TakeByte() {
        const unsigned char b = Buffer[Offset];
        if (++Offset == BlockSize) LeaveBlock();
        return b;
    }
    void LeaveBlock();
    void LoadBlock();
    void SetBlockGeometry(std::int64_t size);
    void CloseFile();

    unsigned char Buffer[BlockSize] = {};
    codepages::ByteTable Table{};
    std::string Copy; // the clipboard text, exactly Size bytes, while OwnsCopy
    std::int64_t Size = 0;
    std::int64_t BlockCount = 0;
    std::int64_t Block = 0;
    int Handle = -1;
    std::int32_t LastBlockSize = 0;
    std::int32_t Offset = 0;
    std::int32_t Encoding = codepages::Windows1251;
    std::int32_t Source = SourceFile;
    bool OwnsCopy = false;
};

// The one document reader of the program.
extern TRiedFileChar Reader;
