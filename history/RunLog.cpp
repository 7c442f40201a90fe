/*
 * Carries each run of reading from its start to a database row, and a later check score into that
 * row. The tracker follows the open run; Ended queues the finished one under a serial number, and
 * WritePending moves the queue to the store and remembers which row each serial got. RecordCheck
 * uses that memory to find the row. A locked database leaves the queues as they are for the timer
 * or the exit, while another failure empties them. Once ending_ is set, writing is left to
 * WriteAtExit.
 */
#include "history/RunLog.h"

#include "metronome/Tempo.h"
#include "platform/Clock.h"
#include "platform/Cp1251.h"
#include "platform/Messages.h"
#include "platform/TerminationFlag.h"
#include "store/RegOrIni.h"
#include "store/StorePlace.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <thread>

namespace history {

namespace {

int tempoOf(std::uint32_t beatPeriodMs) {
    return static_cast<int>(tempo::beatsPerMinute(beatPeriodMs));
}

} // namespace

RunLog::RunLog(QString path) : path_(std::move(path)) {}

// After an earlier WriteAtExit the queues are empty, so this second call returns without waiting.
RunLog::~RunLog() {
    WriteAtExit();
}

// The wall time and its UTC offset come from one reading, so they agree even around a clock
// change. The separate msClock value pairs with the one Ended passes.
void RunLog::Started(std::uint32_t beatPeriodMs, RunMode mode, const std::string& document) {
    const QDateTime now = QDateTime::currentDateTime();
    RunTracker::Start start;
    start.clockMs = platform::msClock();
    start.startedUtcMs = now.toMSecsSinceEpoch();
    start.utcOffsetSec = now.offsetFromUtc();
    start.tempo = tempoOf(beatPeriodMs);
    start.mode = mode;
    start.document = document;
    tracker_.Started(std::move(start));
}

void RunLog::LineRead(std::int64_t chars, std::int64_t words) {
    tracker_.LineRead(chars, words);
}

RunHandle RunLog::Ended(RunEnd how, std::uint32_t beatPeriodMs, bool saving) {
    // Set even when no run is open, since it also silences message boxes and stops new retries.
    if (how == RunEnd::Exit) ending_ = true;
    // Read before the tracker closes the run. A call with no run open must leave the previous
    // handle in lastEnded_, while a run too short to keep must reset it.
    const bool wasRunning = tracker_.Running();
    const auto run = tracker_.Ended(how, platform::msClock(), tempoOf(beatPeriodMs));
    if (wasRunning) lastEnded_ = {};
    if (!run || !saving || !storeSaves()) return {};
    // Serials begin at 1, as 0 means no run.
    lastEnded_ = RunHandle{++serial_};
    pending_.push_back({lastEnded_.serial, *run});
    // The exit writes it after the settings are saved.
    if (!ending_) WritePending();
    return lastEnded_;
}

bool RunLog::RecordCheck(RunHandle run, int items, int correct) {
    const CheckScore score{items, correct};
    if (!run || !score.Valid()) return false;
    // A run still in the queue has no row id yet, so its score travels inside the record.
    for (PendingRun& p : pending_)
        if (p.serial == run.serial) {
            p.run.check = score; // written with the row
            return true;
        }
    const auto row = written_.find(run.serial);
    if (row == written_.end()) return false;
    // The row's id and start time are copied, so the queued score does not depend on written_.
    pendingChecks_.push_back({row->second, score});
    if (!ending_) WritePending();
    return true;
}

bool RunLog::WritePending() {
    if (pending_.empty() && pendingChecks_.empty()) return true;
    RunStore* store = Store(true);
    if (store && writeRuns(*store) && writeChecks(*store)) return true;
    // Tests store_ and not store, which is null when the lock already stopped the opening.
    if (store_ && store_->Busy()) {
        reportBusyOnce();
        retryLater();
        return false;
    }
    // The history cannot be had (reported once): nothing is kept for it.
    if (store) reportOnce(store->Error());
    // Dropping the queues and returning true ends the exit's loop too, so it does not wait for a
    // history that cannot be had.
    pending_.clear();
    pendingChecks_.clear();
    return true;
}

bool RunLog::writeRuns(RunStore& store) {
    if (pending_.empty()) return true;
    std::vector<RunRecord> runs;
    runs.reserve(pending_.size());
    for (const PendingRun& p : pending_)
        runs.push_back(p.run);
    std::vector<std::int64_t> ids;
    // On failure pending_ is untouched and the same runs are tried again. The ids are matched to
    // the runs by position.
    if (!store.AppendMany(runs, &ids)) return false;
    for (std::size_t i = 0; i < pending_.size() && i < ids.size(); ++i)
        written_[pending_[i].serial] = {ids[i], pending_[i].run.startedUtcMs};
    pending_.clear();
    return true;
}

bool RunLog::writeChecks(RunStore& store) {
    while (!pendingChecks_.empty()) {
        const PendingCheck& c = pendingChecks_.front();
        // A score leaves the queue after its own write. If the second of three fails, the first is
        // gone and the next try begins with the second.
        if (!store.RecordCheck(c.row.id, c.row.startedUtcMs, c.score)) return false;
        pendingChecks_.erase(pendingChecks_.begin());
    }
    return true;
}

void RunLog::WriteAtExit() {
    ending_ = true;
    if (retry_) retry_->stop();
    const auto start = std::chrono::steady_clock::now();
    const unsigned signalsBefore = platform::TerminationSignalCount();
    // The first try comes before the time check, so even a wait of zero gets one. With the default
    // wait the limit is 2000 ms, or 250 ms if a signal had arrived before the loop; a signal
    // during it ends the wait after the current try.
    while (!WritePending()) {
        const auto limit = signalsBefore ? std::min(exitWait_, kExitWaitAfterSignal) : exitWait_;
        if (platform::TerminationSignalCount() != signalsBefore ||
            std::chrono::steady_clock::now() - start >= limit)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!pending_.empty() || !pendingChecks_.empty()) {
        std::fprintf(stderr,
                     "vornalet: %zu run(s) and %zu check score(s) not written to the locked "
                     "history %s\n",
                     pending_.size(), pendingChecks_.size(), QFile::encodeName(path_).constData());
        // Emptied so that the destructor's call does not wait and report again.
        pending_.clear();
        pendingChecks_.clear();
    }
}

void RunLog::retryLater() {
    // The timer needs the application's event loop, and at exit the loop in WriteAtExit does the
    // retrying.
    if (ending_ || !QCoreApplication::instance()) return;
    if (!retry_) {
        retry_ = std::make_unique<QTimer>();
        retry_->setSingleShot(true);
        QObject::connect(retry_.get(), &QTimer::timeout, [this] { WritePending(); });
    }
    // A timer already running is not restarted, so runs that end in quick succession cannot keep
    // putting the next try off.
    if (!retry_->isActive()) retry_->start(kRetryEvery);
}

RunStore* RunLog::Store(bool create) {
    if (!store_) {
        store_ = std::make_unique<RunStore>(path_);
        // The window's thread never waits for another program's lock.
        store_->SetBusyWait(0);
    }
    // A store that is not open is tried again at each call, so a lock or a file not yet made is no
    // lasting refusal. A missing file with create false gives null without a report.
    if (store_->State() == RunStore::OpenState::Open) return store_.get();
    if (store_->Open(create)) return store_.get();
    if (store_->State() == RunStore::OpenState::Failed) reportOnce(store_->Error());
    return nullptr;
}

void RunLog::OfferToClear() {
    if (!Exists()) return;
    const QString question = QString::fromUtf8(
        "Очистить также историю чтения (все прогоны, которые показывает окно «Прогресс»)?");
    if (!platform::messages().askYesNo(cp1251::fromQString(question))) return;
    RunStore* store = Store(false);
    if (!store) return;
    if (!store->Clear()) {
        reportOnce(store->Error());
        return;
    }
    // The cleared runs take no score any more.
    written_.clear();
    pendingChecks_.clear();
}

bool RunLog::Exists() const {
    return QFileInfo::exists(path_);
}

bool RunLog::quiet() const {
    return ending_ || platform::TerminationSignalCount() != 0;
}

void RunLog::reportOnce(const QString& text) {
    if (reported_) return;
    // Set before the box opens, so a call arriving while it is shown adds no second one. The one
    // flag covers every kind of failure.
    reported_ = true;
    if (quiet())
        std::fprintf(stderr, "vornalet: %s\n", text.toLocal8Bit().constData());
    else
        platform::messages().show(cp1251::fromQString(text), platform::MsgKind::Warning);
}

void RunLog::reportBusyOnce() {
    // Keeps its own flag, so this notice does not use up the one report of a real failure. When
    // quiet it prints nothing, as WriteAtExit reports what stays unwritten.
    if (reportedBusy_ || quiet()) return;
    reportedBusy_ = true;
    platform::messages().show(
        cp1251::fromQString(QString::fromUtf8(
            "История чтения сейчас занята другой программой. Прогон не потерян: он будет "
            "записан, как только история освободится.")),
        platform::MsgKind::Information);
}

bool storeSaves() {
    return storePlace().Saves();
}

} // namespace history
