/*
 * Turns a document's path into what the reader must open, using the book module only when the
 * file's content may be a book. A first check lets plain texts pass with their own path and
 * encoding; the rest goes through the module's detect and then extract, and the extracted text
 * takes the path's place. Each refusal gives an empty result, so a caller can give up before
 * touching the document already loaded.
 */
#include "source/DocumentOpening.h"

#include "books/BookModule.h"
#include "books/BookSniff.h"
#include "platform/Cp1251.h"
#include "platform/Messages.h"
#include "platform/Modules.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

namespace documentopening {

namespace {

void ShowRefusal(const std::string& path, const QString& why) {
    const QString name = QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName();
    const QString text = QStringLiteral("Файл «%1» не открыт.\n%2").arg(name, why);
    platform::messages().show(cp1251::fromQString(text), platform::MsgKind::Error);
}

// The book readers, loaded at the first file that may be a book; null after showing why.
const books::BookFunctions* BookReaders(const std::string& path) {
    const platform::ModuleEntry module =
        platform::moduleEntry(QString::fromLatin1(books::kBookModule), books::kBookModuleEntry);
    if (!module.entry) {
        ShowRefusal(path, module.problem);
        return nullptr;
    }
    return reinterpret_cast<books::BookFunctionsEntry>(module.entry)();
}

} // namespace

std::optional<PreparedDocument> PrepareDocument(const std::string& path, int kod,
                                                const Options& options) {
    PreparedDocument document;
    document.readerPath = path;
    document.kod = kod;
    const books::BookSniff kind = books::SniffBook(path);
    if (kind == books::BookSniff::NotBook) return document;
    if (books::IsRefusedKind(kind)) {
        ShowRefusal(path, QString::fromStdString(books::BookProblemText(books::KindRefusal(kind))));
        return std::nullopt;
    }
    const books::BookFunctions* readers = BookReaders(path);
    if (!readers) return std::nullopt;
    // The first check only says that the file may be a book; detect can still find that it is
    // none, and the path is then opened as itself.
    const books::DetectedBook detected = readers->detect(path);
    if (detected.refusal) {
        ShowRefusal(path, QString::fromStdString(books::BookProblemText(detected.refusal)));
        return std::nullopt;
    }
    const books::BookFormat format = detected.format;
    if (format == books::BookFormat::NotBook) return document;
    books::BookOpenOptions bookOptions;
    bookOptions.persistent = options.persistent;
    bookOptions.progress = options.progress;
    document.text = readers->extract(path, format, bookOptions);
    if (document.text.problem) {
        // A cancel is the user's own choice and needs no message, but it still gives an empty
        // result like any other problem.
        if (document.text.problem.error != books::BookError::Cancelled)
            ShowRefusal(path,
                        QString::fromStdString(books::BookProblemText(document.text.problem)));
        return std::nullopt;
    }
    if (!document.text.notice.empty())
        platform::messages().show(cp1251::fromQString(QString::fromStdString(document.text.notice)),
                                  platform::MsgKind::Warning);
    // With kod 0 an EPUB's text is read as BookEncoding while the text of a zip keeps 0 and is
    // detected; a nonzero kod, such as one stored for a recent file, is kept for both.
    document.readerPath = document.text.textPath;
    // A text from a zip is its own bytes, in whatever encoding it was written.
    document.kod = kod == 0 && format != books::BookFormat::ZipText ? BookEncoding : kod;
    document.book = true;
    return document;
}

} // namespace documentopening
