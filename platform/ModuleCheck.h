#pragma once

#include <QString>

// A module cut short (a copy or an installation that did not finish, a full disk) still
// loads, and the process dies of SIGBUS when it first touches a page past the file's end.
// So the build records each module's size and SHA-256 in "<module>.sum" beside it
// (platform/ModuleSum.cmake), and a module is loaded only when it still matches.
namespace platform {

// Why the module file at path may not be loaded, in Russian; empty when it matches what the
// build recorded.
QString ModuleDamage(const QString& path);

} // namespace platform
