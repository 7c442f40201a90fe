#pragma once

#include <string>
#include <string_view>

// Names of INI sections and keys and of registry keys and values match without regard to
// case, as on Windows. ASCII is folded directly; other UTF-8 text through Unicode simple case
// folding; bytes that are not UTF-8 must match exactly.
namespace platform {

// The folded form of a name: two names match exactly when their folded forms are equal, so
// it can key a hash table.
std::string foldName(std::string_view name);

bool sameName(std::string_view a, std::string_view b);

} // namespace platform
