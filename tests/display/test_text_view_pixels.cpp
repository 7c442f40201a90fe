// The text view painting opaquely (the background and the target beneath it painted by the
// view itself, only where something changed) shows on the window exactly the pixels of the
// view as a Transparent control over the target and the window's background, beat by beat.
#include "app/TForm1Widgets.h"
#include "platform/Cp1251.h"
#include "platform/PixelRatio.h"
#include "platform/TImage.h"
#include "tests/display/ReadingWindowFixture.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QWindow>

namespace {

std::string russianProse(int paragraphs) {
    std::string text;
    for (int i = 0; i < paragraphs; ++i)
        text += cp1251::fromQString(QString::fromUtf8(
            "Утром над рекой стоял густой туман, и старый мельник долго глядел, как из белой "
            "мглы медленно выступают ивы, крыши соседних домов и колокольня на холме.\r\nПотом "
            "он вздохнул, взял ведро и пошёл к воде, думая о том, что лето выдалось тёплым. "));
    return text;
}

// A loaded target picture of another size than its control: a keyed field (its bottom-left
// pixel) with a red block and a white bar reaching its edges.
TBitmap loadedTarget() {
    TBitmap picture(40, 30);
    TCanvas& canvas = picture.Canvas();
    canvas.Brush.Color = 0x00FF00;
    canvas.FillRect({0, 0, 40, 30});
    canvas.Brush.Color = clRed;
    canvas.FillRect({8, 6, 30, 24});
    canvas.Brush.Color = clWhite;
    canvas.FillRect({0, 12, 40, 16});
    return picture;
}

struct Case {
    const char* name;
    int screen;         // 0: ratio 1, 1: ratio 2
    bool readingFont;   // the reading font's own measure, else 10-pixel characters
    TColor background;  // the text area's colour
    TColor text;        // the reading font's colour
    bool pictureLoaded; // the target shows loadedTarget()
};

const Case kCases[] = {
    {"Designed", 0, false, clBlack, clLime, false},
    {"ColoursAndALoadedPicture", 0, true, clWhite, clNavy, true},
    {"TextInTheBackgroundColour", 0, false, clSilver, clSilver, false},
    {"RatioTwo", 1, true, clBlack, clLime, false},
    {"RatioTwoWithALoadedPicture", 1, true, 0x003060, clWhite, true},
    {"RatioOneAndAHalf", 2, true, clBlack, clLime, false},
    {"RatioOneAndAHalfWithALoadedPicture", 2, false, 0x003060, clWhite, true},
};

class TextViewPixels : public ReadingWindow, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        if (QGuiApplication::screens().size() < 3)
            GTEST_SKIP() << "needs the three offscreen screens of tests/display/three_screens.json";
        ReadingWindow::SetUp();
    }

    // A fresh window set up as the case says, painting one way or the other.
    void OpenWindow(bool opaque) {
        const Case& c = GetParam();
        form = std::make_unique<TForm1>();
        QScreen* screen = QGuiApplication::screens().at(c.screen);
        form->setScreen(screen);
        form->move(screen->geometry().topLeft() + QPoint(20, 20));
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QApplication::processEvents();
        ASSERT_EQ(form->devicePixelRatio(), screen->devicePixelRatio());
        TextView& view = form->View();
        view.SetOpaquePainting(opaque);
        view.SetTextMeasure(c.readingFont ? nullptr : &measure);
        view.SetFonColor(c.background);
        view.ApplyFonColor();
        TFont font = view.ReadingFont();
        font.Color = c.text;
        view.SetReadingFont(font);
        if (c.pictureLoaded) form->Widgets().Image1->SetPicture(loadedTarget());
        Load(russianProse(40));
        Layout(1000, 4, 1000);
    }

    // The text view's place as the window shows it, in device pixels, from what Qt has
    // painted so far (the window's backing store, not a fresh rendering).
    QImage Shot() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        QPaintDevice* device = form->backingStore()->paintDevice();
        if (device->devType() != QInternal::Image) return QImage();
        const QImage& window = *static_cast<QImage*>(device);
        const double ratio = form->devicePixelRatio();
        const TImage* view = form->Widgets().Image3_Pole;
        const QRect place(view->mapTo(form.get(), QPoint()), view->size());
        const QRect shown(QPoint(pixelratio::ToDevice(place.left(), ratio),
                                 pixelratio::ToDevice(place.top(), ratio)),
                          QPoint(pixelratio::ToDevice(place.right() + 1, ratio) - 1,
                                 pixelratio::ToDevice(place.bottom() + 1, ratio) - 1));
        return window.copy(shown).convertToFormat(QImage::Format_RGB32);
    }

    // Reading with page turns, the target at line starts and ends, the panel below the text
    // made smaller (the area grows beneath where it was), a round in scroll mode and back,
    // and a stop that hides the target.
    std::vector<QImage> Read(bool opaque) {
        OpenWindow(opaque);
        std::vector<QImage> shots;
        auto beatsShown = [&](int beats) {
            for (int beat = 0; beat < beats; ++beat) {
                Beat();
                shots.push_back(Shot());
            }
        };
        form->N5Click();
        shots.push_back(Shot());
        beatsShown(18);
        form->V_ButonClick();
        shots.push_back(Shot());
        beatsShown(3);
        form->R_S_SkrolingClick();
        for (int beat = 0; beat < 3; ++beat)
            Beat();
        form->R_S_EcranClick();
        shots.push_back(Shot());
        beatsShown(3);
        form->N5Click();
        shots.push_back(Shot());
        return shots;
    }
};

TEST_P(TextViewPixels, OpaquePaintingShowsWhatShowedThrough) {
    const std::vector<QImage> before = Read(false);
    const std::vector<QImage> now = Read(true);
    ASSERT_EQ(now.size(), before.size());
    for (std::size_t i = 0; i < now.size(); ++i) {
        ASSERT_EQ(now[i].size(), before[i].size()) << "shot " << i;
        ASSERT_EQ(now[i], before[i]) << "shot " << i;
    }
    // The shots follow the target: each beat of the first screen changes what is shown.
    for (std::size_t i = 1; i < 8; ++i)
        EXPECT_NE(now[i], now[i - 1]) << "shot " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, TextViewPixels, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
