#include "source/FileDialogs.h"

#include "platform/Cp1251.h"
#include "platform/Messages.h"
#include "platform/ToolkitSettings.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace filedialogs {

namespace {

Chooser& installed() {
    static Chooser chooser;
    return chooser;
}

QString utf(const char* s) {
    return QString::fromUtf8(s);
}

std::optional<std::string> runDialog(TFileDialog::Kind kind, const std::string& current,
                                     QWidget* parent) {
    std::unique_ptr<QFileDialog> dialog = MakeDialog(kind, current, parent);
    while (dialog->exec() == QDialog::Accepted) {
        const QStringList chosen = dialog->selectedFiles();
        if (chosen.isEmpty()) continue;
        const std::string path = QFile::encodeName(chosen.first()).toStdString();
        if (kind == TFileDialog::Kind::Open || ConfirmCreate(path)) return path;
    }
    return std::nullopt;
}

} // namespace

Chooser setChooser(Chooser chooser) {
    Chooser previous = std::move(installed());
    installed() = std::move(chooser);
    return previous;
}

std::unique_ptr<QFileDialog> MakeDialog(TFileDialog::Kind kind, const std::string& current,
                                        QWidget* parent) {
    platform::KeepToolkitSettingsUnwritten();
    auto dialog = std::make_unique<QFileDialog>(parent);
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
        const QFileInfo info(QFile::decodeName(QByteArray::fromStdString(current)));
        dialog->setDirectory(info.absolutePath());
        dialog->selectFile(info.fileName());
    }
    return dialog;
}

bool ConfirmCreate(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return true;
    const QString text = QFile::decodeName(QByteArray::fromStdString(path)) +
                         utf("\nЭтот файл не существует.\nСоздать этот файл?");
    return platform::messages().askYesNo(cp1251::fromQString(text));
}

} // namespace filedialogs

bool TFileDialog::Execute(QWidget* parent) {
    const filedialogs::Chooser& chooser = filedialogs::installed();
    const std::optional<std::string> chosen =
        chooser ? chooser(DialogKind, FileName)
                : filedialogs::runDialog(DialogKind, FileName, parent);
    if (!chosen) return false;
    FileName = *chosen;
    return true;
}
