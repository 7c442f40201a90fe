#include "display/TextAreaGeometry.h"

#include "display/TextMeasure.h"
#include "platform/Cp1251.h"

#include <algorithm>

namespace {

// A margin larger than half its extent becomes a quarter of it; areas of 14 pixels or less
// are left alone.
void clampMargin(int& margin, int extent) {
    if (extent / 2 < margin && extent > 14) margin = extent / 4;
    if (margin < 0) margin = 0;
}

} // namespace

const std::string& MeasuringSample() {
    static const std::string sample = cp1251::fromQString(QString::fromUtf8(
        "Утром над рекой стоял густой туман, и старый мельник долго глядел, как из белой мглы "
        "медленно выступают ивы, крыши соседних домов и колокольня на холме. Потом он вздохнул, "
        "взял ведро и пошёл к воде, думая о том, что лето в этом году выдалось очень тёплым."));
    return sample;
}

void RecalcTextArea(TextAreaGeometry& g, TextMargins& m, int lines, int scrollMode,
                    const TextMeasure& measure) {
    lines = std::max(lines, 1);
    g.AreaRight = g.AreaWidth + g.AreaLeft;
    g.AreaBottom = g.AreaHeight + g.AreaTop;

    if (g.AreaHeight / 3 < m.Interval && g.AreaHeight > 14) m.Interval = g.AreaHeight / lines;
    if (m.Interval < 0) m.Interval = 0;
    clampMargin(m.Bottom, g.AreaHeight);
    clampMargin(m.Top, g.AreaHeight);
    clampMargin(m.Left, g.AreaWidth);
    clampMargin(m.Rait, g.AreaWidth);

    g.SpaceWidth = measure.Width(" ");
    const int sampleWidth = measure.Width(MeasuringSample());
    g.CharsPerLine = sampleWidth > 0 ? g.AreaWidth * 255 / sampleWidth : 0;
    g.LineHeight = measure.Height();

    // A pitch of 0 (a font without height and no spacing) would divide by zero below.
    g.LinePitch = std::max(g.LineHeight + m.Interval, 1);
    g.LinesFit =
        (g.AreaHeight - m.Top - m.Bottom + (2 * scrollMode - 1) * g.LineHeight) / g.LinePitch + 1;
    g.LinesOnScreen = g.LinesFit < lines ? g.LinesFit : lines;
    // A screen holds at least the line the target is on, and no more lines than there are
    // line records.
    g.LinesOnScreen = std::clamp(g.LinesOnScreen, 1, kMaxLinesOnScreen);

    g.FirstLineTop = g.AreaTop + m.Top;
    if (g.LinesFit != g.LinesOnScreen) {
        if (scrollMode == 0) {
            g.FirstLineTop += ((g.LinePitch * g.LinesFit) / g.LinesOnScreen) / 2;
        } else {
            const int e = (g.AreaHeight - g.LinesOnScreen * g.LinePitch) / g.LinesOnScreen;
            if (e > 0) g.LinePitch += e;
        }
    }
    g.LineLeft = g.AreaLeft + m.Left;
    g.LineWidth = g.AreaWidth - m.Left - m.Rait;
}
