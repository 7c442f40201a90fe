#pragma once

#include "platform/TFont.h"

#include <optional>

class QWidget;

// The font dialog: face, style and size, and the text colour among the sixteen basic
// colours, as the system's font dialog offers them. Nothing when cancelled.
std::optional<TFont> pickFontWithQt(QWidget* parent, const TFont& initial);
