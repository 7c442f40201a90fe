#pragma once

#include <functional>
#include <optional>
#include <string>

// The clipboard's text "as CF_TEXT": converted to Windows-1251, characters without a 1251
// byte become '?'. No text, or empty text, is a failure (nullopt). Tests replace the source.
namespace platform {

std::optional<std::string> ClipboardTextCp1251();

void setClipboardSource(std::function<std::optional<std::string>()> source);

} // namespace platform
