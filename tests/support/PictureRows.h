#pragma once

#include "platform/TBitmap.h"

#include <string>
#include <vector>

namespace testsupport {

// A bitmap of w x h logical pixels at `ratio`, cleared to white, drawn with a black pen and a
// red brush: the canvas tests' blank sheet.
TBitmap BlankBitmap(int w, int h, double ratio = 1.0);

// The logical picture as rows of characters, so a test states a drawing as it looks:
// '.' white, '#' black, 'r' red, 'g' lime, '?' any other colour.
std::vector<std::string> PictureRows(const TBitmap& bmp);

} // namespace testsupport
