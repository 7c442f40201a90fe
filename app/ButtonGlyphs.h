#pragma once

#include <QImage>
#include <array>

class QToolButton;

// The 70 x 70 pictures of the bottom panel's buttons, drawn at start-up.
namespace ButtonGlyphs {

QImage Start(); // shown while reading is stopped: press to start
QImage Stop();  // shown while reading runs: press to stop
QImage Open();  // the open-document button

// Shows the start button for the reading state: glyphs[0] (stop) while reading runs,
// glyphs[1] (start) otherwise; screen readers name it by what a press does.
void ShowStartButton(QToolButton* button, const std::array<QImage, 2>& glyphs, bool running);

} // namespace ButtonGlyphs
