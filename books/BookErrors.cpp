/*
 * Turns a failed attempt to open a book into the Russian sentence that explains it. KindRefusal
 * builds the problem for a file refused by its sniffed kind, and BookProblemText words any problem
 * by its error code. The other fields matter to two codes only: line to MalformedXml, kind and
 * detail to NotADocument. Neither function keeps state.
 */
#include "books/BookErrors.h"

namespace books {

// Only EmptyBook maps to EmptyFile; every other kind becomes NotADocument, even a readable one, so
// the caller must already have decided to refuse the file.
BookProblem KindRefusal(BookSniff kind) {
    BookProblem problem{kind == BookSniff::EmptyBook ? BookError::EmptyFile
                                                     : BookError::NotADocument};
    // BookProblemText names this kind in the NotADocument sentence.
    problem.kind = kind;
    return problem;
}

std::string BookProblemText(const BookProblem& problem) {
    switch (problem.error) {
    case BookError::None:
        return {};
    case BookError::Cancelled:
        return "Открытие книги отменено.";
    case BookError::Unreadable:
        return "Не удалось прочитать файл книги.";
    case BookError::MalformedXml:
        if (problem.line > 0)
            return "Книга повреждена: ошибка в разметке XML (строка " +
                   std::to_string(problem.line) + ").";
        return "Книга повреждена: ошибка в разметке XML.";
    case BookError::DamagedZip:
        return "Архив книги повреждён или обрезан.";
    case BookError::NoSpine:
        return "В книге EPUB не указан порядок чтения (spine).";
    case BookError::NoContainer:
        return "В книге EPUB нет файла META-INF/container.xml, который указывает её содержание.";
    case BookError::NoPackage:
        return "В книге EPUB не найден документ пакета (OPF), на который указывает "
               "META-INF/container.xml.";
    case BookError::Encrypted:
        return "Книга зашифрована (DRM) и не может быть открыта.";
    case BookError::ZipBomb:
        return "Архив книги распаковывается в недопустимо большой объём.";
    // Differs from EmptyFile below, whose message is about a file of zero bytes.
    case BookError::Empty:
        return "В книге нет текста.";
    case BookError::CannotWrite:
        return "Не удалось записать текст книги во временный файл.";
    case BookError::NotADocument:
        // The detail gets its space and parentheses only when present, so an empty one leaves no
        // "()" behind.
        return "Судя по содержимому, это " + BookSniffName(problem.kind) +
               (problem.detail.empty() ? std::string() : " (" + problem.detail + ")") +
               ", а не текст и не книга. Ворналет открывает тексты, книги FB2 и EPUB, документы "
               "DOCX, ODT, HTML и PDF с текстовым слоем.";
    case BookError::EmptyFile:
        return "Файл пуст: в нём нет ни одного байта.";
    case BookError::NoTextLayer:
        return "В документе PDF нет текстового слоя: похоже, это отсканированные страницы. "
               "Распознайте в нём текст и откройте документ снова.";
    case BookError::Locked:
        return "Документ PDF защищён паролем.";
    case BookError::DamagedPdf:
        return "Документ PDF повреждён.";
    }
    // Reached only by a value outside the cases above. With no default label, compilers can warn
    // when a new BookError lacks its sentence.
    return {};
}

} // namespace books
