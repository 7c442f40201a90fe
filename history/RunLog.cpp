#include "history/RunLog.h"

#include "metronome/Tempo.h"
#include "platform/Clock.h"
#include "platform/Cp1251.h"
#include "platform/Messages.h"
#include "platform/TerminationFlag.h"
#include "store/RegOrIni.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <thread>

namespace history {

namespace {

void closeAtApplicationEnd();

std::unique_ptr<RunLog>& current() {
    static std::unique_ptr<RunLog> log;
    closeAtApplicationEnd();
    return log;
}

// The database connection must go while the application and its SQL driver still exist,
// not among the static objects after them.
void closeAtApplicationEnd() {
    static bool registered = false;
    if (registered || !QCoreApplication::instance()) return;
    registered = true;
    qAddPostRoutine([] { current().reset(); });
}

int tempoOf(std::uint32_t spid) {
    return static_cast<int>(tempo::beatsPerMinute(spid));
}

} // namespace

RunLog::RunLog(QString path) : path_(std::move(path)) {}

RunLog::~RunLog() {
    WriteAtExit();
}

void RunLog::Started(std::uint32_t spid, int regimSkrol, const std::string& document) {
    const QDateTime now = QDateTime::currentDateTime();
    RunTracker::Start start;
    start.clockMs = platform::msClock();
    start.startedUtcMs = now.toMSecsSinceEpoch();
    start.utcOffsetSec = now.offsetFromUtc();
    start.tempo = tempoOf(spid);
    start.mode = regimSkrol == 1 ? RunMode::Scrolling : RunMode::Pages;
    start.document = document;
    tracker_.Started(std::move(start));
}

void RunLog::LineRead(std::int64_t chars, std::int64_t words) {
    tracker_.LineRead(chars, words);
}

void RunLog::Ended(RunEnd how, std::uint32_t spid, bool saving) {
    if (how == RunEnd::Exit) ending_ = true;
    const auto run = tracker_.Ended(how, platform::msClock(), tempoOf(spid));
    if (!run || !saving || !storeSaves()) return;
    pending_.push_back(*run);
    // The exit writes it after the settings are saved.
    if (!ending_) WritePending();
}

bool RunLog::WritePending() {
    if (pending_.empty()) return true;
    RunStore* store = Store(true);
    if (store && store->AppendMany(pending_)) {
        pending_.clear();
        return true;
    }
    if (store_ && store_->busy()) {
        reportBusyOnce();
        retryLater();
        return false;
    }
    // The history cannot be had (reported once): the runs are not kept for it.
    if (store) reportOnce(store->error());
    pending_.clear();
    return true;
}

void RunLog::WriteAtExit() {
    ending_ = true;
    if (retry_) retry_->stop();
    const auto start = std::chrono::steady_clock::now();
    const unsigned signalsBefore = platform::TerminationSignalCount();
    while (!WritePending()) {
        const auto limit = signalsBefore ? std::min(exitWait_, kExitWaitAfterSignal) : exitWait_;
        if (platform::TerminationSignalCount() != signalsBefore ||
            std::chrono::steady_clock::now() - start >= limit)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!pending_.empty()) {
        std::fprintf(stderr, "vornalet: %zu run(s) not written to the locked history %s\n",
                     pending_.size(), QFile::encodeName(path_).constData());
        pending_.clear();
    }
}

void RunLog::retryLater() {
    if (ending_ || !QCoreApplication::instance()) return;
    if (!retry_) {
        retry_ = std::make_unique<QTimer>();
        retry_->setSingleShot(true);
        QObject::connect(retry_.get(), &QTimer::timeout, [this] { WritePending(); });
    }
    if (!retry_->isActive()) retry_->start(kRetryEvery);
}

RunStore* RunLog::Store(bool create) {
    if (!store_) {
        store_ = std::make_unique<RunStore>(path_);
        // The window's thread never waits for another program's lock.
        store_->SetBusyWait(0);
    }
    if (store_->state() == RunStore::State::Open) return store_.get();
    if (store_->Open(create)) return store_.get();
    if (store_->state() == RunStore::State::Failed) reportOnce(store_->error());
    return nullptr;
}

void RunLog::OfferToClear() {
    if (!Exists()) return;
    const QString question = QString::fromUtf8(
        "Очистить также историю чтения (все прогоны, которые показывает окно «Прогресс»)?");
    if (!platform::messages().askYesNo(cp1251::fromQString(question))) return;
    RunStore* store = Store(false);
    if (store && !store->Clear()) reportOnce(store->error());
}

bool RunLog::Exists() const {
    return QFileInfo::exists(path_);
}

bool RunLog::quiet() const {
    return ending_ || platform::TerminationSignalCount() != 0;
}

void RunLog::reportOnce(const QString& text) {
    if (reported_) return;
    reported_ = true;
    if (quiet())
        std::fprintf(stderr, "vornalet: %s\n", text.toLocal8Bit().constData());
    else
        platform::messages().show(cp1251::fromQString(text), platform::MsgKind::Warning);
}

void RunLog::reportBusyOnce() {
    if (reportedBusy_ || quiet()) return;
    reportedBusy_ = true;
    platform::messages().show(
        cp1251::fromQString(QString::fromUtf8(
            "История чтения сейчас занята другой программой. Прогон не потерян: он будет "
            "записан, как только история освободится.")),
        platform::MsgKind::Information);
}

RunLog& runLog() {
    auto& log = current();
    if (!log) log = std::make_unique<RunLog>(defaultHistoryPath());
    return *log;
}

std::unique_ptr<RunLog> setRunLog(std::unique_ptr<RunLog> log) {
    auto previous = std::move(current());
    current() = std::move(log);
    return previous;
}

bool storeSaves() {
    return StoreMode != "notsave";
}

} // namespace history
