/*
 * Holds the single definitions behind the header's two extern bitmaps.
 */
#include "display/ScreenBitmaps.h"

TBitmap PageBitmap;
TBitmap OverlayBitmap;
