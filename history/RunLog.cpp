#include "history/RunLog.h"

#include "metronome/Tempo.h"
#include "platform/Clock.h"
#include "platform/Cp1251.h"
#include "platform/Messages.h"
#include "store/RegOrIni.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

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
    const auto run = tracker_.Ended(how, platform::msClock(), tempoOf(spid));
    if (!run || !saving || !storeSaves()) return;
    RunStore* store = Store(true);
    if (!store) return;
    if (!store->Append(*run)) reportOnce(store->error());
}

RunStore* RunLog::Store(bool create) {
    if (!store_) store_ = std::make_unique<RunStore>(path_);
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

void RunLog::reportOnce(const QString& text) {
    if (reported_) return;
    reported_ = true;
    platform::messages().show(cp1251::fromQString(text), platform::MsgKind::Warning);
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
