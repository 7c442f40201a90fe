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

int tempoOf(std::uint32_t beatPeriodMs) {
    return static_cast<int>(tempo::beatsPerMinute(beatPeriodMs));
}

} // namespace

RunLog::RunLog(QString path) : path_(std::move(path)) {}

RunLog::~RunLog() {
    WriteAtExit();
}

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

void RunLog::Ended(RunEnd how, std::uint32_t beatPeriodMs, bool saving) {
    if (how == RunEnd::Exit) ending_ = true;
    const auto run = tracker_.Ended(how, platform::msClock(), tempoOf(beatPeriodMs));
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
    if (store_ && store_->Busy()) {
        reportBusyOnce();
        retryLater();
        return false;
    }
    // The history cannot be had (reported once): the runs are not kept for it.
    if (store) reportOnce(store->Error());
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
    if (store && !store->Clear()) reportOnce(store->Error());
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

bool storeSaves() {
    return StoreMode != "notsave";
}

} // namespace history
