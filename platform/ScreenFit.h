#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// Keeping a top-level window on the screen: never larger than the screen's available area
// (the desktop less panels and docks), and centred on it when first shown.
namespace screenfit {

// The largest size of `window` (without the frame the window manager adds, as far as it
// is known) that fits the available area of the screen it is on.
QSize Room(const QWidget* window);

// The place of a window `outer` in size, frame included, centred in `available`; an outer
// size larger than the area is cut to it.
QRect Centred(QSize outer, const QRect& available);

// When `window` is shown for the first time it is shrunk to its Room and centred on the
// available area for the size it is shown with (a maximised, full-screen or minimised
// window is left to the window manager).
void CentreOnFirstShow(QWidget* window);

} // namespace screenfit
