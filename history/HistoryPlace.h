#pragma once

#include <QString>

// Where the history's database may be kept, under the settings files' rules: a link is
// followed only when it is the user's own and lies in a folder others cannot write; the
// folder that holds the file must be the user's own and closed to others' writing (the
// database's -wal and -shm files are made beside it); the file must be the user's own.
// Folders made here are 0700 and the file 0600, so SQLite makes its -wal and -shm 0600 too.
namespace history {

struct HistoryPlace {
    enum class State {
        Ready,   // the file exists (made now when asked to), at `file`
        Missing, // no file (or no folder) and none was to be made
        Refused, // `problem` says why, in Russian; nothing was made or changed
    };
    State state = State::Refused;
    QString file; // the database's path after the user's own links
    QString problem;
};

// Checks path (and makes the missing folders and an empty file when create is true). An
// existing file of the user's own that others may read is closed to them (0600).
HistoryPlace prepareHistoryPlace(const QString& path, bool create);

} // namespace history
