#include "platform/Cp1251.h"
#include "platform/StatusBar.h"
#include "platform/WidgetLook.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

std::string w1251(const char* utf8) {
    return cp1251::fromQString(QString::fromUtf8(utf8));
}

// Pixels dark enough to be text: darker than the panels' shadow lines.
int darkPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 0x60) ++n;
    return n;
}

// The text as a panel draws it, with room to spare.
int darkPixelsOfText(const QFont& font, const std::string& text) {
    QImage image(1000, 19, QImage::Format_RGB32);
    image.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(3, 2, 990, 17), Qt::AlignVCenter | Qt::AlignLeft,
                     cp1251::toQString(text));
    painter.end();
    return darkPixels(image);
}

} // namespace

// The main window's panels at their designed widths in the designed face: a panel whose
// text is wider than it grows and takes the room from the panel with the most to spare,
// so no text is cut off.
TEST(StatusBar, EveryPanelShowsItsWholeText) {
    const std::vector<std::string> texts = {
        w1251("Файл 200000 байт(100000)"), w1251("Прочитанно 1234 (200 слов=3 страниц)"),
        w1251("260 слов/мин"), w1251("0:00:00"), w1251("000:00:00")};
    const int widths[] = {130, 318, 75, 45, 40};
    TStatusBar bar;
    bar.setFont(look::DesignedFace(11));
    bar.resize(640, 19);
    std::vector<TStatusBar::Panel> panels;
    int expected = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        panels.push_back({texts[i], widths[i]});
        expected += darkPixelsOfText(bar.font(), texts[i]);
    }
    bar.SetPanels(panels);
    EXPECT_EQ(darkPixels(bar.grab().toImage()), expected);
    // The designed widths stay what the window set.
    EXPECT_EQ(bar.PanelWidth(0), 130);
    EXPECT_EQ(bar.PanelWidth(1), 318);
}

namespace {

// The rectangles the bar is asked to paint.
class PaintRecorder : public QObject {
public:
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

} // namespace

// A new text in a panel that keeps its width repaints that panel alone; one that widens its
// panel repaints the bar, whose other panels then move. Either way the bar shows every text.
// Texts are measured once per text and face.
TEST(StatusBar, ANewTextRepaintsItsPanelUnlessTheWidthsChange) {
    TStatusBar bar;
    bar.setFont(look::DesignedFace(11));
    bar.resize(640, 19);
    bar.SetPanels({{"a", 130}, {"b", 318}, {"c", 75}, {"0:00:00", 45}, {"000:00:00", 40}});
    bar.show();
    QApplication::processEvents();
    PaintRecorder recorder;
    bar.installEventFilter(&recorder);
    bar.SetPanelText(3, "0:00:01");
    QApplication::processEvents();
    EXPECT_EQ(recorder.painted, QRegion(130 + 318 + 75, 0, 45, 19));
    recorder.painted = QRegion();
    bar.SetPanelText(2, w1251("Прочитанно 1234 (200 слов=3 страниц)"));
    QApplication::processEvents();
    EXPECT_EQ(recorder.painted, QRegion(bar.rect()));
    bar.removeEventFilter(&recorder);
    int expected = 0;
    for (int i = 0; i < bar.PanelCount(); ++i)
        expected += darkPixelsOfText(bar.font(), bar.PanelText(i));
    EXPECT_EQ(darkPixels(bar.grab().toImage()), expected);
    // A new face measures the texts again.
    const int narrow = bar.ShownWidth(2);
    QFont big = bar.font();
    big.setPixelSize(22);
    bar.setFont(big);
    EXPECT_GT(bar.ShownWidth(2), narrow);
}
