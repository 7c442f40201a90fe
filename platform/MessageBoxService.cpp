#include "platform/MessageBoxService.h"

#include "platform/Cp1251.h"
#include "platform/TerminationFlag.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace platform {

namespace {

// Once a termination signal has arrived nothing may wait for the user: the signal has been
// spent, and a box would stand until the session manager kills the program. What it would
// have said goes to the standard error; a question is answered No.
bool ending(const std::string& text) {
    if (TerminationSignalCount() == 0) return false;
    std::fprintf(stderr, "vornalet: %s\n", cp1251::toQString(text).toLocal8Bit().constData());
    return true;
}

} // namespace

void MessageBoxService::show(const std::string& text, MsgKind kind) {
    if (ending(text)) return;
    QMessageBox box(kind == MsgKind::Plain         ? QMessageBox::NoIcon
                    : kind == MsgKind::Information ? QMessageBox::Information
                    : kind == MsgKind::Warning     ? QMessageBox::Warning
                                                   : QMessageBox::Critical,
                    title_, cp1251::toQString(text), QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

bool MessageBoxService::askYesNo(const std::string& text) {
    if (ending(text)) return false;
    QMessageBox box(QMessageBox::Question, title_, cp1251::toQString(text),
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

} // namespace platform
