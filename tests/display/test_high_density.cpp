#include "app/TForm1Widgets.h"
#include "display/ScrollView.h"
#include "platform/Cp1251.h"
#include "tests/display/ReadingWindowFixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace {

std::string russianProse() {
    return cp1251::fromQString(QString::fromUtf8(
        "Утром над рекой стоял густой туман, и старый мельник долго глядел, как из белой мглы "
        "медленно выступают ивы, крыши соседних домов и колокольня на холме.\r\nПотом он "
        "вздохнул, взял ведро и пошёл к воде, думая о том, что лето в этом году выдалось очень "
        "тёплым. На мостках сидел соседский мальчишка с удочкой и, не оборачиваясь, сказал, что "
        "рыба сегодня не клюёт совсем. Мельник поставил ведро, присел рядом и стал смотреть на "
        "поплавок, который неподвижно лежал на тёмной воде.\r\n"));
}

// Of the 2 x 2 device blocks of a ratio-2 picture that hold some pixel unlike `background`,
// the share that are not uniform: 0 for a ratio-1 picture doubled.
double mixedBlockShare(const QImage& image, QRgb background) {
    int inked = 0, mixed = 0;
    for (int y = 0; y + 1 < image.height(); y += 2) {
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb a = image.pixel(x, y), b = image.pixel(x + 1, y), c = image.pixel(x, y + 1),
                       d = image.pixel(x + 1, y + 1);
            if (a == background && b == background && c == background && d == background) continue;
            ++inked;
            mixed += !(a == b && b == c && c == d);
        }
    }
    return inked ? double(mixed) / inked : 0.0;
}

struct ScreenLayout {
    TextAreaGeometry geo;
    std::vector<LineRecord> lines;
};

class HighDensity : public ReadingWindow {
protected:
    void SetUp() override {
        if (QGuiApplication::screens().size() < 2)
            GTEST_SKIP() << "needs the two offscreen screens of tests/display/two_screens.json";
        ReadingWindow::SetUp();
        // The reading font's own measure, so the layout is what a user gets.
        form->View().SetTextMeasure(nullptr);
        form->View().Recalc();
    }

    // The offscreen platform keeps a moved window's device size; a desktop keeps its
    // logical size, as here.
    void MoveToScreen(int index) {
        QScreen* screen = QGuiApplication::screens().at(index);
        const QSize size = form->size();
        form->windowHandle()->setScreen(screen);
        form->move(screen->geometry().topLeft() + QPoint(20, 20));
        QApplication::processEvents();
        form->resize(size);
        QApplication::processEvents();
        ASSERT_EQ(form->devicePixelRatio(), screen->devicePixelRatio());
    }

    // The first screen of the document, shown while reading is stopped.
    ScreenLayout ShowFirstScreen() {
        form->Session().ShowScreenAt(0);
        QApplication::processEvents();
        ScreenLayout layout{form->View().Geo(), {}};
        for (int i = 0; i < layout.geo.LinesOnScreen; ++i)
            layout.lines.push_back(form->View().Line(static_cast<std::uint8_t>(i)));
        return layout;
    }

    QRgb Background() const { return toRgb32(form->View().FonColor()); }
};

} // namespace

TEST_F(HighDensity, TheTextAreaIsDrawnAtRatioTwoWithTheSameLayout) {
    Load(russianProse());
    const ScreenLayout one = ShowFirstScreen();
    ASSERT_GE(one.geo.LinesOnScreen, 3);
    ASSERT_EQ(form->View().PageBitmap().DevicePixelRatio(), 1.0);

    MoveToScreen(1);
    EXPECT_EQ(form->View().DevicePixelRatio(), 2.0);
    Load(russianProse());
    const ScreenLayout two = ShowFirstScreen();
    EXPECT_TRUE(two.geo == one.geo)
        << two.geo.AreaWidth << "x" << two.geo.AreaHeight << " " << two.geo.LinePitch << " "
        << two.geo.LinesOnScreen << " " << two.geo.CharsPerLine << " vs " << one.geo.AreaWidth
        << "x" << one.geo.AreaHeight << " " << one.geo.LinePitch << " " << one.geo.LinesOnScreen
        << " " << one.geo.CharsPerLine;
    ASSERT_EQ(two.lines.size(), one.lines.size());
    for (std::size_t i = 0; i < one.lines.size(); ++i) {
        EXPECT_EQ(two.lines[i].LineWords, one.lines[i].LineWords) << i;
        EXPECT_EQ(two.lines[i].LineChars, one.lines[i].LineChars) << i;
        EXPECT_EQ(two.lines[i].LineSkipped, one.lines[i].LineSkipped) << i;
    }

    // Twice the logical size in device pixels, and not a ratio-1 picture pixel-doubled.
    EXPECT_EQ(form->View().PageBitmap().Width(), one.geo.AreaRight);
    EXPECT_EQ(form->View().PageBitmap().image().width(), 2 * form->View().PageBitmap().Width());
    EXPECT_EQ(form->View().PageBitmap().image().height(), 2 * form->View().PageBitmap().Height());
    EXPECT_GT(mixedBlockShare(form->View().PageBitmap().image(), Background()), 0.2);

    // The window shows the page's device pixels as they are: the text is not scaled.
    const QImage shown =
        form->Widgets().ClientArea->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.devicePixelRatio(), 2.0);
    const QRgb text = toRgb32(form->View().ReadingFont().Color);
    int textPixels = 0;
    const int firstLine = 2 * one.geo.FirstLineTop;
    for (int y = firstLine; y < firstLine + 2 * one.geo.LinePitch; ++y) {
        for (int x = 0; x < 2 * one.geo.AreaRight; ++x) {
            if (form->View().PageBitmap().image().pixel(x, y) != text) continue;
            ++textPixels;
            ASSERT_EQ(shown.pixel(x, y), text) << x << ", " << y;
        }
    }
    EXPECT_GT(textPixels, 100);
}

// What the move to another screen calls (the offscreen platform resizes a moved window,
// which stops reading, so the test makes the change itself while reading runs).
TEST_F(HighDensity, ARatioChangeWhileReadingKeepsThePositionAndThePage) {
    Load(russianProse());
    form->N5Click();
    for (int i = 0; i < 3; ++i)
        Beat();
    const std::int64_t pozic = form->Document().Pozic();
    const int line = form->Session().TargetLine();
    const QPoint target = form->Widgets().Image1->pos();
    // How far each logical pixel of the page lies from the background colour.
    auto distances = [&] {
        const QColor background = toQColor(form->View().FonColor());
        std::vector<int> d;
        for (int y = 0; y < form->View().PageBitmap().Height(); ++y) {
            for (int x = 0; x < form->View().PageBitmap().Width(); ++x) {
                const QColor c = toQColor(form->View().PageBitmap().Canvas().Pixel(x, y));
                d.push_back(std::abs(c.red() - background.red()) +
                            std::abs(c.green() - background.green()) +
                            std::abs(c.blue() - background.blue()));
            }
        }
        return d;
    };
    const std::vector<int> before = distances();

    form->View().SetDevicePixelRatio(2.0);
    form->Session().Indicator()->SetDevicePixelRatio(2.0);
    for (const TBitmap* picture : {&form->View().PageBitmap(), &form->View().OverlayBitmap()})
        EXPECT_EQ(picture->DevicePixelRatio(), 2.0);
    EXPECT_EQ(form->Widgets().Image3_Pole->Picture().DevicePixelRatio(), 2.0);
    EXPECT_EQ(form->Session().Indicator()->BookBitmap().DevicePixelRatio(), 2.0);
    EXPECT_EQ(form->Document().Pozic(), pozic);
    EXPECT_EQ(form->Session().TargetLine(), line);
    EXPECT_EQ(form->Widgets().Image1->pos(), target);
    EXPECT_TRUE(form->Session().Running());
    // The same page, composed again at the new ratio: sharp, its strokes where they were,
    // nothing where the page was bare.
    EXPECT_GT(mixedBlockShare(form->View().PageBitmap().image(), Background()), 0.2);
    const std::vector<int> after = distances();
    ASSERT_EQ(after.size(), before.size());
    int strokes = 0, kept = 0, bare = 0, appeared = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] > 200) {
            ++strokes;
            kept += after[i] > 60;
        }
        if (before[i] == 0) {
            ++bare;
            appeared += after[i] > 200;
        }
    }
    ASSERT_GT(strokes, 500);
    EXPECT_GT(kept, strokes * 95 / 100);
    EXPECT_LT(appeared, bare / 200);

    // Reading goes on where it was; the next page is drawn at the new ratio.
    const std::int64_t pageStart = pozic;
    do {
        Beat();
    } while (form->Session().Running() && form->Session().TargetLine() != 0);
    EXPECT_GT(form->Document().Pozic(), pageStart);
    EXPECT_EQ(form->View().PageBitmap().DevicePixelRatio(), 2.0);
    EXPECT_EQ(form->View().PageBitmap().image().width(), 2 * form->View().PageBitmap().Width());
    EXPECT_EQ(form->Widgets().Image3_Pole->Picture().DevicePixelRatio(), 2.0);
    EXPECT_GT(mixedBlockShare(form->View().PageBitmap().image(), Background()), 0.2);

    // Stopped, the page shown is composed again too, and the reader stays at the position.
    form->N5Click();
    ASSERT_FALSE(form->Session().Running());
    const std::int64_t stoppedAt = form->Document().Pozic();
    const QImage page = form->View().PageBitmap().image().copy();
    form->View().SetDevicePixelRatio(1.0);
    EXPECT_EQ(form->View().PageBitmap().image().size(),
              QSize(form->View().PageBitmap().Width(), form->View().PageBitmap().Height()));
    EXPECT_EQ(form->Document().Reader().CharPosition(), stoppedAt);
    form->View().SetDevicePixelRatio(2.0);
    EXPECT_EQ(form->View().PageBitmap().image(), page);
    EXPECT_EQ(form->Document().Reader().CharPosition(), stoppedAt);
    form->N5Click();
    EXPECT_EQ(form->Document().Pozic(), stoppedAt);
    Beat();
    Beat();
    EXPECT_GT(form->Document().Pozic(), stoppedAt);
}

TEST_F(HighDensity, TheTargetIsLaidIntoTheScrollingPageAtRatioTwo) {
    MoveToScreen(1);
    Load(russianProse());
    form->R_S_SkrolingClick();
    form->N5Click();
    Beat();
    const TImage* target = form->Widgets().Image1;
    const QImage& overlay = form->View().OverlayBitmap().image();
    ASSERT_EQ(overlay.devicePixelRatio(), 2.0);
    // The rim under the target's top edge and the centre disc in the middle, as at ratio 1.
    const int cx = target->x() + target->width() / 2, cy = target->y() + target->height() / 2;
    EXPECT_EQ(form->View().OverlayBitmap().Canvas().Pixel(cx, target->y() + 3), clMaroon);
    EXPECT_EQ(form->View().OverlayBitmap().Canvas().Pixel(cx, cy), clNavy);
    // Its round edge is smooth at device resolution: blended pixels, no doubled blocks.
    const QImage area =
        overlay.copy(2 * target->x(), 2 * target->y(), 2 * target->width(), 2 * target->height());
    EXPECT_GT(mixedBlockShare(area, Background()), 0.02);
    // Text pixels are left as they are.
    const QRgb text = toRgb32(form->View().ReadingFont().Color);
    for (int y = 0; y < form->View().PageBitmap().image().height(); ++y) {
        for (int x = 0; x < form->View().PageBitmap().image().width(); ++x) {
            if (form->View().PageBitmap().image().pixel(x, y) == text) {
                ASSERT_EQ(overlay.pixel(x, y), text);
            }
        }
    }

    // The scroll view shows the overlay's device pixels from the scrolled row.
    form->Session().SetScrollRow(7);
    form->View().ShowScrollRows(form->Session().ScrollRow());
    const QImage shown =
        form->View().Scroll()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.devicePixelRatio(), 2.0);
    EXPECT_EQ(shown, overlay.copy(0, 14, shown.width(), shown.height()));
}

TEST_F(HighDensity, TheIndicatorIsDrawnAtTheScreensRatio) {
    MoveToScreen(1);
    std::string document;
    for (int i = 0; i < 40; ++i)
        document += russianProse();
    Load(document);
    TBukPozic* indicator = form->Session().Indicator();
    indicator->SetPosition(form->Document().TextLength() / 3);
    const TBitmap& book = indicator->BookBitmap();
    EXPECT_EQ(book.DevicePixelRatio(), 2.0);
    EXPECT_EQ(book.Width(), 105);
    EXPECT_EQ(book.image().size(), QSize(210, 146));
    // The quarter discs at the spine's foot follow their curve at device resolution.
    EXPECT_GT(mixedBlockShare(book.image(), toRgb32(clBtnFace)), 0.002);
    const QImage shown = indicator->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.copy(0, 0, 210, 146), book.image().convertToFormat(QImage::Format_RGB32));
}

// The metronome face follows its screen: on the ratio-2 screen its pictures hold 226 x 802
// device pixels and show on the control device pixel for device pixel; back on the ratio-1
// screen they are drawn at ratio 1 again.
TEST_F(HighDensity, TheMetronomeIsDrawnAtTheScreensRatio) {
    TImage* face = form->Widgets().Image2_Metranom;
    MoveToScreen(1);
    EXPECT_EQ(form->Face().DevicePixelRatio(), 2.0);
    form->Face().ShowMetranomFrame(30);
    QApplication::processEvents();
    EXPECT_EQ(face->Picture().image().size(), QSize(226, 802));
    EXPECT_EQ(face->Picture().image().devicePixelRatio(), 2.0);
    const QImage shown = face->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, face->Picture().image());
    MoveToScreen(0);
    EXPECT_EQ(form->Face().DevicePixelRatio(), 1.0);
    EXPECT_EQ(face->Picture().image().size(), QSize(113, 401));
}

// The target's picture is a loaded one (ratio 1): on the ratio-2 screen the control shows it
// scaled smoothly to its device size, not its pixels doubled, also after it moved.
TEST_F(HighDensity, TheTargetPictureIsScaledSmoothlyOnARatioTwoScreen) {
    MoveToScreen(1);
    Load(russianProse());
    form->N5Click();
    TImage* target = form->Widgets().Image1;
    ASSERT_EQ(target->Picture().DevicePixelRatio(), 1.0);
    for (int beat = 0; beat < 2; ++beat) {
        Beat();
        QApplication::processEvents();
        const QImage shown = target->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), 2 * target->size());
        EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2), qRgb(0, 0, 128));
        EXPECT_GT(mixedBlockShare(shown, shown.pixel(0, 0)), 0.02);
    }
}
