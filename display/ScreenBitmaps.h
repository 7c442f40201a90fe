#pragma once

#include "platform/TBitmap.h"

// The process-wide off-screen pictures of the text area, created empty at start-up in this
// order: the whole screen of lines, its copy with the target painted in (continuous
// scrolling), and one composed line.
extern TBitmap PageBitmap;
extern TBitmap OverlayBitmap;
extern TBitmap LineBitmap;
