#pragma once

#include "history/RunRecord.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// The history of runs in an SQLite database (Qt SQL, the QSQLITE driver): one row per run,
// written the moment the run ends in its own transaction, in WAL mode with full syncs, so a
// crash or a kill loses nothing that was written and several instances of the program can
// write at the same time. The schema's version is the database's user_version.
namespace history {

// $XDG_DATA_HOME/Tarvik/Vornalet/history.sqlite, or ~/.local/share/Tarvik/Vornalet/... when
// XDG_DATA_HOME is unset or not an absolute path.
QString defaultHistoryPath();

class RunStore {
public:
    static constexpr int kSchemaVersion = 1;

    enum class State {
        Closed,  // not opened yet
        Missing, // opened without creating, and there is no file
        Open,
        Failed, // cannot be opened, damaged, or not ours: left untouched
    };

    explicit RunStore(QString path);
    ~RunStore();
    RunStore(const RunStore&) = delete;
    RunStore& operator=(const RunStore&) = delete;

    // Opens the database, creating the file, its directory and the schema when create is
    // true. True when open. A file that is damaged, of a newer schema or another program's
    // is never changed: the store is Failed and error() says why, in Russian.
    bool Open(bool create);
    State state() const { return state_; }
    const QString& path() const { return path_; }
    const QString& error() const { return error_; }

    // Writes one run; false (and error() set) when it could not be written.
    bool Append(const RunRecord& run);
    // Writes many runs in one transaction.
    bool AppendMany(const std::vector<RunRecord>& runs);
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
    // Removes every run; the file and its schema stay.
    bool Clear();

private:
    bool fail(const QString& reason, const QString& detail);
    bool prepareSchema();
    QString connection_;
    QString path_;
    QString error_;
    State state_ = State::Closed;
};

} // namespace history
