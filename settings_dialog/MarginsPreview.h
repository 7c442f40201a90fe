#pragma once

// The margins page: the preview rectangle Shape1 stands for the text area, and the frame
// Bevel_pole inside it for the area inside the margins, both scaled down.
namespace marginspreview {

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

struct Margins {
    int top = 0, bottom = 0, left = 0, right = 0;
};

// Area pixels per preview pixel, times 100. Never 0, so a collapsed area cannot divide
// by zero.
int Scale(int areaSize, int shapeSize);

// The frame for the margins within the preview shape.
Rect Frame(int areaWidth, int areaHeight, const Rect& shape, const Margins& margins);

// The up-down maxima: top and bottom margins up to AreaBottom / 2, left and right up to
// AreaRight / 2, the line spacing up to AreaBottom / 3.
struct Limits {
    int topBottom = 0, leftRight = 0, interval = 0;
};
Limits MarginLimits(int areaRight, int areaBottom);

} // namespace marginspreview
