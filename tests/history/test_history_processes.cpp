/*
 * Runs a helper program as separate processes on one SQLite history file and checks what is in the
 * file afterwards: after two writers at once, after a SIGKILL in mid-run or mid-write, and after
 * ordinary exits. The helper's first argument picks its part, and a line it prints tells the test
 * when to go on, so the kills and the lock don't depend on sleeps. Once the writers are gone, each
 * test opens the file through a RunStore of its own and counts the rows. In the last test the
 * parts are swapped: the log under test lives here and the helper holds the lock.
 */
#include "history/RunLog.h"
#include "history/RunStore.h"
#include "platform/Clock.h"
#include "store/RegOrIni.h"
#include "store/StorePlace.h"
#include "tests/TestEnv.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <signal.h>

using namespace history;

namespace {

// The caller owns the process, and QProcess kills a child that is still running when it is
// destroyed, so a test that returns early leaves no helper behind. Only stderr is forwarded;
// stdout stays readable for the tests.
std::unique_ptr<QProcess> start(const QStringList& args) {
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QStringLiteral(HISTORY_HELPER), args);
    EXPECT_TRUE(p->waitForStarted(30000));
    return p;
}

// Kills with SIGKILL: no handler, no flush, no destructor runs.
void killHard(QProcess& p) {
    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    // Waiting here means the process and its file locks are gone before the caller opens the
    // database.
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
}

// Gives SQLite's "ok" for a sound file. If the open or the query fails the string stays null,
// which fails the comparison with "ok" as well.
QString integrity(const QString& path) {
    QString value;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next())
                value = q.value(0).toString();
        }
        db.close();
    }
    // Qt wants no QSqlDatabase or QSqlQuery left on a connection when it is removed, hence the
    // inner block that ends both first.
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return value;
}

} // namespace

// Both start on a file that does not exist yet, so they also create the schema together.
TEST(HistoryProcesses, TwoInstancesEndingRunsTogetherKeepEveryRow) {
    const QString dir = QString::fromStdString(testenv::freshDir("two"));
    const QString path = dir + "history.sqlite";
    const QString go = dir + "go";
    constexpr int kEach = 150;
    auto a = start({"append", path, QString::number(kEach), "A", go});
    auto b = start({"append", path, QString::number(kEach), "B", go});
    // Both helpers were given this path, and the file appears only after both have started. The
    // temporary QFile closes at once; an empty file is enough.
    QFile(go).open(QIODevice::WriteOnly);
    for (QProcess* p : {a.get(), b.get()}) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
    }
    RunStore store(path);
    ASSERT_TRUE(store.Open(false));
    std::map<std::string, int> perTag;
    for (const RunRecord& r : store.All())
        ++perTag[r.document];
    EXPECT_EQ(perTag["A"], kEach);
    EXPECT_EQ(perTag["B"], kEach);
    // The two lookups above have put A and B in the map even if they had no rows, so a size of 2
    // rules out a third tag.
    EXPECT_EQ(perTag.size(), 2u);
}

TEST(HistoryProcesses, KillDuringARunKeepsEveryEarlierRun) {
    const QString path = QString::fromStdString(testenv::freshDir("kill")) + "history.sqlite";
    auto p = start({"reading", path, "5"});
    ASSERT_TRUE(p->waitForReadyRead(60000));
    ASSERT_EQ(p->readLine().trimmed(), "reading");
    killHard(*p);
    // Checked over a plain connection first, so the file is judged before RunStore has touched it.
    EXPECT_EQ(integrity(path), "ok");
    RunStore store(path);
    ASSERT_TRUE(store.Open(false)) << store.Error().toStdString();
    const auto all = store.All();
    ASSERT_EQ(all.size(), 5u);
    for (const RunRecord& r : all)
        EXPECT_EQ(r.document, "/before.txt") << "the run in progress is the only one lost";
}

TEST(HistoryProcesses, KillWhileWritingLosesNoCommittedRun) {
    const QString path = QString::fromStdString(testenv::freshDir("killw")) + "history.sqlite";
    auto p = start({"loop", path});
    long reported = 0;
    while (reported < 40 && p->waitForReadyRead(60000)) {
        // Only whole lines are parsed: half of "123" would read as a smaller number. The last line
        // read wins.
        while (p->canReadLine())
            reported = p->readLine().trimmed().toLong();
    }
    ASSERT_GE(reported, 40);
    killHard(*p);
    EXPECT_EQ(integrity(path), "ok");
    RunStore store(path);
    ASSERT_TRUE(store.Open(true));
    // At least, not exactly: the helper may commit more runs between the last line read here and
    // the kill.
    EXPECT_GE(store.Count(), reported);
    RunRecord next;
    next.durationMs = 6000;
    EXPECT_TRUE(store.Append(next)) << "the history takes new runs after the kill";
}

// The program's own history is still open when main returns: its connection must close
// before the application and the SQL driver go.
TEST(HistoryProcesses, AProgramEndsCleanlyWithItsHistoryOpen) {
    const QString data = QString::fromStdString(testenv::freshDir("data"));
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Changes the child's copy of the environment only. The helper gets no history path, so this
    // variable decides where its default one lies.
    env.insert("XDG_DATA_HOME", data);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(HISTORY_HELPER), {"default", "/doc.txt"});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    RunStore store(data + "Tarvik/Vornalet/history.sqlite");
    ASSERT_TRUE(store.Open(false));
    EXPECT_EQ(store.Count(), 2);
}

// Another program holds the history's lock when the program ends: the exit waits for it
// (within its bound) and then writes the last run.
TEST(HistoryProcesses, TheExitWritesTheLastRunOnceAnotherProgramsLockGoes) {
    const QString path = QString::fromStdString(testenv::freshDir("exitlock")) + "history.sqlite";
    {
        RunStore store(path);
        ASSERT_TRUE(store.Open(true));
    }
    const StoreMode savedMode = storePlace().Mode();
    storePlace().SetMode(StoreMode::current);
    std::int64_t now = 0;
    // Each look at the clock moves it on by ten seconds, so the run below lasts at least 10000 ms,
    // well over the 5000 ms a run needs to be written.
    platform::setClock([&now] { return now += 10000; });
    {
        RunLog log(path);
        auto other = start({"lock", path, "300"});
        // The run starts only after the helper has said that it holds the lock.
        ASSERT_TRUE(other->waitForReadyRead(60000));
        ASSERT_EQ(other->readLine().trimmed(), "locked");
        log.Started(500, RunMode::Pages, "/doc.txt");
        log.Ended(RunEnd::Exit, 500, true);
        // Far longer than the lock is held on any machine: the outcome does not hang on it.
        log.SetExitWait(std::chrono::minutes(2));
        log.WriteAtExit();
        EXPECT_EQ(log.Pending(), 0u);
        ASSERT_TRUE(other->waitForFinished(60000));
        EXPECT_EQ(other->exitCode(), 0);
    }
    platform::setClock(nullptr);
    storePlace().SetMode(savedMode);
    RunStore store(path);
    ASSERT_TRUE(store.Open(false));
    EXPECT_EQ(store.Count(), 1);
}
