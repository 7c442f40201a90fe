#pragma once

#include "history/RunRecord.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QSqlError;

// The history of runs in an SQLite database (Qt SQL, the QSQLITE driver): one row per run,
// written the moment the run ends in its own transaction, in WAL mode with full syncs, so a
// crash or a kill loses nothing that was written and several instances of the program can
// write at the same time. The schema's version is the database's user_version; a file of an
// earlier version is brought to this one in place when it is opened. The file and
// its folder are kept under the settings files' owner and link rules (history/HistoryPlace.h).
namespace history {

// $XDG_DATA_HOME/Tarvik/Vornalet/history.sqlite, or ~/.local/share/Tarvik/Vornalet/... when
// XDG_DATA_HOME is unset or not an absolute path.
QString defaultHistoryPath();

class RunStore {
public:
    // 1: the runs. 2: the comprehension check's score of a run (check_items, check_correct;
    // NULL where no check was made).
    static constexpr int kSchemaVersion = 2;

    enum class OpenState {
        Closed,  // not opened yet
        Missing, // opened without creating, and there is no file
        Open,
        Failed, // cannot be opened, damaged, or not ours: left untouched
    };

    explicit RunStore(QString path);
    // How long a statement waits for another connection's lock before it gives up as busy
    // (ms; from the next Open). The window's own history waits for none and writes later.
    void SetBusyWait(int ms) { busyWaitMs_ = ms; }
    ~RunStore();
    RunStore(const RunStore&) = delete;
    RunStore& operator=(const RunStore&) = delete;

    // Opens the database, creating the file, its directory and the schema when create is
    // true. True when open. A file that is damaged, of a newer schema or another program's
    // is never changed: the store is Failed and Error() says why, in Russian. A file of an
    // earlier schema is brought to this one in one transaction; when that fails the file
    // stays as it was and the store is Failed (Busy when another connection held the lock).
    bool Open(bool create);
    OpenState State() const { return state_; }
    const QString& Path() const { return path_; }
    const QString& Error() const { return error_; }
    // The last Open or write found the database locked by another connection; it may be
    // tried again (the store stays Closed or Open, not Failed).
    bool Busy() const { return busy_; }

    // Writes one run; false (and Error() set) when it could not be written.
    bool Append(const RunRecord& run);
    // Writes many runs in one transaction; ids, when given, receives the rows' numbers.
    bool AppendMany(const std::vector<RunRecord>& runs, std::vector<std::int64_t>* ids = nullptr);
    // Writes the check's score into the row of the run with that id, which started at
    // startedUtcMs (so that a row number given again after a clearing is not taken for it).
    // True also when there is no such row any more (the history was cleared).
    bool RecordCheck(std::int64_t id, std::int64_t startedUtcMs, const CheckScore& score);
    std::int64_t Count();

    // Where a page of the newest-first listing ended.
    struct Cursor {
        std::int64_t startedUtcMs;
        std::int64_t id;
    };
    // Newest first: up to limit runs that come after `after` (from the newest without it).
    std::vector<RunRecord> Page(std::optional<Cursor> after, int limit);
    // Every run, oldest first.
    std::vector<RunRecord> All();
    // Every run, oldest first, with only what the charts need, one at a time: a long history
    // is never held whole. When the runs were not written in the order they started,
    // startAgain is called partway and every run comes again in order. False when they could
    // not be read.
    bool ChartRows(const std::function<void(const ChartRow&)>& take,
                   const std::function<void()>& startAgain);
    // Removes every run; the file and its schema stay.
    bool Clear();

private:
    bool fail(const QString& reason, const QString& detail);
    bool busyNow(const QSqlError& e);
    bool prepareSchema();
    bool migrate();
    QString connection_;
    QString path_;
    QString error_;
    OpenState state_ = OpenState::Closed;
    int busyWaitMs_ = 10000;
    bool busy_ = false;
};

} // namespace history
