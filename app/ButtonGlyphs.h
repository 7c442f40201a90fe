#pragma once

#include <QImage>

// The 70 x 70 pictures of the bottom panel's buttons, drawn at start-up.
namespace ButtonGlyphs {

QImage Start(); // shown while reading is stopped: press to start
QImage Stop();  // shown while reading runs: press to stop
QImage Open();  // the open-document button

} // namespace ButtonGlyphs
