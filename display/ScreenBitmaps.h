#pragma once

#include "platform/TBitmap.h"

// The process-wide off-screen pictures of the text area, created empty at start-up: the
// whole screen of lines, into which each composed line is drawn directly, and its copy with
// the target painted in (continuous scrolling).
extern TBitmap PageBitmap;
extern TBitmap OverlayBitmap;
