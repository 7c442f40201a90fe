#include "app/HelpWindows.h"
#include "app/TForm1.h"
#include "app/TSplashForm.h"
#include "history/RunLog.h"
#include "platform/MessageBoxService.h"
#include "platform/ModuleClick.h"
#include "platform/TerminationSignals.h"
#include "platform/ToolkitSettings.h"
#include "settings_dialog/SettingsDialogOnDemand.h"
#include "store/FileView.h"
#include "text/Text.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>
#include <exception>
#include <memory>
#include <optional>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vornalet"));
    QApplication::setOrganizationName(QStringLiteral("Tarvik"));
    QApplication::setDesktopFileName(QStringLiteral("org.example.Vornalet"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/vornalet.png")));
    // The interface is Russian; the toolkit's own dialogs (file, colour, font) follow when
    // its Russian translation is installed.
    QTranslator toolkitRussian;
    if (toolkitRussian.load(QStringLiteral("qtbase_ru"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&toolkitRussian);
    // The application title of the message boxes. It is not the toolkit's display name,
    // which the toolkit would append to every window's caption.
    const QString title = QString::fromUtf8("Ворналет ");
    platform::setMessageService(std::make_unique<platform::MessageBoxService>(title));
    // SIGTERM, SIGINT and the end of the desktop session leave through the same path as
    // "Exit", so the reading position is saved.
    platform::QuitOnTerminationSignals();
    platform::KeepToolkitSettingsUnwritten();
    platform::setClickSound(
        std::make_unique<platform::ModuleClick>(QUrl(QStringLiteral("qrc:/klic5.wav"))));
    try {
        auto splash = std::make_unique<TSplashForm>();
        splash->show();
        splash->repaint();
        QApplication::processEvents();
        // Without a window manager the splash may never be activated; the strings and the
        // store decision are needed before the main window all the same.
        splash->FormActivate();

        // Each form is owned here, as the application object owns them. What they read and
        // write of the settings while they are built is one view of the store and one commit.
        // The history of runs outlives the window, which records the runs in it; it goes
        // before the application and its SQL driver.
        history::RunLog runLog(history::defaultHistoryPath());
        auto startLoad = std::make_optional<store::StoreBatch>();
        auto form1 = std::make_unique<TForm1>(runLog);
        // The start-info window, the settings dialog and the About box are built when first
        // opened; the dialog's own settings are read now, as the dialog read them when it
        // was built here.
        auto help = std::make_unique<HelpWindows>();
        form1->UseHelpWindows(help.get());
        auto settings = std::make_unique<SettingsDialogOnDemand>(*form1);
        form1->SettingsDialog = settings.get();
        startLoad.reset();
        // The splash is not shown again: its picture goes now, not at exit.
        splash.reset();
        form1->show();
        // The menu entry passes the document a file manager opens with the program; it is
        // opened as a dropped file would be.
        if (const QStringList args = QApplication::arguments(); args.size() > 1)
            form1->FilesDropped(args.mid(1));
        // A termination signal taken up while starting had no loop to end.
        if (!platform::TerminationRequested()) QApplication::exec();

        // The main window saves its settings first, while the dialog's own settings still
        // exist; then the dialog's own settings and the start-info flag are stored, as the
        // forms stored them when destroyed in the reverse order of their creation. All of it
        // is one commit.
        {
            store::StoreBatch exitSave;
            form1.reset();
            settings.reset();
            help.reset();
        }
        // Only now the run that ended with the program: waiting for another program's lock
        // on the history must not keep the settings from being stored.
        runLog.WriteAtExit();
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, title, QString::fromLocal8Bit(e.what()));
    }
    // The sound effect must go before the application object it lives in.
    platform::setClickSound(nullptr);
    return 0;
}
