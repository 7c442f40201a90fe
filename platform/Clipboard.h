#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

// The clipboard's text "as CF_TEXT": converted to Windows-1251, characters without a 1251
// byte become '?'. No text, or empty text, is a failure (nullopt). Tests replace the source.
namespace platform {

// convert, when given, converts the text instead (the reader folds typography with it).
std::optional<std::string> ClipboardTextCp1251(std::string (*convert)(const QString&) = nullptr);

void setClipboardSource(std::function<std::optional<std::string>()> source);

} // namespace platform
