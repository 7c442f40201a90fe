#include "indicator/BukPozicUnit.h"

#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

// The indicator as the main window places it: 105 x 73 picture at 192, 16 of its panel;
// the control is taller than the picture, so presses below it are possible.
struct Indicator {
    QWidget panel;
    TBukPozic* buk = new TBukPozic(&panel);
    Indicator(std::int64_t total, std::int64_t position) {
        panel.resize(400, 120);
        buk->setGeometry(192, 16, 105, 90);
        buk->SetPictureHeight(73);
        buk->SetPictureWidth(105);
        buk->SetPageStep(0);
        buk->SetTotal(total);
        buk->SetPosition(position);
        panel.show();
    }
    QImage shown() const {
        return buk->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(0, 0, 105, 73);
    }
};

} // namespace

TEST(TBukPozic, HasItsHintHandCursorAndYellowSheets) {
    Indicator ind(1'000'000, 0);
    EXPECT_EQ(ind.buk->Hint(),
              QString::fromUtf8("Перилистывания сраниц и индикация положения в тексте"));
    EXPECT_EQ(ind.buk->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(ind.buk->FillColor(), clYellow);
    EXPECT_EQ(ind.buk->EdgeColor(), 0x007F7F80);
    EXPECT_EQ(ind.buk->Sheets(), 21);
    EXPECT_EQ(ind.shown(), ind.buk->BookBitmap().image());
}

TEST(TBukPozic, APressMovesThePositionBeforeTheOwnersClickHandlerRuns) {
    Indicator ind(1'000'000, 0);
    std::int64_t seen = -1;
    bool flipped = false;
    ind.buk->OnClick = [&](Qt::MouseButton, int, int) {
        seen = ind.buk->Position();
        flipped = ind.buk->Flipped();
    };
    QTest::mouseClick(ind.buk, Qt::LeftButton, {}, QPoint(75, 60));
    EXPECT_EQ(seen, 400);
    EXPECT_TRUE(flipped);
    QTest::mouseClick(ind.buk, Qt::RightButton, {}, QPoint(70, 85)); // below the picture
    EXPECT_EQ(ind.buk->Position(), 1'000'000);
    EXPECT_EQ(seen, 400); // no click event for the secondary button
    QTest::mouseClick(ind.buk, Qt::LeftButton, {}, QPoint(80, 60));
    EXPECT_FALSE(flipped);
    EXPECT_EQ(seen, 1'000'000);
}

TEST(TBukPozic, KeepsShowingThePreviousPictureWhenTheSplitIsUnchanged) {
    Indicator ind(1'000'000, 500'000);
    const QImage before = ind.shown();
    ind.buk->SetPosition(510'000);
    EXPECT_EQ(ind.shown(), before);
    ind.buk->SetPosition(600'000);
    EXPECT_NE(ind.shown(), before);
}

TEST(TBukPozic, NoDocumentShowsAnEmptyControl) {
    Indicator ind(0, 0);
    EXPECT_TRUE(ind.buk->Picture().Empty());
    QTest::mouseClick(ind.buk, Qt::LeftButton, {}, QPoint(80, 60));
    EXPECT_EQ(ind.buk->Position(), 0);
}

// With VORNALET_RENDER_DIR set, writes the indicator at the start, in the middle and at the
// end (enlarged four times) for a person to look at.
TEST(TBukPozic, RendersForInspection) {
    const char* dir = std::getenv("VORNALET_RENDER_DIR");
    if (!dir) GTEST_SKIP() << "VORNALET_RENDER_DIR not set";
    const std::int64_t total = 1'000'000;
    const std::pair<const char*, std::int64_t> views[] = {
        {"start", 0}, {"middle", total / 2}, {"end", total}};
    for (const auto& [name, position] : views) {
        Indicator ind(total, position);
        const QImage big = ind.shown().scaled(105 * 4, 73 * 4);
        EXPECT_TRUE(big.save(QString::fromUtf8(dir) + "/indicator-" + name + ".png"));
    }
}
