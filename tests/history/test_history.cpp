/*
 * Exercises a reading history from the calls that begin and end a run to the rows, texts and
 * charts made from it. A tracker turns start, line and end calls into a run, a log decides whether
 * to keep it and when to write it, and an SQLite store holds the rows that the table, CSV and
 * chart code read. The store tests look at the file through byte reads and SQLite connections of
 * their own, so the store does not vouch for itself. Connection names are global to the process,
 * so a name must be dropped before it is used for another connection. The Log tests also replace
 * the clock, the message service and the store mode, which are shared by the whole process and put
 * back afterwards.
 */
#include "history/CsvExport.h"
#include "history/RunLog.h"
#include "history/RunSeries.h"
#include "history/RunStore.h"
#include "history/RunTableModel.h"
#include "history/RunTexts.h"
#include "history/RunTracker.h"
#include "history/TimeScale.h"
#include "platform/Clock.h"
#include "platform/Cp1251.h"
#include "platform/Messages.h"
#include "store/RegOrIni.h"
#include "store/StorePlace.h"
#include "tests/TestEnv.h"
#include "tests/history/GeneratedRuns.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace history;

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// A file that cannot be opened gives the same empty array as an empty file, so a before-and-after
// comparison means something only when the first read really found the file.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A PRAGMA's first value through a connection of the test's own.
QString pragma(const QString& path, const QString& name) {
    QString value;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA ") + name) && q.next()) value = q.value(0).toString();
        }
        db.close();
    }
    // Qt wants no QSqlDatabase or QSqlQuery object still using a connection when it is removed,
    // hence the block above. Removing it lets the next call add "probe" afresh.
    QSqlDatabase::removeDatabase(QStringLiteral("probe"));
    return value;
}

// The numbers differ from one another so that two swapped columns would show. The document name
// holds Cyrillic, a comma and quotes to try both the UTF-8 path and CSV quoting. Other tests rely
// on the derived values: 600 words in 125 s are 288 words a minute, and 5 of 6 right is 0.83.
RunRecord sampleRun() {
    RunRecord r;
    r.startedUtcMs = 1765000000000;
    r.utcOffsetSec = 3 * 3600;
    r.durationMs = 125000;
    r.chars = 4321;
    r.words = 600;
    r.lines = 70;
    r.tempoStart = 60;
    r.tempoEnd = 63;
    r.mode = RunMode::Scrolling;
    r.document = "/home/читатель/Книги/a, \"b\".txt";
    r.endedBy = RunEnd::EndOfDocument;
    r.check = CheckScore{6, 5};
    return r;
}

// The id is left out: the store gives it when a row is written, so an expected run built by hand
// has none. EXPECT rather than ASSERT lets one failure list every field that differs.
void expectSameRun(const RunRecord& got, const RunRecord& expected, const std::string& what) {
    EXPECT_EQ(got.startedUtcMs, expected.startedUtcMs) << what;
    EXPECT_EQ(got.utcOffsetSec, expected.utcOffsetSec) << what;
    EXPECT_EQ(got.durationMs, expected.durationMs) << what;
    EXPECT_EQ(got.chars, expected.chars) << what;
    EXPECT_EQ(got.words, expected.words) << what;
    EXPECT_EQ(got.lines, expected.lines) << what;
    EXPECT_EQ(got.tempoStart, expected.tempoStart) << what;
    EXPECT_EQ(got.tempoEnd, expected.tempoEnd) << what;
    EXPECT_EQ(got.mode, expected.mode) << what;
    EXPECT_EQ(got.document, expected.document) << what;
    EXPECT_EQ(got.endedBy, expected.endedBy) << what;
    EXPECT_EQ(got.check, expected.check) << what;
}

// A connection of the test's own running one statement, as another program would.
void execute(const QString& path, const QString& statement) {
    {
        // Opened and closed within the call, so that neither a connection nor a lock of the test's
        // own is left when the store opens the file next.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "exec");
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(statement))
            << statement.toStdString() << ": " << q.lastError().text().toStdString();
        db.close();
    }
    QSqlDatabase::removeDatabase("exec");
}

// Collects messages instead of showing them, so a test can count them and read their text.
// Questions are answered with no.
class Answers : public platform::MessageService {
public:
    void show(const std::string& text, platform::MsgKind) override { shown.push_back(text); }
    bool askYesNo(const std::string&) override { return false; }
    std::vector<std::string> shown;
};

} // namespace

// Tries both sides of the limit: 4999 ms is dropped and 5000 ms kept.
TEST(RunTracker, KeepsRunsOfFiveSecondsAndMoreWithWhatWasRead) {
    struct Case {
        std::int64_t duration;
        bool kept;
    };
    for (const Case c : {Case{0, false}, Case{4999, false}, Case{5000, true}, Case{600000, true}}) {
        RunTracker t;
        // The first number is the clock reading that Ended counts from, so ending at 1000 +
        // c.duration gives a run of exactly c.duration. The UTC start beside it takes no part in
        // the length.
        t.Started({1000, 1765000000000, 7200, 60, RunMode::Pages, "/d.txt"});
        t.LineRead(31, 5);
        // Together with the line before: 31 + 29 = 60 characters, 5 + 4 = 9 words, 2 lines.
        t.LineRead(29, 4);
        const auto run = t.Ended(RunEnd::Halted, 1000 + c.duration, 75);
        // The tracker is idle again even when the run was too short and is dropped.
        EXPECT_FALSE(t.Running());
        ASSERT_EQ(run.has_value(), c.kept) << c.duration;
        if (!run) continue;
        EXPECT_EQ(run->durationMs, c.duration);
        EXPECT_EQ(run->chars, 60);
        EXPECT_EQ(run->words, 9);
        EXPECT_EQ(run->lines, 2);
        EXPECT_EQ(run->tempoStart, 60);
        EXPECT_EQ(run->tempoEnd, 75);
        EXPECT_EQ(run->utcOffsetSec, 7200);
        EXPECT_EQ(run->endedBy, RunEnd::Halted);
        EXPECT_EQ(run->document, "/d.txt");
    }
}

TEST(RunTracker, IdleTrackerCountsNothingAndEndsNothing) {
    RunTracker t;
    t.LineRead(10, 2);
    // 100000 ms would be long enough for a run begun at 0, so the empty result comes from there
    // being no run, not from its length.
    EXPECT_FALSE(t.Ended(RunEnd::Stopped, 100000, 60));
    // A new start forgets an earlier run whose end never came, and its counts.
    t.Started({0, 0, 0, 60, RunMode::Pages, ""});
    t.LineRead(10, 2);
    // If the first run were carried on, the end at 60000 would give 60000 ms and 3 words; counted
    // from this start it gives 10000 ms and 1 word.
    t.Started({50000, 0, 0, 90, RunMode::Scrolling, ""});
    t.LineRead(7, 1);
    const auto run = t.Ended(RunEnd::Exit, 60000, 90);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->durationMs, 10000);
    EXPECT_EQ(run->words, 1);
    EXPECT_EQ(run->tempoStart, 90);
    EXPECT_EQ(run->mode, RunMode::Scrolling);
    EXPECT_FALSE(t.Ended(RunEnd::Exit, 70000, 90)) << "ended twice";
}

// Gives each store test a path in a directory of its own; the tests open the stores themselves,
// often several in turn on the same file.
class Store : public ::testing::Test {
protected:
    // The folders "sub" and "dir" are not made here, so creating a history must make them too, and
    // a test can see whether a refused open left them alone.
    void SetUp() override { path = qs(testenv::freshDir("store")) + "sub/dir/history.sqlite"; }
    QString path;
};

TEST_F(Store, RoundTripsEveryFieldWithSchemaVersionAndWal) {
    RunRecord unchecked = sampleRun();
    unchecked.check.reset();
    {
        RunStore store(path);
        ASSERT_TRUE(store.Open(true)) << store.Error().toStdString();
        ASSERT_TRUE(store.Append(sampleRun()));
        ASSERT_TRUE(store.Append(unchecked));
    }
    // Both values live in the file itself, WAL being a journal mode that SQLite keeps across
    // connections, so a separate connection can read them after the store is gone.
    EXPECT_EQ(pragma(path, "user_version"), "2");
    EXPECT_EQ(pragma(path, "journal_mode"), "wal");
    RunStore again(path);
    ASSERT_TRUE(again.Open(false));
    const auto all = again.All();
    // The two runs start in the same millisecond, so it is the order of writing that puts the
    // checked one first.
    ASSERT_EQ(all.size(), 2u);
    expectSameRun(all[0], sampleRun(), "checked");
    expectSameRun(all[1], unchecked, "unchecked");
    EXPECT_EQ(startText(all[0]), "2025-12-06 08:46:40") << "local time of the run's own offset";
    std::vector<bool> checked;
    // The second callback is called when the read begins again. Being empty, it would leave rows
    // collected twice, so the comparison below also shows that equal start times do not cause a
    // second pass.
    ASSERT_TRUE(
        again.ChartRows([&](const ChartRow& r) { checked.push_back(r.check.has_value()); }, [] {}));
    EXPECT_EQ(checked, (std::vector<bool>{true, false}));
}

namespace {

// The history the previous version of the program wrote (schema 1, in WAL mode): twelve
// generated runs, then sampleRun() and the same from the clipboard, without the check.
std::vector<RunRecord> versionOneRuns() {
    // Date, time and offset are fixed because these runs must equal the rows stored in the fixture
    // file. A change to the arithmetic or the noise sequence of generated::runs breaks this
    // comparison although the store is unchanged.
    std::vector<RunRecord> runs = generated::runs(
        12, QDateTime(QDate(2026, 11, 20), QTime(21, 40), Qt::OffsetFromUTC, 3 * 3600), 300);
    RunRecord sample = sampleRun();
    sample.check.reset();
    runs.push_back(sample);
    sample.document.clear();
    runs.push_back(sample);
    return runs;
}

// Gives a private copy of the fixture that a test may alter. The directory must end with a slash,
// since the name is simply appended.
QString versionOneCopy(const QString& dir) {
    const QString copy = dir + "history.sqlite";
    // QFile::copy does not overwrite, so a file left at that place would make it fail.
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(QStringLiteral(HISTORY_FIXTURES "history-v1.sqlite"), copy));
    // The copy takes over the fixture's permissions; if that is read-only, the migration could not
    // write to it.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

} // namespace

// Opened by this version, a history of the previous one gains the check's columns in place,
// and every run it held is still there as it was, without a check.
TEST_F(Store, AVersionOneHistoryIsMigratedInPlaceKeepingEveryRun) {
    // The file is there already, so the create flag must make no difference to the migration. Each
    // round needs a new copy because the first round's is migrated by then.
    for (bool create : {false, true}) {
        const QString file = versionOneCopy(qs(testenv::freshDir("migrate")));
        // Makes sure the copy really starts at the old version; otherwise the test would pass
        // without migrating anything.
        ASSERT_EQ(pragma(file, "user_version"), "1");
        const std::vector<RunRecord> expected = versionOneRuns();
        {
            RunStore store(file);
            ASSERT_TRUE(store.Open(create)) << store.Error().toStdString();
            const auto all = store.All();
            ASSERT_EQ(all.size(), expected.size());
            for (const RunRecord& row : all) {
                // Rows are matched by id, not by place in the list: the sample runs are rows 13
                // and 14 but start in 2025, before the generated ones of 2026. The two bounds come
                // first because id - 1 is used as an index right after them.
                ASSERT_GE(row.id, 1);
                ASSERT_LE(row.id, static_cast<std::int64_t>(expected.size()));
                expectSameRun(row, expected[static_cast<std::size_t>(row.id - 1)],
                              "row " + std::to_string(row.id));
            }
            // The new columns take a score, and new runs with one.
            ASSERT_TRUE(store.RecordCheck(4, expected[3].startedUtcMs, {4, 3}));
            // Written after the fourteen old rows, this run gets id 15. The score before it went
            // to row 4, which is expected[3] because ids begin at 1.
            ASSERT_TRUE(store.Append(sampleRun()));
        }
        EXPECT_EQ(pragma(file, "user_version"), "2");
        EXPECT_EQ(pragma(file, "integrity_check"), "ok");
        RunStore again(file);
        ASSERT_TRUE(again.Open(false));
        std::map<std::int64_t, std::optional<CheckScore>> checks;
        for (const RunRecord& row : again.All())
            checks[row.id] = row.check;
        // Fourteen migrated rows and the appended one; a smaller number would also reveal two rows
        // with the same id.
        ASSERT_EQ(checks.size(), expected.size() + 1);
        for (const auto& [id, check] : checks)
            EXPECT_EQ(check, id == 4    ? std::optional<CheckScore>(CheckScore{4, 3})
                             : id == 15 ? sampleRun().check
                                        : std::nullopt)
                << id;
    }
}

// A migration that cannot be made changes nothing: the file keeps every byte, the store is
// Failed with the message of a history it cannot use (or busy while another program holds
// the lock, and migrated once it lets go).
TEST_F(Store, AFailedMigrationLeavesTheFileAsItWas) {
    struct Case {
        const char* name;
        const char* alter; // run on the version-1 copy beforehand
    };
    // A check_correct column that exists beforehand clashes with the second new column, after the
    // first could have been added. Work already done must then be undone as well, which the byte
    // comparison below checks.
    const Case cases[] = {
        {"the second column is there already", "ALTER TABLE runs ADD COLUMN check_correct"},
        {"the first column is there already", "ALTER TABLE runs ADD COLUMN check_items"},
        {"no table of runs", "ALTER TABLE runs RENAME TO old_runs"},
    };
    for (const Case& c : cases) {
        const QString file = versionOneCopy(qs(testenv::freshDir("unmigrated")));
        execute(file, QString::fromLatin1(c.alter));
        // The change must leave the version at 1, or the store could refuse the file for its
        // version and no migration would be tried.
        ASSERT_EQ(pragma(file, "user_version"), "1") << c.name;
        // Read after the ALTER, which changes the file itself.
        const QByteArray before = fileBytes(file);
        for (bool create : {false, true}) {
            RunStore store(file);
            EXPECT_FALSE(store.Open(create)) << c.name;
            EXPECT_EQ(store.State(), RunStore::OpenState::Failed) << c.name;
            EXPECT_TRUE(store.Error().contains(QString::fromUtf8("без истории"))) << c.name;
            EXPECT_TRUE(store.Error().contains(QString::fromUtf8("новую версию"))) << c.name;
            EXPECT_FALSE(store.Append(sampleRun())) << c.name;
        }
        EXPECT_EQ(fileBytes(file), before) << c.name;
        // A journal left beside the file would mean that a transaction in rollback mode was not
        // finished.
        EXPECT_FALSE(QFile::exists(file + "-journal")) << c.name;
    }

    // The other way for a migration to stop: here the file is in order and just held by someone,
    // so the store has to stay able to try again.
    const QString file = versionOneCopy(qs(testenv::freshDir("unmigrated-locked")));
    const QByteArray before = fileBytes(file);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "locker");
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        // EXCLUSIVE takes the write lock at once instead of at the first write. In WAL mode
        // readers still get in, so the store can read the old version and is held up when it wants
        // to write.
        ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE")));
        RunStore store(file);
        // No waiting for the lock, so the refusal comes at once and the test stays quick.
        store.SetBusyWait(0);
        EXPECT_FALSE(store.Open(false));
        EXPECT_TRUE(store.Busy());
        EXPECT_EQ(store.State(), RunStore::OpenState::Closed) << "tried again later";
        EXPECT_EQ(fileBytes(file), before);
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        // The same store object opens now, which it could not do had the first attempt put it in
        // the Failed state.
        EXPECT_TRUE(store.Open(false)) << store.Error().toStdString();
        // Twelve generated runs and two samples, so the migration after the wait lost none.
        EXPECT_EQ(store.Count(), 14);
        db.close();
    }
    QSqlDatabase::removeDatabase("locker");
    EXPECT_EQ(pragma(file, "user_version"), "2");
}

TEST_F(Store, OpeningWithoutCreatingLeavesNoFile) {
    RunStore store(path);
    EXPECT_FALSE(store.Open(false));
    // Missing is a state apart from Failed: having no history yet is ordinary and not a fault to
    // report.
    EXPECT_EQ(store.State(), RunStore::OpenState::Missing);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(path.toStdString()).parent_path()));
    // A store that is not open answers reads with nothing and writes with false, so callers may
    // ask without checking the state first.
    EXPECT_TRUE(store.All().empty());
    EXPECT_FALSE(store.Append(sampleRun()));
}

// Each file is left byte for byte as it was; the store refuses it with a reason.
TEST_F(Store, DamagedNewerOrForeignFilesAreRefusedAndLeftUntouched) {
    const QString dir = qs(testenv::freshDir("bad"));
    // A valid history to damage.
    const QString good = dir + "good.sqlite";
    {
        RunStore store(good);
        ASSERT_TRUE(store.Open(true));
        // Enough rows to spread over many pages, so that damage can be done to some of them while
        // the start of the file stays whole.
        ASSERT_TRUE(store.AppendMany(generated::runs(3000, QDateTime::currentDateTime())));
    }
    const QByteArray valid = fileBytes(good);
    // More than sixteen blocks of 4096 bytes. The scrambling below, at blocks 3, 6, 9 and so on
    // counted from 0, then hits at least five of them.
    ASSERT_GT(valid.size(), 65536);

    struct Case {
        const char* name;
        QByteArray bytes;
        std::function<void(const QString&)> prepare;
    };
    QByteArray garbage(8192, '\x5a');
    // The first 4096 bytes stay as they were, so the header still looks like a proper database and
    // the damage shows only in what follows.
    QByteArray trashedPages = valid;
    for (int i = 4096; i < trashedPages.size(); ++i)
        trashedPages[i] = static_cast<char>(i * 7);
    // Cells of a few pages changed: the check lists many faults.
    QByteArray scrambledCells = valid;
    // XOR with a value other than zero changes each byte it touches, whatever was there, so no
    // cell byte in the range can keep its value by chance.
    for (int page = 3; page < scrambledCells.size() / 4096; page += 3)
        for (int i = 900; i < 1000; ++i)
            scrambledCells[page * 4096 + i] =
                static_cast<char>(scrambledCells[page * 4096 + i] ^ 0x55);
    // A case either gives the bytes of the file or a function that makes it with SQLite; the loop
    // below writes the bytes when there is no function.
    std::vector<Case> cases = {
        {"garbage", garbage, {}},
        {"text", QByteArray("this is not a database\n"), {}},
        {"pages overwritten", trashedPages, {}},
        {"cells scrambled", scrambledCells, {}},
        {"newer schema",
         {},
         [](const QString& p) {
             {
                 QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "make");
                 db.setDatabaseName(p);
                 db.open();
                 // Version 7 lies above the 2 this store writes. The runs table is there too, so
                 // the version has to be looked at and not just the table's name.
                 QSqlQuery(db).exec("PRAGMA user_version = 7");
                 QSqlQuery(db).exec("CREATE TABLE runs (x)");
                 db.close();
             }
             QSqlDatabase::removeDatabase("make");
         }},
        {"another program's",
         {},
         [](const QString& p) {
             {
                 QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "make");
                 db.setDatabaseName(p);
                 db.open();
                 // The version stays at SQLite's default of 0, so what tells this file from an
                 // empty new database is the table it holds.
                 QSqlQuery(db).exec("CREATE TABLE notes (text)");
                 db.close();
             }
             QSqlDatabase::removeDatabase("make");
         }},
    };
    for (const Case& c : cases) {
        const QString p = dir + c.name + ".sqlite";
        if (c.prepare) {
            c.prepare(p);
        } else {
            // The file object ends with this block, which flushes and closes it before the bytes
            // are read back for the comparison.
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        const QByteArray before = fileBytes(p);
        // With create set, the store must refuse in the same way and not put a new history in
        // place of the file it cannot use.
        for (bool create : {false, true}) {
            RunStore store(p);
            EXPECT_FALSE(store.Open(create)) << c.name;
            EXPECT_EQ(store.State(), RunStore::OpenState::Failed) << c.name;
            EXPECT_TRUE(store.Error().contains(QString::fromUtf8("без истории"))) << c.name;
            // Fits a message box on any screen: one paragraph of a few lines.
            EXPECT_FALSE(store.Error().contains('\n')) << c.name;
            // The scrambled file can make SQLite's check report a long list of faults; the message
            // must not pass them all on.
            EXPECT_LT(store.Error().size(), 600) << c.name;
            EXPECT_FALSE(store.Append(sampleRun()));
        }
        EXPECT_EQ(fileBytes(p), before) << c.name;
    }
}

TEST_F(Store, APlaceThatCannotHoldTheFileFailsWithAReason) {
    const QString dir = QString::fromStdString(testenv::freshDir("unopenable"));
    // An ordinary file standing where a folder is needed; opening the temporary object is enough
    // to create it.
    QFile(dir + "file").open(QIODevice::WriteOnly);
    // The opposite case: a folder standing where the database file itself should be.
    QDir().mkpath(dir + "folder.sqlite");
    for (const QString& p : {dir + "file/history.sqlite", dir + "folder.sqlite"}) {
        RunStore store(p);
        EXPECT_FALSE(store.Open(true)) << p.toStdString();
        EXPECT_EQ(store.State(), RunStore::OpenState::Failed) << p.toStdString();
        EXPECT_TRUE(store.Error().contains(QString::fromUtf8("без истории"))) << p.toStdString();
    }
    // Neither obstacle was removed or replaced to make room for the history.
    EXPECT_TRUE(QFileInfo(dir + "file").isFile());
    EXPECT_TRUE(QFileInfo(dir + "folder.sqlite").isDir());
}

// Reads the whole history page by page and checks that no row is skipped or repeated, even where
// start times are equal.
TEST_F(Store, PagesWalkNewestFirstThroughEqualStartTimes) {
    RunStore store(path);
    ASSERT_TRUE(store.Open(true));
    std::vector<RunRecord> runs = generated::runs(700, QDateTime::currentDateTime(), 60);
    // Runs that started in the same millisecond (two instances) keep a stable order.
    for (std::size_t i = 300; i < 320; ++i)
        runs[i].startedUtcMs = runs[300].startedUtcMs;
    ASSERT_TRUE(store.AppendMany(runs));
    EXPECT_EQ(store.Count(), 700);
    std::vector<RunRecord> seen;
    // An empty cursor asks for the first page, which begins with the newest run.
    std::optional<RunStore::Cursor> after;
    for (;;) {
        // 700 runs give ten pages of 64 and one of 60; the empty page after them ends the loop.
        auto page = store.Page(after, 64);
        if (page.empty()) break;
        // The cursor needs the id as well as the start time. Newest first, the twenty runs with
        // equal starts stand at places 380 to 399, and a page ends after place 383. With the time
        // alone, the next page would either leave out the other sixteen or repeat the first four.
        after = RunStore::Cursor{page.back().startedUtcMs, page.back().id};
        seen.insert(seen.end(), page.begin(), page.end());
    }
    ASSERT_EQ(seen.size(), 700u);
    // The order is strict, so a row read twice would fail here; with the count of 700 above, each
    // row was read exactly once.
    for (std::size_t i = 1; i < seen.size(); ++i) {
        const bool ordered =
            seen[i - 1].startedUtcMs > seen[i].startedUtcMs ||
            (seen[i - 1].startedUtcMs == seen[i].startedUtcMs && seen[i - 1].id > seen[i].id);
        ASSERT_TRUE(ordered) << i;
    }
    // Clearing removes the rows but keeps the file.
    ASSERT_TRUE(store.Clear());
    EXPECT_EQ(store.Count(), 0);
    EXPECT_TRUE(QFile::exists(path));
}

// The charts read the runs oldest first whatever order they were written in.
TEST_F(Store, ChartRowsComeInTheOrderOfStartsEvenWhenWrittenOutOfIt) {
    RunStore store(path);
    ASSERT_TRUE(store.Open(true));
    std::vector<RunRecord> runs = generated::runs(50, QDateTime::currentDateTime(), 60);
    ASSERT_TRUE(store.AppendMany(runs));
    // Collects the start times of one whole read. The second callback must empty the list, because
    // the rows handed over before it come again from the beginning.
    auto read = [&store](int* startedAgain) {
        std::vector<std::int64_t> starts;
        EXPECT_TRUE(store.ChartRows([&](const ChartRow& r) { starts.push_back(r.startedUtcMs); },
                                    [&] {
                                        ++*startedAgain;
                                        starts.clear();
                                    }));
        return starts;
    };
    int again = 0;
    std::vector<std::int64_t> expected;
    for (const RunRecord& r : runs)
        expected.push_back(r.startedUtcMs);
    EXPECT_EQ(read(&again), expected);
    EXPECT_EQ(again, 0) << "written in order: read once";
    // A run written later that started before the others (another instance, a clock set back).
    RunRecord early = runs[10];
    // The runs are an hour apart, so thirty seconds before run 10 still lies after run 9. The row
    // is written last but belongs at place 10.
    early.startedUtcMs -= 30000;
    ASSERT_TRUE(store.Append(early));
    expected.insert(expected.begin() + 10, early.startedUtcMs);
    EXPECT_EQ(read(&again), expected);
    // The count is carried over from the first read, so 1 means that this read alone began again,
    // and did so once.
    EXPECT_EQ(again, 1);
}

// Commas, quotes, line breaks, carriage returns and leading spaces call for quotes, and a quote
// inside is doubled. An empty field and plain Cyrillic text stay bare.
TEST(Csv, QuotesFieldsThatNeedIt) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case c : {Case{"plain", "plain"}, Case{"", ""}, Case{"a,b", "\"a,b\""},
                         Case{"say \"hi\"", "\"say \"\"hi\"\"\""},
                         Case{"two\nlines", "\"two\nlines\""}, Case{"cr\r", "\"cr\r\""},
                         Case{" lead", "\" lead\""}, Case{"Война и мир", "Война и мир"}}) {
        EXPECT_EQ(csvField(QString::fromUtf8(c.in)).toStdString(), c.out) << c.in;
    }
}

// Compares the whole output, so separators, line ends and the order of the columns are fixed as
// well as the values.
TEST(Csv, WritesAHeaderAndOneLinePerRun) {
    RunRecord r = sampleRun();
    RunRecord unchecked = r;
    unchecked.check.reset();
    const std::string csv = runsCsv({r, unchecked}).toStdString();
    const std::string header = "Начало,\"Длительность, с\",Слов/мин,Слов,Знаков,Строк,Темп в "
                               "начале,Темп в конце,Режим,Завершение,Вопросов,Верно,K,Документ\r\n";
    // Worked out from sampleRun(): 125000 ms are 125 s, 600 words × 60 / 125 are 288 a minute, and
    // 5 / 6 is 0.83, here with a decimal point. The start is the run's local time, three hours
    // ahead of UTC.
    const std::string line = "2025-12-06 08:46:40,125,288,600,4321,70,60,63,прокрутка,конец "
                             "текста,6,5,0.83,\"/home/читатель/Книги/a, \"\"b\"\".txt\"\r\n";
    // Without a check its three columns stay empty but keep their commas, so the document remains
    // in the last column.
    const std::string noCheck = "2025-12-06 08:46:40,125,288,600,4321,70,60,63,прокрутка,конец "
                                "текста,,,,\"/home/читатель/Книги/a, \"\"b\"\".txt\"\r\n";
    EXPECT_EQ(csv, header + line + noCheck);
    r.document.clear();
    EXPECT_TRUE(runsCsv({r}).endsWith(",конец текста,6,5,0.83,\r\n"))
        << "clipboard text has no path";
}

// The table writes K with the decimal comma of its Russian texts; a run without a check shows
// empty cells, never a score of 0.
TEST(RunTexts, CheckCellsInTheTable) {
    RunRecord r = sampleRun();
    struct Case {
        std::optional<CheckScore> check;
        const char *items, *correct, *k;
    };
    // None right of four is a real score and reads "0,00", which must stay apart from the empty
    // text of a run without a check.
    const Case cases[] = {{CheckScore{6, 5}, "6", "5", "0,83"},
                          {CheckScore{4, 0}, "4", "0", "0,00"},
                          {CheckScore{3, 3}, "3", "3", "1,00"},
                          {std::nullopt, "", "", ""}};
    for (const Case& c : cases) {
        r.check = c.check;
        EXPECT_EQ(cellText(r, RunColumn::CheckItems, false), c.items);
        EXPECT_EQ(cellText(r, RunColumn::CheckCorrect, false), c.correct);
        EXPECT_EQ(cellText(r, RunColumn::K, false), c.k);
    }
}

// The average reaches back over at most seven runs and, near the start, over as many as there are.
TEST(Series, MovingAverageOfSevenRunsAndMinutesPerLocalDay) {
    std::vector<RunRecord> runs;
    const QDate today(2026, 3, 10);
    // wpm 100, 200, ... 900: one run a day at 23:30 local time (UTC+3), ten minutes each.
    for (int i = 0; i < 9; ++i) {
        RunRecord r;
        r.utcOffsetSec = 3 * 3600;
        // i = 0 falls on 2 March and i = 8 on 10 March, the last day of the chart.
        const QDateTime local(today.addDays(i - 8), QTime(23, 30), Qt::OffsetFromUTC,
                              r.utcOffsetSec);
        r.startedUtcMs = local.toMSecsSinceEpoch();
        r.durationMs = 600000;
        r.words = 1000 * (i + 1);
        r.tempoEnd = 50 + i;
        runs.push_back(r);
    }
    // Started 40 days ago: not on the daily chart, still on the others.
    RunRecord old = runs.front();
    // The LL matters: 40 days are 3,456,000,000 ms, more than a 32-bit int can hold.
    old.startedUtcMs -= 40LL * 86400000;
    // Put in front to keep the runs oldest first. It shifts the others by one, so point 1 is the
    // first run of the loop, and the speeds begin 100, 100, 200.
    runs.insert(runs.begin(), old);

    const ProgressSeries s = progressSeries(runs, today, 30);
    ASSERT_EQ(s.wordsPerMinute.size(), 10);
    EXPECT_DOUBLE_EQ(s.wordsPerMinute[1].y(), 100);
    EXPECT_DOUBLE_EQ(s.movingAverage[0].y(), 100);
    EXPECT_DOUBLE_EQ(s.movingAverage[1].y(), 100);       // 100, 100
    EXPECT_DOUBLE_EQ(s.movingAverage[2].y(), 400.0 / 3); // 100, 100, 200
    EXPECT_DOUBLE_EQ(s.movingAverage[3].y(), 175);       // 100, 100, 200, 300
    EXPECT_DOUBLE_EQ(s.movingAverage[9].y(), 600);       // 300 ... 900: the last seven
    EXPECT_DOUBLE_EQ(s.tempoEnd[9].y(), 58);
    ASSERT_EQ(s.minutesPerDay.size(), 30u);
    // Thirty days ending on 10 March: twenty from 9 to 28 February and ten in March. 2 March, the
    // day of the first run in the window, therefore has index 21.
    EXPECT_EQ(s.firstDay, QDate(2026, 2, 9));
    // The local day of each start, not the UTC day (20:30 UTC).
    for (int d = 0; d < 30; ++d)
        EXPECT_DOUBLE_EQ(s.minutesPerDay[static_cast<std::size_t>(d)], d >= 21 ? 10.0 : 0.0) << d;
}

// A long history: each point the mean of as many runs in a row as keeps the points within
// the bound; the daily minutes still count every run.
TEST(Series, ALongHistoryIsDrawnWithBoundedPointsEachTheMeanOfItsRuns) {
    const QDate today(2026, 3, 10);
    std::vector<RunRecord> runs;
    for (int i = 0; i < 10; ++i) {
        RunRecord r;
        r.startedUtcMs = QDateTime(today, QTime(8, i), Qt::UTC).toMSecsSinceEpoch();
        r.durationMs = 60000;
        r.words = 100 * (i + 1); // 100 ... 1000 words per minute
        r.tempoEnd = 60 + i;
        runs.push_back(r);
    }
    // At most 4 points for 10 runs: two runs a point would give 5, so three are taken, in groups
    // of 3, 3, 3 and 1.
    const ProgressSeries s = progressSeries(runs, today, 30, 4);
    EXPECT_EQ(s.runs, 10);
    EXPECT_EQ(s.runsPerPoint, 3);
    ASSERT_EQ(s.wordsPerMinute.size(), 4);
    EXPECT_DOUBLE_EQ(s.wordsPerMinute[0].y(), 200); // 100, 200, 300
    // A point stands at the mean start of its runs; these are a minute apart, so for the first
    // three that is the middle one.
    EXPECT_DOUBLE_EQ(s.wordsPerMinute[0].x(), double(runs[1].startedUtcMs));
    EXPECT_DOUBLE_EQ(s.wordsPerMinute[3].y(), 1000) << "the last point holds the rest";
    // The second group is runs 3 to 5 counted from 0, with tempos 63, 64 and 65.
    EXPECT_DOUBLE_EQ(s.tempoEnd[1].y(), 64);
    // The moving averages of runs 4, 5, 6: 250, 300, 350.
    EXPECT_DOUBLE_EQ(s.movingAverage[1].y(), 300);
    EXPECT_DOUBLE_EQ(s.minutesPerDay.back(), 10);
}

// Effective speed is words per minute times K, only for checked runs: a run without a check
// leaves a gap, never a 0; a point of several runs is the mean of its checked ones.
TEST(Series, EffectiveSpeedOnlyWhereACheckWasMade) {
    const QDate today(2026, 3, 10);
    std::vector<RunRecord> runs;
    // 100 ... 600 words per minute; checked: the first (K 0.5), the fifth (K 1) and the
    // sixth (K 0.75).
    const std::optional<CheckScore> checks[] = {CheckScore{4, 2}, std::nullopt,
                                                std::nullopt,     std::nullopt,
                                                CheckScore{5, 5}, CheckScore{4, 3}};
    for (int i = 0; i < 6; ++i) {
        RunRecord r;
        r.startedUtcMs = QDateTime(today, QTime(8, i), Qt::UTC).toMSecsSinceEpoch();
        r.durationMs = 60000;
        r.words = 100 * (i + 1);
        r.check = checks[i];
        runs.push_back(r);
    }
    const ProgressSeries each = progressSeries(runs, today);
    EXPECT_EQ(each.checkedRuns, 3);
    ASSERT_EQ(each.wordsPerMinute.size(), 6);
    ASSERT_EQ(each.effectiveWordsPerMinute.size(), 3);
    // Index of the checked run and its effective speed: 100 × 2/4 = 50, 500 × 5/5 = 500 and 600 ×
    // 3/4 = 450.
    const double expected[][2] = {{0, 50}, {4, 500}, {5, 450}};
    for (int i = 0; i < 3; ++i) {
        const auto run = static_cast<std::size_t>(expected[i][0]);
        EXPECT_DOUBLE_EQ(each.effectiveWordsPerMinute[i].x(), double(runs[run].startedUtcMs));
        EXPECT_DOUBLE_EQ(each.effectiveWordsPerMinute[i].y(), expected[i][1]);
    }
    // Two runs a point: runs 3 and 4 hold no check and leave a gap; 5 and 6 give their mean.
    const ProgressSeries pairs = progressSeries(runs, today, 30, 3);
    ASSERT_EQ(pairs.runsPerPoint, 2);
    ASSERT_EQ(pairs.wordsPerMinute.size(), 3);
    ASSERT_EQ(pairs.effectiveWordsPerMinute.size(), 2);
    // One run of the first pair was checked, so the point is that run's 50. Counting the other as
    // zero would give 25.
    EXPECT_DOUBLE_EQ(pairs.effectiveWordsPerMinute[0].y(), 50);
    // The mean of 500 and 450. This is the second point although it comes from the third pair,
    // because the pair without a check adds no point.
    EXPECT_DOUBLE_EQ(pairs.effectiveWordsPerMinute[1].y(), 475);
    EXPECT_DOUBLE_EQ(pairs.effectiveWordsPerMinute[1].x(),
                     (double(runs[4].startedUtcMs) + double(runs[5].startedUtcMs)) / 2);
    // No check at all: no point.
    for (RunRecord& r : runs)
        r.check.reset();
    EXPECT_TRUE(progressSeries(runs, today).effectiveWordsPerMinute.isEmpty());
}

// Time axes on round ticks that hold the runs clear of both ends and name them apart.
TEST(TimeScale, HoldsTheRunsOnRoundTicksWithLabelsThatTellThemApart) {
    const int offset = 3 * 3600;
    // Turns a local time in December 2026 into UTC milliseconds, the form in which the scale takes
    // its bounds.
    auto at = [offset](int day, int hour, int minute) {
        return QDateTime(QDate(2026, 12, day), QTime(hour, minute), Qt::OffsetFromUTC, offset)
            .toMSecsSinceEpoch();
    };
    struct Case {
        const char* name;
        std::int64_t first, last;
        int maxTicks;
        const char* format;
        const char* title;
    };
    // The title holds what the tick labels leave out: the day when they show hours, the year when
    // they show day and month, and nothing when the labels tell it themselves. A single run has no
    // span of its own, yet needs an axis with room on both sides.
    const Case cases[] = {
        {"one run", at(15, 20, 15), at(15, 20, 15), 7, "HH:mm", "15.12.2026"},
        {"seven runs in six minutes", at(15, 20, 9), at(15, 20, 15), 7, "HH:mm", "15.12.2026"},
        {"seven runs in six minutes, narrow", at(15, 20, 9), at(15, 20, 15), 4, "HH:mm",
         "15.12.2026"},
        {"an evening", at(15, 18, 0), at(15, 23, 10), 7, "HH:mm", "15.12.2026"},
        {"across midnight", at(14, 22, 15), at(15, 20, 15), 7, "dd.MM HH:mm", ""},
        {"a week", at(8, 20, 0), at(15, 8, 30), 7, "dd.MM", "2026"},
        {"a week, narrow", at(8, 20, 0), at(15, 8, 30), 4, "dd.MM", "2026"},
        {"two years", at(15, 20, 0) - 700LL * 86400000, at(15, 20, 0), 7, "dd.MM.yy", ""},
    };
    for (const Case& c : cases) {
        const TimeScale s = timeScale(c.first, c.last, offset, c.maxTicks);
        EXPECT_EQ(s.format, QString::fromLatin1(c.format)) << c.name;
        EXPECT_EQ(s.title, QString::fromLatin1(c.title)) << c.name;
        EXPECT_GE(s.ticks, 3) << c.name;
        EXPECT_LE(s.ticks, c.maxTicks) << c.name;
        // Strictly outside the runs, so that the first and last points do not lie on the edge of
        // the chart.
        EXPECT_LT(s.fromMs, c.first) << c.name;
        EXPECT_GT(s.toMs, c.last) << c.name;
        // The runs must fill at least three tenths of the axis, so rounding may not squeeze them
        // together. A single run has no width to measure.
        if (c.last > c.first) {
            EXPECT_GE(double(c.last - c.first), 0.3 * double(s.toMs - s.fromMs)) << c.name;
        }
        // Every tick on a whole minute, and no two labels alike.
        const std::int64_t step = (s.toMs - s.fromMs) / (s.ticks - 1);
        // Checks the integer division above: n ticks bound n - 1 steps, and a remainder would mean
        // that they are not evenly spaced.
        EXPECT_EQ(step * (s.ticks - 1), s.toMs - s.fromMs) << c.name;
        QStringList labels;
        for (int i = 0; i < s.ticks; ++i) {
            const std::int64_t tick = s.fromMs + i * step;
            // The offset is added first because the ticks must be round in local time, the time
            // the labels show.
            EXPECT_EQ((tick + offset * 1000LL) % 60000, 0) << c.name;
            labels << QDateTime::fromMSecsSinceEpoch(tick, Qt::OffsetFromUTC, offset)
                          .toString(s.format);
        }
        // Drops repeated labels in place, so the size still equals the number of ticks only if no
        // two were alike.
        labels.removeDuplicates();
        EXPECT_EQ(labels.size(), s.ticks) << c.name << ": " << labels.join(' ').toStdString();
    }
}

TEST(TableModel, ReadsPagesOnlyAsTheViewAsks) {
    const QString path = qs(testenv::freshDir("model")) + "h.sqlite";
    RunStore store(path);
    ASSERT_TRUE(store.Open(true));
    ASSERT_TRUE(store.AppendMany(generated::runs(1000, QDateTime::currentDateTime())));
    RunTableModel model(&store);
    // Building the model reads no rows; they come when fetchMore is called, as a view does while
    // it scrolls.
    EXPECT_EQ(model.rowCount(), 0);
    ASSERT_TRUE(model.canFetchMore({}));
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), RunTableModel::kPageRows);
    EXPECT_GT(model.Run(0).startedUtcMs, model.Run(1).startedUtcMs) << "newest first";
    EXPECT_EQ(model.columnCount(), static_cast<int>(RunColumn::Count));
    EXPECT_EQ(model.data(model.index(0, static_cast<int>(RunColumn::Start))).toString(),
              startText(model.Run(0)));
    // Ends when the store has no further page, which must be after all 1000 rows and not after a
    // fixed number of fetches.
    while (model.canFetchMore({}))
        model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 1000);
    // A model without a store is allowed and has nothing to fetch.
    RunTableModel none(nullptr);
    EXPECT_FALSE(none.canFetchMore({}));
}

// Runs a log with a clock that the test moves by hand and a message service that keeps what it is
// told. No test has to wait for a run to become long enough.
class Log : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock reads this fixture's member, so it must be taken out in TearDown before the
        // fixture goes away.
        platform::setClock([this] { return now; });
        auto a = std::make_unique<Answers>();
        // The pointer is taken before ownership passes to the service; it stays usable until
        // TearDown replaces the service.
        answers = a.get();
        platform::setMessageService(std::move(a));
        savedMode = storePlace().Mode();
        // Saving needs the mode as well as the flag given to Ended; under StoreMode::notsave
        // nothing would be recorded.
        storePlace().SetMode(StoreMode::current);
        path = qs(testenv::freshDir("log")) + "Tarvik/Vornalet/history.sqlite";
    }
    void TearDown() override {
        platform::setMessageService(nullptr);
        platform::setClock(nullptr);
        storePlace().SetMode(savedMode);
    }
    // One run of `ms` milliseconds reading a line of 40 characters and 6 words.
    RunHandle Run(RunLog& log, std::int64_t ms, bool saving, RunEnd how = RunEnd::Stopped) {
        // The tempo goes in as 1000 here and 500 at the end, and is stored as 60 and 120, that is
        // 60000 divided by each value.
        log.Started(1000, RunMode::Pages, "/doc.txt");
        log.LineRead(40, 6);
        // Moving the clock between the start and the end is what gives the run its length.
        now += ms;
        return log.Ended(how, 500, saving);
    }
    std::int64_t now = 1000;
    Answers* answers = nullptr;
    StoreMode savedMode = StoreMode::unset;
    QString path;
};

TEST_F(Log, WritesARowAtTheEndOfEachLongEnoughRunWhenSaving) {
    RunLog log(path);
    Run(log, 4999, true);
    EXPECT_FALSE(QFile::exists(path)) << "a short run creates nothing";
    Run(log, 5000, true, RunEnd::EndOfDocument);
    Run(log, 65000, true, RunEnd::Exit);
    // The short run left nothing waiting and the second was written as it ended, so just the exit
    // run is still held.
    EXPECT_EQ(log.Pending(), 1u) << "the run that ends with the program waits for the exit";
    log.WriteAtExit();
    RunStore check(path);
    ASSERT_TRUE(check.Open(false));
    const auto all = check.All();
    // Two rows, not three: the run of 4999 ms was dropped by the same limit the tracker keeps.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].endedBy, RunEnd::EndOfDocument);
    EXPECT_EQ(all[1].endedBy, RunEnd::Exit);
    EXPECT_EQ(all[1].tempoStart, 60);
    EXPECT_EQ(all[1].tempoEnd, 120);
    EXPECT_EQ(all[1].durationMs, 65000);
    EXPECT_TRUE(answers->shown.empty());
}

TEST_F(Log, SavingOffRecordsNothingAndCreatesNoFile) {
    {
        RunLog log(path);
        // The mode allows saving and the flag forbids it; the second block turns that round.
        // Either one is enough to keep the run out.
        EXPECT_FALSE(Run(log, 60000, false));
        // A run that was not kept leaves no handle, so its score has no row to go to.
        EXPECT_FALSE(log.RecordCheck(log.LastEnded(), 5, 5));
    }
    storePlace().SetMode(StoreMode::notsave);
    {
        RunLog log(path);
        EXPECT_FALSE(Run(log, 60000, true));
        EXPECT_FALSE(log.RecordCheck(log.LastEnded(), 5, 5));
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(path.toStdString()).parent_path()));
}

TEST_F(Log, ADamagedFileIsReportedOnceAndNeverChanged) {
    // Made here because the damaged file must be there before the log first looks for its history.
    std::filesystem::create_directories(std::filesystem::path(path.toStdString()).parent_path());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(5000, '\x01'));
    }
    const QByteArray before = fileBytes(path);
    RunLog log(path);
    Run(log, 60000, true);
    Run(log, 60000, true);
    // With an unusable history the log gives no store, and callers must be ready for null.
    EXPECT_EQ(log.Store(false), nullptr);
    // Two runs ended but one message was shown: the failure is remembered and not reported anew
    // for each run.
    ASSERT_EQ(answers->shown.size(), 1u);
    // Messages are passed on in code page 1251, so they are converted before being searched for
    // Russian text.
    EXPECT_NE(cp1251::toQString(answers->shown[0]).indexOf(QString::fromUtf8("повреждён")), -1);
    EXPECT_EQ(fileBytes(path), before);
}

TEST(HistoryPath, FollowsXdgDataHome) {
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/data/x");
    EXPECT_EQ(defaultHistoryPath(), "/data/x/Tarvik/Vornalet/history.sqlite");
    // A relative path counts as no value, as the XDG base directory rules ask, and the default
    // below the home directory is used.
    qputenv("XDG_DATA_HOME", "relative/dir");
    EXPECT_EQ(defaultHistoryPath(),
              QDir::homePath() + "/.local/share/Tarvik/Vornalet/history.sqlite");
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(defaultHistoryPath(),
              QDir::homePath() + "/.local/share/Tarvik/Vornalet/history.sqlite");
    qputenv("XDG_DATA_HOME", saved);
}

namespace {

// Another program's connection holding the database's write lock, as `sqlite3` does after
// BEGIN EXCLUSIVE.
class HeldLock {
public:
    explicit HeldLock(const QString& path) {
        // The connection stays open after this local object is gone, because Qt keeps it under its
        // name until Release removes it. The name is shared, so just one HeldLock may exist at a
        // time.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        EXPECT_TRUE(QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE")));
    }
    ~HeldLock() { Release(); }
    void Release() {
        // Lets Release be called by hand and then once more by the destructor without harm.
        if (!QSqlDatabase::contains(kName)) return;
        {
            // With false Qt hands back the connection as it is and does not try to open it.
            QSqlDatabase db = QSqlDatabase::database(kName, false);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(kName);
    }

private:
    static inline const QString kName = QStringLiteral("other-program");
};

// Waits for cond while the event loop runs (the log's retry timer), at most a minute.
bool eventually(const std::function<bool()>& cond) {
    // The real steady clock, not the one the Log fixture replaces: that one stands still unless a
    // test moves it, and the wait would have no end.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // The retry timer fires only while events are handled, so merely sleeping would wait in
        // vain. The short sleep after it keeps the loop from taking a whole processor.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

// -1 means the history could not be opened, which a test must be able to tell from an empty one.
// The store is closed again on return.
std::int64_t rowsIn(const QString& path) {
    RunStore store(path);
    return store.Open(false) ? store.Count() : -1;
}

} // namespace

// Another program's lock: the window does not wait for it, the run is kept and written when
// the lock goes, and the user is told once, in the program's words.
TEST_F(Log, ALockedHistoryKeepsTheRunsAndWritesThemWhenTheLockGoes) {
    {
        // Made before the lock, so there is a file to lock. Its one row counts in the totals of 3
        // below.
        RunStore store(path);
        ASSERT_TRUE(store.Open(true));
        ASSERT_TRUE(store.Append(sampleRun()));
    }
    RunLog log(path);
    auto lock = std::make_unique<HeldLock>(path);
    // Measured with the real clock; the fixture's clock would report no time spent waiting.
    const auto start = std::chrono::steady_clock::now();
    Run(log, 60000, true);
    Run(log, 60000, true);
    // Generous: the fault waited ten seconds for each run.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(log.Pending(), 2u);
    ASSERT_EQ(answers->shown.size(), 1u);
    const QString said = cp1251::toQString(answers->shown[0]);
    EXPECT_TRUE(said.contains(QString::fromUtf8("занята другой программой"))) << said.toStdString();
    // SQLite's own wording for a held lock must not reach the user.
    EXPECT_FALSE(said.contains("locked")) << said.toStdString();
    // Asking for the write while the lock is held fails and keeps both runs waiting for the next
    // try.
    EXPECT_FALSE(log.WritePending());
    lock->Release();
    // The log tries again by itself.
    EXPECT_TRUE(eventually([&] { return log.Pending() == 0; }));
    EXPECT_EQ(rowsIn(path), 3);

    // Locked again at exit: the exit waits a bounded time, says nothing and leaves.
    lock.reset();
    // The old lock has to be reset first. An assignment builds the new object before it destroys
    // the old one, and since both use the same connection name, the old destructor would release
    // the lock just taken.
    lock = std::make_unique<HeldLock>(path);
    Run(log, 60000, true);
    Run(log, 60000, true, RunEnd::Exit);
    log.WriteAtExit();
    // Nothing waits any more because the log gave up, not because it wrote: the count below is
    // still 3.
    EXPECT_EQ(log.Pending(), 0u);
    EXPECT_EQ(answers->shown.size(), 1u);
    lock.reset();
    EXPECT_EQ(rowsIn(path), 3);
}

// The comprehension check's score goes into its run's own row; an impossible score, a run
// that was not kept or no run at all write nothing.
TEST_F(Log, ACheckScoreLandsInItsRunsOwnRow) {
    RunLog log(path);
    EXPECT_FALSE(log.LastEnded());
    const RunHandle first = Run(log, 60000, true);
    ASSERT_TRUE(first);
    EXPECT_EQ(log.LastEnded(), first);
    const RunHandle second = Run(log, 60000, true);
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    // A later run has ended by now, so the score must follow the handle and not simply go to the
    // last run.
    EXPECT_TRUE(log.RecordCheck(first, 8, 6));
    struct Score {
        int items, correct;
    };
    // A score needs at least one question and between none and all of them right; these cases
    // break one or both of these rules.
    for (const Score s : {Score{0, 0}, Score{5, 6}, Score{5, -1}, Score{-2, -1}})
        EXPECT_FALSE(log.RecordCheck(second, s.items, s.correct)) << s.items << "/" << s.correct;
    EXPECT_FALSE(log.RecordCheck(RunHandle{}, 5, 5));
    EXPECT_FALSE(log.RecordCheck(RunHandle{999}, 5, 5)) << "a handle this log never gave";
    EXPECT_FALSE(Run(log, 4000, true)) << "too short to keep";
    // A dropped run also clears the last handle, so a check made after it cannot land on the run
    // before.
    EXPECT_FALSE(log.LastEnded());
    EXPECT_FALSE(Run(log, 60000, false)) << "the saving page's switch off";
    EXPECT_EQ(log.Pending(), 0u);

    RunStore check(path);
    ASSERT_TRUE(check.Open(false));
    const auto rows = check.All();
    // The short run and the one with saving off left no rows, and the refused scores left the
    // second row without a check.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].check, (CheckScore{8, 6}));
    EXPECT_EQ(rows[1].check, std::nullopt);
    EXPECT_TRUE(answers->shown.empty());
}

// Another program's lock: a score waits with its run's row, or after it, and both are written
// when the lock goes.
TEST_F(Log, ACheckScoreWaitsForALockWithItsRow) {
    {
        RunStore store(path);
        ASSERT_TRUE(store.Open(true));
    }
    RunLog log(path);
    auto lock = std::make_unique<HeldLock>(path);
    const RunHandle waiting = Run(log, 60000, true);
    ASSERT_TRUE(waiting);
    ASSERT_EQ(log.Pending(), 1u);
    // True means that the score was accepted, not that it is in the file: it joins the run still
    // waiting in memory.
    EXPECT_TRUE(log.RecordCheck(waiting, 5, 4));
    EXPECT_EQ(log.Pending(), 1u) << "the score goes with the row";
    lock->Release();
    EXPECT_TRUE(eventually([&] { return log.Pending() == 0; }));

    // With the lock gone this run is written as it ends, so the next score has to change a row
    // that is already in the file.
    const RunHandle written = Run(log, 60000, true);
    ASSERT_EQ(log.Pending(), 0u);
    lock.reset();
    // Built after the reset above for the same reason as in the test before: both locks share one
    // connection name.
    lock = std::make_unique<HeldLock>(path);
    EXPECT_TRUE(log.RecordCheck(written, 3, 1));
    // This time the score waits on its own and counts as one pending write, while before it was
    // part of its run's.
    EXPECT_EQ(log.Pending(), 1u) << "the score waits for the lock";
    lock->Release();
    EXPECT_TRUE(eventually([&] { return log.Pending() == 0; }));

    RunStore check(path);
    ASSERT_TRUE(check.Open(false));
    const auto rows = check.All();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].check, (CheckScore{5, 4}));
    EXPECT_EQ(rows[1].check, (CheckScore{3, 1}));
}

// A history of the previous version that cannot be brought to this one: said once, as for a
// damaged file, the program goes on without history and the file keeps every byte.
TEST_F(Log, AHistoryThatCannotBeMigratedIsReportedOnceAndLeftAsItWas) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    // The copy is always called history.sqlite, as the log's file is, so it lands exactly where
    // the log will look.
    ASSERT_EQ(versionOneCopy(QFileInfo(path).absolutePath() + "/"), path);
    // The column in the way makes the migration fail, as in the store's own test of this.
    execute(path, QStringLiteral("ALTER TABLE runs ADD COLUMN check_correct"));
    const QByteArray before = fileBytes(path);
    RunLog log(path);
    const RunHandle run = Run(log, 60000, true);
    // Without a usable history the score is refused; it is not kept for a later try as it is under
    // a lock.
    EXPECT_FALSE(log.RecordCheck(run, 5, 5));
    Run(log, 60000, true);
    EXPECT_EQ(log.Store(false), nullptr);
    ASSERT_EQ(answers->shown.size(), 1u);
    EXPECT_NE(cp1251::toQString(answers->shown[0]).indexOf(QString::fromUtf8("без истории")), -1);
    EXPECT_EQ(fileBytes(path), before);
}

namespace {

// lstat looks at a link itself and not at its target. The mask keeps the permission bits with the
// sticky and set-id bits; a missing file gives 0, which no expected mode here equals.
mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

// The file and its folders are the user's alone, and no link planted by someone else leads
// the history anywhere: the settings files' rules.
TEST_F(Store, NewFilesAndFoldersAreTheUsersAloneAndAnOldFileIsClosedToOthers) {
    // This mask would let others read new files and enter new folders, 0644 and 0755 at most, so
    // the stricter modes below must come from the store itself.
    const mode_t oldMask = ::umask(022);
    const QString dir = qs(testenv::freshDir("modes"));
    const QString file = dir + "Tarvik/Vornalet/history.sqlite";
    {
        RunStore store(file);
        ASSERT_TRUE(store.Open(true)) << store.Error().toStdString();
        ASSERT_TRUE(store.Append(sampleRun()));
        EXPECT_EQ(modeOf(dir + "Tarvik"), 0700u);
        EXPECT_EQ(modeOf(dir + "Tarvik/Vornalet"), 0700u);
        // Looked at while the store is open, because SQLite normally removes the -wal and -shm
        // files when the last connection closes.
        for (const char* suffix : {"", "-wal", "-shm"})
            EXPECT_EQ(modeOf(file + suffix), 0600u) << suffix;
    }
    // A file made by an earlier version, readable by all.
    ::chmod(QFile::encodeName(file).constData(), 0644);
    RunStore again(file);
    ASSERT_TRUE(again.Open(false));
    // Opening alone narrows the mode; nothing has to be written first.
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(again.Count(), 1);
    ::umask(oldMask);
}

TEST_F(Store, PlantedLinksAndFoldersOthersMayWriteAreRefused) {
    const QString dir = qs(testenv::freshDir("placement"));
    const QString victim = dir + "victim";
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("someone's file\n");
    }
    const QByteArray before = fileBytes(victim);
    // The mode is set by chmod because mkdir's own is cut down by the umask: 0777 could come out
    // as 0755, and the folder would not be open to all.
    auto makeDir = [](const QString& p, mode_t mode) {
        ::mkdir(QFile::encodeName(p).constData(), 0700);
        ::chmod(QFile::encodeName(p).constData(), mode);
    };
    // Takes the target first and the place of the link second, and returns 0 on success. The
    // target need not exist.
    auto link = [](const QString& to, const QString& at) {
        return ::symlink(QFile::encodeName(to).constData(), QFile::encodeName(at).constData());
    };
    makeDir(dir + "shared", 0777);
    // The link leads to a file that is there, so its bytes can show whether anything was written
    // through it.
    ASSERT_EQ(link(victim, dir + "shared/history.sqlite"), 0);
    makeDir(dir + "sticky", 01777);
    // The target does not exist yet, so a database at that place later shows that the link was
    // followed.
    ASSERT_EQ(link(dir + "nowhere.sqlite", dir + "sticky/history.sqlite"), 0);
    makeDir(dir + "open", 0777);
    struct Case {
        const char* name;
        QString path;
    };
    const std::vector<Case> refused = {
        {"a link in a folder anyone may write", dir + "shared/history.sqlite"},
        {"a new file in a folder anyone may write", dir + "open/history.sqlite"},
    };
    for (const Case& c : refused) {
        // The link and the folder are refused whether or not a file may be created, so reading an
        // existing history is held to the same rule as making one.
        for (bool create : {false, true}) {
            RunStore store(c.path);
            EXPECT_FALSE(store.Open(create)) << c.name;
            EXPECT_EQ(store.State(), RunStore::OpenState::Failed) << c.name;
            EXPECT_TRUE(store.Error().contains(QString::fromUtf8("без истории"))) << c.name;
        }
    }
    EXPECT_EQ(fileBytes(victim), before);
    // The refusal comes before anything is made, so not even an empty file is left in the open
    // folder.
    EXPECT_FALSE(QFileInfo::exists(dir + "open/history.sqlite"));

    // The user's own link in a sticky folder is followed, as the settings files' are: the
    // database is made where it leads, in a folder of the user's own.
    {
        RunStore store(dir + "sticky/history.sqlite");
        EXPECT_TRUE(store.Open(true)) << store.Error().toStdString();
    }
    // The new file appears at the link's target and with the mode of any other new history.
    EXPECT_EQ(modeOf(dir + "nowhere.sqlite"), 0600u);

    // The user's own link in a folder of the user's own is followed.
    makeDir(dir + "own", 0700);
    makeDir(dir + "real", 0700);
    ASSERT_EQ(link(dir + "real/history.sqlite", dir + "own/history.sqlite"), 0);
    {
        RunStore store(dir + "own/history.sqlite");
        ASSERT_TRUE(store.Open(true)) << store.Error().toStdString();
        ASSERT_TRUE(store.Append(sampleRun()));
    }
    EXPECT_EQ(modeOf(dir + "real/history.sqlite"), 0600u);
    // The link itself is still a link; the database was written to its target and did not take its
    // place.
    EXPECT_TRUE(QFileInfo(dir + "own/history.sqlite").isSymLink());
}

TEST_F(Store, AnotherUsersLinkFileOrFolderIsRefused) {
    // Giving a file to another user is a right of root, so for anyone else the ownership below
    // could not be set up.
    if (::geteuid() != 0) GTEST_SKIP() << "planting another user's files needs root";
    const QString dir = qs(testenv::freshDir("others"));
    const QString victim = dir + "victim.sqlite";
    {
        RunStore store(victim);
        // A proper history, so the refusals below come from who owns the link, file or folder and
        // not from its contents.
        ASSERT_TRUE(store.Open(true));
    }
    const QByteArray before = fileBytes(victim);
    // Turns a path into the bytes the system calls take. The result is a temporary whose data
    // lasts until the end of the calling statement, long enough for the calls below.
    auto native = [](const QString& p) { return QFile::encodeName(p); };
    ::mkdir(native(dir + "link").constData(), 0700);
    ::symlink(native(victim).constData(), native(dir + "link/history.sqlite").constData());
    ::lchown(native(dir + "link/history.sqlite").constData(), 65534, 65534);
    ::mkdir(native(dir + "file").constData(), 0700);
    QFile::copy(victim, dir + "file/history.sqlite");
    ::chown(native(dir + "file/history.sqlite").constData(), 65534, 65534);
    ::mkdir(native(dir + "folder").constData(), 0700);
    ::chown(native(dir + "folder").constData(), 65534, 65534);
    // In each case one thing alone belongs to the other user: the link, the file, or the folder
    // around a history still to be made.
    for (const char* name : {"link", "file", "folder"}) {
        RunStore store(dir + name + "/history.sqlite");
        EXPECT_FALSE(store.Open(true)) << name;
        EXPECT_EQ(store.State(), RunStore::OpenState::Failed) << name;
    }
    EXPECT_EQ(fileBytes(victim), before);
    // The folder of the other user stays empty: the owner is checked before a database is created.
    EXPECT_FALSE(QFileInfo::exists(dir + "folder/history.sqlite"));
}
