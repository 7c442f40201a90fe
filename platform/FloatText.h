#pragma once

#include <optional>
#include <string>

// Float text as the settings store writes it: the general format with at most 15
// significant digits and the decimal separator of the locale in force (QLocale's default,
// which follows LC_ALL / LC_NUMERIC / LANG and can be changed with QLocale::setDefault), so
// 12.5 is "12,5" under a Russian locale; a whole value has no decimal part ("12"). No group
// separators are written or accepted.
namespace platform {

std::string FloatToText(double value);

// The value of text written by FloatToText under the same locale; nothing when it does not
// convert. Surrounding whitespace is ignored.
std::optional<double> TextToFloat(const std::string& text);

} // namespace platform
