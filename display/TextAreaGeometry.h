#pragma once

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
};
