#pragma once

#include <string>

// Directories the way the program names them: native paths (UTF-8 bytes) with '/'.
namespace platform {

// The directory of the running executable, with a trailing '/'.
std::string ProgramDir();
// The process's working directory, with a trailing '/'.
std::string CurrentDir();

} // namespace platform
