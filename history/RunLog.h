#pragma once

#include "history/RunRecord.h"
#include "history/RunStore.h"
#include "history/RunTracker.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <string>

// The history of this process: follows the run of reading that is going on and writes its
// row the moment it ends, when saving is on. The database is opened at the first need and
// created only when a row is to be written, so with saving off no file is made. A database
// that cannot be had is reported once; the program goes on without history.
namespace history {

class RunLog {
public:
    explicit RunLog(QString path);

    // Reading started with the beat period spid (ms), in display mode regimSkrol (0 pages,
    // 1 scrolling), on the document at that native path (empty for clipboard text).
    void Started(std::uint32_t spid, int regimSkrol, const std::string& document);
    // The target passed a line end: the line's advance in characters and its words.
    void LineRead(std::int64_t chars, std::int64_t words);
    // Reading ended; nothing happens when no run is open. The row is written when the run
    // was long enough and `saving` holds (the saving page's switch) and the store saves.
    void Ended(RunEnd how, std::uint32_t spid, bool saving);
    bool Running() const { return tracker_.Running(); }

    // The open store, or null when there is none (no file yet and create false, or a failure,
    // reported once).
    RunStore* Store(bool create);
    // The clearing of the stored settings offers this too: when a history file exists, asks
    // whether to clear it as well; Yes removes every run (the file stays).
    void OfferToClear();
    // True when a history file exists (it may hold no runs).
    bool Exists() const;
    const QString& path() const { return path_; }

private:
    void reportOnce(const QString& text);
    QString path_;
    RunTracker tracker_;
    std::unique_ptr<RunStore> store_;
    bool reported_ = false;
};

// The history of the process, at defaultHistoryPath() unless a test installed another.
RunLog& runLog();
// Installs a history (tests); returns the previous one. Null restores the default path.
std::unique_ptr<RunLog> setRunLog(std::unique_ptr<RunLog> log);

// Whether the store saves anything in this run: it does not in mode "notsave".
bool storeSaves();

} // namespace history
