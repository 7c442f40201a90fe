#pragma once

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QWidget>

// Putting a picture's pixels straight into a widget's own window on an X11 display, past the
// toolkit's window buffer. A picture that changes many times a second in a small place (the
// swinging pendulum) costs the buffer's whole round: a painter, the buffer's shared-memory
// upload and a wait for the display server before the next paint may touch the same pixels.
// Sent as a request of its own, the few changed rows cost one write.
namespace platform {

// Whether the program shows its windows on an X11 display whose windows take 32-bit words
// 0x??RRGGBB in the machine's byte order (the pixels of QImage::Format_RGB32), at 24 bits
// of depth. Elsewhere (another window system, the offscreen one of the tests) pictures are
// painted as usual.
bool CanUploadToWindows();

// Puts the rectangles of `area` of `picture` (in the picture's device pixels) into the
// native window `window` with the picture's top-left at `at` (the window's pixels), and
// sends the requests. `picture` is Format_RGB32 or Format_ARGB32 without transparency.
void UploadToWindow(WId window, const QImage& picture, const QRegion& area, QPoint at);

} // namespace platform
