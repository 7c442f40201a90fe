#pragma once

#include <string_view>

// Names of INI sections and keys and of registry keys and values match without regard to
// case, as on Windows. ASCII is folded directly; other UTF-8 text through Unicode case
// folding; bytes that are not UTF-8 must match exactly.
namespace platform {

bool sameName(std::string_view a, std::string_view b);

} // namespace platform
