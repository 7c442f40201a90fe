#include "app/TForm1.h"
#include "app/Text.h"
#include "platform/Cp1251.h"
#include "platform/MessageBoxService.h"
#include "platform/SoundEffectClick.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vornalet"));
    QApplication::setOrganizationName(QStringLiteral("Tarvik"));
    QApplication::setDesktopFileName(QStringLiteral("vornalet"));
    platform::setMessageService(std::make_unique<platform::MessageBoxService>());
    platform::setClickSound(
        std::make_unique<platform::SoundEffectClick>(QUrl(QStringLiteral("qrc:/klic5.wav"))));
    try {
        FillRus();
        QApplication::setApplicationDisplayName(QString::fromUtf8("Ворналет "));
        TForm1 form;
        form.show();
        QApplication::exec();
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QApplication::applicationDisplayName(),
                              QString::fromLocal8Bit(e.what()));
    }
    // The sound effect must go before the application object it lives in.
    platform::setClickSound(nullptr);
    return 0;
}
