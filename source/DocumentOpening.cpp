#include "source/DocumentOpening.h"

#include "books/BookFormat.h"
#include "platform/Cp1251.h"
#include "platform/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

namespace documentopening {

namespace {

void ShowRefusal(const std::string& path, const books::BookProblem& problem) {
    const QString name = QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName();
    const QString text = QStringLiteral("Книга «%1» не открыта.\n%2")
                             .arg(name, QString::fromStdString(books::BookProblemText(problem)));
    platform::messages().show(cp1251::fromQString(text), platform::MsgKind::Error);
}

} // namespace

std::optional<PreparedDocument> PrepareDocument(const std::string& path, int kod,
                                                const Options& options) {
    PreparedDocument document;
    const books::BookFormat format = books::DetectBookFormat(path);
    if (format == books::BookFormat::NotBook) {
        document.readerPath = path;
        document.kod = kod;
        return document;
    }
    books::BookOpenOptions bookOptions;
    bookOptions.persistent = options.persistent;
    bookOptions.progress = options.progress;
    document.text = books::ExtractBook(path, format, bookOptions);
    if (document.text.problem) {
        if (document.text.problem.error != books::BookError::Cancelled)
            ShowRefusal(path, document.text.problem);
        return std::nullopt;
    }
    document.readerPath = document.text.textPath;
    document.kod = kod == 0 ? BookEncoding : kod;
    document.book = true;
    return document;
}

} // namespace documentopening
