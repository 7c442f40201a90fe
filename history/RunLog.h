#pragma once

#include "history/RunRecord.h"
#include "history/RunStore.h"
#include "history/RunTracker.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QTimer;

// The history as the program keeps it: follows the run of reading that is going on and writes
// its row the moment it ends, when saving is on. The program makes one (app/main.cpp) and
// hands it to the window, which hands it to whoever records or shows runs. The database is opened
// at the first need and created only when a row is to be written, so with saving off no file is
// made. A database that cannot be had is reported once; the program goes on without history.
//
// The window never waits for the database: a run that finds it locked by another program
// is kept and written when the lock goes (tried again every few seconds, and at exit for a
// bounded time). A run that ends with the program is only kept: the exit writes it after
// the settings (WriteAtExit). Nothing is shown once the program is ending or a termination
// signal has arrived; what would have been said goes to the standard error.
//
// A run kept for the history has a handle; the comprehension check made after it writes its
// score into that run's own row through it (RecordCheck), also while the row still waits.
namespace history {

// A run this log kept for the history. A handle of none (false) stands for a run that was not
// kept: too short, saving off, or no run open.
struct RunHandle {
    std::uint64_t serial = 0;
    explicit operator bool() const { return serial != 0; }
    bool operator==(const RunHandle&) const = default;
};

class RunLog {
public:
    // How long the exit waits for another program's lock; after a termination signal less.
    static constexpr std::chrono::milliseconds kExitWait{2000};
    static constexpr std::chrono::milliseconds kExitWaitAfterSignal{250};
    // Between tries of a locked database.
    static constexpr std::chrono::milliseconds kRetryEvery{3000};

    explicit RunLog(QString path);
    // Writes what is still kept, as WriteAtExit does.
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    // Reading started with the beat period (ms), in that display mode, on the document at
    // that native path (empty for clipboard text).
    void Started(std::uint32_t beatPeriodMs, RunMode mode, const std::string& document);
    // The target passed a line end: the line's advance in characters and its words.
    void LineRead(std::int64_t chars, std::int64_t words);
    // Reading ended; nothing happens when no run is open. The row is written when the run
    // was long enough and `saving` holds (the saving page's switch) and the store saves;
    // at once unless the database is locked or the run ended with the program (Exit).
    // The run's handle, or none when it is not kept.
    RunHandle Ended(RunEnd how, std::uint32_t beatPeriodMs, bool saving);
    // The handle of the last run that ended; none when that run was not kept, or before any.
    RunHandle LastEnded() const { return lastEnded_; }
    // Writes the comprehension check's score into the run's own row: at once when the row is
    // written (UPDATE by its id; kept and tried again while the database is locked), or with
    // the row when that still waits. False, and nothing written, for a run not kept (saving
    // was off), a run whose history could not be had, or an impossible score (items < 1,
    // correct outside 0..items).
    bool RecordCheck(RunHandle run, int items, int correct);
    bool Running() const { return tracker_.Running(); }

    // Runs that ended and scores of checks that wait to be written.
    std::size_t Pending() const { return pending_.size() + pendingChecks_.size(); }
    // Tries once, without waiting, to write what waits; true when nothing waits now.
    bool WritePending();
    // The exit's write: tries until the runs are written or the bounded wait is over (it
    // ends sooner at a termination signal). Says nothing; what is lost goes to stderr.
    void WriteAtExit();
    // The exit's wait (kExitWait unless a test set another); returns the previous one.
    std::chrono::milliseconds SetExitWait(std::chrono::milliseconds wait) {
        return std::exchange(exitWait_, wait);
    }

    // The open store, or null when there is none (no file yet and create false, or a failure,
    // reported once).
    RunStore* Store(bool create);
    // The clearing of the stored settings offers this too: when a history file exists, asks
    // whether to clear it as well; Yes removes every run (the file stays).
    void OfferToClear();
    // True when a history file exists (it may hold no runs).
    bool Exists() const;
    const QString& Path() const { return path_; }

private:
    void reportOnce(const QString& text);
    void reportBusyOnce();
    // No box may open while the program ends or after a termination signal.
    bool quiet() const;
    void retryLater();
    bool writeRuns(RunStore& store);
    bool writeChecks(RunStore& store);

    // A run that waits for its row, and the row a written run of this log got.
    struct PendingRun {
        std::uint64_t serial;
        RunRecord run;
    };
    struct WrittenRun {
        std::int64_t id;
        std::int64_t startedUtcMs;
    };
    struct PendingCheck {
        WrittenRun row;
        CheckScore score;
    };
    QString path_;
    RunTracker tracker_;
    std::unique_ptr<RunStore> store_;
    std::vector<PendingRun> pending_;
    std::map<std::uint64_t, WrittenRun> written_;
    std::vector<PendingCheck> pendingChecks_;
    std::uint64_t serial_ = 0;
    RunHandle lastEnded_;
    std::unique_ptr<QTimer> retry_;
    bool reported_ = false;
    bool reportedBusy_ = false;
    bool ending_ = false;
    std::chrono::milliseconds exitWait_ = kExitWait;
};

// Whether the store saves anything in this run: it does not in mode "notsave".
bool storeSaves();

} // namespace history
