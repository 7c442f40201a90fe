// Saves a picture of the progress window over a made-up history of 160 runs (or RUNS):
//   progress_screenshot OUT.png [RUNS]
// Runs offscreen unless a display is named; the history lives in a temporary directory.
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
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: progress_screenshot OUT.png [RUNS]\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    platform::addModuleDirectory(QStringLiteral(VN_BUILD_MODULE_DIR));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    QTemporaryDir dir;
    history::RunStore store(dir.filePath(QStringLiteral("history.sqlite")));
    const QDateTime last(QDate::currentDate(), QTime(20, 15));
    // A fixed window size, whatever the screen.
    if (!store.Open(true) ||
        !store.AppendMany(generated::runs(argc == 3 ? std::atoi(argv[2]) : 160, last, 9 * 60))) {
        std::fprintf(stderr, "%s\n", store.error().toLocal8Bit().constData());
        return 1;
    }
    history::ProgressWindow window(&store, last.date());
    window.show();
    QApplication::processEvents();
    window.repaint();
    QApplication::processEvents();
    return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
