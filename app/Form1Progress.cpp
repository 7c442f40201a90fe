#include "app/TForm1.h"
#include "history/ProgressWindow.h"
#include "history/RunLog.h"
#include "ui_TForm1.h"

#include <QDate>

// Режим → Прогресс: a fresh window over the history as it is now; the one shown before
// goes. Without a history file none is made: the window shows an empty history.
void TForm1::R_ProgressClick() {
    delete progressWin_;
    progressWin_ = new history::ProgressWindow(runLog_.Store(false), QDate::currentDate(), this);
    progressWin_->setAttribute(Qt::WA_DeleteOnClose);
    progressWin_->show();
}

history::ProgressWindow* TForm1::ProgressWin() const {
    return progressWin_;
}

// The clearing of the stored settings offers to clear the history as well.
void TForm1::OfferToClearHistory() {
    runLog_.OfferToClear();
}

std::string TForm1::HistoryDocument() const {
    return ClipboardIsDocument() ? std::string() : Document().Path();
}
