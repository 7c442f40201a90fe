// The baseline of the whole-program benchmark: a bare main window of the designed client
// size, built with the same toolkit and options as the program, doing nothing.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(640, 434);
    window.show();
    return QApplication::exec();
}
