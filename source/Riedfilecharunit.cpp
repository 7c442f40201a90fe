#include "source/Riedfilecharunit.h"

#include "platform/Clipboard.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TRiedFileChar Reader;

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

TRiedFileChar::TRiedFileChar() : NextChar(this, &TRiedFileChar::NextCharPlain) {}

TRiedFileChar::~TRiedFileChar() {
    CloseFile();
}

void TRiedFileChar::CloseFile() {
    if (Handle >= 0) ::close(Handle);
    Handle = -1;
}

void TRiedFileChar::SetBlockGeometry(std::int64_t size) {
    Size = size;
    BlockCount = size / BlockSize;
    LastBlockSize = static_cast<std::int32_t>(size % BlockSize);
    if (LastBlockSize != 0)
        ++BlockCount;
    else
        LastBlockSize = BlockSize;
    Block = 1;
    Offset = 0;
}

void TRiedFileChar::LoadBlock() {
    if (Block > BlockCount) return;
    const std::int32_t count = Block < BlockCount ? BlockSize : LastBlockSize;
    const std::int64_t start = (Block - 1) * BlockSize;
    if (Source == SourceMemory) {
        std::memcpy(Buffer, Copy.data() + start, static_cast<std::size_t>(count));
        return;
    }
    // Each block is read at its own offset, so no file position needs to be kept. A short or
    // failed read leaves the rest of the window as an earlier block left it.
    std::int32_t done = 0;
    while (done < count) {
        const ssize_t n =
            ::pread(Handle, Buffer + done, static_cast<std::size_t>(count - done), start + done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::int32_t>(n);
    }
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
    std::optional<std::string> text = platform::ClipboardTextCp1251();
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
    DetectEncoding();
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
    Block = 1;
    Offset = 0;
    LoadBlock();
}

std::int64_t TRiedFileChar::CharPosition() const {
    const std::int64_t p = (Block - 1) * BlockSize + Offset;
    return Encoding == codepages::Utf16 ? p / 2 : p;
}

int TRiedFileChar::SetEncoding(int number) {
    if (codepages::IsTableEncoding(number)) {
        BuildTable(number);
        NextChar = CharReader(this, &TRiedFileChar::NextCharTable);
    } else if (number == codepages::Utf16) {
        // UTF-16 characters start at even bytes: step over the byte at an odd offset.
        if (Offset % 2 != 0) TakeByte();
        NextChar = CharReader(this, &TRiedFileChar::NextCharUtf16);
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
    SetEncoding(codepages::DetectEncoding(Buffer, length));
}
