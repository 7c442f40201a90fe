/*
 * Drives the tab rows that multilinetabs::install sets up for a QTabWidget with simulated key
 * presses, then reads back the current page and the focus. Each test builds its own TabDialog,
 * which shows and activates its window first, since a widget has the focus only in an active
 * window.
 */
#include "platform/MultiLineTabs.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A dialog like the settings dialog: five pages whose tabs need two rows, and a button
// below them.
struct TabDialog {
    TabDialog() {
        tabs = new QTabWidget(&dialog);
        tabs->setGeometry(8, 8, 345, 290);
        for (const char* caption : {"Скорость", "Количество текста на экране", "Формат поля вывода",
                                    "Мишень", "Сохранение"}) {
            auto* page = new QWidget;
            new QPushButton(QStringLiteral("x"), page);
            tabs->addTab(page, QString::fromUtf8(caption));
        }
        button = new QPushButton(QStringLiteral("OK"), &dialog);
        button->setGeometry(8, 310, 75, 25);
        multilinetabs::install(tabs);
        // Looked up by object name after install() has run; findChild gives null when nothing has
        // that name, which the first test asserts against.
        rows = dialog.findChild<QWidget*>(QStringLiteral("MultiLineTabsBar"));
        dialog.resize(361, 347);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    // Owns the tabs and the button as their Qt parent, so the pointers below are valid only while
    // it lives.
    QDialog dialog;
    QTabWidget* tabs;
    QPushButton* button;
    QWidget* rows;
};

} // namespace

TEST(MultiLineTabs, TheRowsTakeTheFocusAndArrowsTurnThePages) {
    TabDialog d;
    ASSERT_NE(d.rows, nullptr);
    EXPECT_TRUE(d.rows->focusPolicy() & Qt::TabFocus);
    // Tab from the last control of the dialog wraps round to the rows first.
    d.button->setFocus();
    QTest::keyClick(d.button, Qt::Key_Tab);
    EXPECT_TRUE(d.rows->hasFocus());

    QTest::keyClick(d.rows, Qt::Key_Right);
    EXPECT_EQ(d.tabs->currentIndex(), 1);
    // The first press goes from page 1 to 0, the second has to stay there.
    QTest::keyClick(d.rows, Qt::Key_Left);
    QTest::keyClick(d.rows, Qt::Key_Left);
    EXPECT_EQ(d.tabs->currentIndex(), 0) << "the first page has no page before it";
    EXPECT_TRUE(d.rows->hasFocus());
}

TEST(MultiLineTabs, CtrlTabTurnsThePagesWhereverTheFocusIs) {
    TabDialog d;
    d.tabs->setTabVisible(2, false);
    multilinetabs::update(d.tabs);
    d.button->setFocus();
    // From page 0 the turn goes to 1, skips hidden page 2, and wraps from 4 to 0.
    const int expected[] = {1, 3, 4, 0};
    for (int index : expected) {
        QTest::keyClick(d.button, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(d.tabs->currentIndex(), index) << "hidden pages are passed over";
    }
    QTest::keyClick(d.button, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(d.tabs->currentIndex(), 4);
    EXPECT_TRUE(d.button->hasFocus());
}
