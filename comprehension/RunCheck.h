#pragma once

#include "comprehension/CheckWindow.h"
#include "history/RunLog.h"
#include "source/FinishedRun.h"

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class LiveSettings;
class QAction;
class QMenu;
class QWidget;
class ReadingDocument;

namespace comprehension {

// The comprehension check of the main window. It adds to the mode menu «Проверять
// понимание» (a check after every run that ended by a stop or at the document's end and read
// at least MinWords words), «Темп по пониманию» (the tempo follows K after each check) and
// «Проверить понимание» (the last finished run checked on demand); the two switches are flag
// rows of the settings (Trainer/ComprehensionCheck, Trainer/PaceByComprehension).
//
// A check is made from the text the run read and a bounded part after it, read through the
// document's reader, with the run's start time as the seed, and shown in CheckWindow once
// the run has ended (the document's queued RunEnded: the beat timer has stopped). Too few
// items make no window; the status bar says so. The score goes into the run's own row of the
// history. What the check needs of the main window comes through Hooks.
class RunCheck : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // Whether reading runs now.
        std::function<bool()> reading;
        // Shows a text (Windows-1251) in the status bar.
        std::function<void(const std::string&)> status;
        // Makes the tempo faster or slower as K asks, through the keys' path and range;
        // returns the tempo before and after, in beats per minute.
        std::function<std::pair<int, int>(double k)> pace;
    };

    // A run that read fewer words makes no check by itself.
    static constexpr std::int64_t MinWords = 150;

    // window is the parent of the check window; the three items go into menu before
    // `before` (at its end when null).
    static inline const QString kCheckKey = QStringLiteral("Trainer/ComprehensionCheck");
    static inline const QString kPaceKey = QStringLiteral("Trainer/PaceByComprehension");

    RunCheck(ReadingDocument& document, LiveSettings& settings, history::RunLog& runLog,
             QWidget* window, QMenu* menu, QAction* before, Hooks hooks);

    // «Проверять понимание»: a check after every run that ends by a stop or at the end.
    bool CheckAfterRuns() const;
    // «Темп по пониманию»: the tempo follows K after each check.
    bool PaceByScore() const;

    QAction* CheckItem() const { return checkItem_; }
    QAction* PaceItem() const { return paceItem_; }
    QAction* CheckNowItem() const { return checkNowItem_; }

    // «Проверить понимание»: checks the last run that ended by a stop or at the document's
    // end, whatever the switch, unless reading runs.
    void CheckLastRun();
    // The check window while one is open, else null.
    CheckWindow* Window() const { return window_.data(); }

private:
    void runEnded(const FinishedRun& run);
    // Opens the check of run, or says in the status bar why there is none.
    struct LastRun {
        FinishedRun run;
        // Its row in the history (none when it was not kept).
        history::RunHandle row;
    };
    void check(const LastRun& last);
    // What the result page says after the tempo followed the score (empty: switch off).
    std::string paceAfter(double k);
    void updateItems();

    ReadingDocument& document_;
    LiveSettings& settings_;
    history::RunLog& runLog_;
    QWidget* parentWindow_;
    Hooks hooks_;
    QAction* checkItem_;
    QAction* paceItem_;
    QAction* checkNowItem_;
    // The last run that a check may be made of; none once another document is loaded.
    std::optional<LastRun> last_;
    QPointer<CheckWindow> window_;
};

} // namespace comprehension
