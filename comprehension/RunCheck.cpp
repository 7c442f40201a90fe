/*
 * Offers a comprehension check when a reading run ends, or later from the menu. RunEnded stores
 * the run and its history row in last_, and both ways lead to check, which makes the items from
 * the document's text and opens a CheckWindow. The window's callback records the score in the run
 * log and then asks for the new tempo. last_ is dropped when a document is loaded or unloaded, and
 * updateItems keeps the menu item in step with it.
 */
#include "comprehension/RunCheck.h"

#include "comprehension/Check.h"
#include "comprehension/CheckTexts.h"
#include "comprehension/CheckWindow.h"
#include "comprehension/RunText.h"
#include "platform/Utf8.h"
#include "source/ReadingDocument.h"
#include "store/LiveSettings.h"

#include <QAction>
#include <QMenu>

namespace comprehension {

namespace {

QAction* MenuItem(QMenu* menu, QAction* before, const char* name, const char* text,
                  const char* tip) {
    auto* action = new QAction(utf(text), menu);
    action->setObjectName(QString::fromLatin1(name));
    action->setStatusTip(utf(tip));
    action->setToolTip(utf(tip));
    menu->insertAction(before, action);
    return action;
}

// A run that ended for another reason is not kept, and it also clears the run remembered before
// it.
bool EndsWithCheck(FinishedRun::Why why) {
    return why == FinishedRun::Why::Stopped || why == FinishedRun::Why::EndOfDocument;
}

// The run's speed: its words over its time.
double WordsPerMinute(const FinishedRun& run) {
    // 150 words in 30000 ms give 300 words a minute; a run without length gives 0 and avoids the
    // division.
    return run.lengthMs > 0 ? static_cast<double>(run.words) * 60000.0 / run.lengthMs : 0.0;
}

} // namespace

RunCheck::RunCheck(ReadingDocument& document, LiveSettings& settings, history::RunLog& runLog,
                   QWidget* window, QMenu* menu, QAction* before, Hooks hooks)
    : QObject(window), document_(document), settings_(settings), runLog_(runLog),
      parentWindow_(window), hooks_(std::move(hooks)) {
    // Everything is inserted in front of the same action, so the menu shows the items in the order
    // they are made here.
    menu->insertSeparator(before);
    checkItem_ = MenuItem(menu, before, "CheckComprehension", "Проверять понимание",
                          "Проверка понимания после остановки чтения");
    checkItem_->setCheckable(true);
    BindCheckable(checkItem_, settings_, kCheckKey);
    paceItem_ = MenuItem(menu, before, "PaceByComprehension", "Темп по пониманию",
                         "После проверки темп ускоряется на 5 % при K от 0,8 и замедляется на "
                         "10 % при K меньше 0,6");
    paceItem_->setCheckable(true);
    BindCheckable(paceItem_, settings_, kPaceKey);
    checkNowItem_ = MenuItem(menu, before, "CheckNow", "Проверить понимание",
                             "Проверка понимания последнего прочитанного отрывка");
    connect(checkNowItem_, &QAction::triggered, this, [this] { CheckLastRun(); });

    connect(&document_, &ReadingDocument::RunEnded, this, &RunCheck::runEnded);
    // Another document: the last run's positions name nothing in it.
    connect(&document_, &ReadingDocument::Loaded, this, [this] {
        last_.reset();
        updateItems();
    });
    connect(&document_, &ReadingDocument::Unloaded, this, [this] {
        last_.reset();
        updateItems();
    });
    connect(&document_, &ReadingDocument::PositionChanged, this, &RunCheck::updateItems);
    connect(menu, &QMenu::aboutToShow, this, &RunCheck::updateItems);
    updateItems();
}

bool RunCheck::CheckAfterRuns() const {
    return settings_.Flag(kCheckKey);
}

bool RunCheck::PaceByScore() const {
    return settings_.Flag(kPaceKey);
}

void RunCheck::updateItems() {
    const bool checking = window_ && window_->isVisible();
    // Needs a remembered run, no reading under way and no check window open.
    checkNowItem_->setEnabled(last_.has_value() && !hooks_.reading() && !checking);
}

void RunCheck::runEnded(const FinishedRun& run) {
    // The history was told of the run before the document tells of its end.
    if (EndsWithCheck(run.why))
        last_ = LastRun{run, runLog_.LastEnded()};
    else
        last_.reset();
    updateItems();
    // last_ is already stored, so with automatic checks off the run can still be checked from the
    // menu.
    if (!last_ || !CheckAfterRuns()) return;
    // A run that ended only to start again at once (a restart) is still reading.
    if (hooks_.reading()) return;
    // This floor holds for automatic checks only; CheckLastRun goes straight to check, where the
    // number of items decides.
    if (run.words < MinWords) {
        hooks_.status(TooShortText());
        return;
    }
    check(*last_);
}

void RunCheck::CheckLastRun() {
    // Tests the conditions again instead of relying on the menu item having been disabled in time.
    if (!last_ || hooks_.reading() || (window_ && window_->isVisible())) return;
    check(*last_);
}

void RunCheck::check(const LastRun& last) {
    if (window_ && window_->isVisible()) return;
    const FinishedRun& run = last.run;
    const RunText text = ReadRunText(document_.Reader(), run.fromPozic, run.toPozic);
    // The run's start time is the seed, so checking the same run of an unchanged text again asks
    // the same items.
    std::vector<Item> items =
        MakeCheck(text.stretch, text.unread, static_cast<std::uint64_t>(run.startedMs));
    if (static_cast<int>(items.size()) < MinItems) {
        hooks_.status(TooShortText());
        return;
    }
    // Taken before the items are moved into the window, as the callback needs the count. The
    // callback also holds its own copy of the row, since last_ may change while the window is
    // open.
    const int count = static_cast<int>(items.size());
    auto* window = new CheckWindow(
        std::move(items), WordsPerMinute(run),
        [this, count, row = last.row](const Score& score) {
            runLog_.RecordCheck(row, count, score.right);
            return paceAfter(score.k);
        },
        parentWindow_);
    window->setAttribute(Qt::WA_DeleteOnClose);
    connect(window, &QDialog::finished, this, &RunCheck::updateItems);
    window_ = window;
    // open() returns at once, so the answers arrive later through the callback; updateItems then
    // finds the window visible and disables the menu item.
    window->open();
    updateItems();
}

std::string RunCheck::paceAfter(double k) {
    // An empty line makes the result page hide its tempo label.
    if (!PaceByScore()) return {};
    const auto [before, after] = hooks_.pace(k);
    return PaceLine(PaceFor(k), before, after);
}

} // namespace comprehension
