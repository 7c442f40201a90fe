#pragma once

#include "books/ProgressMeter.h"

#include <QPointer>
#include <QProgressDialog>
#include <cstdint>
#include <memory>

class QWidget;

// The progress of turning a book into text. A book that takes longer than half a second
// shows a window-modal progress dialog whose Cancel stops the extraction; a quick one
// shows nothing. The delay is measured on the program's millisecond clock. A termination
// signal cancels the extraction at its next report (at least every 1/256 of the book).
class BookProgressDialog {
public:
    static constexpr std::int64_t ShowAfterMs = 500;

    explicit BookProgressDialog(QWidget* parent);
    ~BookProgressDialog();
    BookProgressDialog(const BookProgressDialog&) = delete;
    BookProgressDialog& operator=(const BookProgressDialog&) = delete;

    // The callback for the extraction; valid while this object lives.
    books::ProgressCallback Callback();

    // The dialog once shown, else null.
    QProgressDialog* Dialog() const { return dialog_.get(); }

private:
    bool Report(double fraction);

    QPointer<QWidget> parent_;
    std::int64_t start_;
    unsigned signals_; // termination signals before the extraction began
    std::unique_ptr<QProgressDialog> dialog_;
};
