#pragma once

#include <string>

// Where a dropped name is looked for when it has no directory part: a file of that name in
// the current directory, else one in the program's directory; otherwise the name is left as
// it is. Both directories end with '/'. A name with a directory part is returned unchanged.
std::string ResolveDroppedPath(const std::string& path, const std::string& currentDir,
                               const std::string& programDir);
