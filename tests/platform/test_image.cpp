#include "platform/TImage.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// What the parent looks like with its image controls painted over a green background.
QImage grab(QWidget& parent) {
    return parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TBitmap picture(int w, int h, TColor fill) {
    TBitmap bmp(w, h);
    bmp.Canvas().Brush.Color = fill;
    bmp.Canvas().FillRect({0, 0, w, h});
    return bmp;
}

} // namespace

TEST(TImage, PlacesStretchesAndCentresThePicture) {
    QWidget parent;
    parent.resize(40, 20);
    parent.setStyleSheet("background: #00ff00");
    TImage plain(&parent), centred(&parent);
    plain.setGeometry(0, 0, 10, 10);
    centred.setGeometry(10, 0, 10, 10);
    centred.SetCenter(true);
    plain.SetPicture(picture(4, 4, clRed));
    centred.SetPicture(picture(4, 4, clRed));
    parent.show();
    QImage shot = grab(parent);
    EXPECT_EQ(shot.pixel(3, 3), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(4, 4), qRgb(0, 255, 0));
    EXPECT_EQ(shot.pixel(10 + 2, 2), qRgb(0, 255, 0)); // (10 - 4) / 2 = 3 from the edge
    EXPECT_EQ(shot.pixel(10 + 3, 3), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(10 + 6, 6), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(10 + 7, 7), qRgb(0, 255, 0));
    plain.SetStretch(true);
    shot = grab(parent);
    EXPECT_EQ(shot.pixel(9, 9), qRgb(255, 0, 0));
}

TEST(TImage, TransparentLeavesOutTheBottomLeftColourAndLaterControlsLieOnTop) {
    QWidget parent;
    parent.resize(20, 10);
    parent.setStyleSheet("background: #00ff00");
    TImage below(&parent), above(&parent);
    below.setGeometry(0, 0, 10, 10);
    above.setGeometry(5, 0, 10, 10);
    below.SetPicture(picture(10, 10, clBlue));
    TBitmap sprite = picture(10, 10, clWhite);
    sprite.Canvas().SetPixel(7, 0, clRed);
    above.SetPicture(sprite);
    parent.show();
    EXPECT_EQ(grab(parent).pixel(6, 0), qRgb(255, 255, 255));
    above.SetTransparent(true);
    const QImage shot = grab(parent);
    EXPECT_EQ(shot.pixel(6, 0), qRgb(0, 0, 255));  // the control below shows through
    EXPECT_EQ(shot.pixel(12, 0), qRgb(255, 0, 0)); // its own colours stay
    EXPECT_EQ(shot.pixel(16, 0), qRgb(0, 255, 0)); // and the parent beyond
    above.SetVisible(false);
    EXPECT_FALSE(above.Visible());
    EXPECT_EQ(grab(parent).pixel(12, 0), qRgb(0, 255, 0));
}

// A transparent picture is keyed once and kept; a new picture, a picture drawn on since it
// was given, or switching transparency off must never show the kept copy.
TEST(TImage, TransparentPaintsFollowEveryNewPicture) {
    QWidget parent;
    parent.resize(10, 10);
    parent.setStyleSheet("background: #00ff00");
    TImage image(&parent);
    image.setGeometry(0, 0, 10, 10);
    image.SetTransparent(true);
    TBitmap sprite = picture(10, 10, clWhite);
    sprite.Canvas().SetPixel(3, 0, clRed);
    image.SetPicture(sprite);
    parent.show();
    EXPECT_EQ(grab(parent).pixel(3, 0), qRgb(255, 0, 0));
    EXPECT_EQ(grab(parent).pixel(4, 0), qRgb(0, 255, 0));

    sprite.Canvas().SetPixel(3, 0, clWhite);
    sprite.Canvas().SetPixel(4, 0, clBlue);
    EXPECT_EQ(grab(parent).pixel(3, 0), qRgb(255, 0, 0)); // the control shows its own copy
    image.SetPicture(sprite);
    QImage shot = grab(parent);
    EXPECT_EQ(shot.pixel(3, 0), qRgb(0, 255, 0));
    EXPECT_EQ(shot.pixel(4, 0), qRgb(0, 0, 255));

    image.SetTransparent(false);
    EXPECT_EQ(grab(parent).pixel(3, 0), qRgb(255, 255, 255));
}

TEST(TImage, MouseCallbacksGetControlCoordinatesAndClickComesBeforeUp) {
    QWidget parent;
    parent.resize(100, 100);
    TImage image(&parent);
    image.setGeometry(30, 40, 50, 50);
    image.SetHint(QStringLiteral("hint"));
    image.SetCursor(Qt::PointingHandCursor);
    std::vector<std::string> log;
    auto record = [&](const char* what) {
        return [&log, what](Qt::MouseButton b, int x, int y) {
            log.push_back(std::string(what) + " " + std::to_string(int(b)) + " " +
                          std::to_string(x) + "," + std::to_string(y));
        };
    };
    image.OnMouseDown = record("down");
    image.OnMouseUp = record("up");
    image.OnClick = record("click");
    parent.show();
    QTest::mouseClick(&image, Qt::LeftButton, {}, QPoint(5, 7));
    QTest::mouseClick(&image, Qt::RightButton, {}, QPoint(1, 2));
    EXPECT_EQ(log, (std::vector<std::string>{"down 1 5,7", "click 1 5,7", "up 1 5,7", "down 2 1,2",
                                             "up 2 1,2"}));
    EXPECT_EQ(image.Hint(), QStringLiteral("hint"));
    EXPECT_EQ(image.cursor().shape(), Qt::PointingHandCursor);
}

// Opaque over its underlay, a transparent control shows what showed through it: the parent's
// colour, the control beneath and its own pixels over both, both where its pixels are copied
// (keyed by the parent's colour) and where it paints as a transparent control (another key,
// a stretched picture), also after the control beneath moved.
TEST(TImage, OpaqueOverTheControlBeneathShowsWhatShowedThrough) {
    struct Case {
        const char* name;
        TColor key;
        bool stretch;
    };
    for (const Case& c : {Case{"copied", clBlack, false}, Case{"another key", clBlue, false},
                          Case{"stretched", clBlack, true}}) {
        QWidget parent;
        parent.resize(60, 40);
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, Qt::black);
        parent.setPalette(palette);
        parent.setAutoFillBackground(true);
        TImage beneath(&parent), view(&parent);
        beneath.setGeometry(5, 5, 20, 20);
        beneath.SetStretch(true);
        beneath.SetTransparent(true);
        TBitmap target = picture(10, 10, clWhite);
        target.Canvas().Brush.Color = clRed;
        target.Canvas().FillRect({2, 2, 8, 8});
        beneath.SetPicture(target);
        // A page with a letter-like bar crossing the control beneath.
        const int w = c.stretch ? 25 : 50, h = c.stretch ? 15 : 30;
        TBitmap page = picture(w, h, c.key);
        page.Canvas().Brush.Color = clLime;
        page.Canvas().FillRect({0, h / 2, w, h / 2 + 2});
        page.SetTransparentColor(c.key);
        view.setGeometry(0, 0, 50, 30);
        view.SetStretch(c.stretch);
        view.SetTransparent(true);
        view.SetPicture(page);
        parent.show();
        const QImage through = grab(parent);
        EXPECT_EQ(through.pixel(14, 12), qRgb(255, 0, 0)) << c.name;
        EXPECT_EQ(through.pixel(14, 15), qRgb(0, 255, 0)) << c.name;
        view.SetOpaqueOver(true, &beneath);
        EXPECT_EQ(grab(parent), through) << c.name;
        beneath.move(20, 8);
        const QImage moved = grab(parent);
        view.SetOpaqueOver(false);
        EXPECT_EQ(grab(parent), moved) << c.name;
        EXPECT_NE(moved, through) << c.name;
    }
}

// Without an X11 display (the tests' offscreen one) the control keeps painting through the
// toolkit: it stays alien, and a picture changed in place shows in what the parent grabs.
TEST(TImage, OnScreenIsRefusedWithoutAnX11DisplayAndPaintingGoesOn) {
    QWidget parent;
    parent.resize(20, 20);
    TImage image(&parent);
    image.setGeometry(0, 0, 10, 10);
    image.SetPicture(picture(10, 10, clRed));
    EXPECT_FALSE(image.SetOnScreen(true));
    EXPECT_FALSE(image.OnScreen());
    EXPECT_FALSE(image.testAttribute(Qt::WA_PaintOnScreen));
    EXPECT_FALSE(image.testAttribute(Qt::WA_NativeWindow));
    parent.show();
    image.PictureToEdit().Canvas().SetPixel(2, 3, clBlue);
    image.PictureChanged(QRegion(2, 3, 1, 1));
    const QImage shot = grab(parent);
    EXPECT_EQ(shot.pixel(2, 3), qRgb(0, 0, 255));
    EXPECT_EQ(shot.pixel(3, 3), qRgb(255, 0, 0));
}
