/*
 * Keeps the runs in one SQLite file, reached through a named Qt connection that belongs to this
 * store. Open comes first: it checks the file's version and soundness, then creates or migrates
 * the table, and until it succeeds the other operations return false, zero or nothing. Errors take
 * two roads: fail closes the connection and makes the store Failed for good, while busyNow only
 * marks a lock held elsewhere, so the same call can be made again. Whole records pass through
 * bindRecord and recordOf; the charts get a narrower row read directly from SQLite.
 */
#include "history/RunStore.h"

#include "history/HistoryPlace.h"
#include "platform/Utf8.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <sqlite3.h>

namespace history {

namespace {

// SQLite's primary result codes (the driver reports extended ones, whose low byte is the
// primary code) that tell a damaged file from an unreachable or a busy one.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

// Extended codes carry the primary one in their low byte: 517, a kind of busy, is 2 * 256 + 5 and
// gives 5. An error without a number gives 0, which is neither damage nor busy.
int primaryCode(const QSqlError& e) {
    return e.nativeErrorCode().toInt() & 0xff;
}

bool isDamage(const QSqlError& e) {
    const int code = primaryCode(e);
    return code == kSqliteCorrupt || code == kSqliteNotADatabase;
}

// Another connection holds the lock: the same work may succeed later.
bool isBusy(const QSqlError& e) {
    const int code = primaryCode(e);
    return code == kSqliteBusy || code == kSqliteLocked;
}

// What SQLite said, on one line and short: a damaged file's check lists every fault it met,
// which would make a message taller than the screen.
constexpr int kDetailChars = 160;

// simplified turns line breaks into single spaces. A longer text keeps 159 characters and the
// ellipsis, 160 in all.
QString bounded(const QString& text) {
    QString line = text.simplified();
    if (line.size() > kDetailChars) line = line.left(kDetailChars - 1) + QChar(0x2026);
    return line;
}

QString detailOf(const QSqlError& e) {
    return bounded(e.text());
}

// A path in a message, its middle left out past a few hundred characters.
QString pathText(const QString& path) {
    constexpr int kPathChars = 240;
    const QString native = QDir::toNativeSeparators(path);
    if (native.size() <= kPathChars) return native;
    // 120 characters, the ellipsis and 119 more make exactly 240, so both the root and the file
    // name's end stay readable.
    return native.left(kPathChars / 2) + QChar(0x2026) + native.right(kPathChars / 2 - 1);
}

// recordOf reads these columns by position, so a change of order or a column put in the middle
// must be made there as well.
constexpr const char* kColumns = "id, started_ms, utc_offset, duration_ms, chars, words, lines, "
                                 "tempo_start, tempo_end, mode, document, ended_by, check_items, "
                                 "check_correct";

// A score another writer left impossible reads as no check.
std::optional<CheckScore> checkOf(const QVariant& items, const QVariant& correct) {
    // Either half missing means no check. Rows that came from version 1 have NULL in both.
    if (items.isNull() || correct.isNull()) return std::nullopt;
    const CheckScore score{items.toInt(), correct.toInt()};
    return score.Valid() ? std::optional<CheckScore>(score) : std::nullopt;
}

RunRecord recordOf(const QSqlQuery& q) {
    RunRecord r;
    r.id = q.value(0).toLongLong();
    r.startedUtcMs = q.value(1).toLongLong();
    r.utcOffsetSec = q.value(2).toInt();
    r.durationMs = q.value(3).toLongLong();
    r.chars = q.value(4).toLongLong();
    r.words = q.value(5).toLongLong();
    r.lines = q.value(6).toLongLong();
    r.tempoStart = q.value(7).toInt();
    r.tempoEnd = q.value(8).toInt();
    // Numbers another writer may have left out of range read as the first choice.
    r.mode = q.value(9).toInt() == 1 ? RunMode::Scrolling : RunMode::Pages;
    // The reverse of decodeName in bindRecord: the column holds text, the record holds the path's
    // bytes.
    r.document = QFile::encodeName(q.value(10).toString()).toStdString();
    const int end = q.value(11).toInt();
    // The range is checked before the cast, since a number such as 7 would otherwise become a
    // RunEnd that matches none of its names.
    r.endedBy = end >= 0 && end <= 3 ? static_cast<RunEnd>(end) : RunEnd::Stopped;
    r.check = checkOf(q.value(12), q.value(13));
    return r;
}

// Fills the thirteen placeholders of kInsert by position, so the order here has to follow its
// column list. The id is not bound: SQLite gives the new row its number, and r.id is ignored.
void bindRecord(QSqlQuery& q, const RunRecord& r) {
    q.addBindValue(QVariant::fromValue<qint64>(r.startedUtcMs));
    q.addBindValue(r.utcOffsetSec);
    q.addBindValue(QVariant::fromValue<qint64>(r.durationMs));
    q.addBindValue(QVariant::fromValue<qint64>(r.chars));
    q.addBindValue(QVariant::fromValue<qint64>(r.words));
    q.addBindValue(QVariant::fromValue<qint64>(r.lines));
    q.addBindValue(r.tempoStart);
    q.addBindValue(r.tempoEnd);
    q.addBindValue(static_cast<int>(r.mode));
    q.addBindValue(QFile::decodeName(QByteArray::fromStdString(r.document)));
    q.addBindValue(static_cast<int>(r.endedBy));
    // A null of type int is stored as SQL NULL, which checkOf reads back as no check; zeros would
    // look like a score instead.
    const QVariant none(QMetaType::fromType<int>());
    q.addBindValue(r.check ? QVariant(r.check->items) : none);
    q.addBindValue(r.check ? QVariant(r.check->correct) : none);
}

constexpr const char* kInsert =
    "INSERT INTO runs (started_ms, utc_offset, duration_ms, chars, words, lines, tempo_start, "
    "tempo_end, mode, document, ended_by, check_items, check_correct) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// What a failed migration says; the file stays as it was.
constexpr const char* kNotMigrated = "файл не удаётся перевести на новую версию истории";

} // namespace

QString defaultHistoryPath() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // The XDG base directory rules have a relative path ignored, so it is treated like an unset
    // one. Otherwise the history would move with the working directory.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Tarvik/Vornalet/history.sqlite");
}

RunStore::RunStore(QString path) : path_(std::move(path)) {
    // Qt registers connections by name for the whole process, so two stores with one name would
    // share a connection. The counter is atomic because stores may be constructed on different
    // threads.
    static std::atomic<int> serial{0};
    connection_ = QStringLiteral("vornalet-history-%1").arg(++serial);
}

RunStore::~RunStore() {
    if (QSqlDatabase::contains(connection_)) {
        // The argument false keeps Qt from opening the connection merely to close it. The
        // temporary handle is gone by the end of this statement, as removeDatabase wants no handle
        // left in use.
        QSqlDatabase::database(connection_, false).close();
        QSqlDatabase::removeDatabase(connection_);
    }
}

// Failed is final for this object, because Open returns at once in that state. The result is
// always false, so callers can return it directly. An open transaction has to be rolled back
// before coming here, since the connection gets closed.
bool RunStore::fail(const QString& reason, const QString& detail) {
    state_ = OpenState::Failed;
    busy_ = false;
    error_ = utf("Не удалось открыть историю чтения «%1»: %2. Программа продолжит работу без "
                 "истории; файл не изменён и не удалён.")
                 .arg(pathText(path_), reason);
    if (!detail.isEmpty()) error_ += QStringLiteral(" (") + detail + QStringLiteral(")");
    if (QSqlDatabase::contains(connection_)) QSqlDatabase::database(connection_, false).close();
    return false;
}

// Leaves state_ as it is: a store not yet open can try Open again, and an open one can repeat its
// write. Open and the schema steps close the connection before calling this; the writes keep it.
bool RunStore::busyNow(const QSqlError& e) {
    busy_ = true;
    error_ =
        utf("История чтения «%1» занята другой программой (%2).").arg(pathText(path_), detailOf(e));
    return false;
}

// With create false nothing is made: an absent or still empty file ends in Missing. That state is
// not final, so a later call with create true goes through all the steps.
bool RunStore::Open(bool create) {
    if (state_ == OpenState::Open) return true;
    if (state_ == OpenState::Failed) return false;
    busy_ = false;
    const HistoryPlace place = prepareHistoryPlace(path_, create);
    if (place.state == HistoryPlace::State::Missing) {
        state_ = OpenState::Missing;
        return false;
    }
    if (place.state == HistoryPlace::State::Refused) return fail(place.problem, {});

    // A busy or Missing attempt closes the connection but leaves it registered, so a later attempt
    // takes it up again instead of adding the same name twice.
    QSqlDatabase db = QSqlDatabase::contains(connection_)
                          ? QSqlDatabase::database(connection_, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    if (!db.isValid()) return fail(utf("нет драйвера SQLite для Qt (пакет libqt6sql6-sqlite)"), {});
    db.setDatabaseName(place.file);
    // The driver reads its options when it opens, so the waiting time for locks must be set before
    // db.open().
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyWaitMs_));
    if (!db.open()) return fail(utf("нет доступа к файлу"), detailOf(db.lastError()));

    QSqlQuery q(db);
    // SQLite opens a file without reading its content, so this first query is where a damaged
    // file, or one that is no database, shows itself.
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
        const QSqlError e = q.lastError();
        if (isBusy(e)) {
            db.close();
            return busyNow(e);
        }
        return fail(isDamage(e) ? utf("файл повреждён или не является базой данных")
                                : utf("файл не читается"),
                    detailOf(e));
    }
    const int version = q.value(0).toInt();
    // Ends the statement and with it the read lock, which could otherwise stand in the way of the
    // writes further down.
    q.finish();
    // Checked ahead of the slower quick_check, and before anything is written: a later version's
    // table may have a shape this code does not know.
    if (version > kSchemaVersion)
        return fail(utf("файл записан более новой версией программы"), {});
    if (!q.exec(QStringLiteral("PRAGMA quick_check"))) {
        const QSqlError e = q.lastError();
        if (isBusy(e)) {
            db.close();
            return busyNow(e);
        }
        return fail(utf("файл повреждён"), detailOf(e));
    }
    // A sound file gives the single row "ok"; otherwise the rows describe faults, and the first
    // one goes into the message.
    if (!q.next() || q.value(0).toString() != QStringLiteral("ok"))
        return fail(utf("файл повреждён"), bounded(q.value(0).toString()));
    q.finish();

    if (version > 0 && version < kSchemaVersion && !migrate()) return false;
    // Zero is SQLite's default for a file whose version was never set, so it may be a new file or
    // another program's database. Counting the objects in it tells the two apart.
    if (version == 0) {
        if (!create) {
            // A file that holds nothing yet shows as an empty history and stays as it is.
            QSqlQuery t(db);
            if (t.exec(QStringLiteral(
                    "SELECT count(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'")) &&
                t.next() && t.value(0).toLongLong() == 0) {
                state_ = OpenState::Missing;
                db.close();
                return false;
            }
            return fail(utf("файл не является историей чтения"), {});
        }
        if (!prepareSchema()) return false;
    }
    // The setting belongs to the connection and is not stored in the file, so each opening makes
    // it anew.
    QSqlQuery mode(db);
    // Full syncs: a run's row survives a power cut once its end has been written.
    mode.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    state_ = OpenState::Open;
    return true;
}

// Creates the table in one immediate transaction, so that two instances creating it at the
// same moment do it once; a file with anything else in it is not ours and stays untouched.
bool RunStore::prepareSchema() {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery q(db);
    // IMMEDIATE takes the write lock at once. A second instance waits here, and then finds the
    // version already set by the first.
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        const QSqlError e = q.lastError();
        if (isBusy(e)) {
            db.close();
            return busyNow(e);
        }
        return fail(utf("файл недоступен для записи"), detailOf(e));
    }
    // The temporary query ends the transaction first; fail then closes the connection.
    auto rollback = [&](const QString& reason, const QString& detail) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return fail(reason, detail);
    };
    // Read again under the lock, because the number Open saw may have changed before the lock was
    // had.
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        return rollback(utf("файл не читается"), detailOf(q.lastError()));
    const int version = q.value(0).toInt();
    q.finish();
    if (version > kSchemaVersion)
        return rollback(utf("файл записан более новой версией программы"), {});
    // Another instance made it meanwhile, maybe an earlier version of the program.
    if (version != 0) {
        // SQLite does not nest BEGIN, so this transaction has to end before migrate starts its
        // own.
        if (!QSqlQuery(db).exec(QStringLiteral("COMMIT")))
            return rollback(utf("файл не читается"), {});
        return version == kSchemaVersion || migrate();
    }
    if (!q.exec(
            QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'")) ||
        !q.next())
        return rollback(utf("файл не читается"), detailOf(q.lastError()));
    if (q.value(0).toLongLong() != 0) return rollback(utf("файл не является историей чтения"), {});
    q.finish();
    // The version number is part of the transaction like the table and the index, so no other
    // connection sees one without the others, and a rollback leaves the version at 0.
    const char* statements[] = {
        "CREATE TABLE runs (id INTEGER PRIMARY KEY, started_ms INTEGER NOT NULL, "
        "utc_offset INTEGER NOT NULL, duration_ms INTEGER NOT NULL, chars INTEGER NOT NULL, "
        "words INTEGER NOT NULL, lines INTEGER NOT NULL, tempo_start INTEGER NOT NULL, "
        "tempo_end INTEGER NOT NULL, mode INTEGER NOT NULL, document TEXT NOT NULL, "
        "ended_by INTEGER NOT NULL, check_items INTEGER, check_correct INTEGER)",
        "CREATE INDEX runs_by_start ON runs (started_ms, id)",
        "PRAGMA user_version = 2",
    };
    // Raising kSchemaVersion stops the build here until the statements above create the new shape
    // and number.
    static_assert(kSchemaVersion == 2, "the creation above makes version 2");
    for (const char* s : statements)
        if (!q.exec(QString::fromLatin1(s)))
            return rollback(utf("не удаётся записать в файл"), detailOf(q.lastError()));
    // The journal mode is changed only after this commit, since SQLite cannot switch to WAL inside
    // a transaction.
    if (!q.exec(QStringLiteral("COMMIT")))
        return rollback(utf("не удаётся записать в файл"), detailOf(q.lastError()));
    // Only a file made here changes its journal. Not fatal: without WAL the history still
    // works, only readers wait for writers.
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    return true;
}

// Brings a file of an earlier version to this one in one immediate transaction: every step is
// made or none, so a failure leaves the file as it was.
bool RunStore::migrate() {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        const QSqlError e = q.lastError();
        if (isBusy(e)) {
            db.close();
            return busyNow(e);
        }
        return fail(utf(kNotMigrated), detailOf(e));
    }
    auto rollback = [&](const QString& reason, const QString& detail) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return fail(reason, detail);
    };
    // The version is read again now that the lock is held, as another instance may have migrated
    // the file between Open's look and this one.
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        return rollback(utf("файл не читается"), detailOf(q.lastError()));
    const int version = q.value(0).toInt();
    q.finish();
    // Another instance brought it meanwhile.
    if (version == kSchemaVersion) return QSqlQuery(db).exec(QStringLiteral("COMMIT"));
    // The steps below start from version 1 and nothing else; a file with another number is left
    // alone.
    if (version != 1) return rollback(utf(kNotMigrated), {});
    // The new columns allow NULL and have no default, so the runs already there read as runs
    // without a check.
    const char* statements[] = {
        "ALTER TABLE runs ADD COLUMN check_items INTEGER",
        "ALTER TABLE runs ADD COLUMN check_correct INTEGER",
        "PRAGMA user_version = 2",
    };
    static_assert(kSchemaVersion == 2, "the steps above lead from version 1 to 2");
    for (const char* s : statements)
        if (!q.exec(QString::fromLatin1(s)))
            return rollback(utf(kNotMigrated), detailOf(q.lastError()));
    // A commit can still meet a lock, for instance while another connection reads. The error is
    // copied before the rollback, and after it the file is at version 1 again, so a later Open can
    // repeat the migration.
    if (!q.exec(QStringLiteral("COMMIT"))) {
        const QSqlError e = q.lastError();
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        if (isBusy(e)) {
            db.close();
            return busyNow(e);
        }
        return fail(utf(kNotMigrated), detailOf(e));
    }
    return true;
}

// A single run needs no explicit transaction: its INSERT is one by itself.
bool RunStore::Append(const RunRecord& run) {
    return AppendMany({run});
}

// Stores all the runs or none. ids gives the new row numbers in the order of runs and is meant to
// be read only after a true result. An empty list succeeds and writes nothing.
bool RunStore::AppendMany(const std::vector<RunRecord>& runs, std::vector<std::int64_t>* ids) {
    if (state_ != OpenState::Open) return false;
    busy_ = false;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery q(db);
    // One transaction around a batch makes it whole, and spares a full sync to the disk for every
    // row.
    const bool batch = runs.size() > 1;
    if (batch && !q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        if (isBusy(q.lastError())) return busyNow(q.lastError());
        error_ = utf("Не удалось записать историю чтения: ") + detailOf(q.lastError());
        return false;
    }
    // Prepared once and run for each record; after exec the positions of the bound values start
    // from the first again.
    q.prepare(QString::fromLatin1(kInsert));
    if (ids) ids->clear();
    for (const RunRecord& r : runs) {
        bindRecord(q, r);
        if (!q.exec()) {
            const QSqlError e = q.lastError();
            if (batch) QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            // The kind of error decides what follows: damage closes the store for good, a lock
            // leaves it open and marked busy, and anything else only sets the message, so later
            // runs can still be tried.
            if (isDamage(e)) return fail(utf("файл повреждён"), detailOf(e));
            if (isBusy(e)) return busyNow(e);
            error_ = utf("Не удалось записать прогон в историю чтения «%1» (%2).")
                         .arg(pathText(path_), detailOf(e));
            return false;
        }
        if (ids) ids->push_back(q.lastInsertId().toLongLong());
    }
    if (batch) {
        QSqlQuery commit(db);
        if (!commit.exec(QStringLiteral("COMMIT"))) {
            // Kept before the rollback, which undoes every row of the batch, so the whole batch
            // can be given again.
            const QSqlError e = commit.lastError();
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            if (isBusy(e)) return busyNow(e);
            error_ = utf("Не удалось записать историю чтения: ") + detailOf(e);
            return false;
        }
    }
    return true;
}

// The start must match along with the id, because SQLite may give a deleted row's number to a new
// one: after Clear the next run can be number 1 again, and a late score must not land on it. An
// update that matches no row also returns true.
bool RunStore::RecordCheck(std::int64_t id, std::int64_t startedUtcMs, const CheckScore& score) {
    if (state_ != OpenState::Open || !score.Valid()) return false;
    busy_ = false;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral(
        "UPDATE runs SET check_items = ?, check_correct = ? WHERE id = ? AND started_ms = ?"));
    q.addBindValue(score.items);
    q.addBindValue(score.correct);
    q.addBindValue(QVariant::fromValue<qint64>(id));
    q.addBindValue(QVariant::fromValue<qint64>(startedUtcMs));
    if (q.exec()) return true;
    const QSqlError e = q.lastError();
    if (isDamage(e)) return fail(utf("файл повреждён"), detailOf(e));
    if (isBusy(e)) return busyNow(e);
    error_ = utf("Не удалось записать итог проверки в историю чтения «%1» (%2).")
                 .arg(pathText(path_), detailOf(e));
    return false;
}

// Zero stands for a closed store and a failed query as well as for an empty history.
std::int64_t RunStore::Count() {
    if (state_ != OpenState::Open) return 0;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.exec(QStringLiteral("SELECT count(*) FROM runs")) || !q.next()) return 0;
    return q.value(0).toLongLong();
}

// Gives the newest runs first, at most limit of them. The pair of the last row received, passed as
// after, continues from there: after (1000, 7) come (1000, 6) and then starts below 1000. Unlike a
// row offset, this does not shift when new runs are added at the front.
std::vector<RunRecord> RunStore::Page(std::optional<Cursor> after, int limit) {
    std::vector<RunRecord> rows;
    if (state_ != OpenState::Open || limit <= 0) return rows;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // Rows are only walked once, so Qt need not keep the ones already passed.
    q.setForwardOnly(true);
    QString sql = QStringLiteral("SELECT %1 FROM runs ").arg(QString::fromLatin1(kColumns));
    if (after) sql += QStringLiteral("WHERE (started_ms, id) < (?, ?) ");
    sql += QStringLiteral("ORDER BY started_ms DESC, id DESC LIMIT ?");
    q.prepare(sql);
    if (after) {
        q.addBindValue(QVariant::fromValue<qint64>(after->startedUtcMs));
        q.addBindValue(QVariant::fromValue<qint64>(after->id));
    }
    q.addBindValue(limit);
    if (!q.exec()) return rows;
    rows.reserve(static_cast<std::size_t>(limit));
    while (q.next())
        rows.push_back(recordOf(q));
    return rows;
}

// Oldest first, with the id deciding between equal starts: the order in which progressSeries
// expects its runs.
std::vector<RunRecord> RunStore::All() {
    std::vector<RunRecord> rows;
    if (state_ != OpenState::Open) return rows;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT %1 FROM runs ORDER BY started_ms, id")
                    .arg(QString::fromLatin1(kColumns))))
        return rows;
    while (q.next())
        rows.push_back(recordOf(q));
    return rows;
}

namespace {

// Reads the rows of `select` through SQLite's own interface on the driver's connection; a row
// costs a fifth of one through QSqlQuery, whose every value is a QVariant. Stops when take
// says so. -1 when SQLite's interface cannot be had, 0 on an error, 1 when done.
int sqliteRows(const QSqlDatabase& db, const char* select,
               const std::function<bool(const ChartRow&)>& take) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The handle is cast to a pointer below, so its type name is checked first. With -1 no row has
    // been passed to take, and the caller can turn to qtRows.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return -1;
    sqlite3* sqlite = *static_cast<sqlite3* const*>(handle.constData());
    sqlite3_stmt* statement = nullptr;
    if (!sqlite || sqlite3_prepare_v2(sqlite, select, -1, &statement, nullptr) != SQLITE_OK)
        return 0;
    ChartRow row;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        row.startedUtcMs = sqlite3_column_int64(statement, 0);
        row.utcOffsetSec = sqlite3_column_int(statement, 1);
        row.durationMs = sqlite3_column_int64(statement, 2);
        row.words = sqlite3_column_int64(statement, 3);
        row.tempoEnd = sqlite3_column_int(statement, 4);
        // The same row object serves every step, so without the reset a run without a check would
        // carry the score of the one before it.
        row.check.reset();
        if (sqlite3_column_type(statement, 5) != SQLITE_NULL &&
            sqlite3_column_type(statement, 6) != SQLITE_NULL) {
            const CheckScore score{sqlite3_column_int(statement, 5),
                                   sqlite3_column_int(statement, 6)};
            if (score.Valid()) row.check = score;
        }
        if (!take(row)) break;
    }
    sqlite3_finalize(statement);
    // When take stops the reading, rc is still SQLITE_ROW, which counts as done like reaching the
    // end; other codes mean the reading broke off.
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? 1 : 0;
}

// The slower way for when sqliteRows returns -1. It reads the same seven columns by position and
// also stops when take returns false.
int qtRows(const QSqlDatabase& db, const char* select,
           const std::function<bool(const ChartRow&)>& take) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QString::fromLatin1(select))) return 0;
    ChartRow row;
    while (q.next()) {
        row.startedUtcMs = q.value(0).toLongLong();
        row.utcOffsetSec = q.value(1).toInt();
        row.durationMs = q.value(2).toLongLong();
        row.words = q.value(3).toLongLong();
        row.tempoEnd = q.value(4).toInt();
        row.check = checkOf(q.value(5), q.value(6));
        if (!take(row)) break;
    }
    return 1;
}

} // namespace

// Hands over the runs oldest first. startAgain tells the caller to drop all it has taken, because
// every run then comes anew. With starts 1000, 3000, 2000 in id order, take gets 1000 and 3000,
// then startAgain is called, then take gets 1000, 2000 and 3000.
bool RunStore::ChartRows(const std::function<void(const ChartRow&)>& take,
                         const std::function<void()>& startAgain) {
    if (state_ != OpenState::Open) return false;
    const QSqlDatabase db = QSqlDatabase::database(connection_, false);
    auto rows = [&db](const char* select, const std::function<bool(const ChartRow&)>& f) {
        const int done = sqliteRows(db, select, f);
        return done < 0 ? qtRows(db, select, f) == 1 : done == 1;
    };
    // Runs are nearly always written in the order they started, so the table is read in its
    // own order, a sequential read; the order of starts would read it through the index, a
    // page lookup a run. Only when a run started before the one written ahead of it (two
    // instances, a clock set back) are the runs read again in the order of starts.
    std::int64_t last = std::numeric_limits<std::int64_t>::min();
    bool ordered = true;
    if (!rows("SELECT started_ms, utc_offset, duration_ms, words, tempo_end, check_items, "
              "check_correct FROM runs ORDER BY id",
              [&](const ChartRow& row) {
                  // Notes the disorder and stops the reading in one step. Equal starts pass, since
                  // the id order they come in is also what the second query gives them.
                  if (row.startedUtcMs < last) return ordered = false;
                  last = row.startedUtcMs;
                  take(row);
                  return true;
              }))
        return false;
    // A reading stopped by disorder also returns true from rows, so this flag alone tells a
    // finished reading from one to be repeated.
    if (ordered) return true;
    startAgain();
    return rows("SELECT started_ms, utc_offset, duration_ms, words, tempo_end, check_items, "
                "check_correct FROM runs ORDER BY started_ms, id",
                [&](const ChartRow& row) {
                    take(row);
                    return true;
                });
}

bool RunStore::Clear() {
    if (state_ != OpenState::Open) return false;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // Outside a transaction the DELETE commits by itself, which the VACUUM after it needs, as
    // SQLite refuses to run that inside one. If the DELETE fails, the store stays open with its
    // runs.
    if (!q.exec(QStringLiteral("DELETE FROM runs"))) {
        error_ = QString::fromUtf8("Не удалось очистить историю чтения «%1» (%2).")
                     .arg(pathText(path_), detailOf(q.lastError()));
        return false;
    }
    // The removed runs leave the file too; while another instance reads, they stay in free
    // pages until a later clearing.
    q.exec(QStringLiteral("VACUUM"));
    return true;
}

} // namespace history
