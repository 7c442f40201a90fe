#include "platform/MessageBoxService.h"

#include "platform/Cp1251.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

void MessageBoxService::show(const std::string& text, MsgKind kind) {
    QMessageBox box(kind == MsgKind::Plain         ? QMessageBox::NoIcon
                    : kind == MsgKind::Information ? QMessageBox::Information
                    : kind == MsgKind::Warning     ? QMessageBox::Warning
                                                   : QMessageBox::Critical,
                    title_, cp1251::toQString(text), QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

bool MessageBoxService::askYesNo(const std::string& text) {
    QMessageBox box(QMessageBox::Question, title_, cp1251::toQString(text),
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

} // namespace platform
