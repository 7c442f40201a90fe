#pragma once

#include "store/SettingsRanges.h"

// The margins inside the text area and the extra spacing between lines (the settings
// Interfeis/Pole.*). The text area's geometry clamps them, and the clamped values replace
// the settings.
struct TextMargins {
    int Top = settingsranges::kDesignedMargin, Bottom = settingsranges::kDesignedMargin,
        Left = settingsranges::kDesignedMargin, Rait = settingsranges::kDesignedMargin,
        Interval = 0;

    bool operator==(const TextMargins&) const = default;
};
