// Saves a picture of the progress window over a made-up history:
//   progress_screenshot OUT.png [RUNS [MINUTES_APART [WIDTHxHEIGHT]]]
// 160 runs nine hours apart at 1140 × 800 unless told. Runs offscreen unless a display is
// named; the history lives in a temporary directory.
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
    if (argc < 2 || argc > 5) {
        std::fprintf(stderr, "usage: progress_screenshot OUT.png [RUNS [MINUTES_APART [WxH]]]\n");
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
    if (!store.Open(true) || !store.AppendMany(generated::runs(runs, last, apart))) {
        std::fprintf(stderr, "%s\n", store.Error().toLocal8Bit().constData());
        return 1;
    }
    history::ProgressWindow window(&store, last.date());
    // A fixed window size, whatever the screen.
    if (argc == 5) {
        const QStringList size = QString::fromLocal8Bit(argv[4]).split(QLatin1Char('x'));
        if (size.size() == 2) window.resize(size[0].toInt(), size[1].toInt());
    }
    window.show();
    QApplication::processEvents();
    window.repaint();
    QApplication::processEvents();
    return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
