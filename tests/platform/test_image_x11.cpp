#include "platform/TImage.h"

#include <QDeadlineTimer>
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
    const QImage device = window.screen()->grabWindow(window.winId()).toImage();
    return device.scaled(window.size()).convertToFormat(QImage::Format_RGB32);
}

struct Pixel {
    QPoint at;
    QRgb colour;
};

// Waits until the display shows every pixel as expected (the X server paints when it gets to
// it, later on a busy machine), then checks them on the last picture taken.
void expectShows(QWidget& window, std::initializer_list<Pixel> pixels) {
    auto all = [&](const QImage& shot) {
        for (const Pixel& p : pixels)
            if (shot.pixel(p.at) != p.colour) return false;
        return true;
    };
    QImage shot = shown(window);
    for (QDeadlineTimer deadline(30000); !all(shot) && !deadline.hasExpired();) {
        QTest::qWait(20);
        shot = shown(window);
    }
    for (const Pixel& p : pixels)
        EXPECT_EQ(shot.pixel(p.at), p.colour) << p.at.x() << "," << p.at.y();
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
    expectShows(window, {{{5, 5}, qRgb(0, 255, 0)}, {{15, 15}, qRgb(255, 0, 0)}});
    image.PictureToEdit().Canvas().Brush.Color = clBlue;
    image.PictureToEdit().Canvas().FillRect({4, 4, 8, 8});
    image.PictureChanged(QRegion(4, 4, 4, 4));
    expectShows(window, {{{15, 15}, qRgb(0, 0, 255)}, {{25, 25}, qRgb(255, 0, 0)}});

    // Covered by another window and uncovered, hidden and shown: the picture shows again.
    QWidget cover;
    cover.setWindowFlags(Qt::X11BypassWindowManagerHint);
    cover.setGeometry(window.geometry().translated(window.mapToGlobal(QPoint()) - window.pos()));
    cover.setStyleSheet("background: #ffffff");
    cover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
    expectShows(cover, {{{15, 15}, qRgb(255, 255, 255)}});
    cover.hide();
    expectShows(window, {{{15, 15}, qRgb(0, 0, 255)}, {{25, 25}, qRgb(255, 0, 0)}});
    image.hide();
    expectShows(window, {{{25, 25}, qRgb(0, 255, 0)}});
    image.show();
    expectShows(window, {{{15, 15}, qRgb(0, 0, 255)}, {{25, 25}, qRgb(255, 0, 0)}});
}
