#pragma once

#include "store/SettingsRanges.h"
#include "store/TextMargins.h"

#include <string>

class TextMeasure;

// Geometry of the text area in client pixels, derived from the window layout, the reading
// font, the margins and the text-amount limits.
struct TextAreaGeometry {
    int AreaLeft = 16, AreaTop = 8, AreaWidth = 480, AreaHeight = 304;
    int AreaRight = 496, AreaBottom = 312;
    int SpaceWidth = 0;
    int CharsPerLine = 0;
    int LineHeight = 0;
    int LinePitch = 0;
    int LinesFit = 0;
    int LinesOnScreen = 0;
    int LineLeft = 0, LineWidth = 0;
    int FirstLineTop = 0;
    int ScrollTargetTop = 0, ScrollNextTop = 0;

    bool operator==(const TextAreaGeometry&) const = default;
};

// The line records hold 256 lines and a line number is 8 bits, so a screen has at most 255.
constexpr int kMaxLinesOnScreen = 255;

// A fixed 255-character sample of ordinary Russian prose (Windows-1251), the yardstick of how
// many characters a line holds.
const std::string& MeasuringSample();

// Derives the geometry from AreaLeft, AreaTop, AreaWidth and AreaHeight, the margins (which
// it clamps), the line limit (below 1 counts as 1), the display mode (0 page by page,
// 1 continuous scrolling) and the measure of the reading font.
void RecalcTextArea(TextAreaGeometry& geo, TextMargins& margins, int lines, int scrollMode,
                    const TextMeasure& measure);
