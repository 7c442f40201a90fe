#pragma once

#include <cstddef>
#include <string>

// What a file's first bytes say it is, told without the container, XML and PDF libraries:
// a text (opened as itself), something a reader in the book module decides on (a zip, an
// XML or HTML document, a PDF), or a format that is neither text nor one we read, which is
// refused with its name instead of being shown as rubbish.
namespace books {

enum class BookSniff {
    NotBook, // opens as text
    // The book module decides.
    Zip,
    Xml,
    Html,
    Pdf,
    // Refused at once.
    EmptyBook, // no bytes at all, though named as a book or document
    Mobi,
    PalmDoc,
    DjVu,
    OldOffice, // the compound-file office formats (DOC, XLS, PPT)
    Rtf,
    Mhtml, // a web page saved as one MIME message
    Png,
    Jpeg,
    Gif,
    WebP,
    Tiff,
    Gzip,
    Bzip2,
    Xz,
    SevenZip,
    Rar,
    Executable,
    Sqlite,
    Sound,
    Video,
    // Refused by the book module, which looks inside.
    ZipArchive,        // a zip that is no book or document we read
    OtherOpenDocument, // a spreadsheet, presentation or drawing
    OtherOfficeXml,    // an Office Open XML spreadsheet or presentation
    OtherXml,          // an XML document that is no FictionBook
};

inline constexpr std::size_t kBookHeadBytes = 512;

// True for a kind the book module reads (or looks into).
bool NeedsBookReaders(BookSniff kind);
// True for a kind refused without reading further.
bool IsRefusedKind(BookSniff kind);
// What the kind is, in Russian, as in «Это документ PDF» ("документ PDF").
std::string BookSniffName(BookSniff kind);

// A file opened for a look at its first bytes, kept open for the container or XML reader
// that may follow. A file that cannot be read, a FIFO or a device has no descriptor and no
// bytes, so it is NotBook.
class BookHead {
public:
    explicit BookHead(const std::string& path);
    ~BookHead();
    BookHead(const BookHead&) = delete;
    BookHead& operator=(const BookHead&) = delete;

    int Fd() const { return fd_; }
    const unsigned char* Bytes() const { return bytes_; }
    std::size_t Size() const { return size_; }
    // An empty regular file is EmptyBook when its name is that of a book or document
    // (.fb2, .epub, .docx, .odt, .pdf and the like), NotBook (an empty text) otherwise.
    BookSniff Sniff() const;

private:
    int fd_ = -1;
    unsigned char bytes_[kBookHeadBytes];
    std::size_t size_ = 0;
    bool bookName_ = false;
};

// Reads the start of a regular file, as BookHead::Sniff.
BookSniff SniffBook(const std::string& path);

// The same from the first bytes of a file (up to 512); never EmptyBook.
BookSniff SniffBookHead(const unsigned char* head, std::size_t n);

// True when the name ends as a book's or a document's that the readers take (.fb2, .epub,
// .fb2.zip, .docx, .odt, .pdf), in any letter case.
bool HasBookName(const std::string& path);

} // namespace books
