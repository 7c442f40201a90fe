#pragma once

#include <functional>
#include <string>

// Asks the desktop to open a link (mail or web address). The result is not reported, as
// the program never checks it. Tests replace the opener to see what was asked.
namespace platform {

void ShellOpen(const std::string& url);
void setShellOpener(std::function<void(const std::string&)> opener);

} // namespace platform
