#pragma once

#include <string>

// Each test binary gets one temporary directory; HOME, XDG_CONFIG_HOME, XDG_DATA_HOME,
// VORNALET_REGISTRY and the working directory point into it, so no test touches a real home.
namespace testenv {

// The binary's temporary directory, with a trailing '/'.
const std::string& tempDir();

// A fresh, empty directory below tempDir() (with a trailing '/'); the working directory
// is moved into it when chdirInto is true.
std::string freshDir(const std::string& name, bool chdirInto = false);

// Whether a file whose path contains `name` is mapped into this process (a library loaded).
bool mapped(const std::string& name);

} // namespace testenv
