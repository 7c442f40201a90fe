#pragma once

#include "platform/TColor.h"

#include <QFont>
#include <QWidget>

// The look the designed windows share.
namespace look {

// The designed dialog face ("MS Sans Serif") at a character height in pixels. The face is
// narrow; where it is missing a condensed face keeps captions inside their designed widths.
QFont DesignedFace(int pixels);

// Fills the widget's background with a solid colour, as a form's or panel's Color does.
void FillBackground(QWidget* widget, TColor colour);

} // namespace look
