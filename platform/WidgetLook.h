#pragma once

#include "platform/TColor.h"

#include <QFont>
#include <QWidget>

class QAbstractScrollArea;

// The look the designed windows share.
namespace look {

// The designed dialog face ("MS Sans Serif") at a character height in pixels. The face is
// narrow; where it is missing a condensed face keeps captions inside their designed widths.
QFont DesignedFace(int pixels);

// Fills the widget's background with a solid colour, as a form's or panel's Color does.
void FillBackground(QWidget* widget, TColor colour);

// The area's scroll bars as Windows draws them: a light track and a darker thumb, so the thumb
// reads as the part that moves. The toolkit's own look draws a light thumb in a darker track,
// which beside a grey text box reads the other way round.
void WindowsScrollBars(QAbstractScrollArea* area);

} // namespace look
