#pragma once

#include <QString>
#include <QtGlobal>

// Parts of the program that alone need big libraries (the click sound's audio stack, the
// book containers and XML, the progress charts) are shared modules loaded at their first
// use, so those libraries are not mapped while nobody needs them. A module lies in
// lib/vornalet beside the program's bin/ (the installed layout and the build tree alike),
// or in a directory added for tests.
namespace platform {

struct ModuleEntry {
    QFunctionPointer entry = nullptr;
    QString problem; // why the module could not be had, in Russian, when entry is null
};

// The function `symbol` of the module file `name` (no directory), loaded at the first call
// and kept for the rest of the process.
ModuleEntry moduleEntry(const QString& name, const char* symbol);

// Also looks in dir, after the program's own module directory.
void addModuleDirectory(const QString& dir);

} // namespace platform
