#include "platform/Cp1251.h"
#include "platform/MessageBoxService.h"
#include "platform/TerminationSignals.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <QtTest/QTest>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(MessageBoxService, BoxesCarryTheApplicationTitle) {
    platform::MessageBoxService service(QString::fromUtf8("Ворналет "));
    QString seenTitle, seenText;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenTitle = box->windowTitle();
        seenText = box->text();
        box->done(QMessageBox::Yes);
    });
    service.askYesNo(cp1251::fromQString(QString::fromUtf8("Вопрос")));
    EXPECT_EQ(seenTitle, QString::fromUtf8("Ворналет "));
    EXPECT_EQ(seenText, QString::fromUtf8("Вопрос"));
}

// A plain message (ShowMessage) has no icon; information, warning and error boxes have
// theirs.
TEST(MessageBoxService, PlainMessagesShowNoIcon) {
    platform::MessageBoxService service(QString::fromUtf8("Ворналет "));
    platform::setMessageService(std::make_unique<platform::MessageBoxService>(QString()));
    const struct {
        std::function<void()> show;
        QMessageBox::Icon icon;
    } cases[] = {
        {[] { platform::ShowMessage("plain"); }, QMessageBox::NoIcon},
        {[&] { service.show("info", platform::MsgKind::Information); }, QMessageBox::Information},
        {[&] { service.show("warning", platform::MsgKind::Warning); }, QMessageBox::Warning},
        {[&] { service.show("error", platform::MsgKind::Error); }, QMessageBox::Critical},
    };
    for (const auto& c : cases) {
        QMessageBox::Icon seen = QMessageBox::Question;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = box->icon();
            box->done(QMessageBox::Ok);
        });
        c.show();
        EXPECT_EQ(seen, c.icon);
    }
    platform::setMessageService(nullptr);
}

// Last: the signal leaves the thread's loops told to quit.
// The request stays once taken up, so that a signal that came while the program was
// starting (with no loop to end) still keeps the program entry from entering its loop.
TEST(TerminationSignals, EndTheRunningLoopAndStayRequested) {
    platform::QuitOnTerminationSignals();
    EXPECT_FALSE(platform::TerminationRequested());

    // While a loop runs (a modal dialog's, for instance) the signal ends it.
    QEventLoop loop;
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    QTimer failsafe;
    failsafe.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&failsafe, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    failsafe.start(10000);
    loop.exec();
    EXPECT_FALSE(timedOut) << "SIGTERM did not end the running loop";
    EXPECT_TRUE(platform::TerminationRequested());

    // Afterwards no box opens: nothing would close it. (As after the program's own loop has
    // returned: loops started then run again.)
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QApplication::exec();
    platform::MessageBoxService service(QString::fromUtf8("Ворналет "));
    int opened = 0;
    QTimer closer; // closes any box that opens all the same, so that the test cannot hang
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++opened;
            box->done(QMessageBox::Yes);
        }
    });
    closer.start(10);
    service.show("after the signal", platform::MsgKind::Warning);
    EXPECT_FALSE(service.askYesNo("after the signal?"));
    QApplication::processEvents();
    EXPECT_EQ(opened, 0);
}

} // namespace
