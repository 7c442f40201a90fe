/*
 * Converts text-area margins into preview pixels with integer arithmetic, each division dropping
 * its remainder.
 */
#include "settings_dialog/MarginsPreview.h"

#include <algorithm>

namespace marginspreview {

int Scale(int areaSize, int shapeSize) {
    if (shapeSize <= 0) return 1;
    return std::max(1, areaSize * 100 / shapeSize);
}

Rect Frame(int areaWidth, int areaHeight, const Rect& shape, const Margins& margins) {
    // Each axis has its own scale: an area 1200 wide over a shape 150 wide gives sx = 800, so a
    // left margin of 40 moves the frame 5 pixels in.
    const int sy = Scale(areaHeight, shape.height);
    const int sx = Scale(areaWidth, shape.width);
    Rect frame;
    frame.left = margins.left * 100 / sx + shape.left;
    frame.width = shape.width - margins.left * 100 / sx - margins.right * 100 / sx;
    frame.top = margins.top * 100 / sy + shape.top;
    frame.height = shape.height - margins.top * 100 / sy - margins.bottom * 100 / sy;
    return frame;
}

Limits MarginLimits(int areaRight, int areaBottom) {
    return {areaBottom / 2, areaRight / 2, areaBottom / 3};
}

} // namespace marginspreview
