#pragma once

#include <string_view>

namespace platform {

// The text without the spaces, tabs and line-end characters around it, as the profile
// functions trim names and values.
inline std::string_view trimWhite(std::string_view s) {
    constexpr std::string_view white = " \t\r\v\f";
    const size_t first = s.find_first_not_of(white);
    if (first == std::string_view::npos) return {};
    const size_t last = s.find_last_not_of(white);
    return s.substr(first, last - first + 1);
}

} // namespace platform
