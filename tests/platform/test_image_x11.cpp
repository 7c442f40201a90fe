#include "platform/TImage.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TBitmap picture(int w, int h, TColor fill) {
    TBitmap bmp(w, h);
    bmp.Canvas().Brush.Color = fill;
    bmp.Canvas().FillRect({0, 0, w, h});
    return bmp;
}

// What the display shows of the window, in logical pixels.
QImage shown(QWidget& window) {
    QTest::qWait(100);
    const QImage device = window.screen()->grabWindow(window.winId()).toImage();
    return device.scaled(window.size()).convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Run on each screen of an X11 display of two screens and at a ratio of 1.5 (x11_screens.sh):
// the control's picture and a change of it reach the display, whether the control puts them
// into a window of its own or paints through the toolkit, also after the window was covered
// and the control hidden.
TEST(TImageOnX11, ThePictureAndItsChangesReachTheDisplay) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X11 display";
    QWidget window;
    window.setGeometry(0, 0, 60, 60);
    window.setStyleSheet("background: #00ff00");
    TImage image(&window);
    image.setGeometry(10, 10, 20, 20);
    image.SetPicture(picture(20, 20, clRed));
    image.SetOnScreen(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QImage shot = shown(window);
    EXPECT_EQ(shot.pixel(5, 5), qRgb(0, 255, 0));
    EXPECT_EQ(shot.pixel(15, 15), qRgb(255, 0, 0));
    image.PictureToEdit().Canvas().Brush.Color = clBlue;
    image.PictureToEdit().Canvas().FillRect({4, 4, 8, 8});
    image.PictureChanged(QRegion(4, 4, 4, 4));
    shot = shown(window);
    EXPECT_EQ(shot.pixel(15, 15), qRgb(0, 0, 255));
    EXPECT_EQ(shot.pixel(25, 25), qRgb(255, 0, 0));

    // Covered by another window and uncovered, hidden and shown: the picture shows again.
    QWidget cover;
    cover.setWindowFlags(Qt::X11BypassWindowManagerHint);
    cover.setGeometry(window.geometry().translated(window.mapToGlobal(QPoint()) - window.pos()));
    cover.setStyleSheet("background: #ffffff");
    cover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
    QTest::qWait(100);
    cover.hide();
    shot = shown(window);
    EXPECT_EQ(shot.pixel(15, 15), qRgb(0, 0, 255));
    EXPECT_EQ(shot.pixel(25, 25), qRgb(255, 0, 0));
    image.hide();
    shot = shown(window);
    EXPECT_EQ(shot.pixel(25, 25), qRgb(0, 255, 0));
    image.show();
    shot = shown(window);
    EXPECT_EQ(shot.pixel(15, 15), qRgb(0, 0, 255));
    EXPECT_EQ(shot.pixel(25, 25), qRgb(255, 0, 0));
}
