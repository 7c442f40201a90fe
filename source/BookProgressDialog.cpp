#include "source/BookProgressDialog.h"

#include "platform/Clock.h"
#include "platform/TerminationFlag.h"

#include <QCoreApplication>

namespace {
constexpr int Steps = 1000;
} // namespace

BookProgressDialog::BookProgressDialog(QWidget* parent)
    : parent_(parent), start_(platform::msClock()), signals_(platform::TerminationSignalCount()) {}

BookProgressDialog::~BookProgressDialog() = default;

books::ProgressCallback BookProgressDialog::Callback() {
    return [this](double fraction) { return Report(fraction); };
}

bool BookProgressDialog::Report(double fraction) {
    // A termination signal ends the extraction as Cancel does, so the program can leave
    // through its ordinary exit at once.
    if (platform::TerminationSignalCount() != signals_) return false;
    if (!dialog_) {
        if (platform::msClock() - start_ < ShowAfterMs) return true;
        dialog_ =
            std::make_unique<QProgressDialog>(QStringLiteral("Открывается книга…"),
                                              QStringLiteral("Отмена"), 0, Steps, parent_.data());
        dialog_->setWindowTitle(QStringLiteral("Ворналет"));
        dialog_->setWindowModality(Qt::WindowModal);
        dialog_->setMinimumDuration(0);
        dialog_->setAutoReset(false);
        dialog_->setAutoClose(false);
        dialog_->show();
    }
    dialog_->setValue(static_cast<int>(fraction * Steps));
    // The extraction runs on this thread: the dialog gets its paint and its Cancel here.
    QCoreApplication::processEvents();
    return !dialog_->wasCanceled();
}
