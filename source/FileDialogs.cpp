/*
 * Runs the Open and Save dialogs and remembers between showings where each was left. Execute asks
 * an installed chooser if there is one; otherwise runDialog picks the start path, builds the
 * dialog, sizes it, shows it and records its size and folder. The chooser is shared by all dialogs
 * of the program, while the place and the file name belong to each TFileDialog. Paths travel as
 * native bytes and become QString only for the toolkit and for messages.
 */
#include "source/FileDialogs.h"

#include "platform/Cp1251.h"
#include "platform/Messages.h"
#include "platform/ToolkitSettings.h"
#include "platform/Utf8.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QScreen>
#include <QTreeView>
#include <filesystem>
#include <iterator>
#include <system_error>

namespace filedialogs {

namespace {

Chooser& installed() {
    static Chooser chooser;
    return chooser;
}

// Shows the dialog where it was left and keeps where the user leaves it.
std::optional<std::string> runDialog(TFileDialog::Kind kind, const std::string& current,
                                     QWidget* parent, DialogPlace& place) {
    // StartPath must read place before it is overwritten below with the new size and folder.
    std::unique_ptr<QFileDialog> dialog = MakeDialog(kind, StartPath(current, place), parent);
    ApplySize(*dialog, place, parent);
    std::optional<std::string> chosen;
    // Answering No to the Save confirmation leaves chosen empty, so the same dialog comes up again
    // with its state kept; only Cancel leaves the loop without a file.
    while (!chosen && dialog->exec() == QDialog::Accepted) {
        const QStringList files = dialog->selectedFiles();
        if (files.isEmpty()) continue;
        const std::string path = QFile::encodeName(files.first()).toStdString();
        if (kind == TFileDialog::Kind::Open || ConfirmCreate(path)) chosen = path;
    }
    // This runs after Cancel too, so a resize or a change of folder is remembered even when no
    // file was chosen.
    place = {dialog->width(), dialog->height(),
             QFile::encodeName(dialog->directory().absolutePath()).toStdString()};
    return chosen;
}

// The dialog's columns in Russian whatever the system's language: the toolkit writes sizes
// and dates in the system locale's words ("1.48 KiB", "18 Dec 2026") and its Russian
// translation has no word for a folder.
class RussianFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        // Other roles, such as icons and alignment, and the name column pass through unchanged.
        if (role != Qt::DisplayRole || !files || index.column() == 0)
            return QIdentityProxyModel::data(index, role);
        // The file model understands only its own indexes, so the proxy's index is mapped before
        // isDir, size or lastModified is asked.
        const QModelIndex source = mapToSource(index);
        const QLocale russian(QLocale::Russian, QLocale::Russia);
        switch (index.column()) {
        case 1:
            return files->isDir(source) ? QString() : FileSizeText(files->size(source));
        case 2:
            if (files->isDir(source)) return utf("Папка");
            break;
        case 3:
            return russian.toString(files->lastModified(source), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// The list's size, type and date columns wide enough for what they show, the name taking the
// rest as the dialog grows (the toolkit's fixed widths cut "18.12.2026" to "18.12.2…6").
void FitColumns(QFileDialog& dialog) {
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    // The list is looked up by the toolkit's internal object name; if no such view exists, the
    // columns just keep their default widths.
    if (!list) return;
    QHeaderView* header = list->header();
    const QFontMetrics metrics(list->font());
    const int padding = 4 * metrics.horizontalAdvance(QLatin1Char(' '));
    const QString widest[] = {utf("1023,99 КБ"), utf("Текстовый документ"),
                              utf("31.12.2026 23:59")};
    // A stretched last section would compete with the name column for the spare width.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column <= 3; ++column) {
        header->setSectionResizeMode(column, QHeaderView::Interactive);
        // The samples start at column 1, hence the shift by one; the padding of four blanks leaves
        // room around the text.
        header->resizeSection(column, metrics.horizontalAdvance(widest[column - 1]) + padding);
    }
}

} // namespace

QString FileSizeText(qint64 bytes) {
    static const char* const units[] = {"КБ", "МБ", "ГБ", "ТБ"};
    if (bytes < 1024) return QString::number(bytes) + utf(" байт");
    double value = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    // Stops at the last unit, so huge sizes stay in ТБ instead of running past the table. For
    // 3000000 bytes, value starts at 2929.69 КБ and one more division gives 2.86 МБ.
    for (; value >= 1024 && unit + 1 < std::size(units); ++unit)
        value /= 1024;
    // Keeps about three significant digits: 1520 bytes give "1,48 КБ", 12800 give "12,5 КБ" and
    // 153600 give "150 КБ".
    const int decimals = value < 10 ? 2 : value < 100 ? 1 : 0;
    QLocale russian(QLocale::Russian, QLocale::Russia);
    // Values from 1000 to 1023 would otherwise get a separator between the thousands.
    russian.setNumberOptions(QLocale::OmitGroupSeparator);
    return russian.toString(value, 'f', decimals) + QLatin1Char(' ') + utf(units[unit]);
}

Chooser setChooser(Chooser chooser) {
    Chooser previous = std::move(installed());
    installed() = std::move(chooser);
    return previous;
}

std::string StartPath(const std::string& current, const DialogPlace& place) {
    if (place.folder.empty()) return current;
    // A remembered folder may have been deleted or unmounted since; the dialog then starts at
    // current.
    const QFileInfo folder(QFile::decodeName(QByteArray::fromStdString(place.folder)));
    if (!folder.isDir()) return current;
    if (!current.empty() &&
        QFileInfo(QFile::decodeName(QByteArray::fromStdString(current))).absolutePath() ==
            folder.absoluteFilePath())
        return current;
    // The trailing '/' makes MakeDialog see a folder with an empty file name; without it the last
    // folder would be taken for the file to select.
    return place.folder + '/';
}

void ApplySize(QFileDialog& dialog, const DialogPlace& place, const QWidget* parent) {
    QSize size(place.width, place.height);
    // A size counts as empty when either side is zero or less, so a half-stored size is replaced
    // as well.
    if (size.isEmpty()) {
        size = dialog.sizeHint();
        // expandedTo takes the larger value of each side: a 1200 x 800 window gives at least 900 x
        // 600, more where the size hint is larger.
        if (parent) size = size.expandedTo(parent->window()->size() * 3 / 4);
    }
    size = size.expandedTo(dialog.minimumSizeHint());
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // The screen limit comes last so that it wins over the minimum size; a place stored on a
    // larger screen still fits this one.
    if (screen) size = size.boundedTo(screen->availableGeometry().size());
    dialog.resize(size);
}

std::unique_ptr<QFileDialog> MakeDialog(TFileDialog::Kind kind, const std::string& current,
                                        QWidget* parent) {
    platform::KeepToolkitSettingsUnwritten();
    auto dialog = std::make_unique<QFileDialog>(parent);
    // The dialog is the proxy's parent and deletes it; setProxyModel itself takes no ownership.
    dialog->setProxyModel(new RussianFileColumns(dialog.get()));
    FitColumns(*dialog);
    const bool open = kind == TFileDialog::Kind::Open;
    dialog->setWindowTitle(open ? utf("Открыть") : utf("Сохранить как"));
    dialog->setSizeGripEnabled(true);
    if (open) {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setNameFilters({utf("Текстовые файлы (*.txt *.fb2 *.fb2.zip *.epub *.docx *.odt "
                                    "*.html *.htm *.pdf *.zip)"),
                                utf("Книги (*.fb2 *.fb2.zip *.epub)"),
                                utf("Документы (*.docx *.odt *.html *.htm *.pdf)"),
                                utf("Все файлы (*)")});
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setNameFilters({utf("Текстовые файлы (*.txt)")});
        dialog->setDefaultSuffix(QStringLiteral("txt"));
        dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    }
    if (!current.empty()) {
        // Directory and name are set apart; for a path ending in '/' the name is empty and only
        // the folder is set.
        const QFileInfo info(QFile::decodeName(QByteArray::fromStdString(current)));
        dialog->setDirectory(info.absolutePath());
        dialog->selectFile(info.fileName());
    }
    return dialog;
}

bool ConfirmCreate(const std::string& path) {
    std::error_code ec;
    // A failed check also returns false here, so the user is asked in that case too.
    if (std::filesystem::exists(path, ec)) return true;
    const QString text = QFile::decodeName(QByteArray::fromStdString(path)) +
                         utf("\nЭтот файл не существует.\nСоздать этот файл?");
    return platform::messages().askYesNo(cp1251::fromQString(text));
}

} // namespace filedialogs

bool TFileDialog::Execute(QWidget* parent) {
    const filedialogs::Chooser& chooser = filedialogs::installed();
    // An installed chooser shows no dialog, so shown_ and place_ stay as they were and there is no
    // new place to store.
    if (!chooser) shown_ = true;
    const std::optional<std::string> chosen =
        chooser ? chooser(DialogKind, FileName)
                : filedialogs::runDialog(DialogKind, FileName, parent, place_);
    if (!chosen) return false;
    FileName = *chosen;
    return true;
}
