// Arbitrary bytes as a document: opened from a file (detected or in a chosen encoding) and
// from the clipboard, read, seeked and switched between encodings. Besides memory errors it
// checks the reader's promises: seeks inside the document land where asked, seeks outside
// change nothing, and 1251 reading delivers the document's own bytes.
#include "fuzz/FuzzSupport.h"
#include "platform/Clipboard.h"
#include "source/CodePages.h"
#include "source/Riedfilecharunit.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

class Ops {
public:
    Ops(const std::uint8_t* data, std::size_t size) : p(data), end(data + size) {}
    bool Done() const { return p >= end; }
    std::uint8_t Byte() { return p < end ? *p++ : 0; }
    std::int64_t Index() {
        std::int64_t v = 0;
        for (int k = 0; k < 3; ++k)
            v = v << 8 | Byte();
        return v - 0x100; // a few negatives too
    }

private:
    const std::uint8_t* p;
    const std::uint8_t* end;
};

void Exercise(TRiedFileChar& r, const std::string& doc, Ops& ops) {
    for (int step = 0; step < 64 && !ops.Done(); ++step) {
        switch (ops.Byte() % 6) {
        case 0: {
            const int count = ops.Byte() * 37;
            for (int k = 0; k < count; ++k)
                r.NextChar();
            break;
        }
        case 1: {
            const std::int64_t index = ops.Index();
            const std::int64_t before = r.CharPosition();
            const unsigned char c = r.Seek(index);
            if (index < 0 || index > r.CharCount()) {
                Check(c == TRiedFileChar::OutOfRange && r.CharPosition() == before);
            } else if (r.GetEncoding() == codepages::Utf8) {
                // Reading on from the end goes on from character 0.
                const std::int64_t n = r.CharCount();
                Check(r.CharPosition() == (index < n ? index + 1 : n == 0 ? 0 : 1));
            } else {
                // Reading the window's last byte of the last block wraps to character 1.
                const int width = r.GetEncoding() == codepages::Utf16 ? 2 : 1;
                const std::int64_t endByte = index * width + width;
                const bool wrapped = endByte % TRiedFileChar::BlockSize == 0 &&
                                     endByte / TRiedFileChar::BlockSize >= r.GetBlockCount();
                Check(r.CharPosition() == (wrapped ? 1 : index + 1));
                if (r.GetEncoding() == codepages::Windows1251 &&
                    index < static_cast<std::int64_t>(doc.size()))
                    Check(c == static_cast<unsigned char>(doc[index]));
            }
            break;
        }
        case 2: {
            const int number = codepages::AllEncodings[ops.Byte() % codepages::AllEncodings.size()];
            Check(r.SetEncoding(number) == number);
            break;
        }
        case 3:
            r.Rewind();
            Check(r.CharPosition() == 0);
            break;
        case 4:
            Check(r.SetEncoding(ops.Byte() * 1000 + 2) == codepages::Windows1251);
            break;
        case 5:
            r.DetectEncoding();
            Check(codepages::IsKnownEncoding(r.GetEncoding()));
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the encoding to open with (0 = detect); the rest is split into
    // the document and the operations at a point the second byte chooses.
    constexpr std::size_t count = codepages::AllEncodings.size();
    const int encoding =
        data[0] % (count + 1) == count ? 0 : codepages::AllEncodings[data[0] % (count + 1)];
    const std::size_t split = size < 2 ? 0 : (data[1] * (size - 2)) / 255;
    const std::string doc(reinterpret_cast<const char*>(data) + 2 * (size >= 2), split);
    Ops ops(data + 2 + split, size >= 2 ? size - 2 - split : 0);

    if (!WriteWhole(ScratchFile("fuzz_reader"), doc.data(), doc.size())) return 0;

    static TRiedFileChar reader;
    Check(reader.Open(ScratchFile("fuzz_reader"), encoding));
    // The reader keeps the file open; removed now, it leaves nothing behind when the run ends.
    unlink(ScratchFile("fuzz_reader").c_str());
    Check(reader.GetSize() == static_cast<std::int64_t>(doc.size()));
    if (encoding != 0) Check(reader.GetEncoding() == encoding);
    const int detected = codepages::DetectEncoding(
        reinterpret_cast<const std::uint8_t*>(doc.data()), doc.size() < 4096 ? doc.size() : 4096);
    Check(codepages::IsKnownEncoding(detected));
    Exercise(reader, doc, ops);

    platform::setClipboardSource([&doc] { return doc; });
    const std::string text = doc.substr(0, doc.find('\0')); // the clipboard ends at a zero
    const bool loaded = reader.LoadClipboard();
    Check(loaded == !text.empty());
    Exercise(reader, loaded ? text : doc, ops);
    platform::setClipboardSource(nullptr);
    return 0;
}
