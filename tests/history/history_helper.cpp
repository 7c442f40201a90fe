// Another instance of the program's history, for the tests that need a second process:
//   append PATH COUNT TAG GOFILE  waits for GOFILE, then ends COUNT runs one by one
//   loop PATH                     ends runs forever, printing the count after each
//   reading PATH BEFORE           ends BEFORE runs, starts one more and waits (to be killed)
//   default DOC                   ends runs in a history at the default place, made as the
//                                 program's main makes it, and returns
//   lock PATH MS                  holds the write lock MS milliseconds after saying "locked"
//   exit PATH                     ends a run with the program and writes it at exit
#include "history/RunLog.h"
#include "history/RunStore.h"
#include "platform/Clock.h"
#include "store/RegOrIni.h"
#include "store/StorePlace.h"
#include "tests/history/GeneratedRuns.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace history;

namespace {

int fail(const RunStore& store) {
    std::fprintf(stderr, "%s\n", store.Error().toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) return 2;
    const QString mode = args[1];
    const QString path = args[2];
    const auto sample = generated::runs(1, QDateTime::currentDateTime()).front();

    if (mode == "append" && args.size() == 6) {
        while (!QFile::exists(args[5]))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        RunStore store(path);
        if (!store.Open(true)) return fail(store);
        RunRecord run = sample;
        run.document = args[4].toStdString();
        for (int i = 0; i < args[3].toInt(); ++i) {
            run.lines = i;
            if (!store.Append(run)) return fail(store);
        }
        return 0;
    }
    if (mode == "loop") {
        RunStore store(path);
        if (!store.Open(true)) return fail(store);
        for (long n = 1;; ++n) {
            RunRecord run = sample;
            run.lines = n;
            if (!store.Append(run)) return fail(store);
            std::printf("%ld\n", n);
            std::fflush(stdout);
        }
    }
    if (mode == "default") {
        // The history as the program's main holds it, open when main returns; the run that
        // ended with the program is written at exit, as the program's own exit does.
        std::int64_t now = 0;
        platform::setClock([&now] { return now += 10000; });
        RunLog log(defaultHistoryPath());
        log.Started(500, RunMode::Pages, path.toStdString());
        log.Ended(RunEnd::Stopped, 500, true);
        log.Started(500, RunMode::Pages, path.toStdString());
        log.Ended(RunEnd::Exit, 500, true);
        if (log.Pending() != 1) return 1;
        log.WriteAtExit();
        return log.Store(false) && log.Pending() == 0 ? 0 : 1;
    }
    if (mode == "lock" && args.size() == 4) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(path);
        if (!db.open() || !QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE"))) return 1;
        std::printf("locked\n");
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(args[3].toInt()));
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return 0;
    }
    if (mode == "reading" && args.size() == 4) {
        // Each look at the clock is ten seconds later, so every run is long enough to keep.
        std::int64_t now = 0;
        platform::setClock([&now] { return now += 10000; });
        storePlace().SetMode(StoreMode::current);
        RunLog log(path);
        for (int i = 0; i < args[3].toInt(); ++i) {
            log.Started(500, RunMode::Pages, "/before.txt");
            log.LineRead(50, 8);
            log.Ended(RunEnd::Stopped, 500, true);
        }
        log.Started(500, RunMode::Pages, "/in-progress.txt");
        log.LineRead(50, 8);
        std::printf("reading\n");
        std::fflush(stdout);
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    return 2;
}
