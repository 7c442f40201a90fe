// Saves a picture of the progress window over a made-up history:
//   progress_screenshot OUT.png [RUNS [MINUTES_APART [WIDTHxHEIGHT [CHECKED_EVERY]]]]
// 160 runs nine hours apart at 1280 × 800 unless told; with CHECKED_EVERY, every so many runs
// has a comprehension check. Runs offscreen unless a display is named; the history lives in a
// temporary directory.
#include "history/ProgressWindow.h"
#include "history/RunStore.h"
#include "platform/Modules.h"
#include "tests/history/GeneratedRuns.h"

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 6) {
        std::fprintf(stderr, "usage: progress_screenshot OUT.png [RUNS [MINUTES_APART [WxH "
                             "[CHECKED_EVERY]]]]\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    platform::addModuleDirectory(QStringLiteral(VN_BUILD_MODULE_DIR));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    QTemporaryDir dir;
    history::RunStore store(dir.filePath(QStringLiteral("history.sqlite")));
    const QDateTime last(QDate::currentDate(), QTime(20, 15));
    const int runs = argc >= 3 ? std::atoi(argv[2]) : 160;
    const int apart = argc >= 4 ? std::atoi(argv[3]) : 9 * 60;
    const int checkedEvery = argc >= 6 ? std::atoi(argv[5]) : 0;
    if (!store.Open(true) || !store.AppendMany(generated::checkEvery(
                                 generated::runs(runs, last, apart), checkedEvery))) {
        std::fprintf(stderr, "%s\n", store.Error().toLocal8Bit().constData());
        return 1;
    }
    history::ProgressWindow window(&store, last.date());
    // A fixed window size, whatever the screen.
    if (argc >= 5) {
        const QStringList size = QString::fromLocal8Bit(argv[4]).split(QLatin1Char('x'));
        if (size.size() == 2) window.resize(size[0].toInt(), size[1].toInt());
    }
    window.show();
    QApplication::processEvents();
    window.repaint();
    QApplication::processEvents();
    return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
